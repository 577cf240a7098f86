#pragma once

// The drag-destination cue: where a dragged or resized window will land, as
// a ring in the border colour with a short label, or as a resize handle at
// the edge being dragged. Without an alpha it shows in a plain ring panel at
// the floating level; with one it shows on a stage, a ring panel inside a
// private Space of its own among the tile-host Spaces, moved by translating
// that Space. The stage outlives a drag: `hide` only hides its Space. Any
// refusal of the window server leaves the cue off the screen until the next
// `hide`. Main thread.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Pointer/ResizeHandle.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

namespace kestrune {

class BorderPanel;
class ProcessContext;

class DragDestinationCue {
public:
    /// The cue's staging: its Space and the panel that Space carries.
    struct Stage {
        SpaceId space = 0;
        WindowNumber window = 0;
        PanelId panel = 0;
        /// The Space alpha last set.
        float alpha = 0;
        /// The Space's absolute level: 2 with a bar, 0 with a handle.
        std::int32_t level = 0;
        friend bool operator==(const Stage&, const Stage&) = default;
    };

    /// The resize handle of a request; the stage panel sits just above `windowID`.
    struct Handle {
        WindowNumber windowID = 0;
        /// Drawn towards the leading side, through the sign of the line offset.
        bool leading = false;
        double gap = 0;
        ResizeHandle::State state = ResizeHandle::State::hover;
        friend bool operator==(const Handle&, const Handle&) = default;
    };

    /// A retired stage whose Space must still be destroyed.
    struct Closing {
        WindowNumber window = 0;
        SpaceId space = 0;
        friend bool operator==(const Closing&, const Closing&) = default;
    };

    /// The label of a bar: a text on the border colour in a rounded
    /// rectangle, centred in the panel that holds it.
    struct Label {
        /// The panel whose content holds it; none: not shown.
        std::optional<PanelId> superview;
        ViewText text;
        SRGBColor textColor{0, 0, 0, 1};
        SRGBColor background{0, 0, 0, 0};
        /// Set up the first time it joins a panel.
        bool drawsBackground = false;
        double cornerRadius = 0;
        bool masksToBounds = false;
        /// In the panel's points, bottom-left.
        Rect frame;
        friend bool operator==(const Label&, const Label&) = default;
    };

    /// One shape layer of a resize handle, in its panel's points (bottom-left).
    struct Layer {
        /// The panel whose content layer holds it; none: not shown.
        std::optional<PanelId> superlayer;
        Rect frame;
        /// A rounded rectangle; none: no path.
        std::optional<Rect> path;
        double cornerRadius = 0;
        std::optional<SRGBColor> fill;
        std::optional<SRGBColor> stroke;
        double lineWidth = 0;
        double opacity = 1;
        SRGBColor shadowColor{0, 0, 0, 1};
        double shadowOpacity = 0;
        double shadowRadius = 0;
        Size shadowOffset;
        friend bool operator==(const Layer&, const Layer&) = default;
    };

    /// The label text's sizes: the first line of a text with a newline, and the rest.
    static constexpr double titleSize = 44;
    static constexpr double textSize = 15;
    /// What the ring and the label keep around the destination.
    static constexpr double outset = 4;

    explicit DragDestinationCue(ProcessContext& context);
    ~DragDestinationCue();
    DragDestinationCue(const DragDestinationCue&) = delete;
    DragDestinationCue& operator=(const DragDestinationCue&) = delete;

    /// Shows or moves the cue over `frame` (top-left). `mover`: the tile-host
    /// Space of the window being moved, only compared; with an `alpha` the cue
    /// goes on the stage at that Space alpha, without one in the plain panel.
    /// A frame that is not finite or has no area hides the cue.
    void present(std::string_view text, SpaceId mover, std::optional<float> alpha, std::optional<Handle> handle,
                 const Rect& frame);
    /// Takes the cue off the screen and forgets what was shown; the stage stays.
    void hide();
    /// Destroys the cue's named Space when nothing else lives on it; true
    /// when no such Space is left.
    bool retireSpace();
    /// Retires that stage: its Space hidden and remembered as closing, its panel closed.
    void retireStage(const Stage& stage);
    /// The stage panel's window while a stage exists, the closing panel's while one closes.
    std::set<WindowNumber> ownWindowNumbers() const;

    /// Draws the cue for a destination of `size` into the panel `panel`
    /// (the plain or the stage panel; any other draws nothing): the ring and
    /// the label of a bar, or the handle's line and grip.
    void draw(std::string_view text, PanelId panel, Size size);
    /// The union of every display's full frame (top-left); null with no display.
    Rect desktopBounds() const;
    /// The cue's own drawing over the ring of `panel`, in its points from the top-left corner.
    void drawOver(cairo_t* cr, PanelId panel) const;
    /// The plain panel or the stage panel; none for another id.
    BorderPanel* borderPanel(PanelId panel) const;

    ProcessContext& context() const { return context_; }

    /// The Space's name: the bundle identifier plus ".drag-cue".
    static std::string spaceName();
    /// The label's text colour on `border`: black on a light colour, white on a dark one.
    static SRGBColor labelTextColor(const SRGBColor& border);

    /// The plain-mode panel, made on first use and kept.
    std::unique_ptr<BorderPanel> panel;
    std::optional<Stage> stage;
    std::optional<Closing> closing;
    /// Stage mode failed: nothing more is tried until the next `hide`.
    bool refused = false;
    Label label;
    /// The mover for which the stage has been revealed.
    std::optional<SpaceId> moverSpace;
    std::optional<std::string> shownText;
    /// Top-left.
    std::optional<Rect> shownFrame;
    std::optional<Handle> handle;
    std::optional<Handle> shownHandle;
    Layer bar;
    Layer line;

private:
    void showInPanel(std::string_view text, const Rect& frame);
    void showOnStage(std::string_view text, SpaceId mover, const Rect& frame, float alpha);
    /// Clears the clip pin and shapes the Space, then draws and shows; false when the clip or shape is refused.
    bool reveal(std::string_view text, SpaceId mover, const Rect& frame, float alpha);
    std::optional<Stage> makeStage(std::int32_t level, Size size);
    void layoutLabel(std::string_view text, BorderPanel& panel);
    void drawHandle(BorderPanel& panel, const Rect& ring, Size size);
    void removeLayers();
    void removeLabel();
    /// Hides (in the Space) and closes the stage panel; forgets it.
    void closeStagePanel();
    bool plainVisible() const;
    void warn(const std::string& line) const;

    ProcessContext& context_;
    /// The plain panel was ordered in and not out since: known without asking.
    bool plainOnScreen_ = false;
    /// The panel of `stage`, when the cue made it.
    std::unique_ptr<BorderPanel> stagePanel_;
};

}  // namespace kestrune
