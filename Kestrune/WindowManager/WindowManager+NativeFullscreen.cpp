/*
 * Decides for each window whether native full screen owns it, by combining the Spaces it is on,
 * the types of those Spaces and its AXFullScreen attribute. The decision suspends the window,
 * keeps its state or resumes it, and the tile host and canvas focus are brought in line. A
 * periodic pass drops suspended windows that are gone before it checks the rest, and answers can
 * be shared between checks within one pass. The remaining methods rebind a replaced element,
 * switch to a full-screen Space, and tell the chord input and minimap which Space each display
 * shows.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

// Windows in native full screen: the strip keeps a suspended window in its
// slot while it lives on a full-screen Space, hands its tile host off, and
// resumes it there once the window server and Accessibility agree it left.

namespace kestrune {

namespace {

// Raw Space types as the window server reports them. The user type also decides in
// publishChordInputDisplays whether a display accepts input.
constexpr std::int32_t ownershipUserType = 0;
constexpr std::int32_t ownershipSystemType = 2;
constexpr std::int32_t ownershipFullScreenType = 4;
// Limits how long an app that does not answer can hold up a check, since these reads are made
// window by window.
constexpr double ownershipReadSeconds = 0.25;

enum class OwnershipSpaceType { user, system, fullscreen };

// A missing type and an unfamiliar one both give no value, so the caller can tell that the Space's
// kind is unknown.
std::optional<OwnershipSpaceType> ownershipType(std::optional<std::int32_t> raw) {
    if (raw == ownershipUserType) return OwnershipSpaceType::user;
    if (raw == ownershipSystemType) return OwnershipSpaceType::system;
    if (raw == ownershipFullScreenType) return OwnershipSpaceType::fullscreen;
    return std::nullopt;
}

}  // namespace

// The number alone is not enough: process and element must match too, or a record left from
// another window could lend its Space to this one.
std::optional<SpaceId> WindowManager::ownedHostSpace(const TileHost& host, const ManagedWindow& window) {
    if (host.windowID != window.windowID || host.pid != window.pid || !(host.element == window.element))
        return std::nullopt;
    return host.space;
}

// Returns true while the window is suspended, and also when a requested desktop copy repair could
// not finish its revoke. readOffSpace allows the Accessibility read even when the window's desktop
// is not showing.
bool WindowManager::updateNativeFullscreenOwnership(ManagedWindow& window, bool readOffSpace, bool repairDesktopCopy) {
    ProcessContext& context = context_;
    SkyLight& skyLight = context.skyLight();
    const WindowNumber wid = window.windowID;
    const bool wasSuspended = window.nativeFullscreenSuspended;

    // A window its pass's upkeep has just found out of full screen is decided on
    // those answers for the rest of the pass: the pass moves windows only
    // between desktops and their hosts, which leaves that answer as it was. A
    // desktop copy's repair goes by the exact Spaces: it takes the kept ones
    // only while nothing was sent since that could have moved this window.
    PassOwnershipReads& passReads = tileHosting.passOwnershipReads;
    PassOwnershipReads::Lease lease(passReads);
    OwnershipReads& reads = lease.reads();
    bool reused = false;
    // Kept answers serve windows that were not suspended and checks that do not ask for an
    // off-Space read; all others are read afresh.
    if (!readOffSpace && !wasSuspended && !passReads.empty())
        if (const OwnershipReads* kept = passReads.find(wid)) {
            // The exact Spaces matter just for repairing a window that has a host record. Every
            // other check needs no more than whether the window is in full screen, for which the
            // kept answers are good enough.
            if (!(repairDesktopCopy && model.tileHosts.contains(wid))) {
                // Read with its desktop current, it stays out of full screen and keeps its slot.
                if (kept->axRead) return false;
                reads = *kept;
                reused = true;
            } else if (kept->spacesRead && context.spaceMover().membershipUnchangedSince(wid, kept->membershipSends)) {
                reads = *kept;
                reused = true;
            } else {
                // What was sent may have moved the window between Spaces,
                // never into or out of full screen: only the Spaces are read again.
                reads.axRead = kept->axRead;
                // The reused flag stays false on this path, so the Spaces are read again below,
                // while the kept axRead spares the slower Accessibility call.
                reads.axFullscreen = kept->axFullscreen;
            }
        }
    if (!reused) {
        // The count is taken before the Spaces are read. A send that falls in between then makes
        // the kept answer look outdated, rather than passing an old answer off as current.
        reads.membershipSends = context.spaceMover().membershipSends();
        reads.spacesRead = context.spaceMover().bridgedSpacesForWindow(wid, reads.spaces);
        // One type per Space in the same order, since the loops below use one index for both
        // lists.
        if (reads.spacesRead)
            for (SpaceId s : reads.spaces) reads.rawTypes.push_back(skyLight.rawSpaceType(s));
    }
    // A failed read has no value at all, which is different from a successful read that found no
    // Spaces.
    const std::optional<std::span<const SpaceId>> spaces =
        reads.spacesRead ? std::optional<std::span<const SpaceId>>(reads.spaces) : std::nullopt;
    std::optional<SpaceId> fullscreenSpace;
    bool hasUserSpace = false;
    // The first full-screen Space found is the one used. A window can be on a user Space at the
    // same time, and then both findings reach the decision.
    if (spaces)
        for (std::size_t i = 0; i < spaces->size(); ++i) {
            const auto type = ownershipType(reads.rawTypes[i]);
            if (!fullscreenSpace && type == OwnershipSpaceType::fullscreen) fullscreenSpace = (*spaces)[i];
            if (type == OwnershipSpaceType::user) hasUserSpace = true;
        }

    // The first canvas whose windows hold the window. Checks mostly come in
    // canvas order (an upkeep walks a canvas's windows), so each canvas is
    // first asked at the slot after the last window found; the walk decides
    // wherever that slot holds another window.
    std::shared_ptr<Canvas> canvas;
    for (const auto& [key, each] : model.canvases) {
        const auto& windows = each->windows;
        std::size_t at = tileHosting.ownershipNextSlot;
        // The remembered slot may lie past the end of a shorter canvas, so its range is checked
        // before it is used.
        if (at >= windows.size() || windows[at]->windowID != wid) {
            const auto found =
                std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w->windowID == wid; });
            if (found == windows.end()) continue;
            at = static_cast<std::size_t>(found - windows.begin());
        }
        tileHosting.ownershipNextSlot = at + 1;
        canvas = each;
        break;
    }
    bool canvasCurrent = false;
    if (canvas) {
        const auto current = skyLight.managedDisplayCurrentSpace(canvas->key.displayUUID);
        canvasCurrent = current && *current == canvas->key.spaceID;
    }

    std::optional<bool> axFullscreen;
    // The attribute is asked for when no full-screen Space has settled the matter and the answer
    // can count: the desktop is showing, the caller insists, or a suspended window has turned up
    // on a user Space again.
    if (!fullscreenSpace && (canvasCurrent || readOffSpace || (hasUserSpace && window.nativeFullscreenSuspended))) {
        if (!reads.axRead) {
            AXClient& ax = context.axClient();
            const auto bracket = ax.withTimeout(window.element, ownershipReadSeconds);
            reads.axFullscreen = ax.readBool(window.element, "AXFullScreen");
            // Marked as read even if the app gave no answer, so a failed read is not repeated in
            // the same pass.
            reads.axRead = true;
        }
        axFullscreen = reads.axFullscreen;
    }

    const auto host = model.tileHosts.find(wid);
    const std::optional<SpaceId> ownedSpace =
        host != model.tileHosts.end() ? ownedHostSpace(host->second, window) : std::nullopt;

    bool known = false;
    if (spaces) {
        // A window is on one Space or two: a short list is typed on the stack.
        using Membership = NativeFullscreenOwnership::SpaceMembership;
        // Both stores are declared outside the branch because the span points into one of them. Up
        // to four Spaces fit in the array; a fifth moves the whole list to the vector.
        std::array<Membership, 4> few;
        std::vector<Membership> many;
        if (spaces->size() > few.size()) many.resize(spaces->size());
        const std::span<Membership> typed =
            many.empty() ? std::span<Membership>(few).first(spaces->size()) : std::span<Membership>(many);
        for (std::size_t i = 0; i < spaces->size(); ++i)
            typed[i] = {(*spaces)[i], ownershipType(reads.rawTypes[i]).has_value()};
        // Each Space is passed with whether its type was recognised, together with the host Space
        // this window owns, if any.
        known = NativeFullscreenOwnership::membershipKnown(std::span<const Membership>(typed), ownedSpace);
    } else {
        known = NativeFullscreenOwnership::membershipKnown(std::nullopt, ownedSpace);
    }

    const auto decision = NativeFullscreenOwnership::decide(fullscreenSpace, hasUserSpace, known, axFullscreen,
                                                            window.nativeFullscreenSuspended);
    // Answers are kept while the pass collects them, but not for a window that was suspended
    // before or is being suspended now, as its state is in transition.
    const bool keep = tileHosting.keepingOwnershipReads && !wasSuspended &&
                      !std::holds_alternative<NativeFullscreenOwnership::Suspend>(decision);
    const auto keepReads = [&] {
        if (keep) passReads.keep(wid, reads);
    };

    if (const auto* suspend = std::get_if<NativeFullscreenOwnership::Suspend>(&decision)) {
        revokeDesktopCopy(wid, "native fullscreen");
        window.nativeFullscreenSuspended = true;
        // Without a Space in the decision, the one recorded earlier stays.
        if (suspend->spaceID) window.nativeFullscreenSpace = *suspend->spaceID;
        // Runs once, on the way into full screen. Repeated checks of a suspended window skip it,
        // so gestures are not cancelled and the host is not handed off again.
        if (!wasSuspended) {
            // An entry the program sees: later passes read their answers afresh.
            passReads.invalidate();
            if (const auto found = tileHosting.resizeRechecks.find(wid); found != tileHosting.resizeRechecks.end()) {
                found->second.cancel();
                tileHosting.resizeRechecks.erase(found);
            }
            cleanUpGestures();
            // The handoff is recorded on a copy, which has to be stored back before the steps that
            // follow. The host's Space is hidden last, after its transition and glide have ended.
            if (auto handed = model.tileHosts.host(wid)) {
                recordNativeHandoff(*handed);
                model.tileHosts.store(*handed);
                desktopTransition().membership.forgetAll();
                endTransitionOnDisplay(handed->key.displayUUID);
                context.hostGlide().forget(handed->space);
                const std::array<SpaceId, 1> hide{handed->space};
                context.spaceMover().hideSpaces(hide);
            }
        }
        // The host is forgotten once a full-screen Space has actually been seen. If the suspension
        // rests on the attribute alone, the handed-off record stays for now.
        if (fullscreenSpace) forgetTileHost(wid, "updateNativeFullscreenOwnership(_:readOffSpace:repairDesktopCopy:)");
        releaseFromFloatHost(wid);
        return window.nativeFullscreenSuspended;
    }
    // The evidence does not settle the matter, so the present state stands, whether suspended or
    // not.
    if (std::holds_alternative<NativeFullscreenOwnership::Retain>(decision)) {
        keepReads();
        return window.nativeFullscreenSuspended;
    }

    // Reached when the decision neither suspends nor retains, so a window still marked suspended
    // is resumed here.
    if (window.nativeFullscreenSuspended) {
        passReads.invalidate();
        // Focus is noted by window number before the flags change, because focusedIndex is a
        // position among the tiles and may mean another window afterwards.
        std::optional<WindowNumber> focused;
        if (canvas)
            if (const auto f = canvas->focusedWindow()) focused = f->windowID;
        window.nativeFullscreenResumed = !window.isFloating();
        window.nativeFullscreenSuspended = false;
        window.nativeFullscreenSpace.reset();
        if (canvas)
            if (const auto stack = canvas->stackOf.find(wid); stack != canvas->stackOf.end()) {
                if (focused) {
                    const auto tiled = canvas->tiledWindows();
                    const auto at = std::find_if(tiled.begin(), tiled.end(),
                                                 [&](const auto& w) { return w->windowID == *focused; });
                    if (at != tiled.end()) {
                        canvas->focusedIndex = at - tiled.begin();
                        canvas->recordFocusSelection();
                    }
                }
                // A window that returns to a stack takes on the stack's width, not the width it
                // had requested before.
                if (const auto width = canvas->stackWidth.find(stack->second); width != canvas->stackWidth.end())
                    window.requestedWidth = width->second;
            }
    }

    const bool taken = repairDesktopCopy && repairNativeDesktopCopy(window, spaces, ownedSpace);
    // Kept after the repair but with the send count from before it, so anything the repair sent
    // makes the kept Spaces count as outdated.
    keepReads();
    return taken || window.nativeFullscreenSuspended;
}

// Makes the record of the desktop copy agree with the Spaces the window is really on. Returns true
// just where a revoke reports false; the other outcomes, a granted copy among them, return false.
bool WindowManager::repairNativeDesktopCopy(const ManagedWindow& window,
                                            std::optional<std::span<const SpaceId>> spaces,
                                            std::optional<SpaceId> ownedSpace) {
    ProcessContext& context = context_;
    const WindowNumber wid = window.windowID;
    // The record is left alone during a mouse press and, below, while this window is still
    // settling after a drag.
    if (context.host().graphics().pressedMouseButtons() != 0) return false;
    if (tileHosting.dragSettleMotion && tileHosting.dragSettleMotion->wid == wid) return false;
    // Read in place: nothing below changes the record before the revoke, which reads afresh.
    const auto stored = model.tileHosts.find(wid);
    const TileHost* host = stored == model.tileHosts.end() ? nullptr : &stored->second;
    // The repair applies to an admitted host whose Space is confirmed as this window's own, and
    // which is neither handed off nor held for a Space switch.
    if (!host || !host->admitted || !ownedSpace || *ownedSpace != host->space || host->nativeHandoff ||
        host->retainedForSpaceSwitch)
        return false;
    if (!spaces) return false;
    // As sets, the Spaces read are exactly the host's container and its home Desktop.
    const SpaceId container = host->space;
    const SpaceId home = host->key.spaceID;
    // With container 7 and home 3, the lists 7, 3 and 3, 7, 3 pass. A lone 7 fails because the
    // home is missing, and 7, 3, 9 fails because of the extra Space.
    const auto holds = [&](SpaceId space) { return std::find(spaces->begin(), spaces->end(), space) != spaces->end(); };
    if (!std::all_of(spaces->begin(), spaces->end(), [&](SpaceId s) { return s == container || s == home; }) ||
        !holds(container) || !holds(home))
        return false;

    const bool ineligible = desktopCopyIneligibility(*host, std::nullopt).has_value();
    if (ineligible) {
        if (host->desktopCopy) return !revokeDesktopCopy(wid, "desktop copy repair");
        // Read ahead of the revoke, which may change the stored record. The record is then fetched
        // again instead of going through the earlier pointer.
        const bool wasPending = host->desktopCopyPending;
        if (!revokeDesktopCopy(wid, "desktop copy repair")) return true;
        if (!wasPending)
            if (auto changed = model.tileHosts.host(wid)) {
                // On its home Desktop with no copy recorded: the admission no longer holds.
                changed->admitted = false;
                model.tileHosts.store(*changed);
                desktopTransitionInvalidate(wid);
                context.logger().log(LogLevel::info,
                                     "tileHost: native Desktop copy invalidated admission wid=" + std::to_string(wid));
            }
        return false;
    }
    // The window already stands on both Spaces, so the record is brought up to date by marking the
    // copy as granted and no longer pending.
    if (!host->desktopCopy) {
        TileHost granted = *host;
        granted.desktopCopy = true;
        granted.desktopCopyPending = false;
        model.tileHosts.store(granted);
        desktopTransitionInvalidate(wid);
        context.logger().log(LogLevel::info, "tileHost: focus desktop copy granted wid=" + std::to_string(wid));
    }
    return false;
}

// Works through each canvas in two rounds. Suspended windows that no longer exist are removed
// first, so the ownership check that follows does not spend time on them.
void WindowManager::reconcileNativeFullscreenWindows() {
    ProcessContext& context = context_;
    publishChordInputDisplays();
    Workspace& workspace = context.host().workspace();
    const auto terminated = [&](Pid pid) {
        const auto app = workspace.application(pid);
        return app && app->terminated;
    };
    // The canvases, and the window lists below, are walked as copies because removals and
    // ownership updates can change the originals during the loop.
    std::vector<std::shared_ptr<Canvas>> canvases;
    for (const auto& [key, canvas] : model.canvases) canvases.push_back(canvas);
    for (const auto& canvas : canvases) {
        for (const auto& window : std::vector(canvas->windows)) {
            if (!window->nativeFullscreenSuspended) continue;
            const WindowNumber wid = window->windowID;
            const auto owner = windowOwnerPID(wid);
            // A window number can be taken over by another process. An owner that cannot be read
            // is not counted as a change.
            const bool ownerChanged = owner && *owner != window->pid;
            const auto listed = windowIsOnscreen(wid);
            std::optional<bool> elementValid;
            {
                AXClient& ax = context.axClient();
                const auto bracket = ax.withTimeout(window->element, ownershipReadSeconds);
                // The attribute serves as a sign of life, and its value does not matter. Any
                // boolean proves the element valid and the invalid-element error proves it is not,
                // while a timeout or other error leaves the question open.
                const AXResult read = context.host().accessibility().copyAttribute(window->element, "AXMinimized");
                if (read.error == axError::invalidUIElement)
                    elementValid = false;
                else if (!read.error && read.value && read.value->boolean())
                    elementValid = true;
            }
            // Missing from the screen is not enough, as a full-screen window may simply be on a
            // Space that is not showing. It must come with an invalid element, unless the owner
            // has changed or the process has ended.
            const bool gone = ownerChanged || terminated(window->pid) || (listed == false && elementValid == false);
            if (!gone) continue;
            std::optional<WindowNumber> focused;
            const auto tiled = canvas->tiledWindows();
            if (!tiled.empty()) {
                // The stored index may be out of range, so it is clamped first. Remembering the
                // number matters because removal shifts positions: in 1, 2, 3 with 3 focused,
                // dropping 1 moves 3 from index 2 to 1.
                const auto index = std::clamp<std::int64_t>(canvas->focusedIndex, 0,
                                                            static_cast<std::int64_t>(tiled.size()) - 1);
                focused = tiled[static_cast<std::size_t>(index)]->windowID;
            }
            forgetManagedWindow(window, *canvas, context.host().processInfo().uptime());
            // The reference is to an entry of the copied list, so it stays valid while the
            // canvas's own list is being changed.
            std::erase(canvas->windows, window);
            if (focused) {
                const auto after = canvas->tiledWindows();
                const auto at =
                    std::find_if(after.begin(), after.end(), [&](const auto& w) { return w->windowID == *focused; });
                if (at != after.end()) {
                    canvas->focusedIndex = at - after.begin();
                    canvas->recordFocusSelection();
                }
            }
        }
        // A fresh copy, without the windows just removed. Windows of ended processes are passed
        // over, since they could not answer an Accessibility read.
        for (const auto& window : std::vector(canvas->windows))
            if (!terminated(window->pid)) updateNativeFullscreenOwnership(*window, false, false);
    }
}

// Replaces the Accessibility element of a suspended window with a new one for the same window. It
// applies to suspended windows of the same process, and does nothing if the element is already the
// current one.
void WindowManager::rebindNativeFullscreenElement(ManagedWindow& window, const AXElement& element, Pid pid) {
    ProcessContext& context = context_;
    if (!window.nativeFullscreenSuspended || element == window.element || pid != window.pid) return;
    // The element itself must report this window's number, and the window's owner is then checked
    // as well, so a different window of the same app cannot take over the slot.
    const auto number = axWindowNumber(context.host().accessibility(), element);
    if (!number || *number == 0 || *number != window.windowID) return;
    if (windowOwnerPID(*number) != std::optional(pid)) return;
    // Held as a copy because the host comparison and the end of the observation still need the old
    // element.
    const AXElement old = window.element;
    if (auto host = model.tileHosts.host(window.windowID);
        host && host->windowID == window.windowID && host->pid == pid && host->element == old) {
        host->element = element;
        model.tileHosts.store(*host);
    }
    // The old element's observation ends before the new one starts, so the window is not observed
    // through both.
    observers().unobserveWindow(old, window.pid, window.windowID);
    window.element = element;
    // A close noted for this window number no longer applies, as the window has just been shown to
    // exist.
    refreshing.pendingCloses.erase(window.windowID);
    observers().observeWindow(element, pid);
    updateNativeFullscreenOwnership(window, false, false);
    context.logger().log(LogLevel::info,
                         "native fullscreen: rebound AX element wid=" + std::to_string(window.windowID));
}

// Returns true when the Space is already showing or the switch was accepted. Any Space that is not
// a listed full-screen destination of this display is refused.
bool WindowManager::showNativeFullscreenSpace(const std::string& displayUUID, SpaceId space) {
    ProcessContext& context = context_;
    const auto display = displayInfoForUUID(context.displayModel(), displayUUID);
    if (!display) return false;
    const auto destinations = SpacesService::nativeFullscreenDestinations(context, *display);
    if (std::none_of(destinations.destinations.begin(), destinations.destinations.end(),
                     [&](const NativeFullscreenDestination& d) { return d.id == space; }))
        return false;
    const auto current = context.skyLight().managedDisplayCurrentSpace(displayUUID);
    if (!current) return false;
    // Counted even if the switch is then refused, because the user's selection has moved on either
    // way.
    focus.nativeSelectionGeneration += 1;
    // Already there, but a switch queued earlier could still take the display elsewhere. The queue
    // entries are cleared and a switch under way is superseded.
    if (*current == space) {
        desktops.desktopSwitchQueued.erase(displayUUID);
        desktops.desktopSwitchQueuedAt.erase(displayUUID);
        desktops.desktopSwitchQueuedCarry.erase(displayUUID);
        context.spaceMover().supersedeSwitch(displayUUID);
        return true;
    }
    if (!context.spaceMover().switchSpace(displayUUID, *current, space, true)) return false;
    scheduleRefresh(false, false, 0.15);
    return true;
}

void WindowManager::publishChordInputDisplays() {
    ProcessContext& context = context_;
    std::vector<ChordInputDisplay> list;
    for (const DisplayInfo& display : DisplayInfo::all(context.displayModel())) {
        const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
        ChordInputDisplay entry;
        // A display whose Space cannot be read is still published, with 0 in its key, and is taken
        // to accept input. Among known Spaces just the user type does.
        entry.key = SpaceKey{display.uuid, current.value_or(0)};
        entry.frame = display.frameFull;
        entry.acceptsInput = !current || context.skyLight().rawSpaceType(*current) == ownershipUserType;
        list.push_back(std::move(entry));
    }
    if (collaborators.onChordInputDisplaysChanged) collaborators.onChordInputDisplaysChanged(list);
}

// While a display shows a full-screen Space no canvas is drawn; its minimap
// still lists the display's Desktops and full-screen Spaces to leave by.
void WindowManager::buildMinimapState(const std::vector<DisplayInfo>& displays) {
    if (!collaborators.minimap || displays.empty()) return;
    ProcessContext& context = context_;
    for (const DisplayInfo& display : displays) {
        const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
        // A display is skipped when its Space cannot be read or is not one of its full-screen
        // destinations, so this state does not replace the minimap of an ordinary desktop.
        if (!current) continue;
        const auto destinations = SpacesService::nativeFullscreenDestinations(context, display);
        if (std::none_of(destinations.destinations.begin(), destinations.destinations.end(),
                         [&](const NativeFullscreenDestination& d) { return d.id == *current; }))
            continue;
        MinimapState state;
        // The minimap is vertical just when the display's main axis is vertical and the setting
        // allows it.
        state.axis = display.mainAxis.isHorizontal() || !settings().boolSetting("minimap.vertical-for-portrait", true)
                         ? Axis::horizontal
                         : Axis::vertical;
        // There is no strip to measure, so content and viewport get the same extent and the
        // viewport covers all of it.
        state.contentExtent = 1.0;
        state.viewportWidth = 1.0;
        state.desktops = minimapDesktops(display, 0);
        state.fullscreen = destinations.destinations;
        state.isActiveDisplay = true;
        state.lanesEnabled = false;
        collaborators.minimap->update(state, display.uuid);
    }
}

}  // namespace kestrune
