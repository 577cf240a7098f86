/*
 * Builds a row of a spinner or a symbol followed by the text, with the tone deciding both the
 * branch and the colours. Nothing is kept between builds: the spinner turns by the `now` passed
 * in, and the children's ids are derived from `id`.
 */
#include "Kestrune/Onboarding/StatusLabel.hpp"

#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewProgressSpinner.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

const char* StatusLabel::symbol(GateRowStatus::Tone tone) {
    switch (tone) {
        case GateRowStatus::Tone::done: return "checkmark.circle.fill";
        case GateRowStatus::Tone::waiting: return "";
        case GateRowStatus::Tone::needed: return "circle.dashed";
        case GateRowStatus::Tone::warning: return "exclamationmark.triangle.fill";
        case GateRowStatus::Tone::unknown: return "questionmark.circle";
    }
    // Reached only by a value outside the listed tones; without a default case the compiler can
    // warn of a tone that has no symbol.
    return "";
}

ViewNode StatusLabel::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const double size = ViewTextStyle::size(ViewTextStyle::subheadline);
    ViewNode label;
    label.kind = ViewNode::Kind::hstack;
    label.id = id;
    label.spacing = 5;

    // Split off first because `symbol` answers an empty name for this tone.
    if (status.tone == GateRowStatus::Tone::waiting) {
        ViewProgressSpinner spinner{id + ".spinner", size + 1, now};
        label.children.push_back(spinner.node(environment));
    } else {
        ViewNode icon;
        icon.kind = ViewNode::Kind::symbol;
        icon.id = id + ".icon";
        icon.symbol = symbol(status.tone);
        icon.symbolSize = size;
        // `needed` and `unknown` share the secondary colour, so only the symbol tells them apart.
        icon.foreground = status.tone == GateRowStatus::Tone::done      ? green
                          : status.tone == GateRowStatus::Tone::warning ? orange
                                                                         : palette.secondaryText;
        label.children.push_back(std::move(icon));
    }
    ViewNode text = ViewTextStyle::text(id + ".text", status.text, ViewTextStyle::subheadline);
    text.foreground = status.tone == GateRowStatus::Tone::done ? palette.text : palette.secondaryText;
    label.children.push_back(std::move(text));
    return label;
}

}  // namespace kestrune
