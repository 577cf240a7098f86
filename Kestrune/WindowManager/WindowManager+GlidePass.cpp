/*
 * Brackets a layout pass and logs it when something moved or a reason was noted while the host
 * glide's commit count stayed the same. beginGlidePass takes the baseline and endGlidePass
 * compares against it once the depth is back to zero. endGlidePass lowers the depth
 * unconditionally, so it belongs only after a begin that returned true.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchTuning.hpp"

#include <cmath>

namespace kestrune {

namespace {

// The strip's offsets written over `out`, its storage kept: one a lane when
// lanes are on and there are several, else the strip's one.
void assignStripOffsets(const Canvas& canvas, std::vector<double>& out) {
    if (canvas.lanesEnabled && canvas.laneOrder.size() > 1) {
        out.clear();
        for (const LaneID& lane : canvas.laneOrder) {
            const auto found = canvas.laneScroll.find(lane);
            // A lane with no recorded scroll counts as 0, which keeps one entry per lane in lane
            // order for comparison by index.
            out.push_back(found != canvas.laneScroll.end() ? found->second : 0);
        }
        return;
    }
    out.assign(1, canvas.scrollOffset());
}

}  // namespace

std::vector<double> WindowManager::stripOffsets(const Canvas& canvas) {
    std::vector<double> offsets;
    assignStripOffsets(canvas, offsets);
    return offsets;
}

// A different count, as when a lane is added, counts as movement. Otherwise an offset must change
// by more than 1: from 100 to 101 is still, to 101.5 is moved.
bool WindowManager::offsetsMoved(const std::vector<double>& before, const std::vector<double>& after) {
    if (before.size() != after.size()) return true;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (std::abs(before[i] - after[i]) > 1.0) return true;
    return false;
}

bool WindowManager::beginGlidePass(const Canvas& canvas, bool tick) {
    GlidePassState& g = glidePass;
    // A tick only refreshes the stored offsets, so the next full pass does not report scrolling
    // already seen here as strip movement.
    if (tick) {
        // Written over the ones kept: a scroll tick does this every frame.
        assignStripOffsets(canvas, g.glidePassOffsets[canvas.key]);
        return false;
    }
    if (navigationGlideMilliseconds(context_.benchTuning(), settings()) < 1) return false;
    g.glidePassDepth += 1;
    // Nested passes share the outermost one's baseline, reasons and moved count, so only the first
    // begin resets them.
    if (g.glidePassDepth == 1) {
        g.glidePassReasons.clear();
        g.glidePassMoved = 0;
        g.glidePassBaseline = context_.hostGlide().commits();
    }
    return true;
}

void WindowManager::endGlidePass(const Canvas& canvas) {
    GlidePassState& g = glidePass;
    g.glidePassDepth -= 1;
    if (g.glidePassDepth > 0) return;
    const std::uint64_t commits = context_.hostGlide().commits();
    const std::vector<double> offsets = stripOffsets(canvas);
    const auto stored = g.glidePassOffsets.find(canvas.key);
    const bool stripMoved = stored != g.glidePassOffsets.end() && offsetsMoved(stored->second, offsets);
    // Stored ahead of the returns below, so that a pass that logs nothing still sets the offsets
    // for the next comparison.
    g.glidePassOffsets[canvas.key] = offsets;
    if (commits != g.glidePassBaseline) return;
    if (g.glidePassMoved == 0 && g.glidePassReasons.empty() && !stripMoved) return;
    std::string reasons;
    for (const std::string& reason : g.glidePassReasons) reasons += (reasons.empty() ? "" : ",") + reason;
    context_.logger().log(LogLevel::info, "glide: pass space=" + std::to_string(canvas.key.spaceID) +
                                              " staged=0 moved=" + std::to_string(g.glidePassMoved) +
                                              " strip=" + (stripMoved ? "1" : "0") + " reasons=[" + reasons + "]");
}

}  // namespace kestrune
