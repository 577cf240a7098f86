/*
 * Builds the static top of a first-run card as a view tree: a fixed-width column whose one child
 * is a header with the title above the subtitle. The root is returned by value, so a caller can
 * append its own content below the header.
 */
#include "Kestrune/Onboarding/OnboardingCard.hpp"

#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

ViewNode onboardingCard(const std::string& prefix, const std::string& title, const std::string& subtitle, double width,
                        const ViewPalette& palette) {
    ViewNode root;
    root.kind = ViewNode::Kind::vstack;
    root.id = prefix;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = width;
    root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, palette.window, std::nullopt, 0, {}});

    ViewNode header;
    header.kind = ViewNode::Kind::vstack;
    header.id = prefix + ".header";
    header.alignment = ViewNode::Alignment::topLeading;
    header.fillsWidth = true;
    header.spacing = 6;
    header.padding = EdgeInsets{14, 28, 0, 28};
    ViewNode heading = ViewTextStyle::text(prefix + ".title", title, ViewTextStyle::largeTitle);
    // Needs the text to have at least one run; only the first run's weight changes.
    heading.text->runs.front().weight = FontWeight::semibold;
    heading.foreground = palette.text;
    heading.accessibility.label = title;
    heading.accessibility.traits = {AccessibilityTrait::header};
    header.children.push_back(std::move(heading));
    ViewNode lead = ViewTextStyle::text(prefix + ".subtitle", subtitle, ViewTextStyle::body);
    // The header's side padding of 28 each leaves width - 56 for the text: a card 460 wide wraps
    // its subtitle at 404.
    lead.text->maxWidth = width - 56;
    lead.text->wraps = true;
    lead.foreground = palette.secondaryText;
    header.children.push_back(std::move(lead));
    root.children.push_back(std::move(header));
    return root;
}

}  // namespace kestrune
