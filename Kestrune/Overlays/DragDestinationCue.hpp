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
#include <string>
#include <string_view>
#include <vector>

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

    /// Shows or moves the cue over `frame` with its label; `moverSpace` the
    /// container it rides with, if any. Drawing and ordering come with the
    /// overlays; until then it records what it was given. Main thread.
    void present(std::string_view text, const Rect& frame, std::optional<SpaceId> mover, double opacity,
                 std::optional<Handle> forHandle) {
        label = std::string(text);
        presentedFrame = frame;
        moverSpace = mover;
        alpha = opacity;
        handle = forHandle;
    }
    /// What it was last presented with.
    std::optional<std::string> label;
    std::optional<Rect> presentedFrame;
    double alpha = 0;

    /// Clears the shown label, frame, handle and mover Space; ordering the
    /// panel out comes with its drawing.
    void hide() {
        label.reset();
        presentedFrame.reset();
        handle.reset();
        moverSpace.reset();
    }

    std::optional<Stage> stage;
    /// The window numbers of the cue's panels: its stage's, while staged.
    std::vector<WindowNumber> windowNumbers() const {
        if (stage && stage->window > 0) return {stage->window};
        return {};
    }
    std::optional<Handle> handle;
    /// The container the cue rides with; none until the cue has been
    /// revealed over the current drag.
    std::optional<SpaceId> moverSpace;
};

}  // namespace kestrune
