#pragma once

// The program's own windows (NSPanel), as the window server sees them: a
// window of this process with a number, a level, a frame, an alpha, Spaces
// and a place in the z-order, listed by window lists like any other. Frames
// are bottom-left, as the platform gives them. Main thread only; never throws.
// What a panel draws reaches the window server as pixels (`setContent`,
// PanelContent.hpp), kept per panel and shown at the panel's place, alpha and
// level.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/AnnouncementPriority.hpp"
#include "Platform/Panels/OwnWindows.hpp"
#include "Platform/Panels/PanelAttribute.hpp"
#include "Platform/Panels/PanelContent.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Platform/Panels/PopUpMenu.hpp"
#include "Platform/Panels/SavePanel.hpp"
#include "Platform/Panels/StatusItems.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

using PanelId = std::uint64_t;

struct PanelOptions {
    std::string title;
    /// Bottom-left.
    Rect frame;
    /// The window level (its layer in window lists).
    std::int32_t level = 0;
    double alpha = 1;
    /// collectionBehavior canJoinAllSpaces: shown on every current Space.
    bool joinsAllSpaces = false;
    /// The style's nonactivatingPanel bit: a click does not activate the program.
    bool nonActivating = false;
    bool opaque = true;
    bool hasShadow = true;
    /// NSPanel.isFloatingPanel.
    bool floating = false;
    bool becomesKeyOnlyIfNeeded = false;
    bool hidesOnDeactivate = false;
    bool movableByBackground = false;
    /// NSAppearance name; empty: the system's.
    std::string appearance = {};
    /// The raw collectionBehavior bits beside `joinsAllSpaces` (1 there joins
    /// all Spaces too, 2 moves the panel to the active Space).
    std::uint32_t collection = 0;
    /// ignoresMouseEvents: clicks go through to what lies behind.
    bool ignoresMouse = false;
    /// NSWindow.acceptsMouseMovedEvents.
    bool acceptsMouseMoved = false;
    /// The style's titled and closable bits: a title bar with a close button,
    /// whose press sends the panel a will-close event and closes it.
    bool closable = false;
    /// The style's titled bit alone: a title bar without a close button.
    bool titled = false;
    /// The style's miniaturizable bit: the user may miniaturise it.
    bool miniaturizable = false;
    /// The style's resizable bit: the user may resize it.
    bool resizable = false;
    /// The style's fullSizeContentView bit: the content reaches under the title bar.
    bool fullSizeContentView = false;
    /// NSWindow.titleVisibility = .hidden: the title bar shows no title.
    bool titleHidden = false;
    /// NSWindow.titlebarAppearsTransparent.
    bool titlebarTransparent = false;
    /// NSWindow.contentMinSize: setContentSize never goes below it.
    Size minContentSize{};
    /// NSWindow.animationBehavior's raw value (0 default, 2 none); recorded.
    std::int64_t animationBehavior = 0;
    /// NSWindow.isReleasedWhenClosed: a close removes the window; false, a
    /// close orders it out and it may be shown again.
    bool releasedWhenClosed = true;
    friend bool operator==(const PanelOptions&, const PanelOptions&) = default;
};

/// NSWindow.StyleMask's bits; borderless is 0.
namespace windowStyle {
inline constexpr std::uint64_t titled = 1;
inline constexpr std::uint64_t closable = 2;
inline constexpr std::uint64_t miniaturizable = 4;
inline constexpr std::uint64_t resizable = 8;
inline constexpr std::uint64_t nonactivatingPanel = 128;
inline constexpr std::uint64_t fullSizeContentView = 32768;
}  // namespace windowStyle

/// The style mask the options stand for (closable is titled and closable).
inline std::uint64_t styleMaskOf(const PanelOptions& options) {
    std::uint64_t mask = 0;
    if (options.titled || options.closable) mask |= windowStyle::titled;
    if (options.closable) mask |= windowStyle::closable;
    if (options.miniaturizable) mask |= windowStyle::miniaturizable;
    if (options.resizable) mask |= windowStyle::resizable;
    if (options.nonActivating) mask |= windowStyle::nonactivatingPanel;
    if (options.fullSizeContentView) mask |= windowStyle::fullSizeContentView;
    return mask;
}

enum class PanelOrder { above, below };

/// NSAlert.Style.
enum class AlertStyle { warning, informational, critical };

/// An alert's accessory text field (an NSTextField), the window's first
/// responder: its initial text, its placeholder and its size in points.
struct AlertTextField {
    std::string text;
    std::string placeholder;
    double width = 220;
    double height = 24;
    friend bool operator==(const AlertTextField&, const AlertTextField&) = default;
};

/// An alert's accessory view (NSAlert.accessoryView) that the program draws
/// itself: its size in points and its picture, shown under the texts as a
/// panel's content is. The clicks made on it come back with the answer.
struct AlertAccessory {
    double width = 0;
    double height = 0;
    Image picture;
    friend bool operator==(const AlertAccessory&, const AlertAccessory&) = default;
};

/// What one alert button answers to besides a click (NSButton.keyEquivalent
/// and hasDestructiveAction). A button given by its title alone keeps the
/// platform's rule: the first answers Return, the others no key.
struct AlertButtonRole {
    /// "\r" for Return, "\x1b" for Escape; empty: no key.
    std::string keyEquivalent;
    bool destructive = false;
    friend bool operator==(const AlertButtonRole&, const AlertButtonRole&) = default;
};

/// One modal alert: its texts and its buttons, the first being the default,
/// and the text field or the drawn accessory when it has one.
struct AlertDescription {
    AlertStyle style = AlertStyle::warning;
    std::string message;
    std::string informativeText;
    std::vector<std::string> buttons;
    std::optional<AlertTextField> textField;
    std::optional<AlertAccessory> accessory = std::nullopt;
    /// Button by button, from the first; a button past the list keeps the platform's rule.
    std::vector<AlertButtonRole> buttonRoles = {};
    friend bool operator==(const AlertDescription&, const AlertDescription&) = default;
};

/// How an alert ended: the modal response, the text field's text as it then
/// stood (none for an alert without one), and the left clicks made on the
/// accessory while it showed, in order, in its top-left points (none for an
/// alert without one). The program applies them to the accessory's views
/// before it reads what they chose.
struct AlertAnswer {
    int response = 0;
    std::optional<std::string> text;
    std::vector<Point> clicks = {};
    friend bool operator==(const AlertAnswer&, const AlertAnswer&) = default;
};

/// NSApplication.ModalResponse.alertFirstButtonReturn; the n-th button (from 0) answers this plus n.
inline constexpr int alertFirstButtonReturn = 1000;

class Panels {
public:
    virtual ~Panels() = default;

    /// NSPanel init with the given content rect, level, alpha and collection behaviour; not yet ordered in.
    virtual PanelId create(const PanelOptions& options) = 0;
    /// NSWindow.windowNumber; 0 for a panel that is gone.
    virtual WindowNumber windowNumber(PanelId panel) = 0;
    /// NSWindow.setFrame(_:display:), bottom-left.
    virtual void setFrame(PanelId panel, Rect frame, bool display) = 0;
    /// NSWindow.frame, bottom-left; zero for a panel that is gone.
    virtual Rect frame(PanelId panel) = 0;
    /// NSWindow.contentLayoutRect on the screen, bottom-left: the frame less
    /// the title bar of a titled window that does not ask for full-size
    /// content, else the frame; zero for a panel that is gone.
    virtual Rect contentRect(PanelId panel) = 0;
    /// NSWindow.alphaValue, from 0 to 1.
    virtual void setAlpha(PanelId panel, double alpha) = 0;
    /// The NSWindow setter of one attribute (level, collectionBehavior,
    /// hasShadow, ignoresMouseEvents, acceptsMouseMovedEvents).
    virtual void set(PanelId panel, PanelAttribute attribute) = 0;
    /// NSWindow.alphaValue as presented (the layer's presentation value):
    /// during an animation, where it stands now; 0 for a panel that is gone.
    virtual double alpha(PanelId panel) = 0;
    /// NSAnimationContext with the window's animator().alphaValue: linear
    /// from where it stands to `to` over `seconds`; a new animation, a
    /// setAlpha or one of 0 s stops the old where it stands. Not finite:
    /// nothing. `done`, when given, runs on the main queue once `seconds`
    /// have passed (interrupted or not).
    virtual void animateAlpha(PanelId panel, double to, double seconds, std::function<void()> done) = 0;
    /// NSView.effectiveAppearance's best match among aqua and dark aqua:
    /// the panel's own appearance when it has one, else the system's.
    virtual bool darkAppearance(PanelId) { return false; }
    /// NSWindow.orderFront(_:).
    virtual void orderFront(PanelId panel) = 0;
    /// NSWindow.orderFrontRegardless: to the front even while the program is not active.
    virtual void orderFrontRegardless(PanelId panel) { orderFront(panel); }
    /// NSWindow.orderOut(_:).
    virtual void orderOut(PanelId panel) = 0;
    /// NSWindow.order(_:relativeTo:): next to that window in the z-order, within the panel's level;
    /// relativeTo 0 is the front (above) or back (below) of it.
    virtual void order(PanelId panel, PanelOrder place, WindowNumber relativeTo) = 0;
    /// NSWindow.isVisible.
    virtual bool isVisible(PanelId panel) = 0;
    /// NSWindow.close: the window goes; its event handler hears it will
    /// close from within the call, and nothing after. One not released when
    /// closed is ordered out instead, keeping its handler, to be shown again.
    virtual void close(PanelId panel) = 0;
    /// CATransaction.flush / NSWindow.flushWindow.
    virtual void flush() = 0;
    /// NSAlert.runModal: shows the alert and runs its modal loop on the main
    /// thread until it ends; the button chosen (`alertFirstButtonReturn` + its
    /// place), or another response when it ended without one, with the
    /// text field's text whatever the button.
    virtual AlertAnswer runAlert(const AlertDescription& alert) = 0;
    /// NSButton.performClick on button `index` (from 0) of the alert this
    /// process runs now, from inside its modal loop (a key monitor's work):
    /// the alert ends with that button. Nothing when no alert runs.
    virtual void clickAlertButton(std::size_t index) { (void)index; }
    /// NSSavePanel.runModal: shows the panel and runs its modal loop on the
    /// main thread until it ends; the path chosen, or none when cancelled.
    virtual std::optional<std::string> runSavePanel(const SavePanelRequest&) { return std::nullopt; }
    /// NSColorPanel opened by a colour well, from `initial`, with or without
    /// its opacity control: runs until it closes; the colour chosen (the
    /// last one, as the panel sends each while it is open), or none when it
    /// closed without a choice.
    virtual std::optional<SRGBColor> runColorPanel(SRGBColor initial, bool showsAlpha) {
        (void)initial;
        (void)showsAlpha;
        return std::nullopt;
    }
    /// NSWindow.makeKey(): the panel takes key status from this process's
    /// other windows; "NSWindowDidBecomeKeyNotification" follows when it was
    /// not key. Moves and resizes by setFrame post "NSWindowDidMoveNotification"
    /// and "NSWindowDidResizeNotification" (Workspace.observe, with the window).
    virtual void makeKey(PanelId) {}
    /// NSWindow.isKeyWindow.
    virtual bool isKey(PanelId) { return false; }
    /// -canBecomeKeyWindow as the panel's class answers it: true until set;
    /// `makeKey` of a panel that cannot become key does nothing.
    virtual void setCanBecomeKey(PanelId panel, bool canBecomeKey) = 0;
    /// The panel's layer contents: what it draws from now on, with the
    /// patches applied over what it kept. A refused content leaves the kept
    /// one as it was (PanelContent.hpp for the checks).
    virtual PanelContentStatus setContent(PanelId panel, const PanelContent& content) = 0;
    /// NSWindow.backingScaleFactor: that of the screen holding most of the
    /// panel's frame; 1 for a panel that is gone or on no screen.
    virtual double backingScale(PanelId panel) = 0;
    /// NSMenu.popUp(positioning: nil, at:, in: nil): shows the menu at a
    /// point of the screen (bottom-left) and runs its modal loop until it
    /// closes; the place of the item chosen, or none.
    virtual std::optional<std::size_t> popUpMenu(const MenuDescription&, Point) { return std::nullopt; }
    /// The same for a menu with submenus: the place of the item chosen at
    /// each level, the top level first; none when nothing was chosen.
    virtual std::optional<std::vector<std::size_t>> popUpMenuPath(const MenuDescription& menu, Point location) {
        if (const auto place = popUpMenu(menu, location)) return std::vector<std::size_t>{*place};
        return std::nullopt;
    }
    // --- Status items (NSStatusBar.system) and the menus they open.
    /// NSStatusBar.statusItem(withLength: variable): a new item at the left
    /// of the program's others; none when the item has no button.
    virtual std::optional<StatusItemId> createStatusItem() = 0;
    /// NSStatusItem.length: points, or none for variable (as wide as the
    /// content last handed). Not finite or negative: nothing.
    virtual void setStatusItemLength(StatusItemId item, std::optional<double> length) = 0;
    /// The button's layer contents, checked as setContent's.
    virtual PanelContentStatus setStatusItemContent(StatusItemId item, const PanelContent& content) = 0;
    /// NSStatusBarButton.toolTip.
    virtual void setStatusItemToolTip(StatusItemId item, const std::optional<std::string>& toolTip) = 0;
    /// The button's accessibility label and value and its children.
    virtual void setStatusItemAccessibility(StatusItemId item, const StatusItemAccessibility& accessibility) = 0;
    /// The button's window frame on screen, bottom-left; none while it has no window.
    virtual std::optional<Rect> statusItemFrame(StatusItemId item) = 0;
    /// NSStatusBar.system.thickness: the primary display's menu-bar height; 0 without one.
    virtual double statusBarThickness() = 0;
    /// The item's pointer events from now on, on the main queue, as a panel's
    /// (location in the item, bottom-left): presses, their drags and release,
    /// entries, moves and exits, also while the program is not active. None: dropped.
    virtual void setStatusItemEventHandler(StatusItemId item, PanelEventHandler handler) = 0;
    /// NSMenu tracking under the item: shows the menu at once and answers
    /// its id (none for an item gone or without a frame); nothing waits. A
    /// menu already open closes first. The handler hears its close (with
    /// the item chosen) and its row presses.
    virtual std::optional<OpenMenuId> showMenu(StatusItemId item, const MenuDescription& menu,
                                               MenuEventHandler handler) = 0;
    /// The open menu shows these items from now on; nothing for a menu that is not open.
    virtual void updateMenu(OpenMenuId menu, const MenuDescription& description) = 0;
    /// NSMenu.cancelTracking: the menu closes with no item chosen.
    virtual void closeMenu(OpenMenuId menu) = 0;

    /// NSApplication.mainMenu = menu: the application's main menu, in place
    /// of any other. Kept by the process.
    virtual void setMainMenu(const MenuDescription& menu) { mainMenu_ = menu; }
    /// NSApplication.windows: every window of this process, shown or not.
    virtual std::vector<OwnWindow> ownWindows() { return {}; }
    /// The panel's content view's cursor rectangles, in place of those it had
    /// (NSView.resetCursorRects); over the panel, the one holding the pointer
    /// decides the cursor while the process's cursor applies.
    virtual void setCursorRects(PanelId, std::vector<CursorRect>) {}
    /// The panel's pointer events from now on, run on the main queue: a press
    /// over it (unless it ignores the mouse), that press's drags and its
    /// release wherever the pointer goes; moves, entries, exits and cursor
    /// updates as its tracking asks; scrolls under the pointer. None: dropped.
    virtual void setEventHandler(PanelId, PanelEventHandler) {}
    /// The panel's tracking area over its whole content (NSTrackingArea's
    /// option bits, panelTracking): which moves, entries, exits and cursor
    /// updates it receives; 0, none.
    virtual void setTracking(PanelId, std::uint32_t) {}
    /// NSApplication.mainMenu; none before one was set.
    virtual std::optional<MenuDescription> mainMenu() { return mainMenu_; }
    /// NSWindow.setContentSize(_:): the panel's frame takes that size with
    /// its top edge kept, at least `minContentSize`; "NSWindowDidResizeNotification"
    /// follows a change. A size not finite or negative, or a panel that is gone: nothing.
    virtual void setContentSize(PanelId panel, Size size) = 0;
    /// NSWindow.isMiniaturized; false for a panel that is gone.
    virtual bool isMiniaturized(PanelId panel) = 0;
    /// NSAccessibility.post(element: window, notification: .announcementRequested)
    /// with the text and its priority; a panel gone or hidden announces nothing.
    virtual void announce(PanelId panel, const std::string& text, AnnouncementPriority priority) = 0;
    /// The program lets go of its last reference to the window (ARC's
    /// release of an NSWindow it keeps no longer): the window leaves the
    /// window lists and the screen, hearing nothing. A panel gone: nothing.
    virtual void release(PanelId panel) = 0;

private:
    std::optional<MenuDescription> mainMenu_;
};

}  // namespace kestrune
