#pragma once

// A client's panels on a World: windows of the client's own, with numbers
// no window had before, listed by window lists among the applications'
// windows. Ordering in joins the current Space of the display holding the
// panel's centre (the first display when none does) unless the panel shows
// on every Space. A frame change is a window move (806). Calls are journalled;
// an alert with its message, informative text and buttons.

#include "Platform/Panels/Panels.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <functional>
#include <map>
#include <memory>

namespace kestrune::sim {

class LocalPanels final : public Panels {
public:
    LocalPanels(World& world, const ClientSetup& setup);

    PanelId create(const PanelOptions& options) override;
    WindowNumber windowNumber(PanelId panel) override;
    void setFrame(PanelId panel, Rect frame, bool display) override;
    Rect frame(PanelId panel) override;
    /// The World draws a titled panel's bar over the top of its frame (the
    /// `titleBar` knob), so the content lies below it.
    Rect contentRect(PanelId panel) override;
    /// Not finite: left as it was; else clamped to [0, 1].
    void setAlpha(PanelId panel, double alpha) override;
    /// "NSAppearanceNameDarkAqua" (or a name ending "DarkAqua") is dark, any
    /// other name light; none: the World's theme.
    bool darkAppearance(PanelId panel) override;
    void orderFront(PanelId panel) override;
    /// As orderFront: the simulated client is never kept behind for being inactive.
    void orderFrontRegardless(PanelId panel) override;
    void orderOut(PanelId panel) override;
    void order(PanelId panel, PanelOrder place, WindowNumber relativeTo) override;
    bool isVisible(PanelId panel) override;
    void close(PanelId panel) override;
    void flush() override;
    /// Answers the World's next scripted button (the first when none is
    /// scripted) after knob `modalSeconds`, during which this client's
    /// main-queue work runs nested in the call when knob `modalRunsMain` is on.
    /// The text field answers the scripted text, else its initial text.
    AlertAnswer runAlert(const AlertDescription& alert) override;
    void clickAlertButton(std::size_t index) override;
    /// Answers the World's next scripted path (none, a cancel, when none is
    /// scripted) after knob `modalSeconds`, as runAlert; journalled with
    /// every field of the request.
    std::optional<std::string> runSavePanel(const SavePanelRequest& request) override;
    /// Answers the World's next scripted colour (none, closed without a
    /// choice, when none is scripted) after knob `modalSeconds`, as
    /// runSavePanel; journalled with the initial colour as hex text.
    std::optional<SRGBColor> runColorPanel(SRGBColor initial, bool showsAlpha) override;
    /// Key among this client's panels; a panel ordered out or closed loses
    /// it; nothing for one that cannot become key.
    void makeKey(PanelId panel) override;
    bool isKey(PanelId panel) override;
    void setCanBecomeKey(PanelId panel, bool canBecomeKey) override;
    /// Checked as PanelContent.hpp says, then kept by the World; journalled
    /// with the content's generation, size, scale, patch count and pixels in
    /// all, never the pixels.
    PanelContentStatus setContent(PanelId panel, const PanelContent& content) override;
    double backingScale(PanelId panel) override;
    /// Answers the World's next scripted item (none when none is scripted,
    /// or for a place past the items, a divider or a disabled item) after
    /// knob `modalSeconds`, as runAlert; journalled with the items' titles.
    std::optional<std::size_t> popUpMenu(const MenuDescription& menu, Point location) override;
    std::optional<std::vector<std::size_t>> popUpMenuPath(const MenuDescription& menu, Point location) override;
    /// Journalled with the titles of the menus and their items.
    void setMainMenu(const MenuDescription& menu) override;
    /// This client's panels, in window-number order.
    std::vector<OwnWindow> ownWindows() override;
    void setCursorRects(PanelId panel, std::vector<CursorRect> rects) override;
    /// Keeps the top edge; not finite: journalled "badContent", no change.
    void setContentSize(PanelId panel, Size size) override;
    bool isMiniaturized(PanelId panel) override;
    /// Kept by the World (its last ten), journalled "gone" and delivered
    /// nowhere for a panel gone or hidden.
    void announce(PanelId panel, const std::string& text, AnnouncementPriority priority) override;
    void release(PanelId panel) override;
    // LocalPanels+Attributes.cpp.
    /// Journalled with the attribute's name and value.
    void set(PanelId panel, PanelAttribute attribute) override;
    /// Where the panel's animation stands on the World's clock.
    double alpha(PanelId panel) override;
    /// Kept in the panel's state; the window's alpha (what window lists and
    /// the screen show) follows a frame (1/60 s) at a time, on this client's
    /// lane; not finite: nothing. `done` runs once on the lane: at the end,
    /// or at once when a new animation or `setAlpha` stops this one.
    void animateAlpha(PanelId panel, double to, double seconds, std::function<void()> done) override;

    /// Kept by the World, which routes the pointer's events to it.
    void setEventHandler(PanelId panel, PanelEventHandler handler) override;
    void setTracking(PanelId panel, std::uint32_t options) override;

    // LocalPanels+StatusItems.cpp: each journalled; an item or menu of
    // another client is as one that is gone.
    /// "panel.createStatusItem" `null`: an item without a button, none.
    std::optional<StatusItemId> createStatusItem() override;
    void setStatusItemLength(StatusItemId item, std::optional<double> length) override;
    /// Checked as setContent; journalled with its size, scale and a hash of its patches.
    PanelContentStatus setStatusItemContent(StatusItemId item, const PanelContent& content) override;
    void setStatusItemToolTip(StatusItemId item, const std::optional<std::string>& toolTip) override;
    void setStatusItemAccessibility(StatusItemId item, const StatusItemAccessibility& accessibility) override;
    /// "panel.statusItemFrame" `null`: none, as for an item without a window.
    std::optional<Rect> statusItemFrame(StatusItemId item) override;
    double statusBarThickness() override;
    void setStatusItemEventHandler(StatusItemId item, PanelEventHandler handler) override;
    /// Journalled with the items' titles.
    std::optional<OpenMenuId> showMenu(StatusItemId item, const MenuDescription& menu, MenuEventHandler handler) override;
    void updateMenu(OpenMenuId menu, const MenuDescription& description) override;
    void closeMenu(OpenMenuId menu) override;

private:
    /// The item while it exists and is this client's; nullptr otherwise.
    StatusItemState* ownItem(StatusItemId item);
    /// Moves the window's alpha to where animation `ramp` stands, and on
    /// to the next frame until its end.
    void stepAlpha(PanelId panel, std::uint64_t ramp);
    /// Runs the completion of the panel's animation under way, if any, on the lane now.
    void stopAlphaAnimation(PanelId panel);
    /// The completion of each panel's last animation; emptied once it has run.
    std::map<PanelId, std::shared_ptr<std::function<void()>>> alphaDone_;
    /// Deferred work holds this weakly and does nothing once the facade is gone.
    std::shared_ptr<LocalPanels*> alive_ = std::make_shared<LocalPanels*>(this);

    /// The panel's state while it exists; nullptr once closed.
    PanelState* find(PanelId panel);
    /// Shows the panel, joining a Space when it has none.
    void orderIn(PanelState& panel);
    /// The button a key down in the running alert chooses: the one a local
    /// monitor clicked, else the one whose key equivalent it is; none when
    /// a monitor swallowed it or no button claims it.
    std::optional<std::size_t> alertKey(const AlertDescription& alert, std::uint16_t keyCode, std::uint64_t flags);

    /// While an alert runs: the button clicked from inside its loop.
    bool alertRunning_ = false;
    std::optional<std::size_t> alertClicked_;

    World& world_;
    Caller caller_;
    PanelId nextPanel_ = 1;
    std::map<PanelId, WindowNumber> numbers_;
};

}  // namespace kestrune::sim
