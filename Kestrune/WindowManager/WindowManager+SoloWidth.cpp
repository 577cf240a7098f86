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

constexpr double widthTolerance = 0.5;

LaneID laneOfWindow(const Canvas& canvas, WindowNumber window) {
    if (canvas.lanesEnabled)
        if (const auto lane = canvas.laneOf.find(window); lane != canvas.laneOf.end()) return lane->second;
    return LaneID::defaultLane();
}

// Gives a window back the width it had before its stretch; true when that changed its width.
bool restoreSavedWidth(ManagedWindow& window) {
    if (!window.savedWidth) return false;
    const double saved = *window.savedWidth;
    window.savedWidth.reset();
    if (std::abs(window.clampedRequestedWidth() - saved) <= widthTolerance) return false;
    window.requestedWidth = saved;
    return true;
}

}  // namespace

bool WindowManager::applySoloWidth(Canvas& canvas, const DisplayInfo& display, bool provisional) {
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const Axis axis = display.mainAxis;
    const double usable =
        std::max(axis.mainExtent(display.visibleFrame) -
                     2 * (axis.isHorizontal() ? current.outerGapHorizontal : current.outerGapVertical),
                 1.0);

    std::map<LaneID, std::vector<std::shared_ptr<ManagedWindow>>> tiledByLane;
    std::map<LaneID, std::vector<std::shared_ptr<ManagedWindow>>> everyByLane;
    // Sorted ids: a set would take a node a window on every relayout.
    std::vector<WindowNumber> present;
    present.reserve(canvas.windows.size());
    for (const auto& window : canvas.windows) {
        const LaneID lane = laneOfWindow(canvas, window->windowID);
        everyByLane[lane].push_back(window);
        if (window->isTiled()) tiledByLane[lane].push_back(window);
        present.push_back(window->windowID);
    }
    std::sort(present.begin(), present.end());
    std::erase_if(canvas.soloStretched,
                  [&](WindowNumber id) { return !std::binary_search(present.begin(), present.end(), id); });

    const std::set<WindowNumber> liveMembers =
        canvas.groupOf.empty() ? std::set<WindowNumber>{}
                               : WindowGroups::liveMembers(canvas.groupOf, {present.begin(), present.end()});

    std::set<LaneID> lanes;
    for (const auto& [lane, windows] : tiledByLane) lanes.insert(lane);
    for (const auto& [lane, latch] : canvas.soloLatch) lanes.insert(lane);

    const bool enabled = settings().boolSetting("layout.maximize-solo-window", false);
    AXClient& client = context_.axClient();
    bool changed = false;

    for (const LaneID& lane : lanes) {
        const auto& every = everyByLane[lane];
        const auto& tiled = tiledByLane[lane];
        // A lane in or just out of native full screen keeps its widths until it settles.
        if (std::any_of(every.begin(), every.end(), [](const auto& window) {
                return window->nativeFullscreenSuspended || window->nativeFullscreenResumed;
            }))
            continue;
        if (tiled.size() == 1 && liveMembers.count(tiled.front()->windowID)) continue;

        std::vector<std::shared_ptr<ManagedWindow>> recorded;
        for (const auto& window : tiled)
            if (canvas.soloStretched.count(window->windowID)) recorded.push_back(window);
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
        if (!latch.latched && !latch.needsConfirmation)
            canvas.soloLatch.erase(lane);
        else
            canvas.soloLatch[lane] = latch;

        if (decision.clearRecords)
            for (const auto& window : recorded) canvas.soloStretched.erase(window->windowID);

        switch (decision.effect) {
        case SoloWidth::Effect::stretch: {
            ManagedWindow& window = *tiled.front();
            if (!canvas.soloStretched.count(window.windowID) || !window.savedWidth)
                window.savedWidth = window.clampedRequestedWidth();
            window.requestedWidth = usable;
            std::erase_if(canvas.soloStretched,
                          [&](WindowNumber id) { return laneOfWindow(canvas, id) == lane; });
            canvas.soloStretched.insert(window.windowID);
            changed = true;
            break;
        }
        case SoloWidth::Effect::retile: {
            const double now = context_.host().processInfo().uptime();
            for (const auto& window : tiled) {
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
            for (const auto& window : recorded) changed = restoreSavedWidth(*window) || changed;
            break;
        case SoloWidth::Effect::none:
            break;
        }
    }
    return changed;
}

}  // namespace kestrune
