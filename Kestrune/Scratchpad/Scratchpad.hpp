#pragma once

// The scratchpad shelf: a hidden strip of windows with a canvas of its own
// outside every display. Each member lives in a container Desktop of its own,
// which the shelf hides, shows, shapes, translates and layers; while shown,
// the members are also attached to the display's current Desktop. Setting
// `members` or `visible` goes through setters, since both tell `onChange`
// (and `visible` drops the focus state of the shelf it leaves). Main thread.
//
// What stays true between operations: a window id is a key of `members`
// exactly when its record is in `canvas`; the per-window maps and sets hold
// member ids only; `visible` implies `displayUUID` is set.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace kestrune {

class ScratchpadBackdrop;

class Scratchpad {
public:
    /// The canvas key's display text and Desktop id.
    static constexpr const char* canvasDisplayUUID = "scratchpad";
    static constexpr SpaceId spaceID = std::numeric_limits<SpaceId>::max();

    struct Member {
        /// The member's container Desktop.
        SpaceId space = 0;
        /// That Desktop's name.
        std::string name;
        friend bool operator==(const Member&, const Member&) = default;
    };
    struct ReturnTarget {
        std::string displayUUID;
        SpaceId space = 0;
        Pid pid = 0;
        WindowNumber wid = 0;
        double reportedAt = 0;
        friend bool operator==(const ReturnTarget&, const ReturnTarget&) = default;
    };
    struct ActivationSelection {
        Pid pid = 0;
        std::optional<WindowNumber> wid;
        std::optional<Pid> outgoingPID;
        double at = 0;
        friend bool operator==(const ActivationSelection&, const ActivationSelection&) = default;
    };
    /// A scratchpad window to activate again when its Desktop is arrived at before `until`.
    struct Redraw {
        SpaceId space = 0;
        double until = 0;
        WindowNumber wid = 0;
        friend bool operator==(const Redraw&, const Redraw&) = default;
    };
    /// The member a focus settle is pending for, with its task.
    struct PendingFocus {
        WindowNumber wid = 0;
        Task<void> task;
    };
    using Members = std::map<WindowNumber, Member>;

    Scratchpad();
    Scratchpad(const Scratchpad&) = delete;
    Scratchpad& operator=(const Scratchpad&) = delete;
    ~Scratchpad();

    const std::shared_ptr<Canvas> canvas;

    const Members& members() const { return members_; }
    /// Tells `onChange` when the number of members changed.
    void setMembers(Members members);
    bool isMember(WindowNumber window) const { return members_.count(window) != 0; }

    /// The display the shelf was last shown on or last took a window for.
    std::optional<std::string> displayUUID;

    bool visible() const { return visible_; }
    /// A change drops `hiddenNavigation` and the pending focus settle and tells `onChange`.
    void setVisible(bool visible);

    /// Assigned at launch to refresh the minimap's pill.
    std::function<void()> onChange;
    /// Shown when Mission Control opened, and to come back after it.
    bool heldForOverview = false;
    std::int64_t overviewEpoch = 0;
    /// Focus is owed to the shelf once its windows are attached to the arrived Desktop.
    bool handBackOwed = false;
    /// A tiled member's strip place less its clamped frame; 0 for floating members.
    std::map<WindowNumber, double> baseDX;
    /// 0 in place, the display's full height out of view.
    double slideDY = 0;
    /// The translation (x = baseDX, y = slideDY) last confirmed on each container.
    std::map<WindowNumber, Point> written;
    std::set<WindowNumber> occlusionMuted;
    std::set<WindowNumber> hiddenContainers;
    /// Members given their one clip-hiding attempt; emptied by every layout pass.
    std::set<WindowNumber> captureAttempts;
    std::optional<WorkItem> slideTimer;
    /// Runs when the running slide ends (the end of a hide).
    std::function<void()> slideCompletion;
    /// Made on first show.
    std::shared_ptr<ScratchpadBackdrop> backdrop;
    std::optional<ArrivalFocus> hiddenNavigation;
    std::optional<PendingFocus> pendingFocus;
    std::map<Pid, WindowNumber> selectedOnDeactivate;
    std::optional<ActivationSelection> activationSelection;
    double lastDesktopSwipeAt = -std::numeric_limits<double>::infinity();
    double hiddenAt = -std::numeric_limits<double>::infinity();
    /// The absolute level last confirmed on each container.
    std::map<WindowNumber, std::int32_t> levels;
    /// The user Desktop each member window was last attached to.
    std::map<WindowNumber, SpaceId> attached;
    /// Floating members covered by a transient window, which keep level 0.
    std::set<WindowNumber> transientBlocked;
    std::optional<WindowNumber> lastFocused;
    std::optional<ReturnTarget> returnTarget;
    std::optional<Redraw> redrawOnArrival;
    /// Containers whose window went back but that could not be destroyed:
    /// still owned, so the orphan cleanup of a later pass or launch takes them.
    std::set<std::string> leftForCleanup;

    /// Every member's container name, the backdrop's and those left for the
    /// cleanup, so that they stay recorded.
    std::set<std::string> ownedHostNames() const;
    /// The containers in use: every member's and the backdrop's. The orphan
    /// pass leaves these alone and cleans those left for it.
    std::set<std::string> liveHostNames() const;
    /// Cancels and drops the pending focus settle.
    void cancelPendingFocus();

private:
    Members members_;
    bool visible_ = false;
};

}  // namespace kestrune
