/*
 * Pairs a new window with a vanished one by process and by how far their frames cover each other.
 * One pass over the candidates keeps the best so far and yields an index into the caller's span,
 * not a window id.
 */
#include "KestruneRules/Admission/WindowReincarnation.hpp"

namespace kestrune {

namespace {

double frameArea(const Rect& r) { return r.width() * r.height(); }

}  // namespace

std::optional<std::size_t> WindowReincarnation::matchIndex(std::int32_t newPID,
                                                           const Rect& newFrame,
                                                           std::span<const Candidate> candidates,
                                                           double minOverlap) {
    const double newArea = frameArea(newFrame);
    // Negated so that a NaN area is turned away along with zero and negative ones.
    if (!(newArea > 0)) return std::nullopt;
    std::optional<std::size_t> best;
    double bestArea = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (c.pid != newPID || !c.frame) continue;
        const double candidateArea = frameArea(*c.frame);
        if (!(candidateArea > 0)) continue;
        const Rect overlap = c.frame->intersection(newFrame);
        if (overlap.isNull()) continue;
        const double overlapArea = frameArea(overlap);
        // With minOverlap 0.5, areas 100 and 400 and an overlap of 100, the first test passes (100
        // >= 50) but the second fails (100 < 200).
        const bool qualifies =
            overlapArea >= minOverlap * newArea && overlapArea >= minOverlap * candidateArea;
        if (qualifies && overlapArea > bestArea) {
            best = i;
            bestArea = overlapArea;
        }
    }
    return best;
}

bool WindowReincarnation::deferredShieldActive(double startedAt, double now, double maxDuration) {
    return now - startedAt < maxDuration;
}

}  // namespace kestrune
