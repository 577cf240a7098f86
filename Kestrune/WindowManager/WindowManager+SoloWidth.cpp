/*
 * Sets the requested widths of a canvas's windows lane by lane, so that a window tiled alone in
 * its lane can fill the display and go back when company arrives. Each call first groups the
 * windows by lane, then hands the counts and flags of each lane to `SoloWidth::decide`, and
 * carries out the effect it returns. Between calls the state lives in the canvas: `soloLatch` by
 * lane, `soloStretched` by window id, and each window's own `savedWidth`. Nothing is laid out
 * here; the result only says whether widths were set.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Strip/SoloWidth.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace kestrune {

namespace {

// Widths up to 0.5 apart count as equal, so 799.6 against 800 is no change and reports none.
constexpr double widthTolerance = 0.5;

// Falls back to the default lane both when lanes are off and when the window has no entry in
// `laneOf`, the same rule the grouping in `applySoloWidth` follows.
LaneID laneOfWindow(const Canvas& canvas, WindowNumber window) {
    if (canvas.lanesEnabled)
        if (const auto lane = canvas.laneOf.find(window); lane != canvas.laneOf.end()) return lane->second;
    return LaneID::defaultLane();
}

// Gives a window back the width it had before its stretch; true when that changed its width.
bool restoreSavedWidth(ManagedWindow& window) {
    if (!window.savedWidth) return false;
    // The record is used up even when the width stays: with 800 saved and 800.3 now, `savedWidth`
    // is emptied, `requestedWidth` is left alone and the result is false.
    const double saved = *window.savedWidth;
    window.savedWidth.reset();
    if (std::abs(window.clampedRequestedWidth() - saved) <= widthTolerance) return false;
    window.requestedWidth = saved;
    return true;
}

}  // namespace

// True means a `requestedWidth` was set. A stretch reports true even if the window already had
// that width, while changes to latches and records alone do not count.
bool WindowManager::applySoloWidth(Canvas& canvas, const DisplayInfo& display, bool provisional) {
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const Axis axis = display.mainAxis;
    // The outer gap is taken off at both ends of the main axis: an extent of 1440 with a gap of 10
    // leaves 1420. The floor of 1 keeps the width positive when the gaps exceed the display.
    const double usable =
        std::max(axis.mainExtent(display.visibleFrame) -
                     2 * (axis.isHorizontal() ? current.outerGapHorizontal : current.outerGapVertical),
                 1.0);

    // Each lane's windows in canvas order, the lanes in the order first met:
    // windows mostly come lane by lane, so the last lane is asked first.
    struct LaneWindows {
        LaneID lane;
        std::vector<ManagedWindow*> every;
        std::vector<ManagedWindow*> tiled;
    };
    std::vector<LaneWindows> byLane;
    // The pointer returned is good only until the next `emplace_back` on `byLane`, which may move
    // the entries. The grouping loop therefore asks again for each window.
    const auto windowsOf = [&](const LaneID& lane) -> LaneWindows* {
        if (!byLane.empty() && byLane.back().lane == lane) return &byLane.back();
        for (auto& entry : byLane)
            if (entry.lane == lane) return &entry;
        return nullptr;
    };
    const LaneID defaultLane = LaneID::defaultLane();
    // Sorted ids: a set would take a node a window on every relayout.
    std::vector<WindowNumber> present;
    present.reserve(canvas.windows.size());
    for (const auto& window : canvas.windows) {
        const LaneID* lane = &defaultLane;
        if (canvas.lanesEnabled)
            if (const auto found = canvas.laneOf.find(window->windowID); found != canvas.laneOf.end())
                lane = &found->second;
        LaneWindows* entry = windowsOf(*lane);
        if (!entry) entry = &byLane.emplace_back(LaneWindows{*lane, {}, {}});
        entry->every.push_back(window.get());
        if (window->isTiled()) entry->tiled.push_back(window.get());
        present.push_back(window->windowID);
    }
    // The sort must come before the erase, whose binary search needs ordered ids. The erase then
    // drops the records of windows that have left the canvas.
    std::sort(present.begin(), present.end());
    std::erase_if(canvas.soloStretched,
                  [&](WindowNumber id) { return !std::binary_search(present.begin(), present.end(), id); });

    const std::set<WindowNumber> liveMembers =
        canvas.groupOf.empty() ? std::set<WindowNumber>{}
                               : WindowGroups::liveMembers(canvas.groupOf, {present.begin(), present.end()});

    // The lanes holding a tiled window and the latched ones, in lane order.
    std::vector<LaneID> lanes;
    for (const auto& entry : byLane)
        if (!entry.tiled.empty()) lanes.push_back(entry.lane);
    // Latched lanes are visited even without a tiled window, so that their latch can still be
    // cleared. Copying the keys out first also lets the loop below erase from `soloLatch` freely.
    for (const auto& [lane, latch] : canvas.soloLatch) lanes.push_back(lane);
    std::sort(lanes.begin(), lanes.end());
    lanes.erase(std::unique(lanes.begin(), lanes.end()), lanes.end());
    const LaneWindows none;

    const bool enabled = settings().boolSetting("layout.maximize-solo-window", false);
    AXClient& client = context_.axClient();
    bool changed = false;

    for (const LaneID& lane : lanes) {
        const LaneWindows* held = windowsOf(lane);
        const auto& every = (held ? *held : none).every;
        const auto& tiled = (held ? *held : none).tiled;
        // A lane in or just out of native full screen keeps its widths until it settles.
        if (std::any_of(every.begin(), every.end(), [](const auto& window) {
                return window->nativeFullscreenSuspended || window->nativeFullscreenResumed;
            }))
            continue;
        // A lone tiled window that is a live group member leaves its lane untouched: width, latch
        // and records all stay as they are.
        if (tiled.size() == 1 && liveMembers.count(tiled.front()->windowID)) continue;

        std::vector<ManagedWindow*> recorded;
        for (ManagedWindow* window : tiled)
            if (canvas.soloStretched.count(window->windowID)) recorded.push_back(window);
        // With 1420 usable, a lone window at 1419.6 counts as full and one at 1419 does not.
        const bool loneIsFull =
            tiled.size() == 1 && std::abs(tiled.front()->clampedRequestedWidth() - usable) <= widthTolerance;
        const bool appHiddenMember = std::any_of(every.begin(), every.end(), [](const auto& window) {
            return window->hiddenByApp &&
                   (window->nativeFullscreenSuspended || (!window->isFloating() && !window->minimized));
        });

        const auto stored = canvas.soloLatch.find(lane);
        const SoloWidth::Latch old = stored == canvas.soloLatch.end() ? SoloWidth::Latch{} : stored->second;
        const SoloWidth::Decision decision =
            SoloWidth::decide(enabled, static_cast<int>(tiled.size()), static_cast<int>(recorded.size()), loneIsFull,
                              old, appHiddenMember);

        SoloWidth::Latch latch = decision.latch;
        // A latch first set by the quick close path is confirmed by the next full pass.
        if (provisional && !old.latched && (latch.latched || latch.needsConfirmation)) latch.needsConfirmation = true;
        // Only lanes with something to remember keep an entry; a missing one reads back above as a
        // default `Latch`.
        if (!latch.latched && !latch.needsConfirmation)
            canvas.soloLatch.erase(lane);
        else
            canvas.soloLatch[lane] = latch;

        // Only the ids leave `soloStretched`. The `recorded` list and each `savedWidth` survive,
        // and the retile and revert cases below still need them.
        if (decision.clearRecords)
            for (const auto& window : recorded) canvas.soloStretched.erase(window->windowID);

        switch (decision.effect) {
        case SoloWidth::Effect::stretch: {
            ManagedWindow& window = *tiled.front();
            // A window still on record keeps its first saved width. One stretched from 800 to 1420
            // and then to 1700 on a wider display still goes back to 800, not 1420.
            if (!canvas.soloStretched.count(window.windowID) || !window.savedWidth)
                window.savedWidth = window.clampedRequestedWidth();
            window.requestedWidth = usable;
            // Clearing the whole lane before the insert leaves the stretched window as its only
            // record.
            std::erase_if(canvas.soloStretched,
                          [&](WindowNumber id) { return laneOfWindow(canvas, id) == lane; });
            canvas.soloStretched.insert(window.windowID);
            changed = true;
            break;
        }
        case SoloWidth::Effect::retile: {
            const double now = context_.host().processInfo().uptime();
            for (const auto& window : tiled) {
                // Group members do not get an initial width. Their `savedWidth` must outlast this
                // loop, since the next one restores the recorded members from it.
                if (liveMembers.count(window->windowID)) continue;
                const double width = initialWidth(window->app, window->refreshTitle(client, now), display);
                if (std::abs(window->clampedRequestedWidth() - width) > widthTolerance) {
                    window->requestedWidth = width;
                    changed = true;
                }
                window->savedWidth.reset();
            }
            for (const auto& window : recorded)
                if (liveMembers.count(window->windowID)) changed = restoreSavedWidth(*window) || changed;
            break;
        }
        case SoloWidth::Effect::revert:
            // The restore stands left of `||` so that it runs for every window; the other way
            // round, the first change would short-circuit the rest.
            for (const auto& window : recorded) changed = restoreSavedWidth(*window) || changed;
            break;
        case SoloWidth::Effect::none:
            break;
        }
    }
    return changed;
}

}  // namespace kestrune
