#include "Kestrune/Views/ViewColorWell.hpp"

#include "Kestrune/Views/ViewPalette.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double wellInset = 4;

// The swatch shows what can be drawn: components within 0…1, 0 where not a number.
ViewColor wellSwatch(SRGBColor color) {
    const auto unit = [](double c) { return std::isnan(c) ? 0.0 : std::clamp(c, 0.0, 1.0); };
    return {unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha)};
}

}  // namespace

void ViewColorWell::chooseColor(SRGBColor chosen) const { color.write(chosen); }

void ViewColorWell::choose() const {
    if (!runPanel) return;
    if (const std::optional<SRGBColor> chosen = runPanel(color.value())) chooseColor(*chosen);
}

ViewNode ViewColorWell::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const bool on = enabled && environment.isEnabled;

    ViewNode well;
    well.kind = ViewNode::Kind::zstack;
    well.id = id;
    well.alignment = ViewNode::Alignment::center;
    well.fixedWidth = width;
    well.fixedHeight = height;
    well.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, palette.controlFill, palette.controlBorder,
                                         environment.increasedContrast ? 1.5 : 0.5, {}});
    ViewNode swatch;
    swatch.kind = ViewNode::Kind::box;
    swatch.id = id + ".swatch";
    swatch.fixedWidth = std::max(0.0, width - 2 * wellInset);
    swatch.fixedHeight = std::max(0.0, height - 2 * wellInset);
    swatch.backgrounds.push_back(
        ViewShape{ShapeKind::roundedRect, 3, wellSwatch(color.value()), ViewColor{0, 0, 0, 0.15}, 0.5, {}});
    swatch.allowsHitTesting = false;
    well.children.push_back(std::move(swatch));

    well.opacity = on ? 1 : palette.disabledOpacity;
    well.disabled = !on;
    well.accessibility.identifier = id;
    well.accessibility.role = "AXColorWell";
    well.accessibility.label = accessibilityLabel;
    well.accessibility.childrenKept = false;
    if (on) {
        well.onTap = [self = *this] { self.choose(); };
        well.accessibilityActions.emplace_back("press", well.onTap);
        well.accessibilityDefaultAction = well.onTap;
    }
    return well;
}

}  // namespace kestrune
