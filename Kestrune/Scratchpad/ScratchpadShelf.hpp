#pragma once

// What the scratchpad does with its windows, its containers and its
// backdrop, one concern a file:
//   ScratchpadShelf+Hiding  detaching from the Desktop, container levels,
//                           hiding and clip hiding, occlusion mutes, the
//                           state's reset and a confirmed move to a Desktop;
//   ScratchpadShelf+Show    showing on a display, the backdrop's hosting,
//                           appearance and opacity, the layout pass and the
//                           attachment to the current Desktop;
//   ScratchpadShelf+Slide   the slide and the container translations;
//   ScratchpadShelf+Focus   hiding, and focus while shown and after;
//   ScratchpadShelf+Send    sending a window onto the shelf;
//   ScratchpadShelf+Return  returning members, releasing containers and
//                           everything at quit;
//   ScratchpadShelf+Reconcile  following the window server, the three
//                           commands, the Labs switch, pill, list and dump;
//   ScratchpadShelf+Routing ordinary commands on the shown shelf;
//   ScratchpadShelf+Settle  the focus settle after an activation and
//                           showing the shelf by activation;
//   ScratchpadShelf+Activation  following application activations, the
//                           return target and undoing the system's switch;
//   ScratchpadShelf+MissionControl  hiding and bringing back around
//                           Mission Control.
// The window manager owns one and forwards the members of its own that
// name these operations. Every window-server step is confirmed by a
// read-back or logs its warning; nothing blocks. Main thread.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "Kestrune/Minimap/WindowMenuItem.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadSlide.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Commands/CommandOrigin.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Queue/Task.hpp"

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class ScratchpadBackdrop;
class WindowManager;

class ScratchpadShelf {
public:
    /// The strip's sides inside the visible frame.
    static constexpr double sideInset = 48;
    static constexpr double defaultGap = 8;
    /// A member less than this inside the area is parked.
    static constexpr double minimumInside = 40;
    static constexpr double yieldAfterDesktopChange = 1.5;
    static constexpr double focusAgainSeconds = 0.15;
    static constexpr double reactivateSeconds = 0.4;
    static constexpr int backdropOrderTries = 3;
    /// macOS 27 and later clip-hide containers and mute occlusion.
    static constexpr int clipHidingMajor = 27;
    /// macOS 27 and later follow activations and settle focus before showing.
    static constexpr int followActivationMajor = 27;
    static constexpr double settleSeconds = 0.35;
    static constexpr double inputGrace = 0.05;
    static constexpr double freshSelection = 0.8;
    static constexpr double ordinaryActivationWait = 1.5;
    static constexpr double navigationBack = 0.8;
    static constexpr double tooEarlyRetry = 0.6;
    static constexpr double returnTargetLife = 1.5;
    static constexpr double switchWithActivation = 0.8;
    static constexpr double activationAfterSwitch = 0.15;
    static constexpr double activationBeforeSwitch = 1;
    static constexpr double redrawSeconds = 10;
    static constexpr double missionControlRetry = 0.25;
    static constexpr const char* opacityKey = "scratchpad.backdrop-opacity";
    static constexpr const char* gapKey = "layout.inner-gap";

    explicit ScratchpadShelf(WindowManager& manager);
    ScratchpadShelf(const ScratchpadShelf&) = delete;
    ScratchpadShelf& operator=(const ScratchpadShelf&) = delete;

    // --- Hiding machinery.
    void detachScratchpadFromDesktop();
    void applyScratchpadLevels(std::optional<WindowNumber> focused);
    void hideScratchpadMembers();
    void hideScratchpadMember(ManagedWindow& window, SpaceId container, const DisplayInfo& display);
    bool hideScratchpadContainer(WindowNumber window, SpaceId container);
    bool unpinScratchpadContainer(WindowNumber window, SpaceId container, bool restoreOcclusion);
    void muteScratchpadOcclusion(WindowNumber window);
    bool restoreScratchpadOcclusion(WindowNumber window);
    void muteScratchpadMembersOcclusion();
    void clearScratchpadState();
    bool moveWindowToDesktopConfirmed(WindowNumber window, SpaceId owner, SpaceId target);

    // --- Show and layout.
    bool showScratchpad(const DisplayInfo& display, const std::shared_ptr<ManagedWindow>& focus);
    ScratchpadBackdrop& ensureScratchpadBackdrop(const DisplayInfo& display);
    void setScratchpadBackdropShown(bool shown);
    void applyScratchpadBackdropAppearance();
    double backdropOpacity() const;
    void cycleScratchpadBackdropOpacity();
    void layoutScratchpad(const DisplayInfo& display);
    bool attachScratchpadToDesktop();

    // --- Slide.
    void slideScratchpad(double to, double duration);
    void scratchpadSlideTick(const ScratchpadSlide& slide);
    void applyScratchpadTransforms();
    void applyScratchpadTransform(WindowNumber window, SpaceId container);

    // --- Hide and focus.
    void hideScratchpad(bool refocus, bool animated);
    void finishHidingScratchpad(bool refocus);
    void refocusAfterScratchpad(const DisplayInfo& display);
    void syncScratchpadFocus(const std::shared_ptr<ManagedWindow>& window);
    void raiseScratchpadMembers(const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                                std::optional<PanelId> backdrop, const std::set<WindowNumber>& members);
    void yieldScratchpadToExternalFocus(Pid pid);
    void reactivateAfterUndoneSwitch(WindowNumber window);
    /// One float-poll tick's window list (none: the tick carries none) and focus read.
    void scratchpadFloatPollTick(const FloatPollTick::WindowList* list, const FloatPollTick::FocusRead& focus);
    /// The backdrop's click: hides the shown shelf, else shows it under the pointer.
    void toggleScratchpadFromBackdrop();

    // --- Sending.
    bool sendToScratchpad(WindowNumber window);
    /// The minimap's and menus' send: refuses minimised, full-screen and
    /// grouped windows first.
    bool requestSendToScratchpad(WindowNumber window);
    void carryFloatingFrame(ManagedWindow& window, const std::optional<DisplayInfo>& from, const DisplayInfo& to);

    // --- Returning and releasing.
    bool returnFromScratchpad(WindowNumber window);
    bool returnMinimizedFromScratchpad(const std::shared_ptr<ManagedWindow>& window, SpaceId space,
                                       const std::string& name);
    /// Tries every member; false when any failed or one is left.
    bool returnAllFromScratchpad();
    /// True when the container was released and destroyed.
    bool releaseScratchpadContainer(SpaceId space, const std::string& name, SpaceId target,
                                    std::optional<WindowNumber> primary);
    /// Per window: listed, not listed, or unknown.
    std::vector<std::optional<bool>> scratchpadWindowsListed(std::span<const WindowNumber> windows);
    void forgetScratchpadMember(WindowNumber window);
    bool releaseScratchpadForQuit();

    // --- Reconcile, commands and the Labs switch.
    void syncScratchpad();
    bool handleScratchpadCommand(const CommandIdentity& command);
    bool refuseScratchpadCommand(const CommandIdentity& command, CommandOrigin origin);
    bool setLabsScratchpad(bool on);
    void refreshMinimapScratchpad();
    std::vector<WindowMenuItem> scratchpadWindowItems() const;
    void scratchpadDump();
    /// Not handled (none), or handled: done (true) or refused (false).
    std::optional<bool> routeCommandToScratchpad(const CommandIdentity& command);

    // --- Focus settle and showing by activation.
    /// `at` none: now. True when handled.
    bool scheduleScratchpadFocusSettle(WindowNumber window, std::optional<double> at);
    /// False only when no shelf window has that id.
    bool showScratchpadByActivation(WindowNumber window, double at);
    std::optional<SpaceId> siblingDesktop(std::optional<WindowNumber> focused, Pid pid, const DisplayInfo& display);

    // --- Following activations.
    void scratchpadFollowActivation(Pid pid, std::optional<Pid> previous);
    void recordScratchpadReturnTarget(const ManagedWindow& window, const DisplayInfo& display, double at);
    void noteScratchpadDesktops();
    void undoScratchpadSwitchOnActivate(const DisplayInfo& display);
    bool appHasWindowOnDesktop(Pid pid, const std::set<WindowNumber>& listed, const std::string& displayUUID,
                               SpaceId space);
    bool scratchpadOwnsFocus(Pid pid);

    // --- Mission Control.
    void scratchpadMissionControlChanged(bool opened, bool notified);
    void retryScratchpadAfterMissionControl(std::int64_t epoch);
    void hideScratchpadContainersForMissionControl();

    /// What the frontmost application has focused.
    struct FrontFocus {
        std::optional<Pid> front;
        AXClient::FocusedWindow::Outcome outcome = AXClient::FocusedWindow::Outcome::unreadable;
        /// The focused element's window number; none when unreadable.
        std::optional<WindowNumber> number;
        /// The live focus: a readable, non-zero number.
        std::optional<WindowNumber> live() const {
            return number && *number != 0 ? number : std::nullopt;
        }
    };
    FrontFocus readFrontFocus();
    /// `pid`'s focused window: a readable, non-zero number.
    std::optional<WindowNumber> focusedWindowOf(Pid pid);

    /// The explicit "scratchpad.backdrop-opacity" clamped to 0...1; 1 when
    /// unset, unreadable, of another kind or NaN.
    double explicitOpacity() const;
    /// The explicit "layout.inner-gap"; 8 when unset, of another kind or not finite.
    double innerGap() const;
    /// macOS 27 or later.
    bool clipHidingOS() const;
    /// Unless "system.computer-use-compatibility" is an explicit false.
    bool computerUseCompatibility() const;

private:
    /// How far a container's release got: the primary window confirmed on
    /// the Desktop but the container kept (something may still be in it).
    enum class ContainerRelease { released, containerKept, failed };
    ContainerRelease releaseContainer(SpaceId space, const std::string& name, SpaceId target,
                                      std::optional<WindowNumber> primary);
    /// Live, dead, or unknown, from a minimised read.
    static std::optional<bool> elementLive(const AXClient::MinimizedState& state);
    AXClient::MinimizedState readMinimized(const ManagedWindow& window);
    std::shared_ptr<ManagedWindow> shelfRecord(WindowNumber window) const;
    /// The shelf's display when connected, else the one under the pointer.
    std::optional<DisplayInfo> shelfDisplay() const;
    /// After the canvas's focused window, or at the end.
    static void insertIntoDesktop(Canvas& canvas, const std::shared_ptr<ManagedWindow>& window);
    static void focusIfTiled(Canvas& canvas, const std::shared_ptr<ManagedWindow>& window);
    /// A returned window leaves layout recovery's user moves and checkpoint.
    void forgetReturnedRecovery(WindowNumber window);
    /// Both container gates passed; otherwise warns.
    bool containerPrimitivesAvailable();
    /// What returning every member leaves to its end: each Desktop laid out
    /// once, one ledger and one checkpoint write, then the raises in order.
    struct ReturnBatch {
        std::vector<std::pair<std::shared_ptr<Canvas>, DisplayInfo>> layouts;
        std::vector<std::shared_ptr<ManagedWindow>> raises;
        bool ledger = false;
        bool checkpoint = false;
    };
    /// The owned-host ledger written now, or at the end of a return-all.
    void persistLedger();
    /// Lays the returned window's Desktop out now, or once at the end of a return-all.
    void layOutAfterReturn(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display);
    void finishReturnBatch(ReturnBatch batch);
    std::optional<ReturnBatch> returnBatch_;

    Scratchpad& pad() const;
    /// The settle's body: waits, reads what has focus, and decides.
    static Task<> focusSettleRun(std::weak_ptr<WindowManager> manager, std::weak_ptr<ManagedWindow> member,
                                 WindowNumber window, std::optional<Scratchpad::ActivationSelection> selection,
                                 double at);
    bool followingActivations() const;
    /// Mission Control is open or the tile overview holds the hosts.
    bool overviewShowing() const;
    /// Writes `frame` through Accessibility (position, size, position and
    /// size again, enhanced interface kept off) and keeps it.
    void writeFrame(ManagedWindow& window, const Rect& frame);
    /// The shelf's tiled then floating windows, visible, members, not parked.
    std::vector<std::shared_ptr<ManagedWindow>> visibleMembers(bool withParked) const;
    void activateSelf();
    /// The first floating window that shows.
    static std::shared_ptr<ManagedWindow> firstVisibleFloat(const class Canvas& canvas);

    WindowManager& manager_;
};

}  // namespace kestrune
