/*
 * Measures the note's text and builds its view tree, a card with one label; size and drawing share
 * one label description, so the panel fits what is drawn.
 */
#include "Kestrune/Stacks/SplitNoteView.hpp"

namespace kestrune {

ViewText SplitNoteView::label(const std::string& message) {
    return ViewText{{TextRun{message, fontSize, FontWeight::medium, 0}}, std::nullopt};
}

// A label measured at 100 × 17 gives 100 + 24 by 17 + 20, that is 124 × 37.
Size SplitNoteView::contentSize(const std::string& message, const TextSystem& text) {
    const TextMetrics measured = text.measure(label(message));
    return {measured.width + 2 * marginX, measured.height + 2 * marginY};
}

ViewNode SplitNoteView::build(const std::string& message, const TextSystem& text) {
    // The same sum as in contentSize; both must change together, or card and panel differ in size.
    const TextMetrics measured = text.measure(label(message));
    const Size size{measured.width + 2 * marginX, measured.height + 2 * marginY};

    ViewNode labelNode;
    labelNode.kind = ViewNode::Kind::text;
    labelNode.id = "split-note.label";
    labelNode.text = label(message);
    labelNode.foreground = textColour;
    labelNode.accessibility.label = message;
    // The explicit rectangle puts the label inside the margins, counted from the card's top left
    // corner.
    labelNode.placedAt = Rect{marginX, marginY, measured.width, measured.height};

    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.id = "split-note";
    card.alignment = ViewNode::Alignment::topLeading;
    card.fixedWidth = size.width;
    card.fixedHeight = size.height;
    card.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, cornerRadius, background, std::nullopt, 0, {}});
    card.children.push_back(std::move(labelNode));
    return card;
}

}  // namespace kestrune
