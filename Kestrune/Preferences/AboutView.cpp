/*
 * Lays out the About pane as one column: symbol, name with tagline, description, version. node()
 * makes each piece, styles it and moves it into the pane, so the push order is the order on
 * screen. The version text comes from versionLine(), which reads two bundle entries through
 * aboutInfoText().
 */
#include "Kestrune/Preferences/AboutView.hpp"

#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

namespace {

std::string aboutInfoText(const MainBundle& bundle, std::string_view key) {
    const auto value = bundle.infoValue(key);
    // The pointer is null for a missing entry and for one that is not a string, so both end in the
    // dash. The text is returned as a copy while `value` is still alive.
    const std::string* text = value ? value->asString() : nullptr;
    return text ? *text : "—";
}

}  // namespace

std::string AboutView::versionLine(const MainBundle& bundle) {
    return "Version " + aboutInfoText(bundle, "CFBundleShortVersionString") + " (" +
           aboutInfoText(bundle, "CFBundleVersion") + ")";
}

ViewNode AboutView::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    ViewNode pane;
    pane.kind = ViewNode::Kind::vstack;
    pane.id = paneID;
    pane.spacing = 18;
    pane.padding = EdgeInsets{40, 40, 40, 40};
    pane.fillsWidth = true;
    pane.fillsHeight = true;

    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.id = "about.symbol";
    mark.symbol = symbolName;
    mark.symbolSize = 60;
    mark.symbolWeight = FontWeight::regular;
    mark.foreground = palette.accent;
    // The symbol is decoration; the name below it already says what the pane is about.
    mark.accessibility.hidden = true;
    pane.children.push_back(std::move(mark));

    ViewNode titles;
    titles.kind = ViewNode::Kind::vstack;
    titles.id = "about.titles";
    titles.spacing = 4;
    ViewNode heading = ViewTextStyle::text("about.name", name, ViewTextStyle::largeTitle);
    // The weight belongs to the text's run, not to the node, so this relies on
    // ViewTextStyle::text() having filled in a text with at least one run.
    heading.text->runs.front().weight = FontWeight::semibold;
    titles.children.push_back(std::move(heading));
    ViewNode subtitle = ViewTextStyle::text("about.tagline", tagline, ViewTextStyle::title3);
    subtitle.foreground = palette.secondaryText;
    titles.children.push_back(std::move(subtitle));
    pane.children.push_back(std::move(titles));

    ViewNode body = ViewTextStyle::text("about.description", description, ViewTextStyle::callout);
    body.text->maxWidth = descriptionWidth;
    body.text->wraps = true;
    body.text->centredLines = true;
    body.foreground = palette.secondaryText;
    pane.children.push_back(std::move(body));

    ViewNode version = ViewTextStyle::text("about.version", versionLine(process_.bundle()), ViewTextStyle::callout);
    version.text->runs.front().monospacedDigits = true;
    version.foreground = palette.secondaryText;
    pane.children.push_back(std::move(version));
    return pane;
}

}  // namespace kestrune
