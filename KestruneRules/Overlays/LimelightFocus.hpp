#pragma once

// Which displays the limelight dims, which window on each stays lit (its
// spotlight) and which windows stay lit with it; the per-desktop memory of
// the last focused window that the per-monitor scope lights; and how the
// live spotlight moves from one refresh to the next.
//
// Contexts are processed in their set order (display UUID, then Space id):
// when two name one display, the later one with a spotlight decides it.

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "KestruneRules/Overlays/LimelightFocusScope.hpp"
#include "KestruneRules/Overlays/LimelightHighlight.hpp"
#include "KestruneRules/Overlays/LimelightMethod.hpp"

namespace kestrune {

struct LimelightFocus {
    using WindowID = std::uint32_t;

    /// One desktop on one display.
    struct Context {
        std::string displayUUID;
        std::uint64_t spaceID = 0;
        friend bool operator==(const Context&, const Context&) = default;
        friend auto operator<=>(const Context&, const Context&) = default;
    };

    /// A window that may take part.
    struct Window {
        WindowID id = 0;
        std::int32_t pid = 0;
        Context context;
        friend bool operator==(const Window&, const Window&) = default;
    };

    /// The focused window, each field only when known.
    struct Focus {
        std::optional<WindowID> id;
        std::optional<std::int32_t> pid;
        std::optional<Context> context;
        friend bool operator==(const Focus&, const Focus&) = default;
    };

    struct Selection {
        std::set<std::string> dimmedDisplays;
        std::map<std::string, WindowID> spotlights;  // display UUID -> its lit window
        std::set<WindowID> highlighted;              // every window that stays lit
        /// Global scope without any focus: everything else is empty.
        bool needsGlobalNilHide = false;
        friend bool operator==(const Selection&, const Selection&) = default;
    };

    /// The last focused window of each desktop. Kept for desktops a refresh
    /// does not cover, so a desktop off screen keeps its memory.
    struct History {
        std::map<Context, Window> anchors;

        /// Drops the anchors of covered desktops whose window left, changed
        /// owner or moved, then anchors the focus when it is a candidate (the
        /// first window of a repeated id counts) on a covered desktop.
        void observe(const std::set<Context>& contexts, std::span<const Window> windows,
                     const std::optional<Focus>& focus);
        /// Every anchor of the window, whatever its desktop.
        void remove(WindowID id);
        /// Every anchor of `from` names `to`, keeping pid and desktop.
        void rekey(WindowID from, WindowID to);
        friend bool operator==(const History&, const History&) = default;
    };

    struct LiveTransition {
        std::optional<Focus> live;
        /// The display whose stacking must be redone: the spotlight moved.
        std::optional<std::string> restackDisplayUUID;
        friend bool operator==(const LiveTransition&, const LiveTransition&) = default;
    };

    /// Panels cannot light an application's other windows.
    static LimelightHighlight effectiveHighlight(LimelightHighlight requested, LimelightMethod method);
    static Selection selection(const std::set<Context>& contexts, const std::set<std::string>& excludedDisplays,
                               std::span<const Window> windows, const std::optional<Focus>& focus,
                               const History& history, LimelightFocusScope scope, LimelightHighlight highlight,
                               LimelightMethod method);
    /// The focus becomes live only when it is its display's spotlight; that
    /// display is restacked unless the same window was already live there.
    static LiveTransition liveTransition(const std::optional<Focus>& previous, const std::optional<Focus>& focus,
                                         const Selection& selection);
};

}  // namespace kestrune
