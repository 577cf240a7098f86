/*
 * Decides what a limelight refresh has to write and performs the writes through closures the
 * caller supplies. A plan splits the windows into those to restore and those to darken; write
 * reports for each id whether it was accepted, refused or gone. Plan and outcome together are what
 * the ledger's apply takes in. Nothing is remembered here between calls.
 */
#include "KestruneRules/Overlays/LimelightBrightness.hpp"

#include <algorithm>
#include <iterator>

namespace kestrune {

std::set<LimelightBrightness::WindowID> LimelightBrightness::WriteOutcome::settled() const {
    std::set<WindowID> out = succeeded;
    out.insert(gone.begin(), gone.end());
    return out;
}

LimelightMethod LimelightBrightness::effectiveMethod(LimelightMethod requested, bool brightnessAvailable,
                                                     bool brightnessFailed) {
    const bool windows = requested == LimelightMethod::windows && brightnessAvailable && !brightnessFailed;
    return windows ? LimelightMethod::windows : LimelightMethod::backdrop;
}

float LimelightBrightness::level(double intensity) {
    // Written so that NaN, too, reads as off.
    if (!(intensity > 0)) return 0;
    // An intensity of 0.5 gives -0.46, and 3.0 is capped at 1 and gives -0.92.
    return static_cast<float>(-std::min(intensity, 1.0) * maxDim);
}

LimelightBrightness::Plan LimelightBrightness::plan(std::span<const WindowID> candidates,
                                                    const std::set<WindowID>& highlighted,
                                                    const std::set<WindowID>& dimmed, float level,
                                                    float appliedLevel) {
    Plan plan;
    // Hinted at the end, so candidates in ascending order insert in constant
    // time; the sets are then walked side by side.
    for (const WindowID id : candidates)
        if (!highlighted.contains(id)) plan.want.insert(plan.want.end(), id);
    // Both ranges must be sorted, which the sets guarantee. With candidates 1, 2, 3, highlighted 2
    // and dimmed 2, 3, want is 1, 3 and restore is 2; dim is 1 at an unchanged level and 1, 3 at a
    // new one. A dimmed window that is no longer a candidate is restored too.
    std::ranges::set_difference(dimmed, plan.want, std::back_inserter(plan.restore));
    if (level == appliedLevel)
        std::ranges::set_difference(plan.want, dimmed, std::back_inserter(plan.dim));
    else
        plan.dim.assign(plan.want.begin(), plan.want.end());
    return plan;
}

LimelightBrightness::WriteOutcome LimelightBrightness::write(std::span<const WindowID> ids, const Batch& batch,
                                                             const Exists& exists) {
    WriteOutcome outcome;
    if (ids.empty()) return outcome;
    // A refusal leads to single writes even for a list of one, so that window is tried twice
    // before exists is asked.
    if (batch(ids)) {
        outcome.succeeded.insert(ids.begin(), ids.end());
        return outcome;
    }
    // One refused window must not keep the others as they were.
    for (const WindowID& id : ids) {
        if (batch(std::span<const WindowID>(&id, 1)))
            outcome.succeeded.insert(id);
        else if (exists(id))
            outcome.failedLive.push_back(id);
        else
            outcome.gone.insert(id);
    }
    return outcome;
}

LimelightBrightness::WriteOutcome LimelightBrightness::recover(const std::set<WindowID>& recorded,
                                                               bool brightnessAvailable, const Batch& batch,
                                                               const Exists& exists) {
    if (!brightnessAvailable) return {};
    // The batch takes a span, which needs contiguous memory that a set does not offer.
    const std::vector<WindowID> ids(recorded.begin(), recorded.end());
    return write(ids, batch, exists);
}

}  // namespace kestrune
