/*
 * Settles which window takes the focus after a Desktop change has left a record in
 * `desktops.pendingArrivalFocus`. `handleDesktopArrival` checks that the display still shows the
 * recorded Space, gathers the windows found there, lets `DesktopArrivalFocus::decide` choose and
 * carries the choice out. An outcome of `pending` keeps the record, so a later call can try again
 * with fresh reads until the deadline passes. `countSupplementaryWindows` is asked only when
 * neither a tiled nor a floating window could be focused, before Finder is activated as the last
 * resort.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/Membership/DesktopArrivalFocus.hpp"
#include "KestruneRules/Membership/SpaceBinning.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

namespace {

// Subtracted from the deadline further down to get back to the moment the arrival began, so it has
// to match the span the deadline was set with.
constexpr double arrivalSeconds = 2.0;
constexpr double supplementMinimumSide = 120;

// A linear search that leaves the lists as vectors, because the order of `arrived` carries
// meaning.
bool contains(const std::vector<WindowNumber>& list, WindowNumber id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// `idle` does not imply that the record is gone: the checks on sending, tab drag, current Space
// and canvas return it with the record still set. Once a branch settles the arrival it resets the
// record, so a second call does not move the focus again.
WindowManager::ArrivalOutcome WindowManager::handleDesktopArrival() {
    auto& pending = desktops.pendingArrivalFocus;
    if (!pending || desktops.isSendingWindow || tileHosting.tabDrag) return ArrivalOutcome::idle;
    ProcessInfo& info = context_.host().processInfo();
    // The comparison is strict, so a call made exactly at the deadline still goes through.
    if (pending->deadline < info.uptime()) {
        pending.reset();
        return ArrivalOutcome::idle;
    }
    // A copy, because `pending.reset()` destroys the record while later steps still read its
    // fields, such as `arrival.native`.
    const ArrivalFocus arrival = *pending;
    SkyLight& skyLight = context_.skyLight();
    const auto display = displayInfoForUUID(context_.displayModel(), arrival.displayUUID);
    // If the display has moved on to another Space the record is left alone, so coming back before
    // the deadline can still settle it.
    if (!display || skyLight.managedDisplayCurrentSpace(display->uuid) != arrival.spaceID) return ArrivalOutcome::idle;
    const auto found = model.canvases.find(SpaceKey{arrival.displayUUID, arrival.spaceID});
    if (found == model.canvases.end()) return ArrivalOutcome::idle;
    Canvas& canvas = *found->second;

    // No answer from the window server is a failed read, not an empty Desktop, so it is tried
    // again.
    const auto onSpace = skyLight.windowsOnSpace(arrival.spaceID, false);
    if (!onSpace) return ArrivalOutcome::pending;
    const auto tiled = canvas.tiledWindows();
    // Tiled windows whose admitted host belongs to this very canvas. They are gathered separately
    // because the list for the Space may not name them.
    std::vector<WindowNumber> hosted;
    for (const auto& window : tiled) {
        const auto host = model.tileHosts.find(window->windowID);
        if (host != model.tileHosts.end() && host->second.admitted && host->second.key == canvas.key)
            hosted.push_back(window->windowID);
    }
    // Order is preference: the canvas's focused window if hosted, then the other hosted ones in
    // tiled order, then the rest of the Space as listed. With hosted 11, 12, 13, focus on 12 and a
    // Space listing 12 and 40, the result is 12, 11, 13, 40.
    std::vector<WindowNumber> arrived;
    if (const auto focused = canvas.focusedWindow(); focused && contains(hosted, focused->windowID))
        arrived.push_back(focused->windowID);
    for (WindowNumber id : hosted)
        if (!contains(arrived, id)) arrived.push_back(id);
    for (WindowNumber id : *onSpace)
        if (!contains(hosted, id)) arrived.push_back(id);

    const auto front = context_.host().workspace().frontmostApplication();
    if (!front) return ArrivalOutcome::pending;
    const AXClient::FocusedWindow read = context_.axClient().focusedWindow(front->pid);
    // An unreadable focus is retried, while an application that simply has no focused window goes
    // on with `focusedID` empty.
    if (read.outcome == AXClient::FocusedWindow::Outcome::unreadable) return ArrivalOutcome::pending;
    std::optional<WindowNumber> focusedID;
    if (read.element)
        if (const auto id = axWindowNumber(context_.host().accessibility(), *read.element); id && *id != 0)
            focusedID = id;

    // The scratchpad shown on this display settles the focus itself.
    Scratchpad& pad = scratchpad();
    // Checked only after the focus was read, since `focusedID` decides below whether the
    // scratchpad needs its focus synced. When attaching fails, `handBackOwed` records the debt and
    // the arrival still counts as settled.
    if (pad.visible() && pad.displayUUID == arrival.displayUUID) {
        pending.reset();
        if (!attachScratchpadToDesktop()) {
            pad.handBackOwed = true;
            return ArrivalOutcome::idle;
        }
        // The redraw request counts only for this Space and before its own time limit. Its window
        // number is copied out before the reset clears it.
        if (pad.redrawOnArrival && pad.redrawOnArrival->space == arrival.spaceID &&
            pad.redrawOnArrival->until > info.uptime()) {
            const WindowNumber redraw = pad.redrawOnArrival->wid;
            pad.redrawOnArrival.reset();
            reactivateAfterUndoneSwitch(redraw);
        } else if (!focusedID || !isScratchpadMember(*focusedID)) {
            syncScratchpadFocus(nullptr);
        }
        return ArrivalOutcome::idle;
    }

    // A window snoozed until the user selects it takes no automatic focus.
    const auto quiet = [&](const ManagedWindow& window) {
        const auto record = snoozes().record(window.element);
        return record && record->quietUntilSelected;
    };
    // Quiet windows are left out here but stay in `arrived`, so the decision can tell a window
    // that is present from one that may be focused.
    std::set<WindowNumber> managed;
    for (const auto& window : tiled)
        if (!quiet(*window)) managed.insert(window->windowID);
    // The focused window may sit in one of the hosts' own Spaces without being in either list. If
    // its Spaces include one of them it counts as arrived and goes first; if they can't be read,
    // the decision waits.
    if (focusedID && !contains(arrived, *focusedID) && !hosted.empty()) {
        const auto spaces = context_.spaceMover().bridgedSpacesForWindow(*focusedID);
        if (!spaces) return ArrivalOutcome::pending;
        const bool inHost = std::any_of(hosted.begin(), hosted.end(), [&](WindowNumber id) {
            return std::find(spaces->begin(), spaces->end(), model.tileHosts.at(id).space) != spaces->end();
        });
        if (inHost) arrived.insert(arrived.begin(), *focusedID);
    }
    const bool hosting = isHostedCanvas(canvas);
    // Deadline minus `arrivalSeconds` is the start of the arrival: a deadline of 102 gives 100.
    // Input counts as the user's own only from the grace period after that.
    const bool userActed = userInputSince(arrival.deadline - arrivalSeconds + inputGraceSeconds);
    const DesktopArrivalFocus::Action action =
        DesktopArrivalFocus::decide(focusedID, arrival.sourceFocusedID, arrived, managed,
                                    hosting ? arrival.rememberedID : std::nullopt, userActed);

    Logger& logger = context_.logger();
    const std::string onDisplay = " on " + display->uuid.substr(0, 8);
    if (std::holds_alternative<DesktopArrivalFocus::Keep>(action)) {
        pending.reset();
        return ArrivalOutcome::idle;
    }
    if (const auto* chosen = std::get_if<DesktopArrivalFocus::Focus>(&action)) {
        // On a hosted canvas the canvas's own focused window replaces the chosen one, provided it
        // is tiled, not quiet and among the arrived.
        WindowNumber targetID = chosen->windowID;
        if (const auto focused = canvas.focusedWindow();
            hosting && focused && managed.count(focused->windowID) && contains(arrived, focused->windowID))
            targetID = focused->windowID;
        // The position found here becomes `focusedIndex`, so `tiled` must keep the order the
        // canvas gave it. A miss returns before anything has been changed.
        const auto target = std::find_if(tiled.begin(), tiled.end(),
                                         [&](const auto& window) { return window->windowID == targetID; });
        if (target == tiled.end()) return ArrivalOutcome::pending;
        pending.reset();
        // The selection is stored before packing and before the offset is worked out, so both see
        // the new focus.
        canvas.focusedIndex = static_cast<std::int64_t>(target - tiled.begin());
        canvas.recordFocusSelection();
        setFlowAnchorID(targetID);

        const StripLayout::Configuration current = currentLayoutConfiguration(settings());
        pack(canvas, current, logger);
        const auto lane = activeLaneDisplay(canvas, *display, current);
        const double want =
            StripLayout::focusOffset(lane.strip, lane.display, laneConfiguration(canvas, canvas.activeLane(), current));
        const double have = canvas.scrollOffset();
        char line[96];
        std::snprintf(line, sizeof line, "desktop arrival offset: have=%.0f want=%.0f", have, want);
        logger.log(LogLevel::info, line);
        // Half a point or less counts as already in place: 100 against 100.4 only republishes the
        // minimap, while 100 against 101 scrolls and lays out again.
        if (std::abs(have - want) <= 0.5) {
            requestMinimapPublish(canvas, *display, false, false);
        } else {
            canvas.setScrollOffset(want);
            applyLayout(canvas, *display, DisplayInfo::all(context_.displayModel()), false, true, std::nullopt);
        }
        raiseAndFocus(**target, true, true);
        warpCursorForFocus(*display);
        logger.log(LogLevel::info, "desktop arrival → focus last-active wid=" + std::to_string(targetID) + onDisplay +
                                       ": '" + (*target)->lastKnownTitle + "'");
        return ArrivalOutcome::handled;
    }

    // Walks `arrived` rather than the floats, so its order of preference decides which floating
    // window wins.
    const auto floats = canvas.floatingWindows();
    for (WindowNumber id : arrived) {
        const auto floating = std::find_if(floats.begin(), floats.end(), [&](const auto& window) {
            return window->windowID == id && !quiet(*window);
        });
        if (floating == floats.end()) continue;
        pending.reset();
        setFlowAnchorID(id);
        raiseAndFocus(**floating, true, true);
        warpCursorForFocus(*display);
        logger.log(LogLevel::info, "desktop arrival → focus last-active FLOAT wid=" + std::to_string(id) + onDisplay +
                                       ": '" + (*floating)->lastKnownTitle + "'");
        return ArrivalOutcome::handled;
    }
    // A failed count and a count above zero both wait: there may be a window here that the canvas
    // does not hold yet, and activating Finder would take the focus from it.
    const auto supplementary = countSupplementaryWindows(arrived);
    if (!supplementary || *supplementary > 0) return ArrivalOutcome::pending;
    pending.reset();
    // A native arrival ends here without activating Finder or moving the cursor.
    if (arrival.native) return ArrivalOutcome::idle;
    Workspace& workspace = context_.host().workspace();
    // The intent is noted, with window 0 for no particular window, before the activation it
    // describes. If Finder isn't running, the cursor still moves and the arrival counts as
    // handled.
    for (const RunningApp& app : workspace.runningApplications()) {
        if (app.bundleIdentifier != "com.apple.finder") continue;
        noteFocusIntent(0, app.pid, true);
        workspace.activate(app.pid);
        break;
    }
    warpCursorForFocus(*display);
    return ArrivalOutcome::handled;
}

// Empty means the window list could not be read, which the caller must not take for zero.
std::optional<std::int64_t> WindowManager::countSupplementaryWindows(const std::vector<WindowNumber>& windows) {
    const std::set<WindowNumber> wanted(windows.begin(), windows.end());
    const auto list = context_.host().graphics().windowList(windowListOption::all, 0);
    const auto* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    AXClient& client = context_.axClient();
    Workspace& workspace = context_.host().workspace();
    const Pid own = context_.host().processInfo().ownPid();
    using namespace windowListFields;
    std::int64_t count = 0;
    for (const PlistValue& value : *entries) {
        const auto* entry = value.asDictionary();
        if (!entry) continue;
        const auto number = windowNumber(field(*entry, "kCGWindowNumber"));
        if (!number || !wanted.count(*number)) continue;
        const auto layer = wholeNumber(field(*entry, "kCGWindowLayer"));
        const auto owner = pid(field(*entry, "kCGWindowOwnerPID"));
        if (!layer || !owner || *owner == own) continue;
        const auto app = workspace.application(*owner);
        if (!app || app->terminated) continue;
        // An accessory application counts only while managing such windows is switched on and its
        // bundle is among the known manageable ones.
        const bool accessory = app->policy == ActivationPolicy::accessory && client.manageAccessoryWindows() &&
                               app->bundleIdentifier && client.knownManageableBundles.count(*app->bundleIdentifier);
        if (app->policy != ActivationPolicy::regular && !accessory) continue;
        const auto* boundsValue = field(*entry, "kCGWindowBounds");
        const auto* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
        if (!bounds) continue;
        // A missing width or height becomes 0, which then goes to the minimum side check.
        const double width = realNumber(field(*bounds, "Width")).value_or(0);
        const double height = realNumber(field(*bounds, "Height")).value_or(0);
        const auto alpha = realNumber(field(*entry, "kCGWindowAlpha"));
        if (SpaceBinning::supplementEligible(*layer, alpha, width, height, supplementMinimumSide,
                                             client.windowLevels()))
            ++count;
    }
    return count;
}

}  // namespace kestrune
