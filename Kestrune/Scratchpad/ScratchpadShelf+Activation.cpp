#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <algorithm>
#include <limits>
#include <string>

// The hidden shelf follows application activations: an application with a
// window on the shelf that becomes active has its remembered member handed
// to the focus settle, and the Desktop switch the system answers the same
// activation with is undone. Each display's current and previous Desktop is
// kept here for both.

namespace kestrune {

namespace {

bool ownsShelfWindow(const Canvas& canvas, Pid pid) {
    return std::any_of(canvas.windows.begin(), canvas.windows.end(),
                       [&](const auto& window) { return window->pid == pid; });
}

std::shared_ptr<ManagedWindow> shelfWindowOf(const Canvas& canvas, std::optional<WindowNumber> window, Pid pid) {
    if (!window) return nullptr;
    const auto found = std::find_if(canvas.windows.begin(), canvas.windows.end(), [&](const auto& each) {
        return each->windowID == *window && each->pid == pid;
    });
    return found == canvas.windows.end() ? nullptr : *found;
}

}  // namespace

void ScratchpadShelf::scratchpadFollowActivation(Pid pid, std::optional<Pid> previous) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    if (!followingActivations() || !manager_.isSessionActive() || pad.heldForOverview || overviewShowing()) {
        pad.selectedOnDeactivate.clear();
        pad.activationSelection.reset();
        return;
    }
    const Canvas& canvas = *pad.canvas;
    if (previous && *previous != pid && ownsShelfWindow(canvas, *previous)) {
        if (const auto focused = focusedWindowOf(*previous)) pad.selectedOnDeactivate[*previous] = *focused;
        else pad.selectedOnDeactivate.erase(*previous);
    }
    if (pad.visible() || !ownsShelfWindow(canvas, pid)) return;
    std::optional<WindowNumber> remembered;
    if (const auto entry = pad.selectedOnDeactivate.find(pid); entry != pad.selectedOnDeactivate.end()) {
        remembered = entry->second;
        pad.selectedOnDeactivate.erase(entry);
    }
    const double now = context.host().processInfo().uptime();
    pad.activationSelection = Scratchpad::ActivationSelection{pid, remembered, previous, now};
    if (logger.devLogEnabled())
        logger.log(LogLevel::info, "scratchpad: app activation pid=" + std::to_string(pid) + " remembered=" +
                                       (remembered ? std::to_string(*remembered) : std::string("nil")));
    auto member = shelfWindowOf(canvas, remembered, pid);
    if (!member) member = shelfWindowOf(canvas, focusedWindowOf(pid), pid);
    if (!member) return;
    if (previous == pid || !pad.displayUUID) return;
    const auto display = displayInfoForUUID(context.displayModel(), *pad.displayUUID);
    if (!display) return;
    pad.cancelPendingFocus();
    recordScratchpadReturnTarget(*member, *display, now);
    if (logger.devLogEnabled())
        logger.log(LogLevel::info, "scratchpad: fresh activation wid=" + std::to_string(member->windowID) +
                                       " origin=" + std::to_string(pad.returnTarget ? pad.returnTarget->space : 0));
    (void)manager_.scheduleScratchpadFocusSettle(member->windowID, now);
}

void ScratchpadShelf::recordScratchpadReturnTarget(const ManagedWindow& window, const DisplayInfo& display,
                                                   double at) {
    const DesktopState& desktops = manager_.desktops;
    const auto changed = desktops.spaceChangedAt.find(display.uuid);
    const double c =
        changed != desktops.spaceChangedAt.end() ? changed->second : -std::numeric_limits<double>::infinity();
    const auto activated = desktops.activatedAt.find(window.pid);
    const double a = activated != desktops.activatedAt.end() ? activated->second : at;
    std::optional<SpaceId> origin;
    if (at - c < switchWithActivation && a - c < activationAfterSwitch && c - a < activationBeforeSwitch) {
        const auto before = desktops.spaceBeforeLastChange.find(display.uuid);
        if (before == desktops.spaceBeforeLastChange.end()) return;
        origin = before->second;
    } else {
        origin = manager_.context().skyLight().managedDisplayCurrentSpace(display.uuid);
        if (!origin) return;
    }
    pad().returnTarget = Scratchpad::ReturnTarget{display.uuid, *origin, window.pid, window.windowID, at};
}

void ScratchpadShelf::noteScratchpadDesktops() {
    ProcessContext& context = manager_.context();
    DesktopState& desktops = manager_.desktops;
    const double now = context.host().processInfo().uptime();
    for (const DisplayInfo& display : DisplayInfo::all(context.displayModel())) {
        const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
        if (!current) continue;
        const auto known = desktops.knownCurrentSpace.find(display.uuid);
        if (known != desktops.knownCurrentSpace.end() && known->second != *current) {
            desktops.spaceBeforeLastChange[display.uuid] = known->second;
            desktops.spaceChangedAt[display.uuid] = now;
        }
        desktops.knownCurrentSpace[display.uuid] = *current;
    }
    const auto& target = pad().returnTarget;
    if (!target) return;
    if (const auto display = displayInfoForUUID(context.displayModel(), target->displayUUID))
        undoScratchpadSwitchOnActivate(*display);
}

void ScratchpadShelf::undoScratchpadSwitchOnActivate(const DisplayInfo& display) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    if (pad.pendingFocus || !pad.returnTarget || pad.returnTarget->displayUUID != display.uuid) return;
    const Scratchpad::ReturnTarget target = *pad.returnTarget;
    const double now = context.host().processInfo().uptime();
    const double sinceKey =
        context.host().graphics().secondsSinceLastEvent(EventSourceState::combinedSessionState, eventType::keyDown);
    const bool open =
        now < target.reportedAt + returnTargetLife && pad.lastDesktopSwipeAt < target.reportedAt &&
        now - sinceKey <= target.reportedAt;
    if (!open) {
        pad.returnTarget.reset();
        return;
    }
    SkyLight& skyLight = context.skyLight();
    const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
    if (!current || *current == target.space) return;
    pad.returnTarget.reset();
    const auto listed = skyLight.windowsOnSpace(*current, false);
    if (!listed) return;
    const std::set<WindowNumber> ids(listed->begin(), listed->end());
    if (!appHasWindowOnDesktop(target.pid, ids, display.uuid, *current)) return;
    const auto spaces = SpacesService::spaceIDs(context, display);
    if (std::find(spaces.begin(), spaces.end(), target.space) == spaces.end()) return;
    context.logger().log(LogLevel::info, "scratchpad: undo switch-on-activate " + std::to_string(*current) + " → " +
                                             std::to_string(target.space));
    if (pad.visible()) pad.redrawOnArrival = Scratchpad::Redraw{target.space, now + redrawSeconds, target.wid};
    (void)context.spaceMover().switchSpace(display.uuid, *current, target.space, true);
}

bool ScratchpadShelf::appHasWindowOnDesktop(Pid pid, const std::set<WindowNumber>& listed,
                                            const std::string& displayUUID, SpaceId space) {
    const Scratchpad& pad = this->pad();
    const SpaceKey key{displayUUID, space};
    if (const auto canvas = manager_.model.canvases.find(key); canvas != manager_.model.canvases.end()) {
        for (const auto& window : canvas->second->tiledWindows()) {
            if (window->pid != pid || pad.isMember(window->windowID)) continue;
            const auto host = manager_.model.tileHosts.find(window->windowID);
            if (host != manager_.model.tileHosts.end() && host->second.admitted && host->second.key == key)
                return true;
        }
    }
    const auto list = manager_.context().host().graphics().windowList(windowListOption::onScreenOnly, 0);
    const auto* entries = list ? list->asArray() : nullptr;
    if (!entries) return false;
    using namespace windowListFields;
    for (const PlistValue& value : *entries) {
        const auto* entry = value.asDictionary();
        if (!entry) continue;
        const auto owner = windowListFields::pid(field(*entry, "kCGWindowOwnerPID"));
        const auto number = windowNumber(field(*entry, "kCGWindowNumber"));
        const auto layer = wholeNumber(field(*entry, "kCGWindowLayer"));
        if (owner == pid && layer == 0 && number && listed.count(*number) && !pad.isMember(*number)) return true;
    }
    return false;
}

bool ScratchpadShelf::scratchpadOwnsFocus(Pid pid) {
    if (!ownsShelfWindow(*pad().canvas, pid)) return false;
    const auto focused = readFrontFocus().number;
    return focused && pad().isMember(*focused);
}

}  // namespace kestrune
