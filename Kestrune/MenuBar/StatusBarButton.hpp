#pragma once

// The button of the program's status item (NSStatusBarButton) with the item
// it stands in (NSStatusItem): its image, tool tip and accessibility, its
// length, the menu attached to the item, its two subviews (the menu-bar
// strip view and the badge image view) and where the platform's events go.
//
// Flipped, as the platform's buttons are (a seam lets tests take the other
// path). Its window exists while the item has a frame. Events go first to
// the strip view while it shows (its mouse-down and right-mouse-down), else
// to the button, whose own handling opens the attached menu or, without one,
// sends its action on a left or right press with that event as the current
// event; performClick does the same with none. A change of its length or of
// the bar's thickness posts its frame-changed notification on the main
// queue. Its picture (the image tinted with the menu bar's label colour and
// 4 pt on each side, or the strip view's drawing, with the badge over
// either) is drawn through GraphicsContext by a PanelContentHost, handed at
// the commit point only when its pixels changed. Main thread.

#include "Kestrune/Views/DrawnImage.hpp"
#include "Kestrune/Views/Menu.hpp"
#include "Kestrune/Views/MenuPresenter.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewCommits.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class MenuBarStripView;

/// The simulated menu bar is light (choices).
namespace menuBarColour {
/// NSColor.labelColor.
inline constexpr ViewColor label{0, 0, 0, 0.85};
/// NSColor.windowBackgroundColor.
inline constexpr ViewColor windowBackground{1, 1, 1, 1};
/// NSColor.systemOrange.
inline constexpr ViewColor systemOrange{1, 0.584, 0, 1};
}  // namespace menuBarColour

/// An image view inside the button (NSImageView): its image, drawn scaled
/// proportionally into its frame and tinted when a template.
struct StatusImageView {
    std::shared_ptr<const DrawnImage> image;
    ViewColor tint = menuBarColour::label;
    /// In the button's coordinates (flipped while the button is).
    Rect frame;
    bool scalesProportionally = false;
};

class StatusBarButton {
public:
    /// The event an action is sent with (NSApp.currentEvent); none for a
    /// click performed without one (an accessibility press).
    using Action = std::function<void(const std::optional<PanelEvent>& currentEvent)>;

    StatusBarButton(Host& host, ViewCommits& commits, Logger& logger, const TextSystem& text, StatusItemId item);
    ~StatusBarButton();
    StatusBarButton(const StatusBarButton&) = delete;
    StatusBarButton& operator=(const StatusBarButton&) = delete;

    StatusItemId item() const { return item_; }

    // --- The item (NSStatusItem).
    /// NSStatusItem.length: points, or none for variable.
    const std::optional<double>& length() const { return length_; }
    void setLength(std::optional<double> length);
    /// NSStatusItem.menu: the menu the button's own handling opens.
    const std::shared_ptr<Menu>& menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu) { menu_ = std::move(menu); }
    MenuPresenter& presenter() { return presenter_; }

    // --- The button.
    const std::shared_ptr<const DrawnImage>& image() const { return image_; }
    /// Draws anew only for another image.
    void setImage(std::shared_ptr<const DrawnImage> image);
    /// How often an image was assigned.
    std::uint64_t imageAssignments() const { return imageAssignments_; }
    const std::optional<std::string>& toolTip() const { return toolTip_; }
    void setToolTip(std::optional<std::string> toolTip);
    const std::optional<std::string>& accessibilityLabel() const { return accessibility_.label; }
    void setAccessibilityLabel(std::optional<std::string> label);
    const std::optional<std::string>& accessibilityValue() const { return accessibility_.value; }
    void setAccessibilityValue(std::optional<std::string> value);
    bool isFlipped() const { return flipped_; }
    void setFlipped(bool flipped) { flipped_ = flipped; }
    /// Its own size: its length (at variable length its image with 4 pt on
    /// each side) by the bar's thickness.
    Rect bounds() const;
    /// Its window's frame on screen (bottom-left); none while it has no window.
    std::optional<Rect> windowFrame() const;
    /// NSButton.target/action and sendAction(on: [.leftMouseDown, .rightMouseDown]).
    Action action;

    // --- Subviews, held by their owner.
    void setStripView(MenuBarStripView* strip) { strip_ = strip; }
    void addImageView(StatusImageView* view);
    /// Its frame-changed notification, delivered on the main queue.
    std::function<void()> onFrameChange;

    // --- Events.
    /// An event from the platform, routed as the header says.
    void handle(const PanelEvent& event);
    /// The button's own mouse handling (NSButton.mouseDown, rightMouseDown).
    void mouseDown(const PanelEvent& event);
    void rightMouseDown(const PanelEvent& event);
    /// NSButton.performClick: the click without a current event.
    void performClick();

    // --- The picture.
    /// Drawn again at the next commit point.
    void setNeedsDisplay();
    /// Draws the button into a context over its bounds (y up).
    void draw(GraphicsContext& context) const;
    const PanelContentHost& contentHost() const { return *content_; }
    /// The accessibility the platform has now, children from the strip view.
    void publishAccessibility();

private:
    /// The frame may have changed (length, thickness): redraw and tell.
    void noteFrameMaybeChanged();
    void openMenuOrSend(const std::optional<PanelEvent>& event);

    Host& platform_;
    const TextSystem& text_;
    StatusItemId item_;
    std::optional<double> length_;
    std::shared_ptr<Menu> menu_;
    MenuPresenter presenter_;
    std::shared_ptr<const DrawnImage> image_;
    std::uint64_t imageAssignments_ = 0;
    std::optional<std::string> toolTip_;
    StatusItemAccessibility accessibility_;
    bool flipped_ = true;
    MenuBarStripView* strip_ = nullptr;
    std::vector<StatusImageView*> imageViews_;
    /// NSStatusBar.thickness, read again when the screens change.
    double thickness_ = 0;
    /// The size the frame was last told at.
    Size lastSize_;
    std::optional<WorkspaceSubscription> screens_;
    std::unique_ptr<PanelContentHost> content_;
    std::shared_ptr<StatusBarButton*> self_;
};

}  // namespace kestrune
