/*
 * Resets the current desktop of each display to rule or default widths and lays it out again. The
 * canvases are collected first, then each goes through reconcile, width reset, packing, scrolling
 * and layout in that order, since every step uses what the one before left in the canvas. Minimap
 * slots are pruned once at the end.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <string>

namespace kestrune {

void WindowManager::retile() {
    // The platform's own display order, not left to right.
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    SkyLight& skyLight = context_.skyLight();
    std::vector<CanvasOnDisplay> pairs;
    for (const DisplayInfo& display : displays) {
        // An unreadable space becomes 0 and still gets a canvas under that key; only a nonzero
        // space has its type checked, and anything but type 0 is skipped.
        const SpaceId space = skyLight.managedDisplayCurrentSpace(display.uuid).value_or(0);
        if (space != 0) {
            const auto type = skyLight.rawSpaceType(space);
            if (!type || *type != 0) continue;
        }
        auto& canvas = model.canvases[SpaceKey{display.uuid, space}];
        // The map lookup creates an empty pointer for a new key, which has to be filled before
        // use.
        if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{display.uuid, space});
        pairs.emplace_back(canvas, display);
    }

    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    Logger& logger = context_.logger();
    for (const auto& [canvasPtr, display] : pairs) {
        Canvas& canvas = *canvasPtr;
        // Reconcile comes first so that the widths are reset for the windows present now.
        reconcileLabelled(canvasPtr, display, &displays, nullptr, nullptr, std::nullopt);
        retileOnAxisFlip(canvas, display);

        std::set<WindowNumber> keep;
        if (!canvas.groupOf.empty()) {
            WindowGroups::WindowSet present;
            for (const auto& window : canvas.windows) present.insert(window->windowID);
            // Live group members keep their widths; groupOf may also name windows no longer on the
            // canvas, hence the filter by present.
            keep = WindowGroups::liveMembers(canvas.groupOf, present);
        }
        retileToDefaultWidths(canvas, display, keep);
        // The reset has already packed the canvas, so a second pack is needed only if the solo
        // width changed something.
        if (applySoloWidth(canvas, display, false)) pack(canvas, current, logger);

        const auto lanes = activeLaneDisplay(canvas, display, current);
        // The focus offset depends on the packed widths, so it is computed after the last pack and
        // before the layout uses it.
        canvas.setScrollOffset(StripLayout::focusOffset(lanes.strip, lanes.display,
                                                        laneConfiguration(canvas, canvas.activeLane(), current)));
        applyLayout(canvas, display, displays, false, false, std::nullopt);
        logger.log(LogLevel::info, "retile: " + std::to_string(canvas.tiledWindows().size()) +
                                       " windows at rule/default widths on " + describeSpaceKey(canvas.key));
    }

    if (collaborators.minimap) {
        // Every display counts here, including those skipped above, so a display showing a
        // full-screen space keeps its slot.
        std::set<std::string> uuids;
        for (const DisplayInfo& display : displays) uuids.insert(display.uuid);
        collaborators.minimap->pruneSlots(uuids);
    }
}

void WindowManager::retileToDefaultWidths(Canvas& canvas, const DisplayInfo& display,
                                          const std::set<WindowNumber>& except) {
    AXClient& client = context_.axClient();
    const double now = context_.host().processInfo().uptime();
    for (const auto& window : canvas.windows) {
        // Floating or otherwise untiled windows and the excepted group members keep both requested
        // and saved width.
        if (!window->isTiled() || except.count(window->windowID)) continue;
        // The title is refreshed first because the initial width is chosen from app and title.
        const std::string title = window->refreshTitle(client, now);
        window->requestedWidth = initialWidth(window->app, title, display);
        window->savedWidth.reset();
    }
    // Holds and stretches refer to the old widths; left in place, they could override the new ones
    // in the pack below.
    canvas.soloLatch.clear();
    canvas.laneHeld.clear();
    canvas.soloStretched.clear();
    canvas.storedHeldGroup.reset();
    canvas.retiredHolds.clear();
    pack(canvas, currentLayoutConfiguration(settings()), context_.logger());
}

}  // namespace kestrune
