#pragma once

// The shared window card: an application icon and a title in a rounded card,
// as a row, or the icon alone when the card is too narrow for text. Nothing
// shows of a card narrower than `minIconW`. Main thread.

#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Workspace/Image.hpp"

#include <array>
#include <optional>
#include <string>

namespace kestrune {

struct WindowTile {
    enum class Style { rest, selected };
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

    /// The card `size` large as node `id`; `accent` is the system accent colour.
    ViewNode build(const std::string& id, Size size, ViewColor accent, ViewImageCache& images) const;
    /// The card's outline.
    ViewShape shape() const;
};

}  // namespace kestrune
