#pragma once

// The limelight's brightness method: which method is in effect, the level an
// intensity writes, which windows a refresh restores and darkens, how a batch
// write falls back to single windows when the window server refuses it, and
// how windows an earlier run darkened are reset. Window ids are the window
// server's window numbers. Closures are called during the call, never kept.

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <vector>

#include "KestruneRules/Overlays/LimelightMethod.hpp"

namespace kestrune {

struct LimelightBrightness {
    using WindowID = std::uint32_t;
    /// Writes one list of windows in one window-server call; true when accepted.
    using Batch = std::function<bool(std::span<const WindowID>)>;
    /// Whether a window still exists.
    using Exists = std::function<bool(WindowID)>;

    /// The deepest darkening, reached at intensity 1.
    static constexpr double maxDim = 0.92;

    struct Plan {
        std::set<WindowID> want;        // dark after this refresh
        std::vector<WindowID> restore;  // back to normal, ascending
        std::vector<WindowID> dim;      // to take the current level, ascending
        friend bool operator==(const Plan&, const Plan&) = default;
    };

    struct WriteOutcome {
        std::set<WindowID> succeeded;
        std::set<WindowID> gone;            // refused, and the window no longer exists
        std::vector<WindowID> failedLive;  // refused while it exists, in the order tried

        /// Nothing left to do about these: the succeeded and the gone.
        std::set<WindowID> settled() const;
        friend bool operator==(const WriteOutcome&, const WriteOutcome&) = default;
    };

    /// `windows` only when asked for, available and never seen to fail.
    static LimelightMethod effectiveMethod(LimelightMethod requested, bool brightnessAvailable,
                                           bool brightnessFailed);
    /// 0 (normal) for an intensity of 0 or less, or one that is not finite
    /// below; otherwise -min(intensity, 1) x maxDim. Never positive.
    static float level(double intensity);
    /// `level` is compared with `appliedLevel` exactly: at an unchanged level
    /// only windows not yet dark are written.
    static Plan plan(std::span<const WindowID> candidates, const std::set<WindowID>& highlighted,
                     const std::set<WindowID>& dimmed, float level, float appliedLevel);
    /// The whole list in one batch; when that is refused, each window alone,
    /// in list order, asking `exists` of the ones refused again.
    static WriteOutcome write(std::span<const WindowID> ids, const Batch& batch, const Exists& exists);
    /// The recorded windows written ascending; nothing without the brightness call.
    static WriteOutcome recover(const std::set<WindowID>& recorded, bool brightnessAvailable, const Batch& batch,
                                const Exists& exists);
};

}  // namespace kestrune
