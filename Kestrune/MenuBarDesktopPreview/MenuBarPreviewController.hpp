#pragma once

// The desktop preview card under the status item, for a hovered desktop
// token: it opens 0.18 s after the hover (at once, switching desktops,
// while it is up), a hide check runs 0.15 s after the hover ends and keeps
// it while the pointer is on the card or on the window preview it opened,
// and an open card follows the model at every strip update (a desktop
// whose data is gone hides it). 4 pt below the token, centred on it and
// kept 4 pt inside the visible frame of the screen under it. Hovering a
// tile shows its window preview; clicking one jumps there and hides. One
// panel, made on the first presentation and kept. Main thread; the delays
// run on the context's main queue; without a context nothing is scheduled
// and no panel is made.

#include "Kestrune/MenuBar/MenuBarDesktopPreviewData.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class MenuBarPreviewCardHost;
class ProcessContext;
class ScrollPanel;
class WindowPreviewPopoverController;

class MenuBarPreviewController {
public:
    using Reload = std::function<std::optional<MenuBarDesktopPreviewData>()>;
    static constexpr double showDelay = 0.18;
    static constexpr double hideDelay = 0.15;

    MenuBarPreviewController();
    ~MenuBarPreviewController();
    MenuBarPreviewController(const MenuBarPreviewController&) = delete;
    MenuBarPreviewController& operator=(const MenuBarPreviewController&) = delete;

    void attach(ProcessContext& context) { context_ = &context; }

    std::shared_ptr<WindowPreviewPopoverController> windowPreview;
    std::function<void(SpaceId, WindowNumber)> onJumpToWindow;
    std::function<void()> onHide;
    WorkItem showWork;
    WorkItem hideWork;
    bool pointerOnCard = false;
    std::optional<Rect> lastAnchor;
    Reload reload;

    /// A desktop token is hovered: `anchor` is its rectangle on screen.
    void show(const MenuBarDesktopPreviewData& data, Reload reload, const Rect& anchor);
    /// The hover ended.
    void scheduleHide();
    void hide();
    /// After a strip update: an open card shows fresh data, or hides without any.
    void refresh();
    /// Places and shows the card.
    void present(const MenuBarDesktopPreviewData& data, const Rect& anchor);

    /// Where a card of `size` goes under `anchor`: 4 pt below it, centred,
    /// kept 4 pt inside `visible` when there is a screen (the right bound wins).
    static Rect placement(const Rect& anchor, Size size, const std::optional<Rect>& visible);

    bool panelVisible() const;
    ScrollPanel* panel() const { return panel_.get(); }
    MenuBarPreviewCardHost* hosting() const { return hosting_.get(); }
    std::optional<WindowNumber> panelWindow() const;

private:
    void makePanel();
    void windowHover(const MenuBarDesktopPreviewData& data, const MinimapPreviewWindow& window, bool inside);

    ProcessContext* context_ = nullptr;
    std::shared_ptr<ScrollPanel> panel_;
    std::shared_ptr<MenuBarPreviewCardHost> hosting_;
    /// What the work items and the card's callbacks hold weakly.
    std::shared_ptr<MenuBarPreviewController*> self_;
};

}  // namespace kestrune
