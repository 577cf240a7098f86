/*
 * Judges which managed windows have really gone and carries out their removal. judgeMissingWindows
 * gathers evidence for each window missing from the scan (process, element, minimized state, Space
 * membership) and lets WindowRetention decide, with strikes kept on the record from pass to pass.
 * applyRemovals takes the resulting lists, first gives reincarnation a chance to keep a record,
 * then erases and forgets the rest and asks for a refresh where a window turned up on another
 * display. A separate path, collectStickyEvidence, releases windows that stay untileable for long
 * enough. Unreadable answers are passed on as unknown, not as absence.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/SkyLight/SpaceType.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace kestrune {

namespace {

using Membership = WindowRetention::SpaceMembership;

// Both the strike count and the missing time go into the verdict, so that neither a quick burst of
// passes nor a single late one has to settle it alone.
constexpr std::int64_t strikeLimit = 3;
constexpr double minMissingDuration = 1.0;
// Strikes counted before a pause in full passes longer than this are dropped.
constexpr double amnestyGap = 3.0;
constexpr double stickyConfirmSeconds = 1.0;
// As soon as for a window event.
constexpr double departureRefreshDelay = 0.05;

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string removalFormatted(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A hosted window is a member of its container, not of the desktop it is shown
// on, and Accessibility does not list it while its container draws nothing
// (hidden, or pinned behind an empty clip): its own Spaces say whether it is
// there. With `reads`, the Spaces and their types are those the running
// reconcile pass's full-screen upkeep has just read for the window: nothing
// between them moves a window between Spaces.
std::optional<Membership> removalHostMembership(WindowManager& manager, WindowNumber window, SpaceId spaceID,
                                                const OwnershipReads* reads) {
    // The result has four outcomes: present, absent, unknown, and none. None means that the host
    // cannot answer, and the caller then goes by the desktop's window list.
    if (spaceID == 0) return Membership::unknown;
    const auto found = manager.model.tileHosts.find(window);
    if (found == manager.model.tileHosts.end()) return std::nullopt;
    const TileHost& host = found->second;
    // Only an admitted host filed under this very Space may speak for the window.
    if (!host.admitted || host.key.spaceID != spaceID) return std::nullopt;
    ProcessContext& context = manager.context();
    SkyLight& skyLight = context.skyLight();
    const auto number = axWindowNumber(context.host().accessibility(), host.element);
    // An element that yields no number proves nothing by itself; the window counts as absent only
    // if SkyLight says it is gone.
    if (!number || *number == 0) return skyLight.isWindowGone(window) ? Membership::absent : Membership::unknown;
    // The element now stands for another window, so its host says nothing about this one.
    if (*number != window) return std::nullopt;
    DesktopTransition& transition = manager.desktopTransition();
    const bool kept = reads && reads->spacesRead;
    // The kept Spaces are read where they are.
    std::optional<std::vector<SpaceId>> read;
    // Spaces already read in this pass are still reported to the transition, as a fresh read would
    // be; a failed fresh read leaves the membership unknown.
    if (kept)
        transition.membership.observeKept(window, host.space, context.host().processInfo().uptime(), reads->spaces);
    else if (read = transition.observeMembership(window, host.space); !read)
        return Membership::unknown;
    const std::span<const SpaceId> spaces =
        kept ? std::span<const SpaceId>(reads->spaces) : std::span<const SpaceId>(*read);
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        const SpaceId space = spaces[i];
        // The kept types are parallel to the kept Spaces, so one index serves both.
        const auto type = kept ? reads->rawTypes[i] : skyLight.rawSpaceType(space);
        // A full-screen Space, or a user desktop other than the one being judged, means the window
        // may have moved there, so the container's word no longer decides. With desktop 7 being
        // judged, membership of 7 passes and membership of user desktop 9 gives none.
        if (type == static_cast<std::int32_t>(SpaceType::fullscreen) ||
            (type == static_cast<std::int32_t>(SpaceType::user) && space != spaceID))
            return std::nullopt;
    }
    // Membership of the container's own Space is the proof of presence.
    if (std::find(spaces.begin(), spaces.end(), host.space) != spaces.end()) return Membership::present;
    return std::nullopt;
}

// Whole points, the fraction dropped; never a non-finite cast.
std::string removalWholePoints(double value) {
    if (!std::isfinite(value)) return value > 0 ? "inf" : (value < 0 ? "-inf" : "nan");
    // Truncated first because the format alone would round: 812.7 is logged as 812, not 813.
    return removalFormatted("%.0f", std::trunc(value));
}

// The maximum is applied last and wins if the limits conflict: a minimum of 500, a request of 400
// and a maximum of 450 give 450. A missing limit does not restrict the width.
double departureWidth(const ManagedWindow& window) {
    return std::min(std::max(window.minMain.value_or(0), window.requestedWidth),
                    window.maxMain.value_or(std::numeric_limits<double>::max()));
}

// Another display whose shown Desktop now holds the window, with that Desktop.
std::optional<std::pair<std::string, SpaceId>> shownOnOtherDisplay(SkyLight& skyLight, WindowNumber window,
                                                                   const DisplayInfo& display,
                                                                   const std::vector<DisplayInfo>& displays) {
    const auto spaces = skyLight.spacesForWindow(window);
    if (spaces.empty()) return std::nullopt;
    for (const DisplayInfo& other : displays) {
        // The display the window is leaving does not count as another one.
        if (other.uuid == display.uuid) continue;
        const auto current = skyLight.managedDisplayCurrentSpace(other.uuid);
        if (!current || *current == 0 || std::find(spaces.begin(), spaces.end(), *current) == spaces.end()) continue;
        // Only a user desktop qualifies; a display showing a full-screen Space is passed over.
        if (skyLight.spaceType(*current) == SpaceType::user) return std::pair{other.uuid, *current};
    }
    return std::nullopt;
}

}  // namespace

// A window must be a candidate in every call for a full second before it is released. First seen
// at 20.0, it is pending at 20.4 with 0.6 s left and confirmed at 21.0. Canvases of other displays
// are not touched.
void WindowManager::collectStickyEvidence(const std::set<WindowNumber>& candidates, const std::string& displayUUID,
                                          bool releaseAllowed, double now) {
    std::set<WindowNumber> release;
    std::optional<double> soonest;
    for (const auto& [key, canvas] : model.canvases) {
        if (key.displayUUID != displayUUID) continue;
        for (const auto& window : canvas->windows) {
            if (!releaseAllowed || !candidates.count(window->windowID)) {
                // One call without the evidence, or with release not allowed, starts the wait
                // over.
                window->multiSpaceObservedSince.reset();
                continue;
            }
            const double since = window->multiSpaceObservedSince.value_or(now);
            window->multiSpaceObservedSince = since;
            const double age = now - since;
            const bool confirmed = age >= stickyConfirmSeconds;
            context_.logger().log(LogLevel::info, "sticky evidence wid=" + std::to_string(window->windowID) +
                                                      " state=" + (confirmed ? "confirmed" : "pending") +
                                                      " age=" + removalFormatted("%.3f", age) + "s");
            if (confirmed) {
                release.insert(window->windowID);
            } else {
                // The shortest remaining wait among the pending windows sets when to look again.
                const double left = since + stickyConfirmSeconds - now;
                soonest = soonest ? std::min(*soonest, left) : left;
            }
        }
    }
    // Called after the walk, since it erases from the window lists walked above.
    releaseManagedWindows(release, "physically untileable");
    // A refresh that is already scheduled is left alone instead of being replaced by this one.
    if (soonest && !refreshing.refreshWork) scheduleRefresh(false, false, *soonest);
}

// Returns windows to remove, numbers to retire and the minimized states read on the way. Nothing
// is erased from the canvas here, but strikes and missing times on the records do change.
WindowManager::RemovalJudgement WindowManager::judgeMissingWindows(const ReconcilePassContext& context,
                                                                   HiddenAppCache& cache) {
    Canvas& canvas = *context.canvas;
    RemovalJudgement out;
    // The Space is no longer the shown one, so absence from the scan says nothing and no strike is
    // given.
    if (context.staleContext) {
        if (!canvas.windows.empty())
            context_.logger().log(LogLevel::info, "reconcile: space=" + std::to_string(context.spaceID) +
                                                      " no longer current on " + context.display.uuid.substr(0, 8) +
                                                      " \u2014 removals skipped");
        return out;
    }
    const double now = context.now;
    // Only a pass over all apps moves this clock; one limited to some processes leaves it alone.
    // Full passes at 10.0 and 13.5 are 3.5 s apart, over the limit of 3.0, so old strikes are
    // cleared, as they are on the first pass.
    if (!context.refreshingPIDs) {
        if (!canvas.lastReconciledAt || now - *canvas.lastReconciledAt > amnestyGap)
            for (const auto& window : canvas.windows) {
                window->missingPasses = 0;
                window->missingSince.reset();
            }
        canvas.lastReconciledAt = now;
    }
    primeFirstVisit(canvas, context.display, now);

    AXClient& ax = context_.axClient();
    SkyLight& skyLight = context_.skyLight();
    Workspace& workspace = context_.host().workspace();
    // The desktop's window list, read once when first needed; none: unreadable.
    std::optional<std::optional<std::set<WindowNumber>>> onDesktop;
    // The outer optional tells whether the list was asked for, the inner one whether it could be
    // read. A failed read is remembered too and is not repeated in this pass.
    const auto desktopList = [&]() -> const std::optional<std::set<WindowNumber>>& {
        if (!onDesktop) {
            auto read = skyLight.windowsOnSpace(context.spaceID, true);
            onDesktop = read ? std::optional<std::set<WindowNumber>>(std::set<WindowNumber>(read->begin(), read->end()))
                             : std::nullopt;
        }
        return *onDesktop;
    };
    // Whether each process has gone, read once a pass: a desktop's windows mostly share a few.
    std::map<Pid, bool> terminatedOf;
    const auto appTerminated = [&](Pid pid) {
        auto known = terminatedOf.find(pid);
        if (known == terminatedOf.end()) {
            // A process the workspace does not know counts as terminated.
            const auto app = workspace.application(pid);
            known = terminatedOf.emplace(pid, !app || app->terminated).first;
        }
        return known->second;
    };
    // Each read is also recorded in the judgement, so the caller gets the states without asking
    // again.
    const auto readMinimized = [&](const ManagedWindow& window) {
        const auto bracket = ax.withTimeout(window.element);
        const AXClient::MinimizedState state = ax.minimizedState(window.element);
        out.minimizedReads.push_back(MinimizedRead{window.windowID, window.element, state});
        return state;
    };

    // Walks a copy, so that a change to the canvas's list during the loop cannot invalidate the
    // iteration.
    for (const auto& window : std::vector(canvas.windows)) {
        const WindowNumber wid = window->windowID;
        if (context.refreshingPIDs && !context.refreshingPIDs->count(window->pid)) continue;
        const auto close = refreshing.pendingCloses.find(wid);
        // A close noted for the same number but another element does not concern this window.
        const bool closePending = close != refreshing.pendingCloses.end() && close->second.element == window->element;
        // The number is live under a different element, so the old element's state must not
        // confirm a close.
        const bool reused = std::any_of(context.scan.live.begin(), context.scan.live.end(), [&](const LiveEntry& e) {
            return e.wid == wid && !(e.element == window->element);
        });
        std::optional<AXClient::MinimizedState> minimizedRead;
        bool closeConfirmed = false;
        if (!reused && closePending && !context.scan.unreadablePids.count(window->pid)) {
            minimizedRead = readMinimized(*window);
            // Confirmed when the element is no longer valid and the read still gives a definite
            // "not minimized"; a read without an answer does not confirm.
            closeConfirmed = !minimizedRead->valid && minimizedRead->minimized == false;
        }
        const bool terminated = appTerminated(window->pid);
        if (window->nativeFullscreenSuspended && !terminated) {
            // A window suspended in native full screen is expected to be missing here. It is kept
            // unless its close is confirmed and it is also known to be off the screen.
            if (!(closeConfirmed && windowIsOnscreen(wid) == false)) {
                window->missingPasses = 0;
                window->missingSince.reset();
                continue;
            }
            out.retired.insert(wid);
        } else if (closeConfirmed) {
            out.retired.insert(wid);
        }
        // Being listed alive clears all missing state, except for a retired window, which goes on
        // to the verdict although the scan still lists it.
        if (context.liveIDs.count(wid) && !out.retired.count(wid)) {
            window->missingPasses = 0;
            window->missingSince.reset();
            window->deferredReincarnationSince.reset();
            continue;
        }

        WindowRetention::Evidence evidence;
        evidence.appTerminated = terminated;
        if (context.scan.unreadablePids.count(window->pid)) {
            // With the app unreadable, the last known hidden and minimized states stand in for
            // fresh ones.
            evidence.appUnreadable = true;
            evidence.appHidden = window->hiddenByApp;
            evidence.minimized = window->minimized;
        } else {
            const auto hidden = appHidden(window->pid, cache);
            const bool minimizedKnownAlready = minimizedRead && minimizedRead->minimized;
            // Read only if the close check has not already given an answer; a terminated app is
            // not asked.
            if (!terminated && !minimizedKnownAlready) minimizedRead = readMinimized(*window);
            const bool minimizedKnown = !terminated && minimizedRead && minimizedRead->minimized;
            // One missing answer, hidden or minimized, is enough to mark the app as unreadable.
            evidence.appUnreadable = !minimizedKnown || !hidden;
            evidence.appHidden = hidden.value_or(false);
            if (minimizedKnown) {
                evidence.minimized = *minimizedRead->minimized;
                evidence.minimizedIsLive = minimizedRead->valid;
            } else {
                evidence.minimized = window->minimized;
            }
        }
        // For a terminated app or a window the scan marked off-screen, the Space is not looked up
        // at all.
        if (terminated || context.scan.offScreen.count(wid)) {
            evidence.spaceMembership = Membership::unknown;
        } else if (const auto verdict = removalHostMembership(*this, wid, context.spaceID,
                                                              tileHosting.passOwnershipReads.find(wid))) {
            evidence.spaceMembership = *verdict;
        } else {
            // Reached when no host could answer; the first window to get here triggers the read.
            const auto& list = desktopList();
            if (!list)
                evidence.spaceMembership = Membership::unknown;
            else if (list->count(wid))
                evidence.spaceMembership = Membership::present;
            else if (window->nativeFullscreenResumed && minimizedRead && minimizedRead->minimized &&
                     minimizedRead->valid && !out.retired.count(wid))
                // Back from native full screen, the desktop's list may not show it yet: its own Spaces decide.
                evidence.spaceMembership = resumedMembership(*window, context.spaceID);
            else
                evidence.spaceMembership = Membership::absent;
        }

        // The time is zero until a first strike sets the start. A strike at 10.0 and a pass at
        // 10.4 give a count of 1 and 0.4 s, to be weighed against 3 strikes and 1.0 s.
        const double missingFor = now - window->missingSince.value_or(now);
        switch (WindowRetention::verdict(evidence, window->missingPasses, missingFor, strikeLimit, minMissingDuration)) {
            case WindowRetention::Verdict::keep:
                window->missingPasses = 0;
                window->missingSince.reset();
                window->deferredReincarnationSince.reset();
                break;
            // Sparing neither clears nor adds: earlier strikes and the start time stay for the
            // next pass.
            case WindowRetention::Verdict::spare: break;
            case WindowRetention::Verdict::strike:
                window->missingPasses += 1;
                if (!window->missingSince) window->missingSince = now;
                // Asks for another pass soon, so that the count can go on without waiting for an
                // event.
                if (context.scan.offScreen.count(wid)) scheduleRefresh(false, false, 0.5);
                break;
            case WindowRetention::Verdict::remove:
                out.removals.push_back(window);
                // Retired in addition when the process has gone or the element is dead, as opposed
                // to a window that merely left this desktop.
                if (terminated || (minimizedRead && !minimizedRead->valid && minimizedRead->minimized == false))
                    out.retired.insert(wid);
                break;
        }
    }
    // A window whose first read gave no minimized state is read twice; the stable sort keeps its
    // later read behind the earlier one.
    std::stable_sort(out.minimizedReads.begin(), out.minimizedReads.end(),
                     [](const MinimizedRead& a, const MinimizedRead& b) { return a.wid < b.wid; });
    return out;
}

// Returns none if the session turns out to be inactive. No window has been dropped by then, but
// re-keys already made stay in place.
std::optional<WindowManager::AppliedRemovals> WindowManager::applyRemovals(
    const ReconcilePassContext& context, const std::vector<std::shared_ptr<ManagedWindow>>& removals,
    const std::set<WindowNumber>& retired) {
    Canvas& canvas = *context.canvas;
    const double now = context.now;
    bool followExpired = false;
    // An arrival is dropped at an age of 600 s or when its window is retired. Only expiry by age,
    // not retirement, of a followed move asks for the refresh below.
    std::erase_if(model.moveArrivals, [&](const auto& entry) {
        const bool expired = !(now - entry.second.at < 600);
        followExpired = followExpired || (expired && entry.second.followTarget);
        return expired || retired.count(entry.first);
    });
    // A move followed to its Desktop and never confirmed there: nothing laid
    // out the strip the window left since, so every shown strip is laid out.
    if (followExpired) scheduleRefresh(false, false, 0);
    // Retired windows are offered for reincarnation as well, even those the verdict did not
    // remove; only the removals can be forgotten further down.
    std::set<WindowNumber> removedIDs = retired;
    for (const auto& window : removals) removedIDs.insert(window->windowID);
    std::vector<std::shared_ptr<ManagedWindow>> removedOnCanvas;
    for (const auto& window : canvas.windows)
        if (removedIDs.count(window->windowID)) removedOnCanvas.push_back(window);

    AppliedRemovals out;
    out.reincarnations = reconcileReincarnations(removedOnCanvas, context.scan.live, canvas, context.displays, now);
    // The cached answer is discarded so that the session is checked afresh just before anything is
    // erased.
    startup.sessionActiveCache.reset();
    if (!isSessionActive()) return std::nullopt;

    // A re-keyed record already carries its new number.
    std::set<WindowNumber> kept;
    // Both numbers are kept. For a shielded window they are the same, which is how it survives
    // this pass.
    for (const auto& [old, fresh] : out.reincarnations) kept.insert({old, fresh});
    for (const auto& window : removals) {
        if (kept.count(window->windowID)) continue;
        out.forgotten.push_back(window);
        out.affected.insert(window->windowID);
    }
    // If the focused window survives, its place on the screen is noted before the erase, so that
    // the layout can hold it still: at 1200 on the canvas with a scroll of 900, the offset is 300.
    // If it is itself removed, no anchor is set.
    if (const auto focused = canvas.focusedWindow(); !out.affected.empty() && focused &&
                                                     !out.affected.count(focused->windowID)) {
        out.anchorID = focused->windowID;
        out.anchorOffset = focused->canvasX - canvas.scrollOffset();
        out.anchorMissing = false;
    }
    // The records live on through the forgotten list, which the steps below still need.
    std::erase_if(canvas.windows, [&](const auto& window) { return out.affected.count(window->windowID) != 0; });
    for (const auto& window : out.forgotten) {
        // Logged before forgetting, because the suffix looks up the pending close and the tile
        // host by number.
        context_.logger().log(LogLevel::info, "remove wid=" + std::to_string(window->windowID) + " '" +
                                                  oneLineTitle(window->lastKnownTitle) + "' width=" +
                                                  removalWholePoints(departureWidth(*window)) + " saved=" +
                                                  (window->savedWidth ? removalWholePoints(*window->savedWidth) : "nil") +
                                                  " float=" + (window->isFloating() ? "true" : "false") + " " +
                                                  retentionLogSuffix(*window));
        forgetManagedWindow(window, canvas, now);
    }
    // A window that left for the Desktop another display shows is adopted
    // there by a pass over that display, which a pass over this one alone
    // (a settle sweep, a focus change) does not make: ask for a full one.
    for (const auto& window : out.forgotten) {
        // A retired window is closed or its app has ended, so no other display is searched for it.
        if (retired.count(window->windowID)) continue;
        const auto shown = shownOnOtherDisplay(context_.skyLight(), window->windowID, context.display, context.displays);
        if (!shown) continue;
        context_.logger().log(LogLevel::info, "remove wid=" + std::to_string(window->windowID) + " now on " +
                                                  shortUUID(shown->first) + " desktop " +
                                                  std::to_string(shown->second) + " \u2192 refresh");
        scheduleRefresh(true, false, departureRefreshDelay);
    }
    return out;
}

// Times are measured against the current uptime: a close begun at 12.0 and logged at 12.25 reads
// "sinceClose=250ms". Without a pending close it reads "no-event".
std::string WindowManager::retentionLogSuffix(const ManagedWindow& window) {
    const double t = context_.host().processInfo().uptime();
    const auto close = refreshing.pendingCloses.find(window.windowID);
    std::string out = "sinceClose=";
    out += close != refreshing.pendingCloses.end() ? removalFormatted("%.0fms", (t - close->second.startedAt) * 1000)
                                                   : std::string("no-event");
    out += " strikes=" + std::to_string(window.missingPasses);
    out += " missingFor=" + (window.missingSince ? removalFormatted("%.0fms", (t - *window.missingSince) * 1000) : "-");
    out += std::string(" hosted=") + (model.tileHosts.count(window.windowID) ? "true" : "false");
    return out;
}

std::optional<WindowRetention::SpaceMembership> WindowManager::hostMembershipVerdict(WindowNumber window,
                                                                                    SpaceId spaceID) {
    // No reads are passed along, so the Spaces and their types are looked up afresh.
    return removalHostMembership(*this, window, spaceID, nullptr);
}

// Never answers unknown: whatever cannot be confirmed counts as absent, which can then earn the
// window a strike.
WindowRetention::SpaceMembership WindowManager::resumedMembership(const ManagedWindow& window, SpaceId spaceID) {
    using Membership = WindowRetention::SpaceMembership;
    const WindowNumber wid = window.windowID;
    // The element must still yield this number and the number must still belong to the same
    // process; otherwise the Spaces read below could be those of another window.
    if (axWindowNumber(context_.host().accessibility(), window.element) != std::optional(wid)) return Membership::absent;
    if (windowOwnerPID(wid) != std::optional(window.pid)) return Membership::absent;
    const auto spaces = context_.spaceMover().bridgedSpacesForWindow(wid);
    const bool confirmed = NativeFullscreenOwnership::confirmsResumedMembership(
        window.nativeFullscreenResumed, true,
        spaces ? std::optional<std::span<const std::uint64_t>>(*spaces) : std::nullopt,
        spaceID ? std::optional<std::uint64_t>(spaceID) : std::nullopt);
    return confirmed ? Membership::present : Membership::absent;
}

}  // namespace kestrune
