/*
 * Brings the windows of a frozen layout checkpoint back to their recorded Desktops and takes them
 * off the pending list once their placement reads back correctly. A pass first pairs saved
 * Desktops with live ones, then gives each paired frozen Desktop one turn: windows are identified,
 * sent over if they are elsewhere, adopted into the live canvas, laid out and read back. Progress
 * lives in the manager's recovery state and in the checkpoint, so a pass that ends early is
 * continued by a later one. The generation number taken at the start guards against working on a
 * checkpoint that changed meanwhile.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/RemoteToken.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutRecovery/RecoveryText.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Snooze/WindowSnoozeController.hpp"
#include "Kestrune/SkyLight/SpaceType.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Floating/FloatLayout.hpp"

#include <algorithm>

// Verification walks the frozen Desktops and stops at the first action whose
// effect the window server must show first (a send, a switch, a discard): the
// next pass picks up from what it then observes.

namespace kestrune {

namespace {

// Takes the matches by value and only ever removes from them. A match with an unchanged uuid, or
// one whose live Desktop has no sighting yet, passes through untouched.
std::map<std::string, LayoutRecovery::Desktop> sightedMatches(const RecoveryState& recovery,
                                                              const std::vector<LayoutRecovery::Desktop>& saved,
                                                              std::map<std::string, LayoutRecovery::Desktop> found) {
    // A position match stands for a Desktop whose uuid changed. When this process
    // saw the recorded Desktop and the matched one side by side, the recorded one
    // was removed and the other merely moved up into its place. When it first saw
    // the matched one only after an observation without the recorded one, the
    // recorded one was removed and the other made since: a uuid that changes
    // goes from one observation to the next. A recorded Desktop this process
    // never saw was gone before its first observation, so only a Desktop of that
    // first observation can be it under a new uuid.
    const auto& seen = recovery.recoverySightings;
    for (const auto& desktop : saved) {
        const auto entry = found.find(desktop.key());
        if (entry == found.end() || entry->second.uuid == desktop.uuid) continue;
        const auto before = seen.find(desktop.key());
        const auto now = seen.find(entry->second.key());
        if (now == seen.end()) continue;
        // Zero stands for a recorded Desktop without a sighting, which makes observation 1 the one
        // acceptable first sighting below.
        const std::uint64_t lastSeen = before == seen.end() ? 0 : before->second.last;
        // Keeps the match only when the live Desktop was first seen exactly one observation after
        // the recorded one was last seen. With a last sighting of 7, a first sighting of 7 or less
        // means they coexisted, 8 is a changed uuid, and 9 means a gap lay between them; 7 and 9
        // are both dropped.
        if (now->second.first <= lastSeen || now->second.first > lastSeen + 1) found.erase(entry);
    }
    return found;
}

}  // namespace

std::map<std::string, LayoutRecovery::Desktop> CheckpointKeeper::match(
    const std::vector<LayoutRecovery::Desktop>& saved, const std::vector<LayoutRecovery::Desktop>& current) {
    // Computes the pairs afresh for the lists given, while matchCanvases goes through the stored
    // memo; both apply the same sighting filter.
    return sightedMatches(manager_.recovery, saved, LayoutRecovery::matches(saved, current));
}

// tiledBefore must be taken before the pass adds windows to the canvas. A window that was already
// tiled then, or that still is not tiled now, causes no follow.
void CheckpointKeeper::followKeyboardInto(const Canvas& live, const std::set<WindowNumber>& tiledBefore) {
    const auto keyboard = manager_.keyboardWindow();
    if (!keyboard || tiledBefore.contains(keyboard->second)) return;
    const auto tiled = live.tiledWindows();
    if (std::none_of(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == keyboard->second; }))
        return;
    // The follow is left to a refresh 0.05 seconds later rather than done inside the recovery
    // pass.
    if (manager_.keyboardWindowLeftUnfocused(keyboard->second))
        manager_.scheduleRefresh(false, true, keyboardFollowDelay);
}

std::map<std::string, LayoutRecovery::Desktop> CheckpointKeeper::matchCanvases() {
    const auto& observation = manager_.recovery.recoveryObservation;
    // Without an observation there is nothing to pair with, and the empty result makes callers
    // treat every saved Desktop as unmatched.
    if (!observation) return {};
    // The checkpoint keeps every Desktop of the session; most were removed long ago.
    auto& memo = manager_.recovery.savedDesktopMatches;
    // The update has to come before saved() and matched() are read, so that both describe the same
    // inputs. The sighting filter is applied outside the memo, on every call, against the current
    // sightings.
    memo.update(checkpoint().canvases, observation->desktops);
    return sightedMatches(manager_.recovery, memo.saved(), memo.matched());
}

void CheckpointKeeper::verify() {
    ProcessContext& context = manager_.context();
    auto& recovery = manager_.recovery;
    if (!recovery.recoveryObservation || !recovery.recoveryObservation->separate) return;
    // applyingRecovery is set around the sends, layouts and switches below, so a verify that one
    // of them triggers returns here instead of nesting a second pass.
    if (recovery.applyingRecovery || recovery.recoverySleeping) return;
    // Nothing frozen: nothing to verify, no Desktop to bring back and nothing
    // of this pass to store.
    if (checkpoint().frozen.empty() && checkpoint().frozenCurrent.empty()) return;
    // Dropping the cached answer first makes the session check below ask again, since windows must
    // not be moved on the strength of an old answer.
    manager_.startup.sessionActiveCache.reset();
    if (!manager_.isSessionActive()) return;
    if (manager_.tileHosting.tileOverviewHeld || manager_.desktops.isSendingWindow) return;
    LayoutRecovery::Checkpoint& saved = checkpoint();
    if (saved.usable(context.currentSessionEpoch()) != true) return;

    // A copy, because verifyDesktop holds a reference to it across calls that act on windows and
    // Desktops, during which the stored observation may be replaced.
    const SpacesService::RecoveryObservation observation = *recovery.recoveryObservation;
    const auto matched = matchCanvases();
    const std::uint64_t generation = saved.generation;
    // The frozen Desktops a live one stands for, taken before the walk changes the checkpoint.
    std::vector<std::string> keys;
    // A frozen key without a live match is passed over and stays frozen for a later pass.
    for (const auto& key : saved.frozen)
        if (matched.contains(key)) keys.push_back(key);
    // A false result ends the whole pass, including the current-Desktop step and the persist
    // below. Those run only when every matched Desktop had its turn without an action that must be
    // observed first.
    for (const auto& key : keys)
        if (!verifyDesktop(key, matched.at(key), observation, generation)) return;
    recoverCurrentDesktops(observation.desktops, observation.uncertain);
    manager_.sessionLayout().persist();
}

// Works in three stages: settle each pending window, then lay out and read back if the Desktop is
// on screen, otherwise consider switching to it. True means the pass may go on to the next
// Desktop, not that this one is finished.
bool CheckpointKeeper::verifyDesktop(const std::string& key, const LayoutRecovery::Desktop& target,
                                     const SpacesService::RecoveryObservation& observation,
                                     std::uint64_t generation) {
    ProcessContext& context = manager_.context();
    Host& host = context.host();
    AXClient& ax = context.axClient();
    auto& recovery = manager_.recovery;
    LayoutRecovery::Checkpoint& saved = checkpoint();
    const auto recorded = saved.canvases.find(key);
    if (recorded == saved.canvases.end()) return true;
    // Copied: discards below change the checkpoint's canvases.
    const LayoutRecovery::Canvas canvas = recorded->second;
    // Never across displays: a Desktop whose display went away waits for it.
    if (target.display != canvas.desktop.display || observation.uncertain.contains(target.display)) return true;
    const auto display = displayInfoForUUID(context.displayModel(), target.display);
    // An unknown display or a running transition leaves the Desktop frozen and lets the others
    // proceed.
    if (!display || manager_.desktopTransition().isRunning(target.display)) return true;

    // The live canvas is keyed by the matched Desktop's present id, which can differ from the
    // recorded id after a match by position.
    const SpaceKey liveKey{target.display, target.id};
    auto& slot = manager_.model.canvases[liveKey];
    if (!slot) slot = std::make_shared<Canvas>(liveKey);
    // An owning copy keeps the canvas alive through the calls below, even if its map entry is
    // replaced or erased.
    const std::shared_ptr<Canvas> live = slot;
    (void)restorable(canvas, *live);
    // Taken before the loop adopts windows, as followKeyboardInto needs it to tell newcomers from
    // windows that were tiled already.
    std::set<WindowNumber> tiledBefore;
    for (const auto& window : live->tiledWindows()) tiledBefore.insert(window->windowID);
    if (saved.generation != generation) return false;

    const std::string generationText = std::to_string(generation);
    std::set<WindowNumber> confirmed;
    std::set<WindowNumber> fullscreen;
    std::map<WindowNumber, bool> visibility;
    std::map<WindowNumber, Rect> written;
    // Set when a window still has unfinished business; it blocks the release of this Desktop but
    // not work on its other windows.
    bool pending = false;
    bool visibilityPending = false;
    const auto& recoverySpaces = manager_.scratchpadHandBack.scratchpadRecoverySpaces;
    for (const LayoutRecovery::Window& window : canvas.windows) {
        // Checked again for each window because the calls made for the previous one can lead to a
        // new freeze, which would make the copied canvas out of date.
        if (saved.generation != generation) return false;
        const WindowNumber wid = window.id;
        const std::string scope = "window:" + std::to_string(wid);
        if (!saved.pendingWindows.contains(wid)) continue;
        // Windows the scratchpad holds or the user has just moved are left where they are, yet
        // remain pending so that the Desktop stays frozen for them.
        if (manager_.scratchpad().members().contains(wid) ||
            manager_.scratchpadHandBack.scratchpadRecoveryWindows.contains(wid) ||
            recovery.recoveryUserMoves.contains(wid)) {
            pending = true;
            continue;
        }
        const auto app = host.workspace().application(window.pid);
        // With its application gone the window cannot return, so its record is dropped. The pass
        // ends because the checkpoint has just changed under the copied canvas.
        if (!app) {
            saved.discardWindow(wid);
            return false;
        }
        const auto stamp = host.processInfo().processStamp(window.pid);
        // An unreadable stamp proves nothing about the process, so the window waits; only a stamp
        // that was read and differs leads to a discard.
        if (!stamp) {
            reportFailure(scope, "process-identity-unknown");
            pending = true;
            continue;
        }
        // The pid now belongs to another process, so the recorded window number no longer refers
        // to the window that was saved.
        if (*stamp != window.process) {
            saved.discardWindow(wid);
            return false;
        }
        const auto spaces = context.spaceMover().bridgedSpacesForWindow(wid);
        if (spaces) {
            const bool heldByScratchpad = std::any_of(spaces->begin(), spaces->end(), [&](SpaceId space) {
                return std::any_of(recoverySpaces.begin(), recoverySpaces.end(),
                                   [&](const auto& entry) { return entry.second == space; });
            });
            if (heldByScratchpad) {
                pending = true;
                continue;
            }
            if (std::any_of(spaces->begin(), spaces->end(), [&](SpaceId space) {
                    return context.skyLight().spaceType(space) == SpaceType::fullscreen;
                }))
                fullscreen.insert(wid);
        }
        std::optional<AXElement> element;
        // The size check guarantees that the copy fills the token exactly; a reference of any
        // other length, an empty one included, leaves the element unset.
        if (window.reference.size() == RemoteToken().size()) {
            RemoteToken token{};
            std::copy(window.reference.begin(), window.reference.end(), token.begin());
            element = context.axPrivate().axCreateWithRemoteToken(token);
        }
        std::optional<bool> minimized;
        std::optional<bool> hidden;
        if (element) {
            const auto bracket = ax.withTimeout(*element, 1.0);
            // Both flags are read only from an element proven to be the recorded window. Otherwise
            // they stay empty and the window falls into the unknown case below.
            if (identityMatches(*element, window)) {
                {
                    const auto quick = ax.withTimeout(*element, 0.25);
                    minimized = ax.readBool(*element, "AXMinimized");
                }
                hidden = ax.readBool(ax.appElement(window.pid), "AXHidden");
            }
        }
        // A missing answer counts as unknown, never as false. If the window is confirmed gone it
        // just leaves the pending set and the pass goes on; otherwise it waits. Past this point
        // the element is set too, since minimized can only have been read through it.
        if (!minimized || !hidden || !spaces) {
            if (windowGone(wid)) {
                saved.pendingWindows.erase(wid);
                continue;
            }
            reportFailure(scope, "identity-or-AX-unknown");
            pending = true;
            continue;
        }
        // Stored before the eligibility check, so that seat also learns of windows that are
        // minimized or hidden.
        visibility[wid] = !*minimized && !*hidden;
        manager_.startup.sessionActiveCache.reset();
        const bool snoozed = manager_.snoozes().deadline(wid, window.pid).has_value();
        if (!LayoutRecovery::eligible(manager_.isSessionActive(), fullscreen.contains(wid), *minimized, *hidden,
                                      snoozed)) {
            pending = true;
            continue;
        }
        // Placements are counted after each layout below, so a window gets two attempts: counts 0
        // and 1 go on, while 2 leaves it pending and untouched.
        if (const auto placed = recovery.recoveryPlacements.find(wid);
            placed != recovery.recoveryPlacements.end() && placed->second > 1) {
            pending = true;
            continue;
        }

        std::shared_ptr<Canvas> holder;
        std::shared_ptr<ManagedWindow> managed;
        // The search covers every canvas, since the window may already be managed on another
        // Desktop; the first hit wins.
        for (const auto& [otherKey, other] : manager_.model.canvases)
            for (const auto& candidate : other->windows)
                if (!managed && candidate->windowID == wid) {
                    holder = other;
                    managed = candidate;
                }
        if (!managed) {
            managed = ManagedWindow::create(*app, *element, wid, "", window.width);
            managed->hiddenByApp = app->hidden;
        }

        // Membership is settled before the window is adopted. Two sends are allowed: at a count of
        // 2 the window is reported and left pending.
        if (!manager_.windowConfirmedOnDesktop(wid, target.id)) {
            if (const auto moves = recovery.recoveryMoves.find(wid);
                moves != recovery.recoveryMoves.end() && moves->second >= 2) {
                reportFailure(scope, "move-backoff");
                pending = true;
                continue;
            }
            recovery.applyingRecovery = true;
            const bool issued = manager_.sendToSpace(wid, target.id);
            recovery.applyingRecovery = false;
            // Counted whether or not the send was issued, so a send that keeps failing also
            // reaches the limit. Marking the Desktop disturbed permits switching back to it later
            // even if its id never changed.
            recovery.recoveryMoves[wid] += 1;
            recovery.recoveryDisturbed.insert(key);
            context.logger().log(LogLevel::info, "layout-recovery failed generation=" + generationText + " scope=" +
                                                     scope + " reason=" +
                                                     (issued ? "move-unconfirmed" : "move-not-issued"));
            return false;
        }
        // A null holder means the window was created just above and only needs adding. Otherwise
        // its widths, floating state and solo stretch are noted while the old holder still lists
        // it, and then it changes canvas.
        if (holder != live) {
            if (holder) {
                recovery.recoveryDisturbed.insert(key);
                manager_.model.removedState[wid] =
                    RemovedWindowState{managed->clampedRequestedWidth(),
                                       managed->savedWidth,
                                       managed->isFloating(),
                                       holder->soloStretched.contains(wid),
                                       uptime(),
                                       std::nullopt,
                                       std::nullopt};
                holder->removeWindow(wid);
            }
            live->windows.push_back(managed);
        }
        // Accessibility already reports the window as visible, but the managed flags lag behind.
        // It has joined the canvas by now but is not confirmed, so it is neither laid out as
        // restored nor taken off the pending list.
        if (managed->minimized || managed->hiddenByApp) {
            reportFailure(scope, "visibility-flags-pending");
            pending = true;
            visibilityPending = true;
            continue;
        }
        confirmed.insert(wid);
        const StripLayout::Configuration configuration = currentLayoutConfiguration(manager_.settings());
        const Axis axis = display->mainAxis;
        const double gap = axis.isHorizontal() ? configuration.outerGapHorizontal : configuration.outerGapVertical;
        // Widths are capped to the visible extent less a gap at both ends, and the cap never drops
        // below 1. An extent of 1000 with gaps of 10 gives 980, so a recorded 1200 becomes 980 and
        // a recorded 600 stays.
        const double limit = std::max(axis.mainExtent(display->visibleFrame) - 2 * gap, 1.0);
        managed->requestedWidth = std::min(window.width, limit);
        managed->savedWidth =
            window.savedWidth ? std::optional<double>(std::min(*window.savedWidth, limit)) : std::nullopt;
        managed->setFloating(window.floating);
        if (!window.floating) {
            managed->lastFloatFocus.reset();
        } else {
            managed->nativeFullscreenResumed = false;
            if (window.floatFrame) {
                // A recorded float frame that fits the display is used as it is; one that does not
                // fit, say after a resolution change, is centred within the bounds.
                const Rect& bounds = display->nativeVisibleFrame;
                const Rect frame = bounds.contains(*window.floatFrame)
                                       ? *window.floatFrame
                                       : FloatLayout::centeredFrame(*window.floatFrame, bounds, 0.1, 0.14,
                                                                    Size{320, 240});
                ax.setFrame(managed->pid, managed->element, frame.origin, frame.origin, frame.size, true);
                // Keeps the move just made from being taken for a user's move when it is reported
                // back; the frame is kept for the read-back check.
                managed->echoSuppressUntil = uptime() + floatEchoSeconds;
                written[wid] = frame;
            }
        }
        if (window.autoStretched) live->soloStretched.insert(wid);
    }

    const auto current = context.skyLight().managedDisplayCurrentSpace(target.display);
    // An unknown current Desktop counts as not shown, so no layout is applied on a guess.
    const bool shows = current && *current == target.id;
    // Nothing can be laid out. If the sole obstacle is lagging visibility flags and the Desktop is
    // off screen, control falls through to the switch below instead.
    if (confirmed.empty() && (!visibilityPending || shows)) {
        if (!pending) release(key, generation, "nothing-pending");
        return true;
    }
    if (!confirmed.empty() && shows) {
        recovery.applyingRecovery = true;
        // The first layout of this key does the full restore; later ones only seat the confirmed
        // windows, so that the arrangement made since is not rebuilt from the record.
        if (recovery.recoveryRestored.insert(key).second) {
            std::set<WindowNumber> notSeated;
            for (WindowNumber wid : saved.pendingWindows)
                if (!confirmed.contains(wid) && !fullscreen.contains(wid)) notSeated.insert(wid);
            restore(canvas, *live, notSeated);
            recovery.recoveryArrivalFocus[live->key] =
                RecoveryState::ArrivalFocusNote{manager_.focus.lastObservedSystemFocus, uptime()};
            keepSystemFocus(*live);
        } else {
            seat(canvas, *live, confirmed, visibility);
        }
        const StripLayout::Configuration configuration = currentLayoutConfiguration(manager_.settings());
        // Packing comes first so that the scroll bounds below are measured on the canvas as it
        // will be shown. A lane without a stored offset starts from 0 before clamping.
        pack(*live, configuration, context.logger());
        if (live->lanesEnabled)
            for (const LaneID& lane : std::vector(live->laneOrder)) {
                const auto stored = live->laneScroll.find(lane);
                const double offset = stored == live->laneScroll.end() ? 0 : stored->second;
                live->laneScroll[lane] = scrollBounds(*live, *display, lane, configuration).clamp(offset);
            }
        live->setScrollOffset(scrollBounds(*live, *display, std::nullopt, configuration).clamp(live->scrollOffset()));
        manager_.applyLayout(*live, *display, DisplayInfo::all(context.displayModel()), false, false, confirmed);
        recovery.applyingRecovery = false;
        // Counted before the read-back, so an attempt that fails the check still uses up one of
        // the two.
        for (WindowNumber wid : confirmed) recovery.recoveryPlacements[wid] += 1;
        followKeyboardInto(*live, tiledBefore);

        std::map<WindowNumber, Rect> expected;
        std::map<WindowNumber, Rect> hostFrames;
        bool placed = true;
        for (const auto& window : std::vector(live->windows)) {
            if (!confirmed.contains(window->windowID)) continue;
            if (!readBackPlacement(*window, written, expected, hostFrames, target)) {
                placed = false;
                break;
            }
        }
        // Holds the first mismatch found, strips before groups; a single one is enough to keep the
        // windows pending.
        std::optional<std::string> disagreement;
        for (const auto& strip : canvas.board.lanes)
            if ((disagreement = stripDisagreement(strip, confirmed, *live))) break;
        if (!disagreement)
            for (const auto& [wid, group] : canvas.groups)
                if (groupDisagrees(wid, group, confirmed, *live)) {
                    disagreement = "group:" + std::to_string(wid);
                    break;
                }
        // Right frames are not enough: the strip and group structure must agree too, and the
        // checkpoint must still be the one this pass began with, or windows of a newer freeze
        // would be struck off.
        if (placed && !disagreement && saved.generation == generation) {
            const auto frameText = [](const std::map<WindowNumber, Rect>& frames, WindowNumber wid) {
                const auto found = frames.find(wid);
                return found == frames.end() ? std::string("unknown") : recoveryFrameText(found->second);
            };
            for (const LayoutRecovery::Window& window : canvas.windows) {
                if (!confirmed.contains(window.id)) continue;
                saved.pendingWindows.erase(window.id);
                const auto group = live->groupOf.find(window.id);
                context.logger().log(
                    LogLevel::info,
                    "layout-recovery completed generation=" + generationText + " scope=window:" +
                        std::to_string(window.id) + " reason=membership-and-placement-verified native-frame=" +
                        frameText(expected, window.id) + " cg-frame=" + frameText(hostFrames, window.id) +
                        " group=" + (group == live->groupOf.end() ? std::string("none") : group->second.raw) +
                        " uptime=" + recoveryNumberText(uptime()));
            }
            // The Desktop is released only when no other window of it is waiting; otherwise the
            // confirmed ones are done and the rest keep it frozen.
            if (!pending) release(key, generation, "membership-and-placement-verified");
        } else {
            // The windows stay pending, and a later pass tries them again until their placement
            // count stops it.
            reportFailure("desktop:" + key,
                          disagreement ? "metadata-disagreement " + *disagreement : "placement-unconfirmed");
        }
        return true;
    }

    // The display shows another Desktop: bring the recorded one back, but not
    // one that nobody disturbed and that kept its id.
    if (target.id == canvas.desktop.id && !recovery.recoveryDisturbed.contains(key)) return true;
    // Once restored, a Desktop is not brought to the front again; windows that turn up later wait
    // until the user shows it.
    if (recovery.recoveryRestored.contains(key)) return true;
    if (const auto visits = recovery.recoveryVisits.find(key);
        visits != recovery.recoveryVisits.end() && visits->second >= visitLimit)
        return true;
    // A switch that is still landing must settle first, so the pass ends without spending a visit.
    if (context.spaceMover().intendedSpace(target.display, landingSeconds)) return false;
    // Counted before the switch is made, so a switch that does not take effect also counts towards
    // the limit of 2.
    recovery.recoveryVisits[key] += 1;
    // Keeps the display listed as frozen, so verify still has work after the Desktop itself has
    // been released.
    saved.frozenCurrent.insert(target.display);
    recovery.applyingRecovery = true;
    (void)context.spaceMover().switchSpace(target.display, current.value_or(0), target.id, false);
    recovery.applyingRecovery = false;
    // The switch has to be observed first; a later pass that finds the Desktop shown goes on to
    // the layout stage.
    return false;
}

}  // namespace kestrune
