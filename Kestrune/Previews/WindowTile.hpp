#pragma once

// The shared window tile: one window as a small rounded tile that fills the
// size it is given and takes its layout from it (WindowTileLayout): nothing,
// the icon alone, a tall layout of the icon over the application name, or a
// row of icon, title (and the application name when roomy), a minimized
// badge and a jump label drawn as a keycap. Its look follows its style; hits
// take its rounded shape. Main thread.

#include "Kestrune/Previews/WindowTileLayout.hpp"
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

    /// The tile `size` large as node `id`; `accent` is the system accent
    /// colour; `text` measures a jump label (none: a label is 14.4 points a
    /// character at 24 points, the monospaced advance). `framed`: what
    /// `framedLayout(size, text)` gave, for a tile its parent places at
    /// exactly its frame: it then holds no size of its own and takes it from
    /// that frame, so any two sizes of one such layout build the same tree.
    ViewNode build(const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                   const TextSystem* text = nullptr, const std::optional<WindowTileLayout>& framed = std::nullopt) const;
    /// The same made in `card`, a node its parent holds: a node is 2 kB to move.
    void build(ViewNode& card, const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
               const TextSystem* text = nullptr, const std::optional<WindowTileLayout>& framed = std::nullopt) const;
    /// The layout of the tile at `size`, its jump label measured by `text`.
    WindowTileLayout layout(Size size, const TextSystem* text = nullptr) const;
    /// The layout at `size` when the tile may be built to take its size from
    /// its frame: a row whose texts fit their widths uncut and whose content
    /// fits inside it, or nothing; the lengths that follow the frame (and the
    /// cut no text takes) left out. None otherwise, or without `text`.
    std::optional<WindowTileLayout> framedLayout(Size size, const TextSystem* text) const;
    /// The card's outline.
    ViewShape shape() const;
};

}  // namespace kestrune
