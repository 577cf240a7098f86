/*
 * Puts the live windows a scan found onto the canvas of the desktop being reconciled. A window no
 * canvas holds is created with a remembered, rule-given or default width; one held by another
 * canvas is moved over with its state. Both paths first check that the frame belongs to the pass's
 * display and end in the same strip insertion. One cursor runs through the whole pass, so windows
 * placed after the focused one take account of those placed before them.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/DisplayOverlap.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrune {

namespace {

using Tileability = WindowAdmission::PhysicalTileability;

// Floor for remembered, live and computed widths. The usable extent is applied after it and wins
// when it is smaller.
constexpr double minimumStartWidth = 240;
constexpr double unvendedSkipSeconds = 300;
constexpr double launchWindowSeconds = 5;

// Log text of a length, cut toward zero and not rounded: 812.9 gives "812". NaN and infinities
// give "0".
std::string whole(double value) {
    if (!std::isfinite(value)) return "0";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(value));
    return buffer;
}

// Takes the gap off both ends and never goes below 1, so later clamps keep a positive upper bound:
// 1440 with a gap of 10 gives 1420, while 15 with the same gap gives 1 and not -5.
double usableExtent(double extent, double outerGap) { return std::max(extent - 2 * outerGap, 1.0); }

}  // namespace

// Returns how many windows were adopted. The index is a snapshot taken before the loop, while
// adoption changes the canvases, so the loop has to check again what the index tells it.
std::int64_t WindowManager::adoptLiveWindows(const ReconcilePassContext& context, const std::set<WindowNumber>& retired,
                                             std::optional<WindowNumber> focusedID) {
    // Where each managed window is, sorted by window: one block, not a node a
    // window. A window listed twice is where it was listed last.
    struct Held {
        WindowNumber wid = 0;
        std::shared_ptr<Canvas> canvas;
        // Shared ownership keeps the window alive while it is taken off its old canvas and put on
        // the new one.
        std::shared_ptr<ManagedWindow> window;
    };
    std::vector<Held> index;
    std::size_t managed = 0;
    for (const auto& [key, canvas] : model.canvases) managed += canvas->windows.size();
    index.reserve(managed);
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows) index.push_back({window->windowID, canvas, window});
    // Stability matters here: equal window numbers keep their canvas order, and the lookup takes
    // the entry just before the upper bound, which is therefore the last one listed. The index is
    // not changed after this, so the pointers the lookup returns stay valid.
    std::stable_sort(index.begin(), index.end(), [](const Held& a, const Held& b) { return a.wid < b.wid; });
    const auto heldAt = [&](WindowNumber wid) -> const Held* {
        const auto after = std::upper_bound(index.begin(), index.end(), wid,
                                            [](WindowNumber id, const Held& h) { return id < h.wid; });
        if (after == index.begin() || std::prev(after)->wid != wid) return nullptr;
        return &*std::prev(after);
    };
    // Shared by all insertions of this pass; a fresh cursor for each window would lose the count
    // of siblings already placed after the focused one.
    AdoptionCursor cursor{focusedID, 0};
    std::int64_t count = 0;
    // Two elements can report one window number: the first one adopted stands.
    std::set<WindowNumber> adoptedNow;
    for (const LiveEntry& entry : context.scan.live) {
        if (retired.count(entry.wid) || entry.tileability == Tileability::reject) {
            skipUnvendedWhileHidden(entry.app, entry.wid, context.now);
            continue;
        }
        // The index does not know windows created in this loop, so without this check a second
        // element with the same number would be adopted as new again. A refused element is not
        // recorded, which leaves a later one its chance.
        if (adoptedNow.count(entry.wid)) continue;
        bool adopted = false;
        if (const Held* held = heldAt(entry.wid)) {
            // A window that left this canvas earlier in the pass is no longer where the index says.
            if (!held->canvas->containsWindow(entry.wid)) continue;
            adopted = adoptFromOtherCanvas(entry, *held->canvas, held->window, context, cursor);
        } else {
            adopted = adoptNewWindow(entry, context, cursor);
        }
        if (adopted) {
            count += 1;
            adoptedNow.insert(entry.wid);
        }
    }
    return count;
}

// Gives the window's frame if the window belongs to this pass's display, and none if the frame
// cannot be read or overlaps no display. A window lying mostly on another display still counts
// when the window server places it on the pass's desktop and not on the one showing over there.
std::optional<Rect> WindowManager::frameOnPassDisplay(const LiveEntry& entry, const ReconcilePassContext& context) {
    AXClient& ax = context_.axClient();
    std::optional<Rect> frame;
    {
        const auto bracket = ax.withTimeout(entry.element);
        frame = ax.readFrame(entry.element);
    }
    if (!frame) return std::nullopt;
    const auto overlapped = displayWithLargestOverlap(context.displays, *frame);
    if (!overlapped) return std::nullopt;
    if (overlapped->displayID != context.display.displayID &&
        !spaceClaimsWindow(entry.wid, context.spaceID, *overlapped))
        return std::nullopt;
    return frame;
}

// Every refusal comes before the window object is created, so a window turned down here leaves the
// canvas as it was. What follows settles width and floating state first, then inserts.
bool WindowManager::adoptNewWindow(const LiveEntry& entry, const ReconcilePassContext& context, AdoptionCursor& cursor) {
    // The application dragging a tab adopts its new windows once, after release.
    if (tileHosting.tabDrag && tileHosting.tabDrag->pid == entry.app.pid) return false;
    if (entry.tileability == Tileability::deferred) return false;
    // Layout recovery seats a window it is about to verify at its saved place.
    if (recoveryPlacesWindow(context.display.uuid, context.spaceID, entry.wid)) return false;
    AXClient& ax = context_.axClient();
    const std::optional<Rect> frame = frameOnPassDisplay(entry, context);
    if (!frame) return false;
    std::optional<std::string> title;
    {
        const auto bracket = ax.withTimeout(entry.element);
        title = ax.readString(entry.element, "AXTitle");
    }
    // The ignore, float and width rules are matched against the title, so an unreadable one ends
    // the attempt. A title that was read but is empty goes on.
    if (!title) return false;
    const auto& rules = this->rules->rules();
    const auto overrun = context_.titlePatternOverruns().reporter();
    const auto& bundle = entry.app.bundleIdentifier;
    if (RuleResolver::resolvedIsIgnored(rules, bundle, std::string_view(*title), overrun) == true) {
        skipUnvendedWhileHidden(entry.app, entry.wid, context.now);
        return false;
    }

    Canvas& canvas = *context.canvas;
    const auto window = ManagedWindow::create(entry.app, entry.element, entry.wid, *title,
                                              initialWidth(entry.app, *title, context.display));
    restoreSmartStripMembership(*window);
    const Axis axis = context.display.mainAxis;
    // Looked up now but written to the canvas only after the window has been inserted.
    const auto group = restoreGroupMembership(*window, canvas, axis.mainExtent(*frame));

    struct Remembered {
        double width = 0;
        std::optional<double> savedWidth;
        bool isFloating = false;
        bool autoStretched = false;
        bool seeded = false;
    };
    std::optional<Remembered> record;
    // State left by a removal wins over the state memory and is used up by this adoption. Its
    // values are copied into the record before the erase, because the reference dies with the
    // entry. It counts as unseeded, so it is restored in full.
    if (const auto removed = model.removedState.find(entry.wid); removed != model.removedState.end()) {
        const RemovedWindowState& state = removed->second;
        record = Remembered{state.width, state.savedWidth, state.isFloating, state.autoStretched, false};
        model.removedState.erase(removed);
    } else if (const auto memory = stateMemory().entry(entry.wid, bundle)) {
        record = Remembered{memory->width, memory->savedWidth, memory->isFloating, memory->autoStretched,
                            memory->seeded.value_or(false)};
    }

    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const bool horizontal = axis.isHorizontal();
    const double usable = usableExtent(axis.mainExtent(context.display.visibleFrame),
                                       horizontal ? current.outerGapHorizontal : current.outerGapVertical);
    // Limited to eligible windows: a float-only window becomes a float further down without a
    // rule, and is not centred here.
    const bool floatRule = entry.tileability == Tileability::eligible &&
                           RuleResolver::resolvedIsFloating(rules, bundle, *title, overrun) == true;
    const std::string shownTitle = oneLineTitle(*title);
    const std::string idText = std::to_string(entry.wid);
    Logger& logger = context_.logger();
    bool floatByRule = false;
    // An unseeded record outranks the float rule, so a window the rule would float comes back
    // tiled if it was remembered that way. A seeded record yields to the rule and otherwise
    // supplies just its width.
    if (record && !record->seeded) {
        // With 1420 usable, a remembered 100 becomes 240 and 3000 becomes 1420; with 200 usable,
        // both become 200. The saved width below is capped the same way but not raised to the
        // minimum.
        window->requestedWidth = std::min(usable, std::max(record->width, minimumStartWidth));
        window->savedWidth = record->savedWidth ? std::optional(std::min(usable, *record->savedWidth)) : std::nullopt;
        window->setFloating(record->isFloating);
        if (record->autoStretched) {
            // The mark is first taken from the other windows in this lane, so that two of them do
            // not hold it at once.
            const LaneID lane = canvas.lane(entry.wid);
            for (const auto& other : canvas.windows)
                if (canvas.lane(other->windowID) == lane) canvas.soloStretched.erase(other->windowID);
            canvas.soloStretched.insert(entry.wid);
        }
        logger.log(LogLevel::info, "restore wid=" + idText + " '" + shownTitle +
                                       "' width=" + whole(window->clampedRequestedWidth()) + " saved=" +
                                       (window->savedWidth ? whole(*window->savedWidth) : "nil") +
                                       " float=" + (window->isFloating() ? "true" : "false"));
    } else if (record && floatRule) {
        floatByRule = true;
    } else if (record) {
        window->requestedWidth = std::min(usable, std::max(record->width, minimumStartWidth));
        logger.log(LogLevel::info, "restore wid=" + idText + " '" + shownTitle +
                                       "' width=" + whole(window->clampedRequestedWidth()) + " (sweep-seeded)");
    } else if (floatRule) {
        floatByRule = true;
    } else {
        // A canvas with no first reconcile time counts as reconciled just now, so its windows fall
        // inside the launch period.
        const double since = canvas.firstReconciledAt.value_or(context.now);
        const double crossUsable = usableExtent(axis.crossExtent(context.display.visibleFrame),
                                                horizontal ? current.outerGapVertical : current.outerGapHorizontal);
        // Early on, a window that already fills the cross extent keeps its live main extent
        // instead of the default width, unless a rule sets a width. With 880 usable across, a
        // frame of 879 qualifies and one of 600 does not.
        if (context.now - since < launchWindowSeconds &&
            !RuleResolver::resolvedWidthFraction(rules, bundle, *title, overrun) &&
            std::abs(axis.crossExtent(*frame) - crossUsable) < 2) {
            window->requestedWidth = std::min(usable, std::max(axis.mainExtent(*frame), minimumStartWidth));
            logger.log(LogLevel::info, "adopt-live wid=" + idText + " '" + shownTitle +
                                           "' width=" + whole(window->clampedRequestedWidth()) + " (tile-shaped frame)");
        }
    }
    if (floatByRule) {
        window->setFloating(true);
        logger.log(LogLevel::info, "float-rule wid=" + idText + " bundle=" + bundle.value_or("?") + " '" + shownTitle + "'");
        centerFloatingWindow(*window, context.display, 0);
        window->isDialogFloat = false;
    } else {
        window->isDialogFloat = entry.tileability == Tileability::floatOnly && entry.isDialog;
        // A restored window may float already and is then left as it is. Otherwise parking and any
        // hold are cleared along with the change.
        if (entry.tileability == Tileability::floatOnly && !window->isFloating()) {
            window->setFloating(true);
            window->parked = false;
            window->parkedOrigin.reset();
            canvas.releaseHold(entry.wid);
            logger.log(LogLevel::info, "float-only wid=" + idText + " '" + shownTitle + "' (adopted as a float)");
        }
    }

    const std::size_t at = insertIntoStrip(window, false, context, cursor);
    // Without a group to restore, an entry left under this window number is dropped, so the window
    // does not join an old group by accident.
    if (group)
        canvas.groupOf[entry.wid] = *group;
    else
        canvas.groupOf.erase(entry.wid);
    observers().observeApp(entry.app);
    // The listener is optional. The position it gets counts from 1, so a window inserted at index
    // 0 is reported as 1.
    if (collaborators.onWindowAdopted)
        collaborators.onWindowAdopted(entry.wid, entry.app.localizedName.value_or("Window"), context.display.uuid,
                                      context.spaceID, static_cast<std::int64_t>(at) + 1);
    return true;
}

// Moves a managed window and keeps its object, so width and floating state travel with it. The
// element is rebound before the remaining refusals, so a window that stays put still gets the
// current one. A window suspended for native full screen, or already on this desktop, is not
// moved.
bool WindowManager::adoptFromOtherCanvas(const LiveEntry& entry, Canvas& holder,
                                         const std::shared_ptr<ManagedWindow>& window,
                                         const ReconcilePassContext& context, AdoptionCursor& cursor) {
    if (recoveryPlacesWindow(context.display.uuid, context.spaceID, entry.wid)) return false;
    rebindNativeFullscreenElement(*window, entry.element, entry.app.pid);
    if (window->nativeFullscreenSuspended) return false;
    if (holder.key.spaceID == context.spaceID) return false;
    if (!frameOnPassDisplay(entry, context)) return false;
    // Read before the window leaves its old canvas, whose marks it depends on. The solo stretch
    // carries over if the main axis is the same and there is a saved width to go back to.
    const bool keepSolo = holder.soloStretched.count(entry.wid) && holder.lastAxis &&
                          *holder.lastAxis == context.display.mainAxis && window->savedWidth;
    scheduleSweepForDeparture(holder, context.displays);
    leaveOldCanvas(entry.wid, holder, context.display);
    window->resetPresenceEvidence();
    insertIntoStrip(window, true, context, cursor);
    if (keepSolo) context.canvas->soloStretched.insert(entry.wid);
    observers().observeApp(entry.app);
    return true;
}

std::size_t WindowManager::insertIntoStrip(const std::shared_ptr<ManagedWindow>& window, bool moved,
                                           const ReconcilePassContext& context, AdoptionCursor& cursor) {
    Canvas& canvas = *context.canvas;
    const WindowNumber wid = window->windowID;
    // Must be read before the placement mode is asked for, since that call can erase the arrival
    // entry.
    const bool arriving = moved || model.moveArrivals.count(wid) != 0;
    const StripPlacement::PlacementMode mode = placementMode(wid, moved);
    bool used = true;
    // An arrangement still pending for this canvas gets the window too, provided its order source
    // is automatic; otherwise a later use of it would lack the newcomer. It sees the same sibling
    // offset as the live strip below.
    const auto source = prewarm.prewarmOrderSources.find(canvas.key);
    const auto pending = refreshing.pendingArrangement.find(canvas.key);
    if (source != prewarm.prewarmOrderSources.end() &&
        source->second == StripPlacement::FirstVisitOrderSource::automatic &&
        pending != refreshing.pendingArrangement.end()) {
        auto inserted = StripPlacement::pendingInsert(pending->second, StripPlacement::FirstVisitOrderSource::automatic,
                                                      wid, arriving, cursor.focusedID, cursor.siblingOffset, mode);
        pending->second = std::move(inserted.order);
        used = inserted.usesPlacementMode;
    }
    std::vector<std::uint32_t> order;
    order.reserve(canvas.windows.size());
    for (const auto& existing : canvas.windows) order.push_back(existing->windowID);
    // The cap keeps the insertion point within the list, at worst at its end.
    const std::size_t index = std::min(
        StripPlacement::insertionIndex(order, cursor.focusedID, cursor.siblingOffset, mode), canvas.windows.size());
    canvas.windows.insert(canvas.windows.begin() + static_cast<std::ptrdiff_t>(index), window);
    // The offset advances only when the placement mode really decided the position: after two such
    // insertions it is 2. Where the pending order decided instead, it stays put.
    if (mode == StripPlacement::PlacementMode::afterFocused && used) cursor.siblingOffset += 1;
    return index;
}

// The rule's fraction of the usable extent, or half without a rule. With 1420 usable that is 710;
// with 400 usable, half is 200 and is raised to 240.
double WindowManager::initialWidth(const RunningApp& app, const std::string& title, const DisplayInfo& display) {
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const Axis axis = display.mainAxis;
    const double usable = usableExtent(axis.mainExtent(display.visibleFrame),
                                       axis.isHorizontal() ? current.outerGapHorizontal : current.outerGapVertical);
    const double fraction = RuleResolver::resolvedWidthFraction(this->rules->rules(), app.bundleIdentifier, title,
                                                                context_.titlePatternOverruns().reporter())
                                .value_or(0.5);
    return std::min(usable, std::max(usable * fraction, minimumStartWidth));
}

// Asking has a side effect: the window's arrival entry is used up, unless it is marked to follow
// its target. Whether it existed is noted before the erase, so this one call still answers with
// the mode for moved windows.
StripPlacement::PlacementMode WindowManager::placementMode(WindowNumber window, bool moved) {
    bool existed = false;
    if (const auto found = model.moveArrivals.find(window); found != model.moveArrivals.end()) {
        existed = true;
        if (!found->second.followTarget) model.moveArrivals.erase(found);
    }
    return moved || existed ? settings().movedWindowPlacement() : settings().newWindowPlacement();
}

// Does nothing unless the application is hidden. The workspace's present answer is preferred, with
// the scan's record as the fallback when the process is not found there. A skip noted at uptime
// 1000 runs until 1300.
void WindowManager::skipUnvendedWhileHidden(const RunningApp& app, WindowNumber window, double now) {
    const auto running = context_.host().workspace().application(app.pid);
    if (!(running ? running->hidden : app.hidden)) return;
    refreshing.unvendedSkip[window] = RefreshState::SkipUntil{app.pid, now + unvendedSkipSeconds};
}

// Needed when the pass is limited to some displays and the old canvas is on none of them, because
// this pass would not close the gap there. No sweep is asked for if that display is gone or is
// known to show another desktop; an unknown current desktop still gets one.
void WindowManager::scheduleSweepForDeparture(const Canvas& oldCanvas, const std::vector<DisplayInfo>& displays) {
    const auto& scope = refreshing.settleReconcileScope;
    if (!scope || scope->count(oldCanvas.key.displayUUID)) return;
    const auto display = std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& candidate) {
        return candidate.uuid == oldCanvas.key.displayUUID;
    });
    if (display == displays.end()) return;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
    if (!current || *current == oldCanvas.key.spaceID) scheduleDeferredSweep(std::nullopt, 3, 0.3);
}

// Lets the window server overrule the frame, and only on full evidence: a desktop id of 0 or a
// failed read gives false. If the pass is on desktop 12 and the overlapped display shows 30, a
// window listed on 12 alone is claimed, while one on both 12 and 30 is not.
bool WindowManager::spaceClaimsWindow(WindowNumber window, SpaceId spaceID, const DisplayInfo& overlapped) {
    if (spaceID == 0) return false;
    SkyLight& skyLight = context_.skyLight();
    const auto current = skyLight.managedDisplayCurrentSpace(overlapped.uuid);
    if (!current || *current == 0) return false;
    const auto listed = skyLight.windowsOnSpace(spaceID, true);
    if (!listed || std::find(listed->begin(), listed->end(), window) == listed->end()) return false;
    const auto spaces = skyLight.spacesForWindow(window);
    const auto holds = [&](SpaceId space) { return std::find(spaces.begin(), spaces.end(), space) != spaces.end(); };
    return holds(spaceID) && !holds(*current);
}

}  // namespace kestrune
