/*
 * Turns a status box's fields into the view tree its panel draws: one line of text on a dark
 * rounded box, and, with a backdrop, a black cover of the display's size holding the picture and
 * then the box.
 */
#include "Kestrune/MissionControl/CurtainStatusBox.hpp"

#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <algorithm>

namespace kestrune {

ViewNode CurtainStatusBox::build() const {
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.id = "curtain.status";
    // The inset comes off both sides: a width of 440 leaves 408 for the text, and a box narrower
    // than 32 gets 0, not a negative width.
    label.text = ViewText{{TextRun{oneLineTitle(text), font.size, font.weight, 0}},
                          std::max(0.0, width - 2 * labelInset)};
    label.foreground = ViewColor{0.92, 0.92, 0.92, 1};

    ViewNode box;
    box.kind = ViewNode::Kind::zstack;
    box.id = "curtain.box";
    box.fixedWidth = width;
    box.fixedHeight = height;
    box.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, cornerRadius, ViewColor{0.07, 0.07, 0.07, 1},
                                        std::nullopt, 0, {}});
    box.children.push_back(std::move(label));
    box.accessibility.label = text;
    box.allowsHitTesting = false;
    if (!backdrop) return box;

    ViewNode cover;
    cover.kind = ViewNode::Kind::zstack;
    cover.id = "curtain.cover";
    cover.fixedWidth = backdropSize.width;
    cover.fixedHeight = backdropSize.height;
    cover.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}});
    ViewNode picture = *backdrop;
    picture.minWidth = backdropSize.width;
    picture.minHeight = backdropSize.height;
    picture.placedAt = Rect{0, 0, backdropSize.width, backdropSize.height};
    // The picture goes in first so that the box is drawn over it.
    cover.children.push_back(std::move(picture));
    cover.children.push_back(std::move(box));
    cover.allowsHitTesting = false;
    return cover;
}

}  // namespace kestrune
