#include "Kestrune/Diagnostics/CommandBridge.hpp"

#include "Kestrune/Stacks/StackProbes.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <string_view>
#include <vector>

namespace kestrune {
namespace {

/// The text cut at every colon, empty fields dropped.
std::vector<std::string> bridgeColonFields(std::string_view text) {
    std::vector<std::string> fields;
    while (!text.empty()) {
        const auto colon = text.find(':');
        const std::string_view field = text.substr(0, colon);
        if (!field.empty()) fields.emplace_back(field);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    return fields;
}

}  // namespace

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
    static constexpr std::string_view select = "select:";
    if (command.starts_with(select)) {
        // The display and the window, then an intent word; a form that does not parse is dropped without a word.
        const auto fields = bridgeColonFields(std::string_view(command).substr(select.size()));
        if (fields.size() < 2) return;
        const auto window = StackProbes::parseWindowID(fields[1]);
        if (!window) return;
        const std::string intent = fields.size() > 2 ? fields[2] : "replace";
        logger_->log(LogLevel::info, "bridge select " + fields[0] + " wid=" + std::to_string(*window) + " intent=" + intent);
        if (onSelect) onSelect(fields[0], *window, intent);
        return;
    }
    static constexpr std::string_view backdrop = "backdrop.";
    if (command.starts_with(backdrop)) {
        // "front", "behind", or anything else (nothing too) to hide.
        logger_->log(LogLevel::info, "bridge " + command);
        if (onBackdrop) onBackdrop(command.substr(backdrop.size()));
        return;
    }
    if (command == "selectionDump") {
        logger_->log(LogLevel::info, "bridge " + command);
        if (onSelectionDump) onSelectionDump();
    }
}

}  // namespace kestrune
