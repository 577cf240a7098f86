#pragma once

// Single-window frame writes: moves one placed window to its target through
// the Accessibility client, choosing the write by cost (nothing when it is
// already there, a position-only slide when only the position changes, a
// staged position-and-size write with read-back otherwise), and learns from
// what the window really did: its size limits, its stack cross size, its
// recovery record, and whether a trimmed window must be parked after all.
// Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <span>

namespace kestrune {

struct FrameWriteFlags {
    /// The pass's hosted set is not empty.
    bool hostedNonEmpty = false;
    bool allowSlide = false;
    bool verifyBeforeWrite = false;
};

/// Writes the window's `place` disposition; sets `rerunNeeded` when a stacked
/// window answered with a new cross size.
void placeWindow(const FrameWriteServices& services, const Canvas& canvas, ManagedWindow& window,
                 const StripLayout::ItemPlan& item, const StripLayout::Place& place, const DisplayInfo& display,
                 std::span<const Rect> neighborFrames, const StripLayout::Configuration& configuration,
                 FrameWriteFlags flags, bool& rerunNeeded);

}  // namespace kestrune
