/*
 * Puts a saved lane board back on its canvas and runs the normalising steps of each pass.
 * `laneStep` may first wait for native members; it then takes the board out of the shared refresh
 * state, `replay` matches it with live windows, `write` fills the canvas and `closingSteps`
 * normalises the result. While waiting, the board and the start time stay in the refresh state for
 * the next pass. A board is used up by its first replay, even when nothing in it fits.
 */
#include "Kestrune/Lanes/LaneBoardReplay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Recovery/WindowStateMemory.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune {

namespace {

std::string replayKeyText(const SpaceKey& key) {
    return "SpaceKey(displayUUID: \"" + key.displayUUID + "\", spaceID: " + std::to_string(key.spaceID) + ")";
}

std::string replayIDList(const std::vector<std::uint32_t>& ids) {
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + std::to_string(ids[i]);
    return out + "]";
}

/// Saved boards come from user defaults, which another process can write.
double replayHeight(const std::optional<double>& saved) {
    // Anything outside the range above 0 up to 1 becomes 1: 0.4 is kept, while 0, 1.5 and NaN all
    // give 1.
    if (!saved || !std::isfinite(*saved) || *saved <= 0 || *saved > 1) return 1;
    return *saved;
}

// Suspended fullscreen windows count too, so they can reclaim their saved place although they are
// not tiled now.
bool replayManaged(const ManagedWindow& window) { return window.isTiled() || window.nativeFullscreenSuspended; }

}  // namespace

void LaneBoardReplay::laneStep(Canvas& canvas, const DisplayInfo& display) {
    manager_.foldLanes(canvas, display);
    const SpaceKey key = canvas.key;
    const bool overview = manager_.zoomShowsDesktop(key);
    // A waiting pass ends without the closing steps; `waitForNativeMembers` has normalised the
    // canvas itself.
    if (canvas.lanesEnabled && !overview && waitForNativeMembers(canvas, display)) return;

    RefreshState& refreshing = manager_.refreshing;
    const auto pending = refreshing.pendingLaneBoards.find(key);
    // In these cases a saved board is left pending for a later pass, but the canvas still gets its
    // closing steps.
    if (!canvas.lanesEnabled || overview || pending == refreshing.pendingLaneBoards.end() ||
        refreshing.pendingArrangement.count(key)) {
        closingSteps(canvas, display);
        return;
    }
    // A completed restore erases this entry in `waitForNativeMembers`, so one still present here
    // means the wait ran out.
    if (refreshing.pendingNativeStackRestoreSince.erase(key))
        manager_.context().logger().log(LogLevel::info, "lanes: native stack restore timed out on " +
                                                            replayKeyText(key) + "; replaying available members");
    // Moved out before the erase, which invalidates `pending`.
    const LaneBoardRecord board = std::move(pending->second);
    refreshing.pendingLaneBoards.erase(pending);
    // Held as a window, because the replay reorders the list and a saved index could point to
    // another one. If the window moves from position 0 to 2, the index is set to 2 below.
    const Canvas::WindowRef focused = canvas.focusedWindow();
    replay(board, canvas);
    closingSteps(canvas, display);
    if (!focused) return;
    const Canvas::WindowList tiled = canvas.tiledWindows();
    const auto at = std::find(tiled.begin(), tiled.end(), focused);
    if (at == tiled.end()) return;
    canvas.focusedIndex = at - tiled.begin();
    canvas.recordFocusSelection();
}

bool LaneBoardReplay::waitForNativeMembers(Canvas& canvas, const DisplayInfo& display) {
    RefreshState& refreshing = manager_.refreshing;
    const auto pending = refreshing.pendingLaneBoards.find(canvas.key);
    if (pending == refreshing.pendingLaneBoards.end()) return false;
    const double now = manager_.context().host().processInfo().uptime();
    auto& since = refreshing.pendingNativeStackRestoreSince;
    // Past the limit no further restore is tried. The entry stays, so that `laneStep` can report
    // the timeout.
    if (const auto start = since.find(canvas.key); start != since.end() && now - start->second >= nativeWaitLimitSeconds)
        return false;
    // The members restored join the canvas; the board itself stays as saved.
    const std::vector<LaneBoardRecord::Lane> lanes = pending->second.lanes;
    if (manager_.restoreRetainedFullscreenMembers(lanes, canvas, display)) {
        since.erase(canvas.key);
        return false;
    }
    // `try_emplace` keeps the first start time, so repeated passes do not extend the wait.
    const double start = since.try_emplace(canvas.key, now).first->second;
    if (now - start >= nativeWaitLimitSeconds) return false;
    canvas.normalizeArrangement();
    // Asks for a later sweep, so the wait does not rely on some other event to be looked at again.
    manager_.scheduleDeferredSweep(std::nullopt, 3, nativeWaitSweepSeconds);
    return true;
}

void LaneBoardReplay::closingSteps(Canvas& canvas, const DisplayInfo& display) {
    manager_.placeSmartStripMembers(canvas, display);
    // Copied before normalising, so the membership sync gets the set as it stood after placement.
    const Canvas::WindowSet rehoming = canvas.pendingRehome;
    // A reconcile that found nothing to seat leaves the board the last pass
    // normalised; normalising it again would change nothing.
    canvas.normalizeArrangementFor(true);
    manager_.syncSmartMembership(canvas, std::set<WindowNumber>(rehoming.begin(), rehoming.end()));
}

LaneReplay::LiveWindows LaneBoardReplay::candidates(const Canvas& canvas) {
    LaneReplay::LiveWindows live;
    WindowStateMemory& memory = manager_.stateMemory();
    // Without stored defaults no window qualifies, and the replay gets an empty set.
    if (!memory.defaults()) return live;
    const double now = manager_.wallSeconds();
    for (const auto& window : canvas.windows) {
        if (!replayManaged(*window)) continue;
        const auto record = memory.entries.find(window->windowID);
        if (record == memory.entries.end()) continue;
        // Written as a negated comparison so that an age of NaN is refused as well.
        if (!(now - record->second.updatedAt < recordAgeLimitSeconds)) continue;
        // Window numbers can be reused, so the record must also name the same app. An app without
        // a bundle identifier is compared as an empty text.
        if (record->second.bundleID != window->app.bundleIdentifier.value_or(std::string())) continue;
        live.emplace(window->windowID, window->app.bundleIdentifier);
    }
    return live;
}

void LaneBoardReplay::replay(const LaneBoardRecord& board, Canvas& canvas) {
    Logger& logger = manager_.context().logger();
    const auto result = LaneReplay::restore(board.lanes, candidates(canvas));
    // The canvas has not been touched at this point, so it keeps its present arrangement.
    if (!result) {
        logger.log(LogLevel::info,
                   "lanes: saved board for " + replayKeyText(canvas.key) + " has no replayable Strip arrangement");
        return;
    }
    write(*result, canvas);

    std::string lanes;
    std::string stacks;
    for (const auto& lane : result->lanes) {
        lanes += " " + lane.id + "=" + replayIDList(lane.windowIDs);
        for (const auto& stack : lane.stacks.value_or(std::vector<LaneBoardRecord::Stack>{}))
            stacks += (stacks.empty() ? "" : ", ") + replayIDList(stack.windowIDs);
    }
    logger.log(LogLevel::info, "lanes: replayed " + std::to_string(result->lanes.size()) + " lanes on " +
                                   replayKeyText(canvas.key) + ":" + lanes + " stacks=[" + stacks + "]");
}

void LaneBoardReplay::write(const LaneReplay::Result& result, Canvas& canvas) {
    // Order and membership are rebuilt from nothing. The other lane maps are set or erased lane by
    // lane below, so a replayed lane does not keep an older value where the board has none.
    canvas.laneOrder.clear();
    canvas.laneOf.clear();
    for (const auto& saved : result.lanes) {
        const LaneID lane(saved.id);
        canvas.laneOrder.push_back(lane);
        for (const std::uint32_t wid : saved.windowIDs) canvas.laneOf[wid] = lane;

        if (saved.name)
            canvas.laneNames[lane] = *saved.name;
        else
            canvas.laneNames.erase(lane);
        // A source text that does not parse is treated like a missing one, and so is a centering
        // mode below.
        if (const auto source = saved.nameSource ? parseLaneNameSource(*saved.nameSource) : std::nullopt)
            canvas.laneNameSources[lane] = *source;
        else
            canvas.laneNameSources.erase(lane);
        canvas.laneScroll[lane] = std::isfinite(saved.scrollOffset) ? saved.scrollOffset : 0;
        if (const auto mode = saved.centeringMode ? parseCenteringMode(*saved.centeringMode) : std::nullopt)
            canvas.laneCentering[lane] = *mode;
        else
            canvas.laneCentering.erase(lane);
        canvas.laneHeight[lane] = replayHeight(saved.heightFraction);
        // Selection is not taken from the board; each lane starts on its first window.
        if (!saved.windowIDs.empty())
            canvas.laneSelected[lane] = saved.windowIDs.front();
        else
            canvas.laneSelected.erase(lane);

        for (const auto& stack : saved.stacks.value_or(std::vector<LaneBoardRecord::Stack>{})) {
            const StackID id(stack.id);
            for (std::size_t i = 0; i < stack.windowIDs.size(); ++i) {
                canvas.stackOf[stack.windowIDs[i]] = id;
                // Fractions are looked up by position in the stack, so `i` must follow the order
                // of `windowIDs`.
                if (const auto fraction = stack.fraction(static_cast<std::int64_t>(i)))
                    canvas.stackFraction[stack.windowIDs[i]] = *fraction;
            }
            // A replayed stack starts at its top.
            canvas.stackScroll[id] = 0;
        }
    }
    // Reordering uses the same test as `candidates`, so the windows it may move are of the kind
    // the board could claim.
    canvas.windows = StripReorder::applyOrder(
        canvas.windows, [](const Canvas::WindowRef& window) { return window->windowID; },
        [](const Canvas::WindowRef& window) { return replayManaged(*window); }, result.order);
}

}  // namespace kestrune
