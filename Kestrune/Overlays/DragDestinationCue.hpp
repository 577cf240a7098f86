#pragma once

// The drag-destination cue: a panel carried by a private Space of its own,
// shown where a dragged window would land. The fields here are the ones the
// Space-carried placement reads and writes; the cue's behaviour comes with the
// overlays.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Pointer/ResizeHandle.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

class DragDestinationCue {
public:
    /// The cue's staging: its Space and the panel that Space carries.
    struct Stage {
        SpaceId space = 0;
        WindowNumber window = 0;
        PanelId panel = 0;
        /// The Space alpha last set.
        float alpha = 0;
        std::int32_t level = 0;
        friend bool operator==(const Stage&, const Stage&) = default;
    };

    /// The window handle the cue belongs to; the cue panel sits just above `windowID`.
    struct Handle {
        WindowNumber windowID = 0;
        bool leading = false;
        double gap = 0;
        ResizeHandle::State state = ResizeHandle::State::hover;
        friend bool operator==(const Handle&, const Handle&) = default;
    };

    /// Draws the cue's ring and bar into its panel for a drop frame of
    /// `width` by `height` (the panel is 8 points larger). Drawing comes with
    /// the view subsystems; until then the panel stays blank. Main thread.
    static void drawContent(std::string_view label, PanelId panel, double width, double height,
                            const DragDestinationCue& cue);

    /// Shows the cue over `frame` for the window handle (mode 0 hover, 1
    /// dragging, 2 at its limit); drawing and ordering come with the overlays.
    void present(std::string_view label, const Rect& frame, double alpha, WindowNumber windowID, bool leading,
                 int mode) {
        (void)label;
        (void)alpha;
        presentedFrame = frame;
        const auto state = mode >= 2 ? ResizeHandle::State::limit
                                     : mode == 1 ? ResizeHandle::State::dragging : ResizeHandle::State::hover;
        handle = Handle{windowID, leading, 0, state};
    }
    /// The frame it was last presented over.
    std::optional<Rect> presentedFrame;

    /// Forgets the handle the cue was shown for; ordering the panel out comes
    /// with its drawing.
    void hide() { handle.reset(); }

    std::optional<Stage> stage;
    std::optional<Handle> handle;
    /// None until the cue has been revealed over the current drag.
    std::optional<SpaceId> moverSpace;
};

}  // namespace kestrune
