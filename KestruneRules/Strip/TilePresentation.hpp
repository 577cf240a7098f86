#pragma once

// How a tiled window is presented through its tile host: its mode, staged resizes to
// and from the full strip extent, restoring saved frames, and whether a staged glide
// move is ever seen through its clip.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"

#include <optional>
#include <span>

namespace kestrune {

struct TilePresentation {
    enum class Mode {
        /// Wholly inside the visible frame: shown as an ordinary window.
        native,
        /// A vertical-strip tile that runs past the visible frame, not above its top.
        exclusive,
        /// Too little of it is visible to show it.
        hidden,
        /// Runs past the visible frame and is shown by translating its container.
        translated,
    };

    struct StagedMove {
        /// The window's frame before any translation.
        Rect native;
        Point from;
        Point to;
        /// The region through which the window is visible.
        Rect clip;
        bool stackChild = false;
        friend bool operator==(const StagedMove&, const StagedMove&) = default;
    };

    struct FullWidthStage {
        Rect clip;
        Size stagingSize;
        friend bool operator==(const FullWidthStage&, const FullWidthStage&) = default;
    };

    static Mode mode(const Rect& frame, const Rect& visibleFrame, Axis axis, double minimumPeek);
    /// The intermediate state of a resize between a column's frame and its full-extent
    /// frame sharing its leading cross edge; absent when it cannot be staged.
    static std::optional<FullWidthStage> fullWidthResize(const Rect& from, const Rect& to, Axis axis,
                                                         double fullExtent, const Rect& visible,
                                                         double maxShortfall);
    static bool mainShortfallAcceptable(double asked, double got, double maxShortfall);
    static bool sizeRefusalAcceptable(Size asked, Size got, Axis axis, const Rect& visibleFrame,
                                      double maxShortfall);
    /// A saved frame brought wholly inside the visible frame.
    static Rect restorationFrame(const Rect& frame, const Rect& within);
    static bool restorationAccepted(const Rect& frame, const Rect& within, double minHomeFraction,
                                    std::optional<Size> restoringSize);
    static bool glidePathVisible(const Rect& native, Point from, Point to, const Rect& clip);
    /// The largest displacement among the moves that count; 0 when none does.
    static double cutMeasure(std::span<const StagedMove> moves, bool cull);
};

}  // namespace kestrune
