#pragma once

// The per-display minimap panels: one slot per display with its panel, its
// model and whether it is shown or closed by the user for the session; the
// publication of each display's state into its model (only when its picture
// changed); the mouse-down monitor and wheel scrolling over a panel; when
// each panel is on screen (fades, always-show, per-display enabling, closing
// for the session, suspension, gesture hiding, the strip-naming tip); and
// where it sits (panel drags, collapse, the lane preview's growth, dodging
// the focused window). Deferred steps are main-queue items found stale by
// the slot's generation, never cancelled.
//
// Main thread. Made without a process context (as the window manager's
// early tests do), every display counts as enabled, nothing is written and
// no panel is made: the slots keep their models alone.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Minimap/MinimapSlots.hpp"
#include "Kestrune/MinimapPreviewCard/MinimapPreviewController.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/Views/PanelScrollEvent.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Kestrune/Minimap/MinimapState.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

class MinimapHostingView;
class MinimapTitleMeasure;
class MinimapView;
struct MinimapViewEnvironment;
class ProcessContext;
class ScrollPanel;

class MinimapController {
public:
    /// One display's minimap: its panel and the panel's content view (none
    /// without a process context), its model and the display's UUID, and
    /// where the panel was laid out. Geometry in screen coordinates
    /// (bottom-left).
    class Slot {
    public:
        Slot(std::shared_ptr<ScrollPanel> panel, std::shared_ptr<MinimapModel> model, std::string uuid);
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        std::shared_ptr<ScrollPanel> panel;
        std::shared_ptr<MinimapModel> model;
        std::string uuid;
        /// The user has placed the panel.
        bool userMoved = false;
        /// Where to go back to after the panel was moved aside from the focused window.
        std::optional<Point> homeOrigin;
        /// The display frame the panel was last laid out for.
        std::optional<Rect> lastDisplayFrame;
        /// The display's frame as of the last update.
        Rect displayFrame;
        /// The size last given to the panel.
        Size panelSize;
        /// The panel frame saved while a lane-height drag enlarges the panel.
        std::optional<Rect> lanePreviewFrame;
        /// Told the panel's top-left corner when a grab drag of it ends.
        std::function<void(Point)> onMoved;
        std::optional<Point> dragAnchor;
        double dragLastTick = 0;
        std::optional<Point> dragStartMouse;
        std::optional<Point> pressMouse;
        /// The panel is meant to be visible.
        bool shown = false;
        /// Invalidates pending fades.
        std::int64_t generation = 0;
        bool interacting = false;
        bool hovering = false;
        /// The user closed the panel for this session.
        bool sessionClosed = false;
        /// The panel's content view.
        std::shared_ptr<MinimapHostingView> view;
        /// The root view it hosts, whose environment follows the appearance.
        std::shared_ptr<MinimapView> root;
        /// The signature of the model's state, as last written by the controller.
        std::optional<std::int64_t> shownSignature;

        /// Moves the panel back inside `displayFrame` when it sticks out by
        /// a point or more; run whenever the panel reports a move.
        void clampToDisplay();

    private:
        friend class MinimapController;
        /// The panel's "NSWindowDidMoveNotification", as its delegate hears it.
        WorkspaceSubscription moved_;
    };
    /// A panel made for a model, with its content view.
    struct MadePanel {
        std::shared_ptr<ScrollPanel> panel;
        std::shared_ptr<MinimapHostingView> view;
        std::shared_ptr<MinimapView> root;
    };

    MinimapController();
    /// Installs the mouse-down monitor (kept for the controller's life) and
    /// the preview card's hover end, both holding the controller weakly.
    explicit MinimapController(ProcessContext& context);
    ~MinimapController();
    MinimapController(const MinimapController&) = delete;
    MinimapController& operator=(const MinimapController&) = delete;

    /// The desktop preview card shared by every display; never replaced.
    MinimapPreviewController previewController;
    /// The pills the card shows while a window is dragged over another display's desktops.
    std::shared_ptr<MinimapDesktopPills> dragPreviewPills = std::make_shared<MinimapDesktopPills>();
    /// The shared window preview; the application assigns it.
    std::shared_ptr<WindowPreviewPopoverController> windowPreview;
    /// The callbacks the models' actions reach, by display; the delegate fills them.
    MinimapSlots callbacks;
    /// The left and right mouse-down monitor; none when refused or without a process context.
    std::optional<MonitorId> mouseDownMonitor;

    /// All panels are off (zoom overview, tiling off). Writing true hides
    /// every panel at once, each time; false does nothing more.
    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended);
    /// All panels are hidden for a gesture or a window drag. Writing the
    /// value it has does nothing; true hides every panel at once without the
    /// closing animation; false re-applies always-show when it is on.
    bool gestureHidden() const { return gestureHidden_; }
    void setGestureHidden(bool hidden);
    /// The desktop of the running Quick Jump session, if any; the delegate sets it.
    std::function<std::optional<SpaceKey>()> quickJumpFrozenKey;
    /// Displays whose minimap has an interaction in progress.
    std::set<std::string> interactingUUIDs;
    bool stripInteracting = false;
    /// The desktop each display's minimap was last given, how many states were
    /// handed over (also those the signature kept off the model), and the wakes
    /// asked for per display while enabled, whether a panel was there yet or not.
    std::map<std::string, SpaceKey> shownDesktops;
    int publications = 0;
    std::map<std::string, int> wakes;

    const std::map<std::string, std::shared_ptr<Slot>>& slots() const { return slots_; }
    /// The slots whose `shown` is true, by display UUID.
    std::map<std::string, std::shared_ptr<Slot>> shownSlots() const;
    /// Displays to open once they may.
    const std::set<std::string>& pendingWake() const { return pendingWake_; }
    /// The scratchpad pill given to every model.
    const std::optional<MinimapScratchpad>& scratchpadState() const { return scratchpadState_; }
    /// Stored, and written into each model whose pill differs.
    void setScratchpadState(std::optional<MinimapScratchpad> state);

    /// Publishes a state into the display's slot, made first when there is
    /// none (hidden until its display is woken, or shown at once with
    /// always-show on). Drags the new state invalidates end; a state with
    /// the signature on show leaves the model's state untouched, and the
    /// pills are written only when the desktops' hash changed. The panel is
    /// laid out again for a new axis or display frame or a changed strip
    /// content height; a changed picture on a shown panel brings it to the front.
    void update(const MinimapState& state, const std::string& displayUUID, const StripSelection& selection = {},
                std::int64_t bandCapacity = 1, std::int64_t arrangeCount = 0);
    /// Whether the display's panel is shown; false without a slot.
    bool isShown(const std::string& displayUUID) const;
    bool anyShown() const;
    /// The display's panel is hidden and "minimap.always-show" does not keep
    /// it visible: false without a slot, while shown, or with always-show on.
    /// Its state need not be built meanwhile.
    bool isDormant(const std::string& displayUUID) const;
    /// Reopens the display's panel when its setting allows (clearing the
    /// session-closed mark); without a slot yet, remembers the display.
    /// Whether the display is enabled.
    bool wakeIfEnabled(const std::string& displayUUID);
    /// Shows the display's panel (a fade from 0 over 0.1 s) and arms its
    /// fade-out; nothing for a disabled display, without a slot, while
    /// suspended or hidden for a gesture. Newly shown, or 5 s after the last
    /// nudge, it asks for a refresh (`onNudge`).
    void fadeIn(const std::string& displayUUID);
    /// Writes always-show into every model and shows every enabled panel
    /// once; with "minimap.always-show" on, panels closed for the session too.
    void applyAlwaysShow();
    /// Flips "minimap.always-show" (true unless it is explicitly true) and applies it.
    void toggleAlwaysShow();
    /// Opens the display's panel as soon as its slot is made.
    void fadeInWhenCreated(const std::string& displayUUID) { pendingWake_.insert(displayUUID); }
    /// Hides the display's card and fades its shown panel out for the session.
    void closeForSession(const std::string& displayUUID);
    /// Hides the Desktop preview card on every display, and the window
    /// preview when one of the panels opened it.
    void hidePreviews();
    /// Drops the slot of every display not kept: its card and window preview
    /// are hidden, a panel drag is abandoned, the panel is ordered out, and
    /// its interaction ends.
    void pruneSlots(const std::set<std::string>& keeping);
    /// Writes "displays.<UUID>.minimap-enabled"; disabling removes the panel at once.
    void setMinimapEnabled(bool enabled, const std::string& displayUUID);
    /// Closes the panel of every display whose setting is explicitly false.
    void closeDisabledDisplays();
    /// The display's setting; true unless explicitly false.
    bool isEnabled(const std::string& displayUUID) const;
    /// A press, drag or edit began in the display's minimap: it is held shown.
    void beginInteraction(const std::string& displayUUID);
    /// The display's interaction ended; with none left, the gesture is over.
    void endInteraction(const std::string& displayUUID);
    /// The pointer entered (a fade under way reverses) or left the panel (a
    /// new full delay is armed).
    void hoverChanged(const std::string& displayUUID, bool entered);
    /// The view shows the strip-naming tip: it is never offered again, and
    /// goes 5 s later.
    void stripNamingTipDisplayed(const std::string& displayUUID);

    // Placement.
    /// A report of the panel's grab drag, at the mouse's screen location:
    /// the panel follows it from where the press was, inside its display.
    void dragPanel(const std::string& displayUUID, Point location);
    /// The drag ended: its place is home and the display's saved anchor.
    void endPanelDrag(const std::string& displayUUID);
    /// The collapse button: this display, or every one with
    /// "minimap.minimize-scope" "all".
    void toggleCollapse(const std::string& displayUUID);
    /// Collapses or expands the display's panel, keeping its top edge.
    void setCollapsed(bool collapsed, const std::string& displayUUID);
    /// A bar grows by `delta` below its top edge while a lane height is
    /// previewed; 0 takes it back.
    void previewLaneHeight(const std::string& displayUUID, double delta);
    /// Moves the panel aside from the focused window's frame, or back home
    /// without one; both frames top-left. Whether the panel moved.
    bool avoidFocusedWindow(std::optional<Rect> focused, const std::string& displayUUID, const Rect& visibleFrame);

    // Input.
    /// The mouse-down monitor's body: reads the flags and the screen
    /// location (bottom-left) and hands them on; the event goes on unchanged.
    MonitorEvent readMouseDown(const MonitorEvent& event);
    /// A left mouse-down notes the press on every slot; any mouse-down
    /// dismisses the strip-naming tips.
    void handleMouseDown(std::uint32_t type, std::uint64_t modifiers, Point location);
    /// A wheel over the display's minimap scrolls its strip by the canvas
    /// distance the wheel's minimap points stand for; nothing for a disabled
    /// display, without a slot, collapsed, or before the strip was laid out.
    void scrollWheel(const std::string& displayUUID, const PanelScrollEvent& event);

    // Previews (MinimapController+Previews.cpp).
    /// The tile the pointer is over, as the window preview knows it.
    std::optional<MinimapItem> stripHoverItem;
    /// The desktop card for the pill at `index` of the display's minimap;
    /// `pillRect` in the panel's content view (flipped). Nothing without a
    /// shown slot or a panel.
    void showPreview(const std::string& displayUUID, std::int64_t index, const Rect& pillRect);
    /// The same with other pills than the model's (a window dragged over
    /// another display's desktops).
    void showDragPreview(const std::string& displayUUID, std::int64_t index,
                         const std::shared_ptr<MinimapDesktopPills>& pills, const Rect& pillRect);
    /// The pointer entered (true) or left a tile of the display's strip.
    void windowPreviewHover(const std::string& displayUUID, const MinimapItem& item, bool hovering);
    /// The pointer moved over a tile: its screen location and its distance
    /// from the tile's nearer end along the strip.
    void windowPreviewMove(const std::string& displayUUID, const MinimapItem& item, Point location,
                           double edgeDistance);
    /// The rename field wants the keyboard: the panel may become key and does.
    void beginNameEdit(const std::string& displayUUID);
    void endNameEdit(const std::string& displayUUID);

    // The panels.
    /// A new panel (not yet on screen) holding the model's views: content
    /// rectangle (0, 0, 600, 104), non-activating, floating at level 3, clear
    /// and shadowed, key only if needed, on every Space, dark, taking mouse
    /// moves; it lets the cursor be set while the program is in the
    /// background. Needs the process context.
    MadePanel makePanel(const std::shared_ptr<MinimapModel>& model);
    /// What the system's appearance says to the panel's views, read now.
    MinimapViewEnvironment readEnvironment();
    void appearanceChanged();
    /// Sizes the slot's panel by the size rule and places it: at the
    /// display's saved anchor (the panel's top-left corner) while that lies
    /// on the screen, else at the default place; kept inside the screen.
    void layoutPanel(Slot& slot, const std::string& displayUUID);
    /// The size rule: a rail 8.5% of the screen wide (112 to 150) and half
    /// its height (360 to 900), 88 collapsed; a bar 55% wide (360 to 1000)
    /// and the strip's content height plus 54 high, 40 collapsed.
    static Size panelSize(Axis axis, bool collapsed, double contentHeight, const Rect& screen);
    /// The panel's inset from the screen's edges at its default place.
    static constexpr double edgeInset = 24;

private:
    void log(LogLevel level, const std::string& line) const {
        if (logger_) logger_->log(level, line);
    }
    void log(const char* text, const Slot& slot) const { log(LogLevel::info, text + slot.uuid.substr(0, 8)); }
    /// The display's screen frame (bottom-left): the screen whose number is
    /// the display's id, else the first; none without screens.
    std::optional<Rect> screenFrame(const std::string& displayUUID) const;
    std::shared_ptr<Slot> makeSlot(const std::string& displayUUID);
    /// The display's slot, made and wired first when there is none.
    Slot& slot(const std::string& displayUUID);
    /// Every model callback reaches the callback of its name in
    /// `callbacks`, or this controller (MinimapController+Callbacks.cpp).
    void wireModel(MinimapModel& model, const std::string& displayUUID);
    /// A model callback forwarded to the callback of its name, with the
    /// display first where that one takes it (MinimapController+Callbacks.cpp).
    void wireForwarding(MinimapModel& model, const std::string& displayUUID);
    void wireSelfHandled(MinimapModel& model, const std::string& displayUUID);
    /// The drag preview: the card for a desktop of another display's pills.
    void showDragPreviewFor(const std::string& displayUUID, SpaceId space, const std::string& pillsDisplayUUID,
                            const Rect& pillRect);
    void notifyShownDisplays();
    void notePress(std::uint64_t modifiers, Point location);
    void abandonPanelDrag(Slot& slot);
    /// "minimap.always-show" reads as the Boolean true.
    bool alwaysShowOn() const;
    /// "minimap.fade-delay" in seconds: an explicit number, at least 0.1; else 2.
    double fadeDelay() const;
    double uptime() const;
    Slot* find(const std::string& displayUUID) const;
    /// Wires the model's hover, interaction, panel-drag, collapse, close and
    /// tip callbacks to this controller for the display.
    void wireVisibility(MinimapModel& model, const std::string& displayUUID);

    // Visibility (MinimapController+Visibility.cpp).
    void fadeIn(Slot& slot);
    void scheduleFadeOut(Slot& slot);
    void fadeTimerFired(Slot& slot);
    void fadeOut(Slot& slot, bool force);
    void cancelFade(Slot& slot);
    void offerStripNamingTip(Slot& slot);
    /// The card, the window preview or the window preview's popover keeps the panel up.
    bool heldByPreviews(const Slot& slot) const;
    /// Hides the window preview when it was shown from this slot's panel.
    void hideWindowPreviewFrom(const Slot& slot);
    /// The drags within the panel end (tile, strip, lane height).
    void endViewDrags(MinimapModel& model);

    // Placement (MinimapController+Placement.cpp).
    void setCollapsed(bool collapsed, Slot& slot);
    /// A moved panel shrinks to the size rule of a changed display, its top-left corner kept.
    void refitMovedPanel(Slot& slot, const Rect& screen);

    ProcessContext* context_ = nullptr;
    /// The tile title widths every panel of the process shares, made with the first panel.
    std::unique_ptr<MinimapTitleMeasure> titleMeasure_;
    std::shared_ptr<ConfigStore> config_;
    Logger* logger_ = nullptr;
    std::map<std::string, std::shared_ptr<Slot>> slots_;
    /// The appearance's changes (the accessibility options, dark mode, the
    /// accent): every open panel rebuilds with the appearance read once.
    std::vector<WorkspaceSubscription> appearanceChanges_;
    std::set<std::string> pendingWake_;
    std::optional<MinimapScratchpad> scratchpadState_;
    double lastShownNudge_ = 0;
    bool suspended_ = false;
    bool gestureHidden_ = false;
    /// What the closures installed elsewhere hold weakly.
    std::shared_ptr<MinimapController*> self_;
};

}  // namespace kestrune
