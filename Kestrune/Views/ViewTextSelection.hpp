#pragma once

// The selection of a window's selectable texts (`ViewNode::selectable`), as
// a Mac's selectable label keeps it: a press on one puts the insertion point
// at the character boundary nearest it, by the glyphs' own positions, and a
// drag from there selects the characters between; a double click selects a
// word; Select All selects the whole of the text last pressed, and Copy
// takes the characters selected. A press anywhere else clears it. What is
// selected is drawn behind the glyphs, added to the tree as it is built
// (`decorate`): a text with nothing selected draws as any other. A text
// that changes or leaves the tree loses its selection. One per window
// (ViewWindowHost); main thread.

#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace kestrune {

class TextSystem;

class ViewTextSelection {
public:
    /// The text last pressed, as it was then, and the selection in it: byte
    /// offsets of its plain text, from where the press began to where the
    /// pointer is (equal: only the insertion point, nothing drawn).
    struct Selection {
        std::string id;
        std::string text;
        std::size_t anchor = 0;
        std::size_t head = 0;
        friend bool operator==(const Selection&, const Selection&) = default;
    };

    explicit ViewTextSelection(const TextSystem& text) : text_(text) {}

    const std::optional<Selection>& selection() const { return selection_; }
    /// A pointer event in the tree's points, before the tree hears it: true
    /// when it belongs to a selectable text (a left press on one, and that
    /// press's drags and release), which the tree then does not hear. A left
    /// press elsewhere clears the selection and goes on to the tree.
    bool handle(const PanelPointerEvent& event, const ViewHost& view);
    /// Selects all of the text last pressed; false when there is none.
    bool selectAll();
    /// The characters selected; none when nothing is.
    std::optional<std::string> selectedText() const;
    /// Draws the selection behind the selected text of a tree just built; a
    /// selection whose text is gone from it or changed is dropped.
    void decorate(ViewNode& root, ViewColor colour);

private:
    /// The byte offset nearest a point of the tree in the selectable text
    /// of this id as placed now; none when it is not in the tree.
    std::optional<std::size_t> indexAt(const ViewHost& view, const std::string& id, Point location) const;

    const TextSystem& text_;
    std::optional<Selection> selection_;
    /// A left press the selection took: its drags and release are the selection's too.
    bool pressTaken_ = false;
    /// That press's drags move the selection's head (not a double click's).
    bool dragSelects_ = false;
};

}  // namespace kestrune
