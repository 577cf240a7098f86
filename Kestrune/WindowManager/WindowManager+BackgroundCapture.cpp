#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/DesktopTransitionDriver.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "KestruneRules/Overlays/OcclusionMute.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

// Computer-use compatibility: a tiled window scrolled out of view stays alive
// in its host, and only the host's clip hides it. Left alone, the window
// server reports it occluded and its application throttles it; while the
// setting is on, its occlusion notifications are muted until it comes back
// into view. Hosts whose window is wholly outside the clip are kept pinned
// to an empty clip.

namespace kestrune {

namespace {

constexpr const char* computerUseKey = "system.computer-use-compatibility";

/// The window server's switch of one window's occlusion notifications; false
/// when the function is missing or refuses.
bool setOcclusionNotifications(ProcessContext& context, WindowNumber window, bool enable) {
    SkyLight& skyLight = context.skyLight();
    if (!skyLight.functions().has(SkyLightFunction::slsPackagesEnableWindowOcclusionNotifications)) return false;
    std::uint8_t out = 0;
    return context.host().windowServer().packagesEnableWindowOcclusionNotifications(skyLight.connection(), window,
                                                                                    enable ? 1 : 0, out) == 0;
}

// Made in one block: a scroll tick writes one whenever a host comes into view.
std::string occlusionLine(std::string_view what, WindowNumber window, std::optional<std::string_view> reason) {
    constexpr std::string_view head = "tileHost: occlusion notifications ";
    char number[16];
    char* end = std::to_chars(number, number + sizeof number, window).ptr;
    std::string line;
    line.reserve(head.size() + what.size() + 5 + sizeof number + (reason ? reason->size() + 3 : 0));
    line += head;
    line += what;
    line += " wid=";
    line.append(number, static_cast<std::size_t>(end - number));
    if (reason) {
        line += " (";
        line += *reason;
        line += ')';
    }
    return line;
}

}  // namespace

bool WindowManager::computerUseCompatibilityEnabled() const { return settings().boolSetting(computerUseKey, true); }

void WindowManager::applyComputerUseCompatibility() {
    // Switching it on again mutes nothing until a window next leaves the view.
    if (computerUseCompatibilityEnabled()) return;
    const std::set<WindowNumber> scratchpadMuted = scratchpad().occlusionMuted;
    for (WindowNumber window : scratchpadMuted) (void)restoreScratchpadOcclusion(window);
    std::vector<WindowNumber> muted;
    for (const auto& [window, host] : model.tileHosts.all())
        if (host.occlusionMuted) muted.push_back(window);
    for (WindowNumber window : muted)
        if (auto host = model.tileHosts.host(window)) restoreOcclusionNotifications(*host, "compatibility off");
}

bool WindowManager::restoreOcclusionNotifications(TileHost& host, std::string_view reason) {
    if (!host.occlusionMuted) return true;
    Logger& logger = context_.logger();
    if (setOcclusionNotifications(context_, host.windowID, true)) {
        host.occlusionMuted = false;
        model.tileHosts.store(host);
        logger.log(LogLevel::info, occlusionLine("restored", host.windowID, reason));
        return true;
    }
    if (context_.skyLight().isWindowGone(host.windowID))
        logger.log(LogLevel::info, occlusionLine("moot, window gone", host.windowID, reason));
    else logger.log(LogLevel::warn, occlusionLine("NOT restored", host.windowID, reason));
    return false;
}

void WindowManager::muteOcclusionNotifications(TileHost& host, std::string_view reason, const Rect& frame) {
    if (host.occlusionMuted || !computerUseCompatibilityEnabled()) return;
    if (const auto canvas = model.canvases.find(host.key);
        canvas != model.canvases.end() && canvas->second->stackOf.count(host.windowID))
        return;
    if (frame.intersects(host.clip)) return;
    if (!setOcclusionNotifications(context_, host.windowID, false)) return;
    host.occlusionMuted = true;
    model.tileHosts.store(host);
    context_.logger().log(LogLevel::info, occlusionLine("muted", host.windowID, reason));
}

bool WindowManager::updateOcclusionMute(TileHost& host, const Rect& presented) {
    if (const auto canvas = model.canvases.find(host.key);
        canvas != model.canvases.end() && canvas->second->stackOf.count(host.windowID)) {
        restoreOcclusionNotifications(host, "stacked");
        model.tileHosts.store(host);
        return true;
    }
    // The setting is read only when it could matter: a host neither muted nor leaving the clip asks nothing.
    const bool leaving = !host.occlusionMuted && host.presented.intersects(host.clip) && !presented.intersects(host.clip);
    const bool eligible = leaving && !host.hidden && !host.stackHidden && computerUseCompatibilityEnabled();
    switch (OcclusionMute::transition(host.presented, presented, host.clip, host.occlusionMuted, eligible)) {
        case OcclusionMute::Transition::unmute: {
            // A restore that took writes the host back; one that failed or had
            // nothing to restore leaves the registry as it was.
            const bool muted = host.occlusionMuted;
            return restoreOcclusionNotifications(host, "showing") && muted;
        }
        case OcclusionMute::Transition::mute:
            host.occlusionMuted = setOcclusionNotifications(context_, host.windowID, false);
            if (host.occlusionMuted)
                context_.logger().log(LogLevel::info, occlusionLine("muted", host.windowID, std::nullopt));
            break;
        case OcclusionMute::Transition::none:
            break;
    }
    model.tileHosts.store(host);
    return true;
}

WindowManager::EmptyClipPassAnswers WindowManager::emptyClipPassAnswers(const DisplayInfo& display) {
    PassStripFacts& pass = tileHosting.passStrip;
    if (const auto* answers = pass.displayAnswers(display.uuid, tileHosting.tileHostFailed))
        return {answers->pinnable, answers->undragged};
    const bool pinnable =
        isSessionActive() &&
        context_.benchSwitches().value(BenchSwitch::hostall).value_or(tileHostingAvailable()) &&
        !desktopTransition().isRunning(display.uuid) && !tileHosting.tileOverviewHeld && !zoomOverviewActive() &&
        !desktops.isSendingWindow && !tileSpaceSwitches().count(display.uuid);
    const bool undragged = !chordDrag() && !drag.nativeEdgeDrag && !drag.userTitleDrag && !groupFollow() &&
                           !tileHosting.dragSettleMotion && !drag.dragSettleTarget && !drag.dragSettleClaim &&
                           drag.dragSettleWork.empty() && !tileHosting.tabDrag;
    pass.keepDisplayAnswers({display.uuid, tileHosting.tileHostFailed, pinnable, undragged});
    return {pinnable, undragged};
}

bool WindowManager::emptyClipPinEligible(const TileHost& host, const DisplayInfo& display, const Rect& frame,
                                         const Canvas* known) {
    ProcessContext& context = context_;
    // 1. An active session with hosting everything on, 2. no overview, zoom or
    // send in progress and 4. no transition or switch hold on the display:
    // asked once a hosted pass, not once a host, with whether any drag is under way.
    const EmptyClipPassAnswers pass = emptyClipPassAnswers(display);
    if (!pass.pinnable) return false;
    const bool undragged = pass.undragged;
    // 3. No size check or resize re-check owed.
    const WindowNumber wid = host.windowID;
    if (tileHosting.tileSizeChecks.count(wid) || tileHosting.resizeRechecks.count(wid)) return false;
    // 5. The host's own state.
    if (!host.admitted || host.exclusive || host.hidden || host.stackHidden || host.shape || host.desktopCopy ||
        host.desktopCopyPending || host.nativeHandoff || host.retainedForSpaceSwitch)
        return false;
    if (host.resizing && context.host().graphics().pressedMouseButtons() != 0) return false;
    // 6. A full-display clip holding the window, on this display.
    if (host.key.displayUUID != display.uuid || !(host.clip == display.frameFull) || !host.clip.contains(host.native))
        return false;
    // 7. Not the focus, the flow anchor or stacked.
    if (!known) {
        const auto found = model.canvases.find(host.key);
        if (found == model.canvases.end()) return false;
        known = found->second.get();
    }
    const Canvas& canvas = *known;
    const PassStripFacts::Facts facts = tileHosting.passStrip.read(canvas, wid);
    const ManagedWindow* tiled = facts.tiled;
    const bool focused = facts.focused;
    if (focused) return false;
    if (flowAnchorID() == wid) return false;
    if (focus.lastObservedSystemFocus && focus.lastObservedSystemFocus->windowID == wid) return false;
    if (canvas.stackOf.count(wid)) return false;
    // 8. A tiled window without a stack presentation.
    if (!tiled || tiled->stackPresentation) return false;
    // 9. No drag takes part.
    if (!undragged &&
        ((chordDrag() && chordDrag()->wid == wid) || (drag.nativeEdgeDrag && drag.nativeEdgeDrag->wid == wid) ||
         (drag.userTitleDrag && drag.userTitleDrag->wid == wid) ||
         (groupFollow() && groupFollow()->siblings.count(wid)) ||
         (tileHosting.dragSettleMotion && tileHosting.dragSettleMotion->wid == wid) ||
         drag.dragSettleTarget == wid || drag.dragSettleClaim == wid || drag.dragSettleWork.count(host.key) ||
         (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(host.key))))
        return false;
    // 10. Not gliding.
    if (context.hostGlide().isInMotion(host.space)) return false;
    return !frame.intersects(host.clip);
}

void WindowManager::pinEmptyClipTransform(const TileHost& host, const Canvas& canvas, const DisplayInfo& display,
                                          SpaceId currentSpace, bool spaceUnknown) {
    if (spaceUnknown || currentSpace == 0 || currentSpace != host.key.spaceID || !(canvas.key == host.key)) return;
    // A host in view is pinned by nobody (the eligibility's last check): most
    // hosts a size check settles are.
    if (host.presented.intersects(host.clip)) return;
    // Already hidden behind its empty clip at this translation: pinning again
    // would write nothing, whether or not the host is still eligible.
    SpaceMover& mover = context_.spaceMover();
    const AffineTransform logical = AffineTransform::translation(-(host.presented.origin.x - host.native.origin.x),
                                                                 -(host.presented.origin.y - host.native.origin.y));
    const bool pinnedAlready = mover.withRegistry([&](TileTransforms& registry) {
        const auto pin = registry.pinned.find(host.space);
        return pin != registry.pinned.end() && pin->second.identityIssued && pin->second.logical == logical &&
               pin->second.clip == host.clip;
    });
    if (pinnedAlready) return;
    if (!emptyClipPinEligible(host, display, host.presented)) return;
    if (const auto driver = desktopTransition().drivers.find(display.uuid);
        driver != desktopTransition().drivers.end() && driver->second && driver->second->isActive())
        return;
    // Accessibility no longer lists a pinned host's window; the removal
    // evidence reads its Spaces instead, and finds it in its container.
    if (context_.spaceMover().translateAndClip(host.space, host.presented.origin.x - host.native.origin.x,
                                               host.presented.origin.y - host.native.origin.y, host.clip))
        return;
    if (context_.logger().devLogEnabled())
        context_.logger().log(LogLevel::info, "tileHost: empty clip pin refused wid=" + std::to_string(host.windowID) +
                                                  " space=" + std::to_string(host.space));
}

void WindowManager::pinEmptyClipAfterFocus(const std::optional<FocusWindowIdentity>& focused) {
    if (!focused || focus.lastObservedSystemFocus == focused) return;
    const auto host = model.tileHosts.host(focused->windowID);
    if (!host || host->pid != focused->pid) return;
    const auto canvas = model.canvases.find(host->key);
    if (canvas == model.canvases.end()) return;
    const auto display = displayInfoForUUID(context_.displayModel(), host->key.displayUUID);
    if (!display) return;
    const auto arrival = desktops.lastArrivalSpace.find(display->uuid);
    const bool known = arrival != desktops.lastArrivalSpace.end();
    pinEmptyClipTransform(*host, *canvas->second, *display, known ? arrival->second : 0, !known);
}

void WindowManager::pinEmptyClip(SpaceId hostSpace) {
    const auto entry = std::find_if(model.tileHosts.all().begin(), model.tileHosts.all().end(),
                                    [&](const auto& pair) { return pair.second.space == hostSpace; });
    if (entry == model.tileHosts.all().end()) return;
    const TileHost host = entry->second;
    const auto canvas = model.canvases.find(host.key);
    if (canvas == model.canvases.end()) return;
    const auto display = displayInfoForUUID(context_.displayModel(), host.key.displayUUID);
    if (!display) return;
    const auto arrival = desktops.lastArrivalSpace.find(display->uuid);
    const bool known = arrival != desktops.lastArrivalSpace.end();
    pinEmptyClipTransform(host, *canvas->second, *display, known ? arrival->second : 0, !known);
}


// A glide landed on the host: the focused window's copy and the empty clip
// that lets it be captured in the background follow it.
void WindowManager::hostGlideLanded(SpaceId hostSpace) {
    grantFocusedDesktopCopy();
    pinEmptyClip(hostSpace);
}

}  // namespace kestrune
