/*
 * Gates and installs the listener through which a posted notification drives the program. The
 * start step keeps the handler and logger, then either logs that it stays silent or subscribes,
 * and from then on each delivery goes to handle().
 */
#include "Kestrune/Diagnostics/CommandBridge.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Workspace/Workspace.hpp"

namespace kestrune {

bool CommandBridge::enabled(const ProcessEnvironment& environment) {
    return environment.variable("KESTRUNE_BRIDGE") == "1";
}

std::string CommandBridge::notificationName() { return std::string(UserDefaultsSuites::standardDomain) + ".command"; }

void CommandBridge::attach(const TweakServices& services, MainThreadOperationLabels& labels) {
    services_.emplace(services);
    // Only the address is kept, so the labels must outlive the bridge's use of them.
    labels_ = &labels;
}

void CommandBridge::start(bool bridgeEnabled, Workspace& workspace, Logger& logger, Handler handler) {
    // Stored ahead of the gate, so handler() returns the given handler even when no listener is
    // installed.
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

}  // namespace kestrune
