/*
 * Grants, repairs and takes back a tile-hosted window's second membership. A grant starts from a
 * canvas's focused window, passes the eligibility and identity checks, moves the native window if
 * its origin does not match, then adds the home Desktop. A revoke reads the memberships, follows a
 * plan chosen from them and clears the flags once the result is confirmed. The desktopCopy and
 * desktopCopyPending flags on the host carry the state from one pass to the next, so a change to a
 * host value has to be stored in model.tileHosts to count.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "KestruneRules/Admission/FocusedDesktopCopy.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <thread>

// The focused tile-hosted window's copy on its home Desktop: the window is a
// member of its container and of its home Desktop at once. Every membership
// change is read back; what cannot be confirmed is logged and left to the
// next pass that asks.

namespace kestrune {

namespace {

// Raw space types that revokeHostDesktopCopy tells apart; other values are classed as unknown.
constexpr std::int32_t copyUserDesktopType = 0;
constexpr std::int32_t copyFullScreenType = 4;
// Allowed difference on each axis. With a target x of 100, a landing at 102.4 passes and one at
// 103 does not.
constexpr double copyOriginTolerance = 2.5;
constexpr double copyMoveObservationSeconds = 0.12;
constexpr double copyEchoSeconds = 0.35;

// The format must consume two doubles, in the order given. Text beyond 95 characters is cut off by
// the buffer.
std::string copyFormat(const char* format, double a, double b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// A set iterates in ascending order, so spaces 17 and 3 print as [3, 17].
std::string copySpaceList(const std::set<SpaceId>& spaces) {
    std::string out = "[";
    for (auto it = spaces.begin(); it != spaces.end(); ++it) out += (it == spaces.begin() ? "" : ", ") + std::to_string(*it);
    return out + "]";
}

}  // namespace

bool WindowManager::desktopTransitionInvalidate(WindowNumber window) {
    // No transition driver carries windows yet, so nothing refuses the change.
    invalidateTransitionMembership(window);
    return true;
}

// An empty result means eligible; otherwise the text is the reason that gets logged. Passing
// native asks about a position the window does not have yet, which rebaseDesktopCopy does before
// it moves anything.
std::optional<std::string> WindowManager::desktopCopyIneligibility(const TileHost& host, std::optional<Rect> native) {
    ProcessContext& context = context_;
    if (tileHosting.tilePendingDestruction.count(host.name)) return "destruction pending";
    // A switch without a value counts as on.
    if (!context.benchSwitches().value(BenchSwitch::focusdesktop).value_or(true)) return "bench switch off";
    if (host.key.spaceID == 0) return "spaceID 0";
    const auto canvas = model.canvases.find(host.key);
    const auto display = displayInfoForUUID(context.displayModel(), host.key.displayUUID);
    if (canvas == model.canvases.end() || !display) return "missing canvas/display";
    // An unreadable current space compares unequal to the host's space, so it is refused as well.
    if (context.skyLight().managedDisplayCurrentSpace(host.key.displayUUID) != std::optional(host.key.spaceID))
        return "display not on host space";

    const WindowNumber wid = host.windowID;
    FocusedDesktopCopy::Candidate candidate;
    candidate.windowID = wid;
    if (const auto focused = canvas->second->focusedWindow()) candidate.focusedID = focused->windowID;
    candidate.native = native.value_or(host.native);
    candidate.presented = host.presented;
    candidate.visible = display->visibleFrame;
    candidate.admitted = host.admitted;
    candidate.hidden = host.hidden;
    candidate.nativeHandoff = host.nativeHandoff;
    candidate.retained = host.retainedForSpaceSwitch;
    // The resizing flag alone does not count as a held resize; a mouse button must be down too.
    candidate.resizeHeld = host.resizing && context.host().graphics().pressedMouseButtons() != 0;
    candidate.stackChild = host.shape.has_value();
    candidate.stackHidden = host.stackHidden;
    candidate.gliding = context.hostGlide().isInMotion(host.space);
    // Most of these states are matched by window, but dragSettleWork and tabDrag are matched by
    // Desktop key. Settling work for another tile on the same Desktop therefore also counts as
    // dragging.
    candidate.dragging = (chordDrag() && chordDrag()->wid == wid) || (drag.userTitleDrag && drag.userTitleDrag->wid == wid) ||
                         (tileHosting.dragSettleMotion && tileHosting.dragSettleMotion->wid == wid) ||
                         drag.dragSettleTarget == wid || drag.dragSettleClaim == wid ||
                         drag.dragSettleWork.count(host.key) || (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(host.key)) ||
                         (drag.nativeEdgeDrag && drag.nativeEdgeDrag->wid == wid);
    candidate.overview = tileHosting.tileOverviewHeld || zoom.has_value();
    // An active session is not enough: a transition or a tile space switch running on the host's
    // display also turns this false.
    candidate.sessionActive = isSessionActive() && !desktopTransition().isRunning(host.key.displayUUID) &&
                              !tileSpaceSwitches().count(host.key.displayUUID);
    return FocusedDesktopCopy::ineligibleReason(candidate);
}

// Logs a reason once per window until it changes. Repeated passes that all find the bench switch
// off write one line. A grant, a revoke or a clear erases the entry, after which the same reason
// is logged again.
void WindowManager::logDesktopCopySkipped(WindowNumber window, const std::string& reason) {
    auto& reasons = tileHosting.desktopCopySkipReasons;
    if (const auto found = reasons.find(window); found != reasons.end() && found->second == reason) return;
    reasons[window] = reason;
    context_.logger().log(LogLevel::info,
                          "tileHost: focus desktop copy skipped wid=" + std::to_string(window) + " reason=" + reason);
}

// Called once a read has shown the window in both its container and its home Desktop. It turns a
// pending copy into a granted one and stores the host.
void WindowManager::recordDesktopCopyGrant(TileHost& host) {
    host.desktopCopy = true;
    host.desktopCopyPending = false;
    model.tileHosts.store(host);
    tileHosting.desktopCopySkipReasons.erase(host.windowID);
    desktopTransitionInvalidate(host.windowID);
    context_.logger().log(LogLevel::info, "tileHost: focus desktop copy granted wid=" + std::to_string(host.windowID));
}

void WindowManager::grantFocusedDesktopCopy() {
    ProcessContext& context = context_;
    std::vector<std::shared_ptr<Canvas>> current;
    for (const DisplayInfo& display : DisplayInfo::all(context.displayModel()))
        if (const auto found = currentCanvas(display)) current.push_back(found->first);
    // The canvases are collected before the first grant, so the grants do not run in the middle of
    // the display walk.
    for (const auto& canvas : current) grantFocusedDesktopCopy(*canvas);
}

// Works on the canvas's focused window and does nothing if that window has no tile host. With
// container 40 and home 3, a window read in {40} gets 3 added, and the grant is recorded once the
// read gives {3, 40}.
void WindowManager::grantFocusedDesktopCopy(Canvas& canvas) {
    ProcessContext& context = context_;
    SpaceMover& mover = context.spaceMover();
    const auto focused = canvas.focusedWindow();
    if (!focused) return;
    const WindowNumber wid = focused->windowID;
    auto found = model.tileHosts.host(wid);
    if (!found) return;
    TileHost host = *found;

    const auto reason = desktopCopyIneligibility(host, std::nullopt);
    // An origin mismatch is the one reason that can be repaired here. It is recognised by the
    // start of its text, so rewording that reason in FocusedDesktopCopy would turn the repair into
    // a plain skip.
    const bool originMismatch = reason && reason->rfind("origin mismatch", 0) == 0;
    if (reason && !originMismatch) return logDesktopCopySkipped(wid, *reason);
    if (host.desktopCopy) return logDesktopCopySkipped(wid, "already granted");
    // The container's empty clip has to be lifted before the window's placement or membership
    // changes. A refusal ends this pass.
    if (!mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); }))
        return logDesktopCopySkipped(wid, "empty clip restore refused");
    // The stored element must still name this window, and the next check asks the same of the
    // owning process. This keeps a stale host from changing the membership of some other window.
    const auto number = axWindowNumber(context.host().accessibility(), host.element);
    if (!number || *number == 0 || *number != wid) return logDesktopCopySkipped(wid, "element identity mismatch");
    if (windowOwnerPID(wid) != std::optional(host.pid)) return logDesktopCopySkipped(wid, "owner identity mismatch");
    const auto spaces = mover.bridgedSpacesForWindow(wid);
    if (!spaces) return logDesktopCopySkipped(wid, "membership read nil");
    const SpaceId home = host.key.spaceID;
    // Sets make the comparisons below independent of the order and of repeats in the list that was
    // read.
    const std::set<SpaceId> read(spaces->begin(), spaces->end());
    const std::set<SpaceId> containerOnly{host.space};
    const std::set<SpaceId> both{host.space, home};
    // A window that is also on some third space, or missing from its container, is left as it is.
    if (read != containerOnly && read != both)
        return logDesktopCopySkipped(wid, "unexpected membership " + copySpaceList(read) +
                                              " container=" + std::to_string(host.space) +
                                              " home=" + std::to_string(home));
    if (originMismatch)
        if (const auto still = canvas.focusedWindow()) {
            if (const auto failure = rebaseDesktopCopy(*still, host, *reason)) return logDesktopCopySkipped(wid, *failure);
            // The host is taken again from the store after the rebase, so that the later store
            // does not write back an older native origin.
            if (const auto rebased = model.tileHosts.host(wid)) host = *rebased;
        }
    if (!desktopTransitionInvalidate(wid)) return logDesktopCopySkipped(wid, "membership change refused");
    // The window is already in both places, as when an earlier request landed but could not be
    // confirmed. No change is requested.
    if (read == both) return recordDesktopCopyGrant(host);

    // Pending is stored before the request goes out. If the add lands but its read fails, the
    // revoke functions still see a copy that may need removing.
    host.desktopCopyPending = true;
    model.tileHosts.store(host);
    const auto addHome = [&](SpaceId space) {
        return mover.performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove, "initWithSpaceID:windows:options:",
                                                space, WindowList{{wid}}, 0);
    };
    addHome(home);
    const auto after = mover.bridgedSpacesForWindow(wid);
    // The request may have worked, so the pending flag stays set. A later pass that reads both
    // memberships records the grant.
    if (!after) {
        context.logger().log(LogLevel::warn, "tileHost: focus desktop copy grant unconfirmed wid=" + std::to_string(wid) +
                                                 " reason=post-host membership read nil");
        return;
    }
    const std::set<SpaceId> landed(after->begin(), after->end());
    if (landed == both) return recordDesktopCopyGrant(host);
    // The add had no effect, so the window is moved to the home Desktop and the container is added
    // back by the same call. The outcome is read once more before it counts as granted.
    if (landed == containerOnly && mover.moveWindowsToSpace(wid, home) && addHome(host.space)) {
        const auto again = mover.bridgedSpacesForWindow(wid);
        if (again && std::set<SpaceId>(again->begin(), again->end()) == both) return recordDesktopCopyGrant(host);
    }
    context.logger().log(LogLevel::warn, "tileHost: focus desktop copy grant unconfirmed wid=" + std::to_string(wid));
}

// The first host found in the container decides: the loop returns after it, whether or not its
// window is the focused one.
void WindowManager::grantDesktopCopyIfFocused(SpaceId container) {
    for (const auto& [window, host] : model.tileHosts) {
        if (host.space != container) continue;
        const auto canvas = model.canvases.find(host.key);
        if (canvas == model.canvases.end()) return;
        const auto focused = canvas->second->focusedWindow();
        if (focused && focused->windowID == window) grantFocusedDesktopCopy(*canvas->second);
        return;
    }
}

// Moves the native window to the origin where it is presented and sets the container's translation
// to match. Returns nothing on success, otherwise the caller's reason with the cause added. On
// success both the host and the window's record are updated.
std::optional<std::string> WindowManager::rebaseDesktopCopy(ManagedWindow& window, TileHost& host,
                                                             const std::string& reason) {
    ProcessContext& context = context_;
    SpaceMover& mover = context.spaceMover();
    const bool trace = context.host().processInfo().environment().variable("KESTRUNE_RECOVERY_TRACE") == "1";
    if (trace) context.logger().log(LogLevel::info, "layout-probe begin kind=repair");
    // Returns after this point go through done, so that a traced begin line gets its end line.
    const auto done = [&](std::optional<std::string> result) {
        if (trace) context.logger().log(LogLevel::info, "layout-probe end kind=repair");
        return result;
    };
    if (host.exclusive) return done(reason + "; rebase refused: exclusive");
    if (!(host.element == window.element)) return done(reason + "; rebase refused: element");
    const Point target = host.presented.origin;
    // Asks about the position the window would have after the move. The mismatch should be gone by
    // then, so a remaining reason is something that a rebase cannot cure.
    if (const auto refusal = desktopCopyIneligibility(host, Rect(target, host.native.size)))
        return done(reason + "; rebase refused: " + *refusal);
    if (!mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); }))
        return done(reason + "; empty clip restore refused");

    const Point oldNative = host.native.origin;
    std::optional<Point> landed;
    bool confirmed = false;
    // The native move, the wait and the new translation happen inside one hold, and so does the
    // move back if a step fails.
    context.skyLight().withNestedUpdateHold([&] {
        AXClient& ax = context.axClient();
        // Where the strip shows the window now: through its container's
        // translation at rest, or where a halted glide left it.
        Point displayed = host.presented.origin;
        // A halted glide leaves an offset from the native origin. A native origin of (100, 50)
        // with a halted offset of (30, 0) is displayed at (130, 50).
        if (const auto halted = context.hostGlide().halt(host.space))
            displayed = Point{oldNative.x + halted->x, oldNative.y + halted->y};
        // Read before the move, as the baseline against which the wait loop measures the shift.
        const auto bounds = windowServerBounds(host.windowID);
        ax.setPositionSuppressingEUI(window.pid, window.element, target);
        // The origin is read back because the application may place the window elsewhere than
        // asked. The later sums use this landed origin, not the target.
        if (const auto frame = ax.readFrame(window.element)) landed = frame->origin;
        if (landed && std::abs(landed->x - target.x) <= copyOriginTolerance &&
            std::abs(landed->y - target.y) <= copyOriginTolerance) {
            const double dx = landed->x - oldNative.x;
            const double dy = landed->y - oldNative.y;
            // The displayed origin less the native move. With a displayed x of 300 and a move of
            // 200 this gives 100. The wait below is skipped when that rectangle lies outside the
            // host's clip or the move is within the tolerance.
            const Rect before(Point{displayed.x - dx, displayed.y - dy}, host.native.size);
            if (bounds && (std::abs(dx) > copyOriginTolerance || std::abs(dy) > copyOriginTolerance) &&
                before.intersects(host.clip)) {
                const double deadline = windowQueries().openMoveObservationWindow();
                // The earlier of the two limits applies: the observation window's deadline or 0.12
                // seconds from now.
                const double until = std::min(deadline, context.host().processInfo().uptime() + copyMoveObservationSeconds);
                while (true) {
                    const auto now = windowServerBounds(host.windowID);
                    // The wait ends when the window server shows the shift, or at once if the
                    // window has no bounds to read. Running out of time is logged, and the
                    // translation is still set afterwards.
                    if (!now || (std::abs(now->origin.x - bounds->origin.x - dx) <= copyOriginTolerance &&
                                 std::abs(now->origin.y - bounds->origin.y - dy) <= copyOriginTolerance))
                        break;
                    if (context.host().processInfo().uptime() >= until) {
                        context.logger().log(LogLevel::info, "tileHost: native move not seen in time wid=" +
                                                                 std::to_string(host.windowID) +
                                                                 copyFormat(" dx=%.1f dy=%.1f", dx, dy));
                        break;
                    }
                    context.host().executors().sleepMicros(1000);
                }
            }
            // The translation is the landed origin less the displayed one, so it is zero when the
            // window now rests where it was displayed. A refusal here leaves confirmed false and
            // undoes the move.
            confirmed = mover.setTransform(host.space, AffineTransform::translation(landed->x - displayed.x,
                                                                                   landed->y - displayed.y));
        }
        // Puts the native window back when the landing missed the target or the translation was
        // refused, so that it agrees with the unchanged host record again.
        if (!confirmed) ax.setPositionSuppressingEUI(window.pid, window.element, oldNative);
    });
    // Set on success and on failure alike, since both paths may have moved the window.
    window.echoSuppressUntil = context.host().processInfo().uptime() + copyEchoSeconds;
    if (confirmed && landed) {
        // The host and the window's last managed rectangle take the landed origin together, so
        // that the two records agree.
        host.native.origin = *landed;
        model.tileHosts.store(host);
        window.lastManagedRect = host.native;
        window.stackResizeInset.reset();
        context.logger().log(LogLevel::info, "tileHost: focus desktop copy rebased wid=" + std::to_string(host.windowID) +
                                                 copyFormat(" dy=%.1f dx=%.1f", landed->y - oldNative.y,
                                                            landed->x - oldNative.x));
        return done(std::nullopt);
    }
    if (!landed) return done(reason + "; rebase frame read nil");
    // The differences are measured from the target. Landing at x 110 for a target of 100 reports
    // 10.0, while values within the tolerance mean that the translation was what failed.
    return done(reason + copyFormat("; rebase undone landed dx=%.1f dy=%.1f", landed->x - target.x, landed->y - target.y));
}

// Edits the caller's host but does not store it. Returns true when there is no copy or the removal
// was confirmed; on false both flags keep their values.
bool WindowManager::revokeHostDesktopCopy(TileHost& host, std::string_view reason) {
    if (!host.desktopCopy && !host.desktopCopyPending) return true;
    ProcessContext& context = context_;
    SpaceMover& mover = context.spaceMover();
    SkyLight& skyLight = context.skyLight();
    const WindowNumber wid = host.windowID;
    const SpaceId home = host.key.spaceID;
    const auto first = mover.bridgedSpacesForWindow(wid);
    std::optional<std::vector<FocusedDesktopCopy::Membership>> membership;
    if (first) {
        // Created before the loop so that an empty list of spaces stays distinct from a read that
        // failed.
        membership.emplace();
        for (SpaceId s : *first) {
            using M = FocusedDesktopCopy::Membership;
            if (s == host.space) membership->push_back(M::container);
            else if (s == home) membership->push_back(M::home);
            else {
                const auto type = skyLight.rawSpaceType(s);
                membership->push_back(type == copyUserDesktopType   ? M::otherUserDesktop
                                      : type == copyFullScreenType ? M::fullscreen
                                                                   : M::unknown);
            }
        }
    }
    // Three states: true when both the element and the owner match, false when one of them
    // contradicts the host, and unset when the answers are missing. A window number of 0 with a
    // matching owner stays unset.
    std::optional<bool> identity;
    {
        const AXWindow number = context.host().accessibility().windowNumber(host.element);
        const auto owner = windowOwnerPID(wid);
        const bool answered = number.error == axError::success;
        if (number.error == axError::invalidUIElement || (answered && number.number != 0 && number.number != wid) ||
            (owner && *owner != host.pid))
            identity = false;
        else if (answered && number.number == wid && owner == std::optional(host.pid))
            identity = true;
    }
    const auto plan = FocusedDesktopCopy::revokePlan(
        membership ? std::optional<std::span<const FocusedDesktopCopy::Membership>>(*membership) : std::nullopt,
        windowIsOnscreen(wid), identity, host.desktopCopyPending);
    bool confirmed = false;
    switch (plan) {
        // Without a usable plan nothing is changed, and the revoke is reported as unconfirmed.
        case FocusedDesktopCopy::RevokePlan::unknown: break;
        // No membership change is needed, so the flags may be cleared directly.
        case FocusedDesktopCopy::RevokePlan::clear: confirmed = true; break;
        case FocusedDesktopCopy::RevokePlan::unhostHome: {
            const bool removed = mover.removeWindowsFromSpaces(wid, home);
            const auto after = mover.bridgedSpacesForWindow(wid);
            // Confirmed when home is gone and every other space from the first read is still
            // there. Starting from {40, 3, 7} with home 3, a result of {40, 7} passes, but {40}
            // does not because 7 was lost.
            confirmed = removed && after && first && std::find(after->begin(), after->end(), home) == after->end() &&
                        std::all_of(first->begin(), first->end(), [&](SpaceId s) {
                            return s == home || std::find(after->begin(), after->end(), s) != after->end();
                        });
            break;
        }
        case FocusedDesktopCopy::RevokePlan::makeExclusive: {
            const bool moved = mover.addWindowsToSpace(wid, host.space);
            const auto after = mover.bridgedSpacesForWindow(wid);
            // Here the window must end up in its container and nowhere else, so the list that was
            // read has to be exactly that one space.
            confirmed = moved && after && *after == std::vector<SpaceId>{host.space};
            break;
        }
    }
    // The flags are kept, so a later revoke finds the copy and tries again.
    if (!confirmed) {
        context.logger().log(LogLevel::warn, "tileHost: focus desktop copy revoke unconfirmed wid=" + std::to_string(wid) +
                                                 " reason=" + std::string(reason));
        return false;
    }
    tileHosting.desktopCopySkipReasons.erase(wid);
    host.desktopCopy = false;
    host.desktopCopyPending = false;
    desktopTransitionInvalidate(wid);
    context.logger().log(LogLevel::info, "tileHost: focus desktop copy revoked wid=" + std::to_string(wid) +
                                             " reason=" + std::string(reason));
    return true;
}

// The form for callers that hold just a window number: it loads the host, revokes and stores. A
// window without a host counts as revoked.
bool WindowManager::revokeDesktopCopy(WindowNumber window, std::string_view reason) {
    auto host = model.tileHosts.host(window);
    if (!host) return true;
    if (!revokeHostDesktopCopy(*host, reason)) return false;
    model.tileHosts.store(*host);
    return true;
}

// Drops the flags without reading or changing the window's memberships, unlike the revoke
// functions. It therefore fits where the membership itself has been dealt with elsewhere.
void WindowManager::clearDesktopCopy(WindowNumber window, std::string_view reason) {
    auto host = model.tileHosts.host(window);
    if (!host || !(host->desktopCopy || host->desktopCopyPending)) return;
    host->desktopCopy = false;
    host->desktopCopyPending = false;
    model.tileHosts.store(*host);
    tileHosting.desktopCopySkipReasons.erase(window);
    desktopTransitionInvalidate(window);
    context_.logger().log(LogLevel::info, "tileHost: focus desktop copy cleared wid=" + std::to_string(window) +
                                              " reason=" + std::string(reason));
}

// Returns false when the empty clip could not be lifted or a needed revoke was not confirmed. The
// native argument is the new frame, compared here with the one the host still holds.
bool WindowManager::reconcileDesktopCopyPlacement(TileHost& host, bool presentationChanged, bool stackMember,
                                                  bool revokeRequested, const Rect& native) {
    // Changes of up to half a unit are ignored: 100.0 to 100.5 is no change, 100.6 is.
    const auto differs = [](double a, double b) { return std::abs(a - b) > 0.5; };
    const bool frameChanged = differs(native.origin.x, host.native.origin.x) ||
                              differs(native.origin.y, host.native.origin.y) ||
                              differs(native.size.width, host.native.size.width) ||
                              differs(native.size.height, host.native.size.height);
    const bool settleTarget = drag.dragSettleTarget == host.windowID;
    const auto revoke = [&] {
        // A host with no copy has none to revoke: the placement writes it back itself.
        if (!host.desktopCopy && !host.desktopCopyPending) return true;
        if (!revokeHostDesktopCopy(host, "placement")) return false;
        model.tileHosts.store(host);
        return true;
    };
    // With nothing to place, the empty clip is left alone and a revoke runs only if it was
    // requested.
    if (!frameChanged && !presentationChanged && !stackMember && !settleTarget) return !revokeRequested || revoke();
    SpaceMover& mover = context_.spaceMover();
    if (!mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); }))
        return false;
    if (frameChanged || presentationChanged || revokeRequested || settleTarget) return revoke();
    // Reached when stack membership was the sole cause: the clip has been lifted and the copy
    // stays.
    return true;
}

}  // namespace kestrune
