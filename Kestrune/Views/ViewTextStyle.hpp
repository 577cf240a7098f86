#pragma once

// The platform's text styles at their fixed sizes in the system font (13
// points is the Settings window's body): a run of a style, so panes set
// styles rather than sizes.

#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct ViewTextStyle {
    enum Style { largeTitle, title, title2, title3, headline, body, callout, subheadline, caption, caption2 };

    static double size(Style style) {
        switch (style) {
            case largeTitle: return 26;
            case title: return 22;
            case title2: return 17;
            case title3: return 15;
            case headline: return 13;
            case body: return 13;
            case callout: return 12;
            case subheadline: return 11;
            case caption: return 10;
            case caption2: return 10;
        }
        return 13;
    }
    /// The headline is the body's size in bold; every other style is regular.
    static FontWeight weight(Style style) { return style == headline ? FontWeight::bold : FontWeight::regular; }
    static TextRun run(std::string text, Style style) { return TextRun{std::move(text), size(style), weight(style)}; }
    /// A one-line text node of the style.
    static ViewNode text(std::string id, std::string content, Style style) {
        ViewNode node;
        node.kind = ViewNode::Kind::text;
        node.id = std::move(id);
        node.text = ViewText{{run(std::move(content), style)}, std::nullopt};
        return node;
    }
    /// A one-line text node at a size of its own, in a colour of its own.
    static ViewNode text(std::string id, std::string content, double size, ViewColor colour,
                         FontWeight weight = FontWeight::regular) {
        ViewNode node;
        node.kind = ViewNode::Kind::text;
        node.id = std::move(id);
        node.text = ViewText{{TextRun{std::move(content), size, weight}}, std::nullopt};
        node.foreground = colour;
        return node;
    }
};

}  // namespace kestrune
