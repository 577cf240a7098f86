#pragma once

// The running edge-drag resize: the dragged window and its neighbour resize
// live while the button is held. Containers are shaped and moved first; a
// real window is resized only when it must grow past its real size, and its
// shrinking is owed until after the frame is drawn. Every delayed piece of
// work carries the session's number and does nothing for another session.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Pointer/EdgeResize.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

struct ResizeSession {
    /// A real size to write to one window.
    struct SizeWrite {
        WindowNumber wid = 0;
        Size size;
        friend bool operator==(const SizeWrite&, const SizeWrite&) = default;
    };
    /// A frame whose growth writes wait to land before it is drawn.
    struct Flight {
        EdgeResize::Frame frame;
        /// Writes the window server has not shown yet.
        std::vector<SizeWrite> waiting;
        /// Uptime at which the flight began.
        double began = 0;
        friend bool operator==(const Flight&, const Flight&) = default;
    };

    std::uint64_t id = 0;
    /// The dragged window's tile-host desktop.
    SpaceKey key;
    WindowNumber wid = 0;
    /// Across the dragged edge; none at the strip's outer edges.
    std::optional<WindowNumber> neighbor;
    bool leading = false;
    bool vertical = false;
    Point startPoint;
    EdgeResize::Start start;
    std::optional<LaneID> lane;
    double startOffset = 0;
    /// The strip offset the session last gave.
    double offset = 0;
    std::int64_t drawn = 0;
    /// Uptime of the last drawn frame; 0 before the first.
    double drewAt = 0;
    std::optional<double> growth;
    double lastTick = 0;
    /// The latest pointer position no tick has taken yet.
    std::optional<Point> pending;
    bool trailingArmed = false;
    std::optional<Flight> flight;
    /// The button is up and the session only waits to commit.
    bool released = false;
    std::optional<double> settleBegan;
    /// Shrinks still to write, in writing order.
    std::vector<SizeWrite> owed;
    /// Frames drawn before all their writes had landed.
    std::int64_t lateSizes = 0;
    /// Enlisted windows, each once, in enlisting order.
    std::vector<WindowNumber> windows;
    /// The resize met a floor or ceiling.
    bool limited = false;
    /// Windows moved natively to fit their ceiling (at most once each).
    std::set<WindowNumber> moved;
    std::vector<LayoutRecovery::Canvas> recoveryBefore;
    friend bool operator==(const ResizeSession&, const ResizeSession&) = default;
};

}  // namespace kestrune
