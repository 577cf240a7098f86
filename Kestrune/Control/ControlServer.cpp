#include "Kestrune/Control/ControlServer.hpp"

#include "Kestrune/Control/ControlRouter.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace kestrune {

ControlServer::ControlServer(const ControlRouter& router, MainQueue& mainQueue, Logger& logger,
                             ControlPaths::Environment environment)
    : router_(router), mainQueue_(mainQueue), logger_(logger), environment_(std::move(environment)) {}

ControlServer::~ControlServer() = default;

std::optional<std::string> ControlServer::socketPath(const ControlPaths::Environment& environment, Logger& logger) {
    auto path = ControlPaths::socketPath(environment);
    if (!path) {
        // Only a refused KESTRUNE_SOCKET is worth a line; a missing home is not.
        if (environment.kestruneSocket) logger.log(LogLevel::error, path.error().message);
        return std::nullopt;
    }
    if (!environment.kestruneSocket) {
        if (const auto folder = ControlPaths::defaultSocketFolder(environment)) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(*folder).parent_path(), ignored);
            ::mkdir(folder->c_str(), 0700);
        }
    }
    return std::move(*path);
}

void ControlServer::start() {
    if (engine_) return;
    const auto path = socketPath(environment_, logger_);
    if (!path) return;
    engine_ = std::make_unique<ControlServerEngine>(
        [this](std::vector<ControlServerEngine::Admitted> batch) { forward(std::move(batch)); },
        [queue = &mainQueue_, logger = &logger_, alive = std::weak_ptr<bool>(alive_)](LogLevel level,
                                                                                      std::string message) {
            queue->async([logger, alive, level, message = std::move(message)] {
                if (!alive.expired()) logger->log(level, message);
            });
        });
    engine_->start(*path);
}

void ControlServer::stop() {
    if (engine_) engine_->stop();
}

void ControlServer::forward(std::vector<ControlServerEngine::Admitted> batch) {
    if (batch.empty()) return;
    {
        std::lock_guard lock(inbox_->mutex);
        if (!inbox_->lines.empty()) {
            // A drain is posted and has not started: the lines join it.
            for (auto& admitted : batch) inbox_->lines.push_back(std::move(admitted));
            return;
        }
        inbox_->lines = std::move(batch);
    }
    // One wake of the main queue for every line that reaches the inbox before
    // it runs; each is routed in turn, and its reply written as it comes back.
    mainQueue_.async([router = &router_, alive = std::weak_ptr<bool>(alive_), inbox = inbox_] {
        std::vector<ControlServerEngine::Admitted> lines;
        {
            std::lock_guard lock(inbox->mutex);
            lines.swap(inbox->lines);
        }
        // A line that reaches the queue after the server is gone finds no
        // router to answer it; its client sees the connection close.
        if (alive.expired()) return;
        for (const auto& [request, reply] : lines) {
            // A client that has gone needs no answer; its slot is still released.
            if (request.clientClosed->load()) reply(ControlReply{});
            else router->route(request.line, reply);
        }
    });
}

}  // namespace kestrune
