#pragma once

// The desktop preview card shared by every minimap: when it opens beside a
// hovered desktop pill (0.16 s later, or at once while it is up), when it
// closes (0.15 s after the pointer left the pill, the card or its window
// preview, unless it came back), where it goes, which display's minimap it
// belongs to, when its panel may take the keyboard for renaming, and the
// window preview of its rows. One panel serves every display and is made
// on the first show; a card that changes owner is moved. Main thread; the
// delays run on the context's main queue.

#include "Kestrune/Minimap/MinimapDesktopPills.hpp"
#include "Kestrune/Minimap/MinimapPreviewWindow.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class MinimapModel;
class MinimapPreviewCardHost;
class ProcessContext;
class ScrollPanel;
class WindowPreviewPopoverController;

class MinimapPreviewController {
public:
    /// The pill a card belongs to. Screen coordinates (bottom-left).
    struct Anchor {
        std::string uuid;
        /// The hovered desktop's `index`, not its Space id.
        std::int64_t desktopID = 0;
        Point pillBottomLeftScreen;
        /// Carried; the placement does not use it.
        double pillWidth = 0;
        double pillHeight = 0;
        bool vertical = false;
        Rect screenFrame;
        friend bool operator==(const Anchor&, const Anchor&) = default;
    };

    MinimapPreviewController();
    ~MinimapPreviewController();
    MinimapPreviewController(const MinimapPreviewController&) = delete;
    MinimapPreviewController& operator=(const MinimapPreviewController&) = delete;

    /// Panels, the clock, the pointer and the deadlines come from the
    /// context; without one nothing is scheduled and no panel is made.
    void attach(ProcessContext& context) { context_ = &context; }

    /// The shared window preview; the application assigns it.
    std::shared_ptr<WindowPreviewPopoverController> previewPopover;
    /// Told the display whose minimap the card stopped holding.
    std::function<void(const std::string&)> onHoverEnd;

    /// The display whose minimap the card belongs to.
    std::optional<std::string> owningUUID;
    std::optional<Anchor> anchor;
    bool pointerOnCard = false;
    bool editing = false;
    WorkItem showWork;
    WorkItem hideWork;
    /// How many times the card was built and placed.
    int shows = 0;

    /// Where a card of `card` size goes beside a pill whose bottom-left
    /// corner is `pillCorner` (screen coordinates, y upwards): 6 points below
    /// the pill, above it when there is no room below, its left edge on the
    /// pill's and always 4 points inside `screen` (the right and the top
    /// edges win). Bars and rails alike.
    static Rect placement(const Rect& screen, Point pillCorner, double pillHeight, Size card) {
        const double x = std::min(std::max(pillCorner.x, screen.minX() + 4), screen.maxX() - card.width - 4);
        double y = pillCorner.y - card.height - 6;
        if (y < screen.minY() + 4) y = pillCorner.y + pillHeight + 6;
        y = std::min(std::max(y, screen.minY() + 4), screen.maxY() - card.height - 4);
        return Rect{x, y, card.width, card.height};
    }

    /// The pointer rests on a pill; the model and the pills are held weakly.
    void scheduleShow(const Anchor& anchor, const std::shared_ptr<MinimapModel>& model,
                      const std::shared_ptr<MinimapDesktopPills>& pills);
    /// Builds or refreshes the card for the current anchor and places it;
    /// hides it when the desktop left the pills.
    void show();
    /// The pointer left the pill, the card or the window preview.
    void scheduleHide();
    /// Hides a card owned by that display, or any card without one.
    void hide(const std::optional<std::string>& displayUUID = std::nullopt);
    /// The card of that display holds the pointer or the keyboard.
    bool isHolding(const std::string& displayUUID) const;
    /// The window preview of one of the card's rows.
    void showWindowPreview(const MinimapPreviewWindow& window, bool onCurrentDesktop);

    bool panelVisible() const;
    /// The card's panel and content; none before the first show.
    ScrollPanel* panel() const { return panel_.get(); }
    MinimapPreviewCardHost* hosting() const { return hosting_.get(); }
    /// The card's panel's window number; none before the first show.
    std::optional<std::uint32_t> panelWindow() const;

private:
    void makePanel();
    double now() const;

    ProcessContext* context_ = nullptr;
    std::shared_ptr<ScrollPanel> panel_;
    std::shared_ptr<MinimapPreviewCardHost> hosting_;
    std::weak_ptr<MinimapModel> anchorModel_;
    std::weak_ptr<MinimapDesktopPills> anchorPills_;
    /// What the work items and the card's callbacks hold weakly.
    std::shared_ptr<MinimapPreviewController*> self_;
};

}  // namespace kestrune
