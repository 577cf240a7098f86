#pragma once

// The menu bar's desktop preview card: the desktop's title and its windows
// as lane rows of tiles (at most 10 a row, the rest counted), or "No
// windows"; the panel's translucent fill, a faint inside stroke, and a hover
// reporter over the whole card. Tile hovers go to `onWindowHover`, a late
// exit of the previous tile never ends the new one's. Its host keeps the
// tree (laid out at its ideal size) and the tile last hovered between shows,
// draws into the card's panel and hands it the panel's pointer events.
// Main thread.

#include "Kestrune/MenuBar/MenuBarDesktopPreviewData.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

struct MenuBarPreviewCard {
    struct State {
        std::optional<WindowNumber> hoverTileID;
    };
    static constexpr std::int64_t tilesPerRow = 10;

    MenuBarDesktopPreviewData data;
    std::function<void(const MinimapPreviewWindow&, bool)> onWindowHover;
    std::function<void(WindowNumber)> onJump;
    std::function<void(bool)> onHover;
    std::shared_ptr<State> state = std::make_shared<State>();
    /// The running macOS version (text levels, the glass) and the accent.
    int osMajor = 26;
    ViewColor accent{0.04, 0.45, 0.95, 1};

    /// "Desktop 3", "Desktop 3 — 1 window", "Desktop 3 — 5 windows".
    static std::string title(const MenuBarDesktopPreviewData& data);
    ViewNode build(ViewImageCache& images) const;
    /// A tile's enter (true) or exit (false).
    void tileHover(const MinimapPreviewWindow& window, bool inside) const;
};

class MenuBarPreviewCardHost {
public:
    MenuBarPreviewCardHost(const TextSystem& text, std::function<double()> now);

    /// Draws into the panel from now on.
    void attachPanel(ViewCommits& commits, Logger& logger, PanelId panel);
    /// The card to show; its state is the host's.
    void setCard(MenuBarPreviewCard card);
    const MenuBarPreviewCard& card() const { return card_; }
    /// The tree's ideal size.
    Size fittingSize() const;
    /// A pointer event of the panel, whose content is `height` high.
    bool handle(const PanelEvent& event, double height);
    const ViewHost& host() const { return host_; }
    ViewHost& host() { return host_; }

private:
    void refresh();

    std::shared_ptr<MenuBarPreviewCard::State> state_ = std::make_shared<MenuBarPreviewCard::State>();
    MenuBarPreviewCard card_;
    ViewImageCache images_;
    ViewHost host_;
    std::unique_ptr<PanelContentHost> content_;
};

}  // namespace kestrune
