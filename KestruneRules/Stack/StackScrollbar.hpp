#pragma once

// Geometry of the chrome beside an overflowing stack: the backdrop card, the
// scrollbar's gutter, track and thumb, and how dragging, paging and snapping
// turn into stack scroll offsets (0 at the top, growing downwards).

#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <span>

namespace kestrune {

struct StackScrollbar {
    static constexpr double cardCornerRadius = 20;
    static constexpr double edgeInset = 4;
    static constexpr double trackEndInset = 12;
    static constexpr double thickness = 8;
    static constexpr double thumbWidth = 8;
    static constexpr double thumbHoverWidth = 12;
    static constexpr double minThumb = 24;
    /// The widest the gutter gets.
    static constexpr double gutterWidth = 26;

    struct Placement {
        Rect gutter;
        Rect track;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    struct Ride {
        Rect gutter;
        /// How far the track has moved from where it rests.
        double dx = 0;
        friend bool operator==(const Ride&, const Ride&) = default;
    };

    static Rect backdrop(const Rect& column);
    static Rect gutter(const Rect& column);
    static Rect track(const Rect& column, double thickness);
    /// The thumb's slot at the track's right edge; wider while hovered.
    static Rect slot(const Rect& track, bool wide);
    /// Where the scrollbar goes on a display; absent when none of the card is on it.
    static std::optional<Placement> placement(const Rect& column, const Rect& display);
    static Ride ridePlacement(const Rect& column, const Rect& restTrack);
    /// Absent unless the content overflows the viewport by more than 12 points.
    static std::optional<Rect> thumb(const Rect& track, double offset, double content, double viewport,
                                     double minLength, double width);
    /// Always within 0 through content − viewport.
    static double dragOffset(double from, double by, const Rect& track, double thumbLength, double content,
                             double viewport);
    /// One page is one child.
    static double pageOffset(std::span<const double> tops, double offset, bool down, double maxOffset);
    /// The nearest child top or the bottom end of the range, the earlier winning a tie.
    static double snapped(double offset, std::span<const double> tops, double maxOffset);
};

}  // namespace kestrune
