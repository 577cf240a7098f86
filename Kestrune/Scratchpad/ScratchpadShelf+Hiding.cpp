#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

#include <algorithm>
#include <string>

// Taking the shown shelf down and keeping it down: members and backdrop
// detached from the current Desktop, containers levelled, hidden (or, from
// macOS 27, kept shown behind an empty clip), occlusion notifications muted
// while a member is out of view. A failed step is retried by the next call,
// which reads the real Spaces first; there is no timed retry.

namespace kestrune {

namespace {

constexpr std::int32_t detachUserDesktopType = 0;
constexpr std::int32_t fullScreenType = 4;

bool onlyIn(const std::optional<std::vector<SpaceId>>& spaces, SpaceId space) {
    return spaces && spaces->size() == 1 && spaces->front() == space;
}

bool spaceListHolds(const std::vector<SpaceId>& spaces, SpaceId space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

bool scratchpadOcclusionSwitch(ProcessContext& context, WindowNumber window, bool enable) {
    SkyLight& skyLight = context.skyLight();
    if (!skyLight.functions().has(SkyLightFunction::slsPackagesEnableWindowOcclusionNotifications)) return false;
    std::uint8_t out = 0;
    return context.host().windowServer().packagesEnableWindowOcclusionNotifications(skyLight.connection(), window,
                                                                                    enable ? 1 : 0, out) == 0;
}

}  // namespace

ScratchpadShelf::ScratchpadShelf(WindowManager& manager) : manager_(manager) {}

Scratchpad& ScratchpadShelf::pad() const { return manager_.scratchpad(); }

bool ScratchpadShelf::clipHidingOS() const {
    return manager_.context().host().processInfo().osVersion().major >= clipHidingMajor;
}

bool ScratchpadShelf::computerUseCompatibility() const {
    return manager_.settings().boolSetting("system.computer-use-compatibility", true);
}

void ScratchpadShelf::detachScratchpadFromDesktop() {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    Logger& logger = context.logger();
    if (pad.backdrop && pad.backdrop->space) {
        const SpaceId own = *pad.backdrop->space;
        const WindowNumber panel = context.host().panels().windowNumber(pad.backdrop->panel);
        if (panel != 0 && !onlyIn(mover.bridgedSpacesForWindow(panel), own)) {
            const bool moved = mover.addWindowsToSpace(panel, own);
            if (!moved || !onlyIn(mover.bridgedSpacesForWindow(panel), own))
                logger.log(LogLevel::warn, "scratchpad: backdrop Desktop detach unconfirmed; retried on the next hide");
        }
    }
    for (const auto& [window, member] : pad.members()) {
        pad.attached.erase(window);
        const WindowNumber one[] = {window};
        const auto spaces = mover.performSpacesForWindows(bridgedClass::copySpacesForWindows, one);
        if (onlyIn(spaces, member.space)) continue;
        bool done = false;
        // The add-and-remove move, behind both gates.
        if (spaces && mover.addWindowsToSpace(window, member.space))
            done = onlyIn(mover.performSpacesForWindows(bridgedClass::copySpacesForWindows, one), member.space);
        if (!done)
            logger.log(LogLevel::warn, "scratchpad: detach of wid=" + std::to_string(window) +
                                           " unconfirmed; retried on the next hide");
    }
    std::erase_if(pad.attached, [&](const auto& entry) { return !pad.isMember(entry.first); });
}

void ScratchpadShelf::applyScratchpadLevels(std::optional<WindowNumber> focused) {
    Scratchpad& pad = this->pad();
    SpaceMover& mover = manager_.context().spaceMover();
    pad.lastFocused = focused;
    std::set<WindowNumber> floating;
    for (const auto& window : pad.canvas->floatingWindows()) floating.insert(window->windowID);
    for (const auto& window : pad.canvas->windows) {
        const auto member = pad.members().find(window->windowID);
        if (member == pad.members().end()) continue;
        const WindowNumber id = window->windowID;
        const SpaceId container = member->second.space;
        if (mover.isIdentityIssued(container)) continue;
        const std::int32_t level = pad.visible() && floating.count(id) && focused != std::optional(id) &&
                                           !pad.transientBlocked.count(id)
                                       ? SpaceMover::floatHostLevel
                                       : SpaceMover::tileHostLevel;
        const auto known = pad.levels.find(id);
        if (known != pad.levels.end() ? known->second == level : level == SpaceMover::tileHostLevel) continue;
        if (mover.setAbsoluteLevel(container, level)) pad.levels[id] = level;
        else
            manager_.context().logger().log(LogLevel::warn, "scratchpad: level " + std::to_string(level) +
                                                                " unconfirmed for wid=" + std::to_string(id));
    }
}

void ScratchpadShelf::hideScratchpadMembers() {
    Scratchpad& pad = this->pad();
    const auto display =
        pad.displayUUID ? displayInfoForUUID(manager_.context().displayModel(), *pad.displayUUID) : std::nullopt;
    if (display) {
        const auto windows = pad.canvas->windows;
        for (const auto& window : windows) {
            const auto member = pad.members().find(window->windowID);
            if (member != pad.members().end()) hideScratchpadMember(*window, member->second.space, *display);
        }
        return;
    }
    pad.captureAttempts.clear();
    SpaceMover& mover = manager_.context().spaceMover();
    for (const auto& [window, member] : pad.members()) {
        if (pad.hiddenContainers.count(window)) continue;
        const SpaceId one[] = {member.space};
        if (mover.hideSpaces(one)) pad.hiddenContainers.insert(window);
    }
}

void ScratchpadShelf::hideScratchpadMember(ManagedWindow& window, SpaceId container, const DisplayInfo& display) {
    Scratchpad& pad = this->pad();
    if (!pad.visible() && pad.slideTimer) return;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    const WindowNumber id = window.windowID;
    const bool overview = manager_.tileHosting.tileOverviewHeld || context.missionControlPresence().isOpen;
    const bool clip = clipHidingOS() && manager_.isSessionActive() && !overview && !pad.heldForOverview &&
                      !window.minimized && !window.hiddenByApp && !window.nativeFullscreenSuspended;
    if (!clip) {
        pad.captureAttempts.erase(id);
        if (!hideScratchpadContainer(id, container)) return;
        const bool restore = !(overview || pad.heldForOverview) || window.minimized ? true : window.hiddenByApp;
        (void)unpinScratchpadContainer(id, container, restore);
        return;
    }
    if (pad.captureAttempts.count(id)) return;
    pad.captureAttempts.insert(id);
    if (mover.isIdentityIssued(container)) {
        if (pad.hiddenContainers.count(id)) {
            const SpaceId one[] = {container};
            if (mover.showSpaces(one)) pad.hiddenContainers.erase(id);
        }
        return;
    }
    muteScratchpadOcclusion(id);
    const auto frame = context.axClient().readFrame(window.element);
    if (frame && display.frameFull.contains(*frame)) {
        const auto base = pad.baseDX.find(id);
        const double dx = base == pad.baseDX.end() ? 0 : base->second;
        const double dy = pad.slideDY;
        if (mover.setTransform(container, AffineTransform::translation(-dx, -dy)) &&
            mover.setAbsoluteLevel(container, SpaceMover::tileHostLevel)) {
            pad.levels[id] = SpaceMover::tileHostLevel;
            if (mover.translateAndClip(container, dx, dy, display.frameFull)) {
                pad.levels.erase(id);
                pad.written.erase(id);
                const SpaceId one[] = {container};
                if (mover.showSpaces(one)) pad.hiddenContainers.erase(id);
                return;
            }
        }
    }
    (void)hideScratchpadContainer(id, container);
}

bool ScratchpadShelf::hideScratchpadContainer(WindowNumber window, SpaceId container) {
    Scratchpad& pad = this->pad();
    if (pad.hiddenContainers.count(window)) return true;
    const SpaceId one[] = {container};
    if (!manager_.context().spaceMover().hideSpaces(one)) return false;
    pad.hiddenContainers.insert(window);
    return true;
}

bool ScratchpadShelf::unpinScratchpadContainer(WindowNumber window, SpaceId container, bool restoreOcclusion) {
    Scratchpad& pad = this->pad();
    SpaceMover& mover = manager_.context().spaceMover();
    const bool issued = mover.isIdentityIssued(container);
    if (issued && !hideScratchpadContainer(window, container)) return false;
    if (restoreOcclusion) (void)restoreScratchpadOcclusion(window);
    const bool unpinned =
        mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(container, registry, false); });
    if (issued && unpinned) {
        pad.levels.erase(window);
        pad.written.erase(window);
    }
    return unpinned;
}

void ScratchpadShelf::muteScratchpadOcclusion(WindowNumber window) {
    Scratchpad& pad = this->pad();
    if (!clipHidingOS() || !computerUseCompatibility() || pad.occlusionMuted.count(window)) return;
    if (scratchpadOcclusionSwitch(manager_.context(), window, false)) pad.occlusionMuted.insert(window);
}

bool ScratchpadShelf::restoreScratchpadOcclusion(WindowNumber window) {
    Scratchpad& pad = this->pad();
    if (!pad.occlusionMuted.count(window)) return true;
    ProcessContext& context = manager_.context();
    if (scratchpadOcclusionSwitch(context, window, true) || context.skyLight().isWindowGone(window)) {
        pad.occlusionMuted.erase(window);
        return true;
    }
    context.logger().log(LogLevel::warn, "scratchpad: occlusion notifications NOT restored wid=" + std::to_string(window));
    return false;
}

void ScratchpadShelf::muteScratchpadMembersOcclusion() {
    for (const auto& window : pad().canvas->windows)
        if (!window->minimized && !window->hiddenByApp && !window->parked) muteScratchpadOcclusion(window->windowID);
}

void ScratchpadShelf::clearScratchpadState() {
    Scratchpad& pad = this->pad();
    pad.cancelPendingFocus();
    pad.returnTarget.reset();
    pad.selectedOnDeactivate.clear();
    pad.activationSelection.reset();
    pad.redrawOnArrival.reset();
    pad.attached.clear();
    pad.levels.clear();
    pad.written.clear();
    pad.baseDX.clear();
    pad.transientBlocked.clear();
    pad.captureAttempts.clear();
    pad.hiddenContainers.clear();
    pad.occlusionMuted.clear();
    pad.setMembers({});
    pad.canvas->windows.clear();
    pad.setVisible(false);
}

bool ScratchpadShelf::moveWindowToDesktopConfirmed(WindowNumber window, SpaceId owner, SpaceId target) {
    ProcessContext& context = manager_.context();
    SkyLight& skyLight = context.skyLight();
    SpaceMover& mover = context.spaceMover();
    if (skyLight.rawSpaceType(target) != detachUserDesktopType) return false;
    const auto spaces = mover.bridgedSpacesForWindow(window);
    if (!spaces) return false;
    std::vector<NativeFullscreenOwnership::SpaceMembership> memberships;
    bool fullScreen = false;
    for (SpaceId space : *spaces) {
        const auto type = skyLight.rawSpaceType(space);
        memberships.push_back({space, type == 0 || type == 2 || type == 4});
        if (type == fullScreenType) fullScreen = true;
    }
    if (!NativeFullscreenOwnership::membershipKnown(
            std::span<const NativeFullscreenOwnership::SpaceMembership>(memberships), owner))
        return false;
    if (fullScreen) return false;
    if (!spaceListHolds(*spaces, target)) {
        if (!mover.moveWindowsToSpace(window, target)) return false;
        const auto again = mover.bridgedSpacesForWindow(window);
        if (!again || !spaceListHolds(*again, target)) return false;
    }
    return manager_.confirmSpaceMembership(window, owner, target, false, {});
}

}  // namespace kestrune
