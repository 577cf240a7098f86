/*
 * Brings canvases, minimap, menu bar and labels in line with the settings, and holds two commands
 * that change settings themselves. The relayout drops old previews, then takes each current canvas
 * through reconcile, pack, scroll offset and apply, in that order, and refreshes the overlays
 * last. Cycling the centring stores the new mode and runs that relayout. The minimap toggle avoids
 * a full relayout and republishes the minimaps where a display is switched on or off.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Store/SettingsEnums.hpp"

#include <string>
#include <vector>

namespace kestrune {

namespace {

// The desktop lists change once the settings have settled.
constexpr double relayoutContentDelay = 0.2;
// Longer than the 0.2 s of a relayout; used where a toggle changes whether a display's minimap is
// enabled.
constexpr double minimapToggleContentDelay = 0.45;

// Closing leaves the display's enabled setting alone, while disabling clears it. Showing therefore
// has to undo either one.
enum class MinimapToggleAction { close, disable, show };

}  // namespace

void WindowManager::relayoutAllCanvases() {
    // Stands before the start check, so pending routes are looked at again even if the manager has
    // not started and nothing is laid out.
    revalidatePendingSmartRoutes();
    if (!startup.started) return;
    exitZoom("settings");
    applyManagementPolicy();
    // Cancelled before the cache is emptied, so that a capture under way does not put an old
    // picture back into it.
    captureTasks().cancelAll();
    thumbnailCache().clear();

    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    for (const auto& [canvasPtr, display] : currentCanvases()) {
        // Pausing skips the canvases but does not leave the method: the minimap, menu bar and
        // labels below still take up the new settings.
        if (tileHosting.tilingPaused) continue;
        Canvas& canvas = *canvasPtr;
        reconcileLabelled(canvasPtr, display, &displays, nullptr, nullptr, std::nullopt);
        retileOnAxisFlip(canvas, display);
        const bool soloChanged = applySoloWidth(canvas, display, false);
        pack(canvas, current, context_.logger());

        // A canvas with no applied configuration on record has nothing to compare with, so it
        // counts as a full change and its offset is worked out anew.
        const bool centeringOnly = canvas.appliedLayoutConfiguration &&
                                   onlyCenteringChanged(*canvas.appliedLayoutConfiguration, current);
        // Lanes keep their own offsets when only the centring changed; the
        // lane realignment of the apply moves them.
        const bool keepOffsets = !soloChanged && canvas.lanesEnabled && centeringOnly;
        // With lanes on, centring as the sole change and the solo width untouched, the offset
        // stays. If the solo width changed too, the offset is recomputed here, yet the apply below
        // is still told to realign the lanes.
        if (!keepOffsets) {
            const auto lanes = activeLaneDisplay(canvas, display, current);
            canvas.setScrollOffset(StripLayout::focusOffset(
                lanes.strip, lanes.display, laneConfiguration(canvas, canvas.activeLane(), current)));
        }
        applyLayout(canvas, display, displays, false, canvas.lanesEnabled && centeringOnly, std::nullopt);
    }

    if (const auto minimap = collaborators.minimap) {
        minimap->closeDisabledDisplays();
        minimap->applyAlwaysShow();
    }
    publishMenuBarState();
    scheduleContentRefresh(relayoutContentDelay);
    if (const auto& labels = collaborators.missionControlLabels) labels->applyConfiguration();
    applyLimelightConfiguration();
    if (const auto switcher = collaborators.switcher) switcher->refreshForSettingsChange();
}

void WindowManager::cycleCentering() {
    const CenteringMode mode = next(settings().centering());
    // Must be stored before the relayout, which reads its configuration from the settings and
    // would otherwise lay out with the old mode.
    context_.configStore().set("scrolling.centering", JSONValue(std::string(centeringConfigValue(mode))));
    context_.logger().log(LogLevel::info, "cycle centering \u2192 " + std::string(toString(mode)));
    relayoutAllCanvases();
}

void WindowManager::toggleMinimap() {
    const auto pointer = DisplayInfo::underPointer(context_.displayModel());
    if (!pointer) return;
    const std::shared_ptr<MinimapController> minimap = collaborators.minimap;
    if (!minimap) return;

    // Decided once, on the pointer's display, and carried out on every target.
    MinimapToggleAction action = MinimapToggleAction::show;
    // With always-show on, an enabled display leads to disable and a disabled one to show; being
    // visible plays no part. With it off, a visible minimap leads to close and a hidden one to
    // show.
    if (settings().boolSetting("minimap.always-show", false)) {
        if (settings().minimapEnabled(pointer->uuid)) action = MinimapToggleAction::disable;
    } else if (minimap->isShown(pointer->uuid)) {
        action = MinimapToggleAction::close;
    }
    std::vector<std::string> targets;
    if (settings().minimapEnableScope() == MinimapScope::all)
        for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) targets.push_back(display.uuid);
    else
        targets.push_back(pointer->uuid);

    const auto republish = [&] {
        // Goes through all current canvases, not just the display that was toggled.
        for (const auto& [canvas, display] : currentCanvases()) requestMinimapPublish(*canvas, display, false, false);
    };
    for (const std::string& uuid : targets) {
        switch (action) {
            case MinimapToggleAction::close: minimap->closeForSession(uuid); break;
            case MinimapToggleAction::disable:
                minimap->setMinimapEnabled(false, uuid);
                republish();
                scheduleContentRefresh(minimapToggleContentDelay);
                break;
            case MinimapToggleAction::show:
                // A disabled display must be enabled and woken. An enabled one with a slot just
                // fades in, and one without a slot has its fade-in requested for when the panel is
                // created.
                if (!settings().minimapEnabled(uuid)) {
                    minimap->setMinimapEnabled(true, uuid);
                    republish();
                    minimap->wakeIfEnabled(uuid);
                    scheduleContentRefresh(minimapToggleContentDelay);
                } else if (const auto slot = minimap->slots().find(uuid); slot != minimap->slots().end()) {
                    // Shown again, the panel is no longer closed for the session.
                    slot->second->sessionClosed = false;
                    minimap->fadeIn(uuid);
                } else {
                    minimap->fadeInWhenCreated(uuid);
                }
                break;
        }
    }
}

}  // namespace kestrune
