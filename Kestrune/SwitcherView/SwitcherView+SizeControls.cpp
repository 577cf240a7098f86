/*
 * Lets the user change the card's size in three ways that share one measure of the space
 * available. The menu rows and the toggle both end in the model's `applySizePreset`, so the model
 * holds the chosen size and the menu reads its marked row back from there. The handles get the
 * same area, plus drag state that the view keeps while it rebuilds the nodes.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/SwitcherView/SwitcherText.hpp"
#include "Kestrune/Views/UX.hpp"

#include <string>

// The card's size controls: the size menu's preset rows, the size toggle's
// cycle through the presets, and the resize handles laid over the card.

namespace kestrune {
namespace {

using Preset = SwitcherCardSizing::Preset;

// The menu lists its rows in this order.
constexpr Preset sizeAllPresets[] = {Preset::small, Preset::medium, Preset::large, Preset::xl};

// The name is both the row's text and the end of its id, as in "switcher-size-XL", so changing a
// name changes the id as well.
const char* sizePresetName(Preset preset) {
    switch (preset) {
        case Preset::small: return "Small";
        case Preset::medium: return "Medium";
        case Preset::large: return "Large";
        case Preset::xl: return "XL";
    }
    return "";
}

// Drops the fraction instead of rounding: 599.9 becomes "599".
std::string sizeDecimal(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

// Computed from the model's panel size and insets at each call, so a moved or resized panel is
// taken into account without anything to reset.
Size SwitcherView::availableCardArea() const {
    return SwitcherCardSizing::availableArea(model.panelSize, model.safeInsets, 40, SwitcherModel::cardFloor);
}

std::string SwitcherView::presetDetail(SwitcherCardSizing::Preset preset) {
    // Extra large follows the height available, so it has no fixed numbers to show. Leaving here
    // also means the last case below can only be large.
    if (preset == Preset::xl) return "Full height";
    const SwitcherCardSizing::PresetSizes sizes = SwitcherModel::cardPresetSizes();
    const Size size = preset == Preset::small ? sizes.small : preset == Preset::medium ? sizes.medium : sizes.large;
    return sizeDecimal(size.width) + "\u00D7" + sizeDecimal(size.height);
}

std::vector<ViewNode> SwitcherView::sizeMenu() {
    std::vector<ViewNode> parts;
    ViewNode title = switcherLine("SWITCHER SIZE", 9, FontWeight::bold,
                                  UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, osMajor)),
                                  TextDesign::rounded, 0.7);
    title.padding = {0, 6, 2, 6};
    parts.push_back(std::move(title));
    for (const Preset preset : sizeAllPresets) parts.push_back(sizeMenuRow(preset));
    return parts;
}

ViewNode SwitcherView::sizeMenuRow(SwitcherCardSizing::Preset preset) {
    // When the model reports no preset, as for a size that fits none, no row is marked.
    const bool current = model.sizePreset() == preset;
    const auto style = [&](UX::TextLevel level) { return UX::resolvedColor(UX::textStyle(level, osMajor)); };
    ViewNode row;
    row.id = std::string("switcher-size-") + sizePresetName(preset);
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 6;
    row.padding = {4, 6, 4, 6};

    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.symbol = current ? "largecircle.fill.circle" : "circle";
    mark.symbolSize = 9;
    mark.foreground = current ? accent.current() : style(UX::TextLevel::tertiary);
    row.children.push_back(std::move(mark));
    row.children.push_back(switcherLine(sizePresetName(preset), 11,
                                        current ? FontWeight::semibold : FontWeight::regular,
                                        style(current ? UX::TextLevel::primary : UX::TextLevel::secondary)));
    // Pushes the size detail to the trailing edge and keeps at least 10 between it and the name.
    ViewNode gap;
    gap.kind = ViewNode::Kind::spacer;
    gap.minWidth = 10;
    row.children.push_back(std::move(gap));
    row.children.push_back(
        switcherLine(presetDetail(preset), 9, FontWeight::regular, style(UX::TextLevel::tertiary), TextDesign::rounded));

    ViewShape plate = switcherRounded(6);
    // Other rows get a transparent plate rather than none, so all rows have the same structure.
    plate.fill = current ? UX::white10 : ViewColor{0, 0, 0, 0};
    row.backgrounds = {plate};
    row.hitShape = ShapeKind::roundedRect;
    row.fillsWidth = true;
    row.onTap = guarded([preset](SwitcherView& view) { view.applyCardSizePreset(preset); });
    return row;
}

void SwitcherView::applyCardSizePreset(SwitcherCardSizing::Preset preset) {
    model.applySizePreset(preset, availableCardArea());
}

void SwitcherView::cycleCardSize() {
    // Read once, so the next preset is chosen and applied against the same area.
    const Size available = availableCardArea();
    const Preset next = SwitcherCardSizing::nextPreset(model.sizePreset(), model.cardSizeLimits(), available,
                                                       SwitcherModel::cardPresetSizes());
    model.applySizePreset(next, available);
}

std::vector<ViewNode> SwitcherView::resizeHandles(Size card) {
    std::vector<ViewNode> handles;
    const Size available = availableCardArea();
    const ViewColor fill = UX::accent14.resolved(accent);
    // Runs on through both loops, so the edges take slots 0 to 3 and the corners 4 to 7; the third
    // corner gets slot 6. A drag in progress is found again by its slot after a rebuild, so the
    // order must stay the same from one build to the next, and the two lists together must not
    // exceed the array's eight entries.
    std::size_t at = 0;
    for (const CardResizeEdge::Edge edge : CardResizeEdge::allCases)
        handles.push_back(CardResizeEdge{model, edge, available, resizeDrags_[at++], setCursor, fill}.handle(card));
    for (const CardResizeCorner::Corner corner : CardResizeCorner::allCases)
        handles.push_back(
            CardResizeCorner{model, corner, available, resizeDrags_[at++], setCursor, fill, osMajor}.handle(card));
    return handles;
}

}  // namespace kestrune
