#include "Kestrune/Diagnostics/BenchSwitchEffects.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

namespace kestrune {

bool setBenchSwitch(BenchSwitches& switches, std::string_view name, bool on, WindowManager& manager) {
    if (name == "hosting") {
        // Kept apart too, so the orphan pass that follows refreshes leaves it off.
        manager.tileHosting.hostingSwitchedOff = !on;
        manager.setTileHostFailed(!on);
        // Every time, also when hosting was off already.
        if (!on) manager.teardownTileHosts({});
        return true;
    }
    const auto which = BenchSwitches::named(name);
    if (!which) return false;
    switch (*which) {
    case BenchSwitch::zoomkeep:
        // Closes a kept overview panel when none is open.
        return ZoomOverviewDriver(manager).setTuningToggle(name, on);
    default:
        switches.set(*which, on);
        break;
    }
    if (on) return true;
    switch (*which) {
    case BenchSwitch::snapshot:
    case BenchSwitch::captures:
        manager.snapshotScroll().discardAll();
        break;
    case BenchSwitch::dragsettle:
        manager.cancelDragSettle();
        break;
    case BenchSwitch::focusdesktop:
        if (!manager.revokeFocusDesktopCopies("switch off", std::nullopt, std::nullopt, std::nullopt)) {
            manager.context().logger().log(LogLevel::warn,
                                           "tileHost: focus desktop copy switch off revoke unconfirmed");
            manager.scheduleRefresh(false, false, 0.15);
        }
        break;
    default:
        break;
    }
    return true;
}

void reapplyCurrentLayouts(WindowManager& manager) {
    ProcessContext& context = manager.context();
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    // The pointer zones cover every display: owed by each apply, published
    // once after the last rather than again for every display.
    auto& zones = manager.tileHosting.deferredEdgeZones;
    const bool holdZones = !zones;
    if (holdZones) zones = false;
    for (const DisplayInfo& display : displays) {
        const SpaceId space = context.skyLight().managedDisplayCurrentSpace(display.uuid).value_or(0);
        const auto found = manager.model.canvases.find(SpaceKey{display.uuid, space});
        if (found == manager.model.canvases.end() || !found->second) continue;
        // Held: the apply may replace the map's entry.
        const std::shared_ptr<Canvas> canvas = found->second;
        manager.applyLayout(*canvas, display, displays, false, true, std::nullopt);
    }
    if (!holdZones) return;
    const bool owed = zones == true;
    zones.reset();
    if (owed) manager.publishEdgeZones(displays, nullptr);
}

}  // namespace kestrune
