#pragma once

// Parking with read-back: a window whose column is out of view, a stack child
// scrolled out of its column, or a trimmed window that would show on a
// neighbouring display is moved, by position alone, to where at most a sliver
// shows. The platform clamps positions, so each candidate origin is written
// and read back, and the window only counts as parked when what it really
// took neither touches another display nor shows more than a sliver on the
// physical display. Main thread only.

#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <optional>
#include <span>
#include <variant>

namespace kestrune {

struct ParkOutcome {
    struct Confirmed {
        Point origin;
        Rect frame;
        friend bool operator==(const Confirmed&, const Confirmed&) = default;
    };
    struct Fallback {
        Point origin;
        friend bool operator==(const Fallback&, const Fallback&) = default;
    };
    struct Unconfirmed {
        std::optional<Rect> frame;
        friend bool operator==(const Unconfirmed&, const Unconfirmed&) = default;
    };
    struct ReadbackUnknown {
        friend bool operator==(const ReadbackUnknown&, const ReadbackUnknown&) = default;
    };
    struct Kept {
        friend bool operator==(const Kept&, const Kept&) = default;
    };
    std::variant<Kept, Confirmed, Fallback, Unconfirmed, ReadbackUnknown> value;
    friend bool operator==(const ParkOutcome&, const ParkOutcome&) = default;
};

/// Parks the window as the plan says and records the outcome in its
/// `parked`, `parkedOrigin`, `lastManagedRect`, `stackResizeInset` and
/// `echoSuppressUntil`. A plan that keeps its origin does nothing.
ParkOutcome parkWindow(const FrameWriteServices& services, ManagedWindow& window, const StripLayout::ParkPlan& plan,
                       std::span<const Rect> neighborFrames);

}  // namespace kestrune
