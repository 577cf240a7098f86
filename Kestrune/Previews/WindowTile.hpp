#pragma once

// The shared window card: an application icon and a title in a rounded card,
// as a row, or the icon alone when the card is too narrow for text. Nothing
// shows of a card narrower than `minIconW`. A minimized window's icon is
// dimmed with a badge after the title; a jump label is a keycap at the
// trailing end, as wide as the label needs within what the title leaves.
// Main thread.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Workspace/Image.hpp"

#include <array>
#include <optional>
#include <string>

namespace kestrune {

struct WindowTile {
    enum class Style { rest, hovered, selected, matched };
    enum class KeycapStyle { neutral, accent };

    std::optional<Image> icon;
    std::string title;
    std::string appName;
    bool minimized = false;
    Style style = Style::rest;
    bool topAligned = false;
    /// Narrower than this: the icon alone.
    double minIconTextW = 70;
    /// Narrower than this: nothing.
    double minIconW = 20;
    /// Top-leading, top-trailing, bottom-trailing, bottom-leading.
    std::array<double, 4> cornerRadii{8, 8, 8, 8};
    /// The resting card's fill; none: `UX.white10`.
    std::optional<ViewColor> restFill;
    std::optional<std::string> fittedTitle;
    bool usesFittedTitle = false;
    std::optional<std::string> trailingJumpLabel;
    KeycapStyle jumpKeycapStyle = KeycapStyle::neutral;

    /// The card `size` large as node `id`; `accent` is the system accent
    /// colour; `text` measures a jump label (none: a label is 14.4 points a
    /// character at 24 points, the monospaced advance).
    ViewNode build(const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                   const TextSystem* text = nullptr) const;
    /// The keycap's width in a tile `width` wide, for a label `labelWidth`
    /// wide at 24 points.
    double keycapWidth(double width, double labelWidth) const;
    /// The card's outline.
    ViewShape shape() const;
};

}  // namespace kestrune
