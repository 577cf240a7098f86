/*
 * Keeps a scrim over each visible float that should look dimmed along with the tiled windows. A
 * poll tick drives update, which picks the floats, places and orders their scrims, has hostScrim
 * match each scrim's space to its float's, and then drops scrims no longer wanted. The state sits
 * in the manager's floats: overlays and blocked entries are keyed by the float's number, hosted
 * entries by the scrim's. refresh forces a pass, and tearDown removes everything at once.
 */
#include "Kestrune/FloatingWindows/FloatDimming.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Floating/FloatOcclusion.hpp"

#include <cmath>
#include <limits>

namespace kestrune {

namespace {

// NaN or infinity in any of the four values rejects the frame, so neither reaches the panel.
bool finiteFrame(const Rect& frame) {
    return std::isfinite(frame.minX()) && std::isfinite(frame.minY()) && std::isfinite(frame.width()) &&
           std::isfinite(frame.height());
}

/// Tiled: in the strip, neither floating nor away.
bool dimTiled(const ManagedWindow& window) {
    return !window.isFloating() && !window.minimized && !window.hiddenByApp && !window.nativeFullscreenSuspended;
}

}  // namespace

// Reuses the float's scrim or creates it on first need. The screenshot picker exclusion is made
// once, at creation, and only if the panel already has a window number.
FloatDimPanel& FloatDimming::scrimFor(WindowNumber forFloat) {
    auto& scrim = manager_.floats.floatDimOverlays[forFloat];
    if (!scrim) {
        ProcessContext& context = manager_.context();
        scrim = std::make_unique<FloatDimPanel>(context, FloatDimPanel::scrimCollection);
        if (const WindowNumber number = scrim->windowNumber(); number > 0)
            context.skyLight().excludeFromScreenshotPicker(number);
    }
    return *scrim;
}

void FloatDimming::update(FloatPollTick& tick) {
    const auto& limelight = manager_.collaborators.limelight;
    if (!limelight) return tearDown(true);
    const double level = limelight->configuredDimLevel();
    // Written as !(level > 0) so that NaN also counts as no dimming. These checks stand before the
    // throttle, so switching dimming off takes effect on the next call, not after the interval.
    if (!(level > 0) || manager_.desktops.isSendingWindow || limelight->brightnessMethodActive()) return tearDown(true);
    ProcessContext& context = manager_.context();
    FloatState& floats = manager_.floats;
    const double now = context.host().processInfo().uptime();
    if (now - floats.lastFloatDimEvalAt < passInterval) return;
    floats.lastFloatDimEvalAt = now;
    // Finding no float proves something only when all desktops are known; otherwise the pass goes
    // on and decides per canvas.
    if (tick.allDesktopsKnown() && !tick.hasVisibleFloat()) return tearDown(true);
    // While Mission Control is open the scrims go without being taken out of the host space first.
    if (const auto* list = tick.windowList(); list && list->missionControlOpen) return tearDown(false);

    const LimelightController::Selection& selection = limelight->effectiveSelection();
    std::set<WindowNumber> highlighted;
    // A failed focus read ends the pass with the existing scrims untouched. With no focused
    // window, the selection's highlights count only in the per-monitor scope; in other scopes the
    // set stays empty.
    switch (tick.focusedWindow().outcome) {
    case FloatPollTick::FocusRead::Outcome::failed: return;
    case FloatPollTick::FocusRead::Outcome::window: highlighted = selection.highlighted; break;
    case FloatPollTick::FocusRead::Outcome::none:
        if (manager_.settings().limelightFocusScope() == LimelightFocusScope::perMonitor)
            highlighted = selection.highlighted;
        break;
    }
    const FloatPollTick::WindowList* list = tick.windowList();
    if (!list) return;

    SkyLight& skyLight = context.skyLight();
    const double primaryHeight = primaryScreenHeight(context.host().workspace());
    std::set<WindowNumber> kept;
    for (const auto& [canvas, display] : tick.contexts()) {
        std::map<WindowNumber, const ManagedWindow*> visible;
        for (const auto& window : canvas->windows)
            if (FloatPollTick::isVisibleFloat(*window)) visible.emplace(window->windowID, window.get());
        if (visible.empty()) continue;
        // Only the canvas of the space now showing on its display is handled. Floats of a skipped
        // canvas are not added to kept, so the sweep below removes their scrims.
        const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!current || display.uuid != canvas->key.displayUUID || *current != canvas->key.spaceID) continue;
        if (!selection.dimmedDisplays.count(display.uuid)) continue;
        const auto sheet = limelight->dimPanelWindowNumber(display.uuid);
        if (!sheet) continue;
        std::set<WindowNumber> floatIds;
        for (const auto& [wid, window] : visible) floatIds.insert(floatIds.end(), wid);
        for (WindowNumber wid : FloatOcclusion::dimOverlayPlan(list->frontToBack, floatIds, highlighted, *sheet)) {
            const auto found = visible.find(wid);
            if (found == visible.end()) continue;
            std::optional<Rect> frame;
            // Bounds from the tick's window list are preferred; the accessibility read is made
            // only for a float the list lacks.
            if (const auto bounds = list->boundsByWid.find(wid); bounds != list->boundsByWid.end())
                frame = bounds->second;
            else
                frame = context.axClient().readFrame(found->second->element);
            if (!frame || !finiteFrame(*frame)) {
                // Left as it was: the float is still there, only unreadable now.
                if (floats.floatDimOverlays.count(wid)) kept.insert(wid);
                continue;
            }
            FloatDimPanel& scrim = scrimFor(wid);
            // The bounds count from the top left, the panel from the bottom left. With a primary
            // screen 1080 high, y 100 and height 300 become y 680.
            scrim.setFrame(flipped(*frame, primaryHeight), false);
            scrim.setAlphaValue(level);
            kept.insert(wid);
            const bool changed = hostScrim(scrim, wid);
            const WindowNumber number = scrim.windowNumber();
            // A lower index is nearer the front. The maximum stands for a scrim absent from the
            // list, such as one just created, and so forces ordering. A float at 3 with its scrim
            // at 5 is reordered; with the scrim at 2 it is left alone unless hosting changed.
            std::size_t scrimAt = std::numeric_limits<std::size_t>::max();
            if (number >= 1)
                if (const auto at = list->indexByWid.find(number); at != list->indexByWid.end()) scrimAt = at->second;
            const auto floatAt = list->indexByWid.find(wid);
            if (changed || (floatAt != list->indexByWid.end() && floatAt->second < scrimAt))
                scrim.orderWindow(PanelOrder::above, wid);
        }
    }

    // Drops each scrim this pass did not keep. The hosted entry is erased before the host space is
    // tested, so it goes even when there is no such space; erasing the overlay last also closes
    // its panel.
    for (auto it = floats.floatDimOverlays.begin(); it != floats.floatDimOverlays.end();) {
        if (kept.count(it->first)) {
            ++it;
            continue;
        }
        const WindowNumber number = it->second->windowNumber();
        if (number > 0 && floats.floatHostScrimHosted.erase(number) && floats.floatHostSpace)
            context.spaceMover().removeWindowsFromSpaces(number, *floats.floatHostSpace);
        it->second->orderOut();
        floats.floatHostScrimBlocked.erase(it->first);
        it = floats.floatDimOverlays.erase(it);
    }
}

// Brings the scrim into the float's host space or out of it, and returns true only when a move was
// confirmed, which tells update to order the scrim again.
bool FloatDimming::hostScrim(FloatDimPanel& scrim, WindowNumber forFloat) {
    FloatState& floats = manager_.floats;
    const WindowNumber number = scrim.windowNumber();
    if (number == 0 || !floats.floatHostSpace) return false;
    const SpaceId space = *floats.floatHostSpace;
    const bool floatHosted = floats.floatHostState.confirmed.count(forFloat) != 0;
    const bool scrimHosted = floats.floatHostScrimHosted.count(number) != 0;
    ProcessContext& context = manager_.context();
    if (floatHosted && scrimHosted) return false;
    if (floatHosted) {
        context.spaceMover().performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove,
                                                        "initWithSpaceID:windows:options:", space, WindowList{{number}}, 0);
        // The move is believed only after reading it back. An unknown answer counts as failure, so
        // the scrim is not recorded as hosted and a later pass tries again.
        if (manager_.floatHostHolds(number, space) == std::optional<bool>(true)) {
            floats.floatHostScrimHosted.insert(number);
            floats.floatHostScrimBlocked.erase(forFloat);
            return true;
        }
        // Once per blocking: the float stays out of the host until this clears.
        if (floats.floatHostScrimBlocked.insert(forFloat).second)
            context.logger().log(LogLevel::warn, "floatDim: scrim for " + std::to_string(forFloat) +
                                                     " could not be hosted — releasing the float to dim under the sheet");
        return false;
    }
    if (!scrimHosted) {
        // With both outside the host, a block is lifted only on ticks divisible by 20, such as 40
        // or 60, which spaces out the attempts.
        if (floats.floatHostScrimBlocked.count(forFloat) && floats.floatHostTickCount % 20 == 0)
            floats.floatHostScrimBlocked.erase(forFloat);
        return false;
    }
    context.spaceMover().removeWindowsFromSpaces(number, space);
    // Unless the scrim is known to be out, its hosted entry stays, so the next pass repeats the
    // removal.
    if (manager_.floatHostHolds(number, space) != std::optional<bool>(false)) return false;
    floats.floatHostScrimHosted.erase(number);
    return true;
}

// Hosted entries are erased whether or not releaseFromHost is set; the flag decides only whether
// the space mover is called. Window numbers are read before the map is cleared, since clearing it
// destroys the panels.
void FloatDimming::tearDown(bool releaseFromHost) {
    FloatState& floats = manager_.floats;
    floats.floatHostScrimBlocked.clear();
    SpaceMover& mover = manager_.context().spaceMover();
    for (const auto& [wid, scrim] : floats.floatDimOverlays) {
        const WindowNumber number = scrim->windowNumber();
        if (number > 0 && floats.floatHostScrimHosted.erase(number) && releaseFromHost && floats.floatHostSpace)
            mover.removeWindowsFromSpaces(number, *floats.floatHostSpace);
        scrim->orderOut();
    }
    floats.floatDimOverlays.clear();
}

void FloatDimming::refresh() {
    if (!manager_.startup.started || manager_.tileHosting.tilingPaused) return;
    if (manager_.snoozePicker && manager_.snoozePicker->windowVisible()) return;
    // Snapshot scenes stand over the strip while they play.
    if (manager_.snapshotScroll().isActive()) return;
    // Zero makes the elapsed time equal to the whole uptime, so the throttle in update lets this
    // pass through.
    manager_.floats.lastFloatDimEvalAt = 0;
    FloatPollTick tick(manager_);
    update(tick);
}

// Collects the showing spaces and their candidate windows for choosing the limelight's focus.
// Displays whose current space is unreadable or not of type 0 are left out.
std::pair<std::set<LimelightFocus::Context>, std::vector<LimelightFocus::Window>> FloatDimming::focusCandidates() {
    ProcessContext& context = manager_.context();
    SkyLight& skyLight = context.skyLight();
    std::set<LimelightFocus::Context> contexts;
    std::vector<LimelightFocus::Window> windows;
    for (const DisplayInfo& display : DisplayInfo::all(context.displayModel())) {
        const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!current || skyLight.rawSpaceType(*current) != std::optional<std::int32_t>(0)) continue;
        const LimelightFocus::Context here{display.uuid, *current};
        // Inserted before the canvas lookup, so a display without a canvas still contributes its
        // context, only without windows.
        contexts.insert(here);
        const auto canvas = manager_.model.canvases.find(SpaceKey{display.uuid, *current});
        if (canvas == manager_.model.canvases.end() || !canvas->second) continue;
        // Two passes put a canvas's tiled windows ahead of its visible floats in the list.
        for (const auto& window : canvas->second->windows)
            if (dimTiled(*window)) windows.push_back({window->windowID, window->pid, here});
        for (const auto& window : canvas->second->windows)
            if (FloatPollTick::isVisibleFloat(*window)) windows.push_back({window->windowID, window->pid, here});
    }
    return {std::move(contexts), std::move(windows)};
}

}  // namespace kestrune
