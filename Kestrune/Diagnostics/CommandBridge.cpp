#include "Kestrune/Diagnostics/CommandBridge.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <string_view>

namespace kestrune {

bool CommandBridge::enabled(const ProcessEnvironment& environment) {
    return environment.variable("KESTRUNE_BRIDGE") == "1";
}

std::string CommandBridge::notificationName() { return std::string(UserDefaultsSuites::standardDomain) + ".command"; }

void CommandBridge::start(bool bridgeEnabled, Workspace& workspace, Logger& logger, Handler handler) {
    handler_ = std::move(handler);
    logger_ = &logger;
    if (!bridgeEnabled) {
        logger.log(LogLevel::info, "command bridge DISABLED — no distributed-notification listener installed "
                                   "(production-safe launch). Set KESTRUNE_BRIDGE=1 at launch for dev/e2e.");
        return;
    }
    const std::string name = notificationName();
    // The subscription is the bridge's own: once it goes, nothing is heard.
    observer_.reset();
    observer_ = workspace.observeDistributed(name, [this](const DistributedNotification& note) { handle(note); });
    logger.log(LogLevel::info, "command bridge listening on " + name);
}

void CommandBridge::handle(const DistributedNotification& notification) {
    // A notification without text is dropped without a word.
    if (!notification.object || !logger_) return;
    const std::string& command = *notification.object;
    static constexpr std::string_view probe = "stackHostProbe:";
    if (command.starts_with(probe)) {
        // A probe needs its text.
        if (command.size() == probe.size()) return;
        logger_->log(LogLevel::info, "bridge " + command);
        if (onStackHostProbe) onStackHostProbe(command.substr(probe.size()));
        return;
    }
    if (command == "selectionDump") {
        logger_->log(LogLevel::info, "bridge " + command);
        if (onSelectionDump) onSelectionDump();
    }
}

}  // namespace kestrune
