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

void CommandBridge::start(bool bridgeEnabled, Workspace& workspace, Logger& logger, Handler handler) {
    handler_ = std::move(handler);
    if (!bridgeEnabled) {
        logger.log(LogLevel::info, "command bridge DISABLED — no distributed-notification listener installed "
                                   "(production-safe launch). Set KESTRUNE_BRIDGE=1 at launch for dev/e2e.");
        return;
    }
    const std::string name = notificationName();
    // The verbs a notification carries are read by the diagnostics; until then
    // a notification is heard and dropped.
    observer_.reset();
    observer_ = workspace.observeDistributed(name, [](const DistributedNotification&) {});
    logger.log(LogLevel::info, "command bridge listening on " + name);
}

}  // namespace kestrune
