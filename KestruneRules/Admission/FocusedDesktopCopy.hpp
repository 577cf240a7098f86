#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kestrune {

/// The focused tiled window's copy on its native desktop: when it may be
/// granted and how to take it back.
struct FocusedDesktopCopy {
    /// How the caller classifies one desktop the window is a member of.
    enum class Membership { container, home, otherUserDesktop, fullscreen, unknown };

    enum class RevokePlan {
        unknown,        // not enough is known yet; decide later
        clear,          // nothing is left to undo; forget the copy
        unhostHome,     // take the window off its home desktop
        makeExclusive,  // make the window a member of its container alone again
    };

    /// The readings the eligibility rule weighs.
    struct Candidate {
        std::uint32_t windowID = 0;
        std::optional<std::uint32_t> focusedID;
        Rect native;     // the frame it would have on the native desktop
        Rect presented;  // where it is presented now, in its container
        Rect visible;    // the display's visible frame
        bool admitted = false;
        bool hidden = false;
        bool nativeHandoff = false;
        bool retained = false;
        bool resizeHeld = false;
        bool stackChild = false;
        bool stackHidden = false;
        bool gliding = false;
        bool dragging = false;
        bool overview = false;
        bool sessionActive = false;
    };

    /// The first reason that applies, in a fixed order, or nothing when eligible.
    static std::optional<std::string> ineligibleReason(const Candidate& c);
    static bool eligible(const Candidate& c) { return !ineligibleReason(c); }

    static RevokePlan revokePlan(std::optional<std::span<const Membership>> membership,
                                 std::optional<bool> windowListed,
                                 std::optional<bool> identityMatches, bool pending);
};

}  // namespace kestrune
