/*
 * Lets a distributed notification run a diagnostics command: one subscription, kept in the
 * observer, passes the notification's object text and a weak manager to the command runner.
 */
#include "Kestrune/Diagnostics/TileProbeObserver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/Diagnostics/DiagnosticsCommands.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Workspace/Workspace.hpp"

namespace kestrune {

std::string TileProbeObserver::notificationName() {
    return std::string(UserDefaultsSuites::standardDomain) + ".tileProbe";
}

void TileProbeObserver::install(const std::shared_ptr<WindowManager>& manager) {
    // A repeated call ends here, so the first manager stays the target. A null manager stores
    // nothing, and a later call can still install.
    if (subscription_ || !manager) return;
    ProcessContext& context = manager->context();
    if (!CommandBridge::enabled(context.host().processInfo().environment())) return;
    // Storing the subscription is what makes installed() true, and the weak capture means it does
    // not keep the manager alive.
    subscription_ = context.host().workspace().observeDistributed(
        notificationName(), [weak = std::weak_ptr<WindowManager>(manager)](const DistributedNotification& note) {
            handle(note.object, weak);
        });
}

void TileProbeObserver::handle(const std::optional<std::string>& object, const std::weak_ptr<WindowManager>& manager) {
    runDiagnosticsCommand(object.value_or(std::string()), manager);
}

void installTileProbeObserver(const std::shared_ptr<WindowManager>& manager) {
    if (manager) manager->context().tileProbeObserver().install(manager);
}

}  // namespace kestrune
