#include "Kestrune/Overlays/LaneCreationPreview.hpp"

namespace kestrune {

ViewNode LaneCreationCue::build(const std::string& id, double width, ViewColor accent) const {
    const auto line = [&] {
        ViewNode capsule;
        capsule.kind = ViewNode::Kind::spacer;
        capsule.fixedHeight = 2;
        ViewShape fill;
        fill.kind = ShapeKind::capsule;
        fill.fill = accent;
        capsule.backgrounds = {fill};
        return capsule;
    };
    ViewNode cue;
    cue.id = id;
    cue.kind = ViewNode::Kind::hstack;
    cue.spacing = 6;
    cue.fixedWidth = width;
    cue.fixedHeight = 14;
    cue.foreground = accent;
    cue.allowsHitTesting = false;
    cue.accessibility.label = accessibilityLabel;
    cue.accessibility.identifier = accessibilityIdentifier;
    cue.accessibility.childrenKept = false;
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.text = ViewText{{TextRun{text, 10, FontWeight::semibold}}, std::nullopt};
    cue.children.push_back(line());
    cue.children.push_back(std::move(label));
    cue.children.push_back(line());
    return cue;
}

}  // namespace kestrune
