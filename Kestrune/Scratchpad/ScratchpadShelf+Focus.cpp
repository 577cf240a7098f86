#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/Focus/FocusRaiseWorker.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <string>

// Taking the shelf away and keeping keyboard focus consistent while it is
// shown: the focused member raised with the others above the backdrop, where
// focus goes when the shelf leaves, when another application's focus makes
// it yield, and the floating members' levels under transient windows.

namespace kestrune {

namespace {

/// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t ignoringOtherApps = 1u << 1;

}  // namespace

void ScratchpadShelf::activateSelf() {
    Workspace& workspace = manager_.context().host().workspace();
    workspace.activate(workspace.currentApplication().pid, ignoringOtherApps);
}

std::shared_ptr<ManagedWindow> ScratchpadShelf::firstVisibleFloat(const Canvas& canvas) {
    const auto floats = canvas.floatingWindows();
    return floats.empty() ? nullptr : floats.front();
}

void ScratchpadShelf::hideScratchpad(bool refocus, bool animated) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    muteScratchpadMembersOcclusion();
    pad.setVisible(false);
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    auto completion = [weak, refocus] {
        if (auto manager = weak.lock()) manager->finishHidingScratchpad(refocus);
    };
    const auto display =
        pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
    if (animated && display) {
        pad.slideCompletion = completion;
        slideScratchpad(display->frameFull.height(), ScratchpadSlide::hideSeconds);
        return;
    }
    if (pad.slideTimer) pad.slideTimer->cancel();
    pad.slideTimer.reset();
    completion();
}

void ScratchpadShelf::finishHidingScratchpad(bool refocus) {
    Scratchpad& pad = this->pad();
    if (pad.visible()) return;
    ProcessContext& context = manager_.context();
    Workspace& workspace = context.host().workspace();
    const auto front = workspace.frontmostApplication();
    bool outside = false;
    bool decided = false;
    if (front) {
        const auto read = context.axClient().focusedWindow(front->pid);
        if (read.outcome == AXClient::FocusedWindow::Outcome::window && read.element) {
            const auto number = axWindowNumber(context.host().accessibility(), *read.element);
            outside = number && *number != 0 && !pad.isMember(*number);
            decided = true;
        }
    }
    if (!decided)
        outside = std::none_of(pad.canvas->windows.begin(), pad.canvas->windows.end(),
                               [&](const auto& window) { return front && window->pid == front->pid; });
    const bool selfActive = front && front->pid == workspace.currentApplication().pid;
    const bool again = pad.members().empty() ? refocus && !(outside && !selfActive) : refocus && !outside;
    if (again && pad.displayUUID)
        if (const auto display = displayInfoForUUID(context.displayModel(), *pad.displayUUID))
            refocusAfterScratchpad(*display);
    detachScratchpadFromDesktop();
    hideScratchpadMembers();
    setScratchpadBackdropShown(false);
    applyScratchpadLevels(std::nullopt);
    pad.hiddenAt = context.host().processInfo().uptime();
    pad.redrawOnArrival.reset();
    pad.handBackOwed = false;
    context.logger().log(LogLevel::info, "scratchpad: hidden");
}

void ScratchpadShelf::refocusAfterScratchpad(const DisplayInfo& display) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const auto current = manager_.currentCanvas(display);
    if (!current) return;
    const Canvas& canvas = *current->first;
    auto target = canvas.focusedWindow();
    if (!target) target = firstVisibleFloat(canvas);
    if (!target) {
        logger.log(LogLevel::info, "scratchpad: hide refocus → Kestrune (empty Desktop)");
        activateSelf();
        return;
    }
    manager_.setFlowAnchorID(target->windowID);
    const bool shared = std::any_of(pad.canvas->windows.begin(), pad.canvas->windows.end(),
                                    [&](const auto& window) { return window->pid == target->pid; });
    if (shared) {
        logger.log(LogLevel::info, "scratchpad: hide refocus → Kestrune, raising wid=" +
                                       std::to_string(target->windowID) + " without activating");
        activateSelf();
        (void)context.axClient().raise(target->element);
        return;
    }
    logger.log(LogLevel::info, "scratchpad: hide refocus → wid=" + std::to_string(target->windowID));
    if (const auto request = manager_.raiseAndFocus(*target)) context.focusRaiseWorker().wait(*request);
}

void ScratchpadShelf::syncScratchpadFocus(const std::shared_ptr<ManagedWindow>& window) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    auto target = window;
    if (!target) target = pad.canvas->focusedWindow();
    if (!target) target = firstVisibleFloat(*pad.canvas);
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    if (!target) {
        if (!pad.members().empty()) return;
        manager_.focus.navDirtyKey.reset();
        manager_.focus.navPendingRaiseWID.reset();
        manager_.focus.navCoalesced = 0;
        manager_.clearFocusIntent(true);
        activateSelf();
        context.host().mainQueue().after(focusAgainSeconds, [weak] {
            auto manager = weak.lock();
            if (!manager) return;
            Scratchpad& pad = manager->scratchpad();
            if (!pad.visible() || !pad.members().empty()) return;
            manager->scratchpadShelf().activateSelf();
            manager->setScratchpadBackdropShown(true);
        });
        return;
    }
    const WindowNumber id = target->windowID;
    const auto member = pad.members().find(id);
    if (member == pad.members().end() || target->parked || pad.hiddenContainers.count(id) ||
        context.spaceMover().isIdentityIssued(member->second.space))
        return;
    manager_.setFlowAnchorID(id);
    (void)manager_.raiseAndFocus(*target);
    std::vector<std::shared_ptr<ManagedWindow>> others;
    std::set<WindowNumber> all;
    for (const auto& each : visibleMembers(true)) {
        if (each->parked) continue;
        all.insert(each->windowID);
        if (each != target) others.push_back(each);
    }
    std::optional<PanelId> backdrop;
    if (pad.backdrop) backdrop = pad.backdrop->panel;
    raiseScratchpadMembers(others, backdrop, all);
    applyScratchpadLevels(id);
    context.host().mainQueue().after(focusAgainSeconds, [weak, id, others, backdrop, all] {
        auto manager = weak.lock();
        if (!manager || !manager->scratchpad().visible() || manager->flowAnchorID() != std::optional(id)) return;
        manager->raiseScratchpadMembers(others, backdrop, all);
    });
}

void ScratchpadShelf::raiseScratchpadMembers(const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                                             std::optional<PanelId> backdrop, const std::set<WindowNumber>& members) {
    ProcessContext& context = manager_.context();
    for (const auto& window : windows) (void)context.axClient().raise(window->element);
    if (!backdrop) return;
    Panels& panels = context.host().panels();
    const WindowNumber panel = panels.windowNumber(*backdrop);
    for (int attempt = 0; attempt < backdropOrderTries; ++attempt) {
        const auto list = FloatPollTick::WindowList::read(context);
        if (!list) return;
        const auto& order = list->frontToBack;
        const auto panelAt = std::find(order.begin(), order.end(), panel);
        if (panelAt == order.end()) return;
        const auto rearmost = std::find_if(order.rbegin(), order.rend(),
                                           [&](WindowNumber number) { return members.count(number) != 0; });
        if (rearmost == order.rend()) return;
        const auto memberAt = std::prev(rearmost.base());
        if (panelAt > memberAt) return;
        panels.order(*backdrop, PanelOrder::below, *rearmost);
    }
}

void ScratchpadShelf::yieldScratchpadToExternalFocus(Pid pid) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    if (!pad.visible() || pid == context.host().processInfo().ownPid()) return;
    if (context.host().processInfo().uptime() - manager_.desktops.lastSpaceChangeUptime < yieldAfterDesktopChange)
        return;
    context.logger().log(LogLevel::info, "scratchpad: yielding to external focus pid=" + std::to_string(pid));
    hideScratchpad(false, true);
}

void ScratchpadShelf::reactivateAfterUndoneSwitch(WindowNumber window) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    const auto found = std::find_if(pad.canvas->windows.begin(), pad.canvas->windows.end(),
                                    [&](const auto& each) { return each->windowID == window; });
    if (found == pad.canvas->windows.end()) return;
    const auto record = *found;
    const auto front = context.host().workspace().frontmostApplication();
    if (!front || front->pid != record->pid) {
        syncScratchpadFocus(record);
        return;
    }
    context.logger().log(LogLevel::info,
                         "scratchpad: re-activating wid=" + std::to_string(window) + " after the undone switch");
    activateSelf();
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    context.host().mainQueue().after(reactivateSeconds, [weak, window] {
        auto manager = weak.lock();
        if (!manager || !manager->scratchpad().visible()) return;
        Workspace& workspace = manager->context().host().workspace();
        const auto active = workspace.frontmostApplication();
        if (!active || active->pid != workspace.currentApplication().pid) return;
        const auto& windows = manager->scratchpad().canvas->windows;
        const auto again = std::find_if(windows.begin(), windows.end(),
                                        [&](const auto& each) { return each->windowID == window; });
        manager->syncScratchpadFocus(again == windows.end() ? nullptr : *again);
    });
}

void ScratchpadShelf::scratchpadFloatPollTick(const FloatPollTick::WindowList* list,
                                              const FloatPollTick::FocusRead& focus) {
    Scratchpad& pad = this->pad();
    if (!pad.visible() || !list) return;
    std::set<WindowNumber> floats;
    for (const auto& window : pad.canvas->floatingWindows()) floats.insert(window->windowID);
    std::map<WindowNumber, Rect> frames;
    for (const auto& [number, bounds] : list->boundsByWid)
        if (floats.count(number)) frames.emplace(number, bounds);
    std::optional<WindowNumber> focused = pad.lastFocused;
    if (focus.outcome == FloatPollTick::FocusRead::Outcome::window) focused = focus.window;
    else if (focus.outcome == FloatPollTick::FocusRead::Outcome::none) focused.reset();
    const auto blocked = manager_.transientBlockedWindows(floats, frames, list->overlays, focused);
    if (blocked == pad.transientBlocked && focused == pad.lastFocused) return;
    pad.transientBlocked = blocked;
    applyScratchpadLevels(focused);
}

void ScratchpadShelf::toggleScratchpadFromBackdrop() {
    if (!manager_.settings().labsScratchpadEnabled()) return;
    manager_.syncScratchpad();
    if (pad().visible()) {
        hideScratchpad(true, true);
        return;
    }
    if (const auto display = DisplayInfo::underPointer(manager_.context().displayModel()))
        (void)showScratchpad(*display, nullptr);
}

}  // namespace kestrune
