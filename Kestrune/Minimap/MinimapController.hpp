#pragma once

// The per-display minimap panels, as far as the window manager drives them so
// far: one slot per display with its panel, its model (the last state
// published to it) and whether it is shown or closed by the user for the
// session; the per-display enabled setting; hiding the panels while a window
// is dragged or resized. A shown slot's panel is ordered in at full opacity,
// a hidden one ordered out; the fades come with the minimap's visibility.
//
// Main thread. Made without a process context (as the window manager's
// early tests do), every display counts as enabled, nothing is written and
// no panel is made: the slots keep their models alone.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Minimap/MinimapModel.hpp"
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
    };

    MinimapController() = default;
    explicit MinimapController(ProcessContext& context);
    ~MinimapController();
    MinimapController(const MinimapController&) = delete;
    MinimapController& operator=(const MinimapController&) = delete;

    /// Set while tiling is off.
    bool suspended = false;
    /// The desktop each display's minimap shows, and how many models were handed over.
    std::map<std::string, SpaceKey> shownDesktops;
    int publications = 0;
    /// Wakes asked for per display while enabled, whether a panel was there yet or not.
    std::map<std::string, int> wakes;

    const std::map<std::string, std::shared_ptr<Slot>>& slots() const { return slots_; }
    /// The slots whose `shown` is true, by display UUID.
    std::map<std::string, std::shared_ptr<Slot>> shownSlots() const;
    /// Displays to open once they may.
    const std::set<std::string>& pendingWake() const { return pendingWake_; }

    /// Creates or reuses the display's slot and writes the state into its
    /// model, drawing the panel again; a slot the user closed for the
    /// session stays hidden, as does a disabled display. The panel is laid
    /// out when made, and again when its axis, the strip's content height
    /// or the display's frame changed.
    void update(const MinimapState& state, const std::string& displayUUID, const StripSelection& selection = {},
                std::int64_t bandCapacity = 1);
    /// Whether the display's panel is shown; false without a slot.
    bool isShown(const std::string& displayUUID) const;
    bool anyShown() const;
    /// True when the display's minimap is hidden and "minimap.always-show"
    /// does not keep it visible: false without a slot or while shown; true
    /// unless the setting reads as the Boolean true.
    bool alwaysShow(const std::string& displayUUID) const;
    /// Reopens the display's panel when its setting allows (clearing the
    /// session-closed mark); without a slot yet, remembers the display.
    void wakeIfEnabled(const std::string& displayUUID);
    /// Shows the display's panel, which is then no longer closed for the
    /// session; nothing for a disabled display or without a slot.
    void fadeIn(const std::string& displayUUID);
    /// Shows every enabled display's panel once; with "minimap.always-show"
    /// on, panels closed for the session too.
    void applyAlwaysShow();
    /// Opens the display's panel as soon as its slot is made.
    void fadeInWhenCreated(const std::string& displayUUID) { pendingWake_.insert(displayUUID); }
    /// Hides the panel for the session.
    void closeForSession(const std::string& displayUUID);
    /// Drops the slot (and closes the panel) of every display not kept.
    void pruneSlots(const std::set<std::string>& keeping);
    /// Writes "displays.<UUID>.minimap-enabled"; disabling closes the panel.
    void setMinimapEnabled(bool enabled, const std::string& displayUUID);
    /// Closes the panel of every display whose setting is explicitly false.
    void applyEnabledDisplays();
    /// The display's setting; true unless explicitly false.
    bool isEnabled(const std::string& displayUUID) const;

    bool gestureHidden() const { return gestureHidden_; }
    /// Setting the current value does nothing.
    void setGestureHidden(bool hidden) {
        if (hidden == gestureHidden_) return;
        gestureHidden_ = hidden;
    }

    // The panels.
    /// A new panel (not yet on screen) holding the model's views: content
    /// rectangle (0, 0, 600, 104), non-activating, floating at level 3, clear
    /// and shadowed, key only if needed, on every Space, dark, taking mouse
    /// moves; it lets the cursor be set while the program is in the
    /// background. Needs the process context.
    MadePanel makePanel(const std::shared_ptr<MinimapModel>& model);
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
    /// Orders the slot's panel in at full opacity, or out, as `shown` says.
    void showPanel(Slot& slot);
    void setShown(Slot& slot, bool shown);
    /// The display's screen frame (bottom-left): the screen whose number is
    /// the display's id, else the first; none without screens.
    std::optional<Rect> screenFrame(const std::string& displayUUID) const;
    std::shared_ptr<Slot> makeSlot(const std::string& displayUUID);

    ProcessContext* context_ = nullptr;
    std::shared_ptr<ConfigStore> config_;
    Logger* logger_ = nullptr;
    std::map<std::string, std::shared_ptr<Slot>> slots_;
    std::set<std::string> pendingWake_;
    bool gestureHidden_ = false;
};

}  // namespace kestrune
