/*
 * Builds the view tree for one name chip and keeps it in a panel. The panel's content comes from a
 * callback that runs build() on the stored view, so a change to that view shows only after a
 * rebuild. Placing the panel asks for that rebuild when the size differs; a move at the same size
 * touches the window frame alone.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlChipView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <algorithm>

namespace kestrune {

ViewNode MissionControlChipView::build() const {
    constexpr double horizontalPadding = 12, verticalPadding = 5;
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.id = "mc-chip.name";
    TextRun run{oneLineTitle(name), 13, FontWeight::semibold, 0};
    run.design = TextDesign::rounded;
    // The text gets the width left between the paddings: a 100 point chip leaves 100 - 24 = 76. A
    // chip narrower than 24, such as one not yet placed, gets 0 instead of a negative width.
    label.text = ViewText{{run}, std::max(0.0, size.width - 2 * horizontalPadding)};
    label.foreground = UX::textPrimary;

    ViewNode chip;
    chip.kind = ViewNode::Kind::zstack;
    chip.id = "mc-chip";
    chip.padding = {verticalPadding, horizontalPadding, verticalPadding, horizontalPadding};
    chip.fixedWidth = size.width;
    chip.fixedHeight = size.height;
    chip.children.push_back(std::move(label));
    const auto layers = UX::PanelBackground{reduceTransparency}.layers();
    ViewShape face{ShapeKind::roundedRect, cornerRadius, layers.fill, std::nullopt, 0, {}};
    face.material = layers.material;
    face.continuousCorners = true;
    chip.backgrounds.push_back(face);
    ViewShape clip{ShapeKind::roundedRect, cornerRadius, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}};
    clip.continuousCorners = true;
    chip.clipShape = clip;
    ViewShape outline{ShapeKind::roundedRect, cornerRadius, std::nullopt,
                      osMajor >= 26 ? withOpacity(UX::white, 0.16) : UX::white24, 0.75, {}};
    outline.continuousCorners = true;
    chip.overlays.push_back(outline);
    chip.accessibility.label = name;
    chip.allowsHitTesting = false;
    return chip;
}

namespace {

PanelOptions chipPanelOptions(ProcessContext& context) {
    PanelOptions options = HUDPanel::standardOptions(Rect{0, 0, 0, 0});
    options.level = context.host().graphics().windowLevelForKey(MissionControlChipPanel::levelKey);
    options.ignoresMouse = true;
    return options;
}

}  // namespace

// The content's callback reads view_ through `this`, so panel_ and view_ must stay declared before
// content_.
MissionControlChipPanel::MissionControlChipPanel(ProcessContext& context, MissionControlChipView view)
    : panel_(context.host().panels(), chipPanelOptions(context)),
      view_(std::move(view)),
      content_(context, panel_, [this] { return view_.build(); }) {}

void MissionControlChipPanel::place(const Rect& frame, bool display) {
    if (frame.size != view_.size) {
        // The new size is stored before the rebuild because build() reads it.
        view_.size = frame.size;
        content_.rebuild();
    }
    panel_.panels().setFrame(panel_.id(), frame, display);
}

}  // namespace kestrune
