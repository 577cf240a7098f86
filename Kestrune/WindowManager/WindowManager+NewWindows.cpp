/*
 * Takes a newly opened window from its capture to a focused place in the strip. captureNewWindow
 * queues it in model.pendingCreates with the Desktop it is meant for, and processPendingCreates
 * puts the entries through admitPendingCreate, which answers true to keep an entry for another
 * try. A window already on its Desktop is placed at once by placeNewWindow; one that opened
 * elsewhere is moved, then polled on the main queue by checkNewWindowRelocation until it can be
 * placed. From the issued move until then, or until the wait ends, its number stays in
 * model.relocatingWindows.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <cassert>
#include <string>

namespace kestrune {

namespace {

constexpr double newWindowRefreshDelay = 0.05;
constexpr double newWindowSmartUndecidedDelay = 0.25;
constexpr double newWindowCreateLifetime = 2.5;
constexpr double newWindowSmartSeenLifetime = 2.0;
constexpr std::size_t newWindowCreatesPerApp = 4;
constexpr double newWindowAttributeTimeout = 0.25;
constexpr double newWindowEchoSuppression = 1.0;
constexpr std::int64_t newWindowRelocationAttempts = 8;
constexpr double newWindowRelocationInterval = 0.05;
constexpr double newWindowSwitchingWithin = 0.8;
constexpr std::int32_t newWindowFullScreenSpaceType = 4;
constexpr double newWindowLeastSize = 1;
constexpr const char* newWindowMoveOperation = "SLSBridgedMoveWindowsToManagedSpaceOperation";

using Tileability = WindowAdmission::PhysicalTileability;

// An unreadable window is deferred and not rejected, so that a read that failed once leads to
// another try and does not lose the window.
Tileability tileabilityOf(AXClient::GeometryWritability writability) {
    switch (writability) {
        case AXClient::GeometryWritability::movableAndResizable: return Tileability::eligible;
        case AXClient::GeometryWritability::movableOnly: return Tileability::floatOnly;
        case AXClient::GeometryWritability::notTileable: return Tileability::reject;
        case AXClient::GeometryWritability::unreadable: return Tileability::deferred;
    }
    // Reached just for a value outside the enumerators; deferring is the answer that decides
    // nothing.
    return Tileability::deferred;
}

bool holdsTiled(const Canvas& canvas, WindowNumber window) {
    const auto tiled = canvas.tiledWindows();
    return std::any_of(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
}

}  // namespace

// The focused window of the frontmost application, paired with its pid so that callers can compare
// both at once. When a read fails the result is empty, which equals no real pair, so the strip
// then does not follow.
std::optional<std::pair<Pid, WindowNumber>> WindowManager::keyboardWindow() {
    const auto front = context_.host().workspace().frontmostApplication();
    if (!front) return std::nullopt;
    const AXClient::FocusedWindow read = context_.axClient().focusedWindow(front->pid);
    if (read.outcome != AXClient::FocusedWindow::Outcome::window || !read.element) return std::nullopt;
    const auto number = axWindowNumber(context_.host().accessibility(), *read.element);
    if (!number) return std::nullopt;
    return std::pair{front->pid, *number};
}

// Queues the window and leaves the decisions about it to admitPendingCreate. The target Desktop is
// fixed here, at capture, so a later change of Desktop does not alter where the window is meant to
// go.
void WindowManager::captureNewWindow(Pid pid, const AXElement& window) {
    Host& host = context_.host();
    AXClient& client = context_.axClient();
    const auto front = host.workspace().frontmostApplication();
    // Done before the queue is touched, because a tear-off engaged here makes the function return
    // just below. An unreadable window number is passed on as 0.
    if (front && front->pid == pid)
        engageTabDrag(pid, axWindowNumber(host.accessibility(), window).value_or(0), "tear-off", true, std::nullopt);
    // The tab drag owns the window and settles it itself.
    if (tileHosting.tabDrag && tileHosting.tabDrag->pid == pid) return;
    // Only a definite no keeps the window out. An unreadable answer still queues it, and
    // admitPendingCreate asks again.
    if (!desktops.isSendingWindow && client.isStandardWindow(window) != std::optional(false)) {
        if (const auto target = newWindowTarget()) {
            const auto app = host.workspace().application(pid);
            const bool routed = app && smartRoutesApplication(app->bundleIdentifier);
            auto& creates = model.pendingCreates;
            // A new capture normally replaces the application's earlier entries. When Smart Strips
            // route the application, entries that hold an element stay, since each stands for a
            // window of its own.
            std::erase_if(creates, [&](const PendingCreate& entry) {
                return entry.pid == pid && !(routed && entry.element);
            });
            const auto kept = std::count_if(creates.begin(), creates.end(),
                                            [&](const PendingCreate& entry) { return entry.pid == pid; });
            // With four entries kept, a fifth window is not queued, but the refresh below is
            // scheduled all the same.
            if (static_cast<std::size_t>(kept) < newWindowCreatesPerApp)
                creates.push_back(PendingCreate{window, pid, target->second, host.processInfo().uptime()});
            context_.logger().log(LogLevel::info, "captureNewWindow pid=" + std::to_string(pid) + " target=" +
                                                      target->second.displayUUID.substr(0, 8) +
                                                      " space=" + std::to_string(target->second.spaceID));
        }
    }
    scheduleRefresh(false, false, newWindowRefreshDelay);
}

void WindowManager::processPendingCreates() {
    if (model.pendingCreates.empty() || desktops.isSendingWindow || tileHosting.tileOverviewHeld) return;
    // The list is emptied before the work starts: admission can lead to new captures or to
    // dropPendingCreate, and either would invalidate a loop over the live vector.
    const std::vector<PendingCreate> entries = std::exchange(model.pendingCreates, {});
    std::vector<PendingCreate> kept;
    for (const PendingCreate& entry : entries) {
        const auto& drag = tileHosting.tabDrag;
        // Entries of the dragged application, or bound for a Desktop the drag involves, wait
        // untouched until it ends. Their age keeps counting meanwhile.
        if (drag && (drag->pid == entry.pid || drag->keys.count(entry.targetKey))) {
            kept.push_back(entry);
            continue;
        }
        if (admitPendingCreate(entry)) kept.push_back(entry);
    }
    // Windows captured while the entries were worked on come after them.
    kept.insert(kept.end(), model.pendingCreates.begin(), model.pendingCreates.end());
    model.pendingCreates = std::move(kept);
}

// An entry without an element stands for the first window its application lists at this moment, so
// the answer can differ between calls. It is empty when the application is gone, the list cannot
// be read or it holds nothing.
std::optional<AXElement> WindowManager::pendingCreateElement(const PendingCreate& entry) {
    if (entry.element) return entry.element;
    const auto app = context_.host().workspace().application(entry.pid);
    if (!app) return std::nullopt;
    const auto windows = context_.axClient().classifiedWindows(*app, {}, false);
    if (!windows || windows->empty()) return std::nullopt;
    return windows->front().element;
}

// Returns true when the entry must stay queued for another try, and false when it is settled:
// placed, dropped, being moved or left to others. The tests go from the window itself, through
// rules and Smart Strips, to the target Desktop, and a failed read mostly means waiting, not
// refusal.
bool WindowManager::admitPendingCreate(const PendingCreate& entry) {
    Host& host = context_.host();
    Accessibility& ax = host.accessibility();
    AXClient& client = context_.axClient();
    SkyLight& skyLight = context_.skyLight();
    Logger& logger = context_.logger();
    const double now = host.processInfo().uptime();
    // Returns true so that a branch can end with it. An entry kept by this function thereby has a
    // refresh coming.
    const auto keep = [&](double delay = newWindowRefreshDelay) {
        scheduleRefresh(false, false, delay);
        return true;
    };
    const Pid pid = entry.pid;
    const SpaceKey& key = entry.targetKey;

    const std::optional<AXElement> element = pendingCreateElement(entry);
    const std::optional<WindowNumber> read = element ? axWindowNumber(ax, *element) : std::nullopt;
    // Age is tested before the retry for an unreadable window, which would otherwise go on without
    // end. After 2.5 s the entry goes, unless Smart Strips first saw the window under 2 s ago: an
    // entry 3 s old whose window was first seen 1 s ago carries on.
    if (now - entry.createdAt >= newWindowCreateLifetime) {
        // Smart Strips may still be sorting a window it saw only just now.
        const auto& seen = smartStrips.smartRouteFirstSeen;
        const auto first = read ? seen.find(*read) : seen.end();
        if (first == seen.end() || now - first->second >= newWindowSmartSeenLifetime) return false;
    }
    if (!element || !read || *read == 0) return keep();
    const WindowNumber wid = *read;
    const std::string widText = std::to_string(wid);

    // The number and the element must both match before an old slot counts as holding this very
    // window.
    for (const auto& [canvasKey, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == wid && window->isReincarnated && window->element == *element) {
                // Taken into an old slot, the window gets no placement to focus it;
                // when its application has focused it, the strip follows.
                if (keyboardWindow() == std::pair{pid, wid}) scheduleRefresh(false, true, newWindowRefreshDelay);
                return false;
            }

    const ProcessEnvironment& environment = host.processInfo().environment();
    if (JQX246MissionControlCurtain::probeEnabled(environment) &&
        !context_.jqx246FixtureIDs().count(wid)) {
        logger.log(LogLevel::info, "JQX246-MC probe: dropped pending create for nonfixture wid=" + widText);
        return false;
    }

    const auto standard = client.isStandardWindow(*element);
    // An unreadable role is worth another try; a definite no ends the entry.
    if (!standard) return keep();
    if (!*standard) return false;
    const auto app = host.workspace().application(pid);
    if (!app) return false;

    // A float that is minimised, hidden or suspended for full screen does not count as settled
    // here, so its entry goes on to the tests below.
    for (const auto& [canvasKey, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == wid && window->isFloating() && !window->minimized && !window->hiddenByApp &&
                !window->nativeFullscreenSuspended) {
                logger.log(LogLevel::info, "drop pending create wid=" + widText + " — already a float, OS placement honored");
                return false;
            }

    const AXClient::LayerAndAlpha layer = client.windowLayerAndAlpha(wid);
    const std::vector<SpaceId> spaces = skyLight.spacesForWindow(wid);
    const AXClient::GeometryWritability writability = client.geometryWritability(*element, spaces);
    const Tileability geometry = tileabilityOf(writability);
    const auto readFrame = [&] {
        // The timeout covers the reads made while the bracket is in scope, so it has to be a named
        // local that outlives the read.
        const auto bracket = client.withTimeout(*element);
        return client.readFrame(*element);
    };
    // The signals are read with the writability just read, never an assumed one.
    const auto signalsAdmission = [&](bool requiresMainWindow) -> std::optional<Tileability> {
        const auto frame = readFrame();
        if (!frame) return std::nullopt;
        std::optional<WindowAdmission::WindowSignals> signals;
        {
            const auto bracket = client.withTimeout(*element);
            signals = client.windowSignals(*element, spaces, layer.layer, layer.alpha, writability, *frame);
        }
        if (!signals) return std::nullopt;
        return WindowAdmission::axAdmission(*signals, requiresMainWindow, 300, 200);
    };
    const auto& bundle = app->bundleIdentifier;
    Tileability tileability = geometry;
    // A regular application's movable and resizable window takes the light test on layer, alpha
    // and size, and its movable-only window takes the full signals without needing to be a main
    // window. If the geometry was rejected or unreadable, that verdict stands as it is. Other
    // activation policies must first pass the rules, then the signals.
    if (app->policy == ActivationPolicy::regular && geometry == Tileability::eligible) {
        const auto frame = readFrame();
        if (!frame) return keep();
        tileability = WindowAdmission::lightAdmission(WindowAdmission::WindowKind::standard, Tileability::eligible,
                                                      static_cast<std::int64_t>(spaces.size()), layer.layer,
                                                      layer.alpha, frame->width(), frame->height(),
                                                      client.windowLevels());
    } else if (app->policy != ActivationPolicy::regular) {
        if (geometry != Tileability::reject) {
            std::optional<std::string> title;
            {
                const auto bracket = client.withTimeout(*element, newWindowAttributeTimeout);
                title = client.readString(*element, "AXTitle");
            }
            if (!title) return keep();
            const auto ignored = RuleResolver::resolvedIsIgnored(rules->rules(), bundle, std::string_view(*title),
                                                                 context_.titlePatternOverruns().reporter());
            // The rules answer in three ways. True rejects the window. False skips the signals and
            // lets the geometry verdict stand, so a movable-only window is still left as a float.
            // Empty means that no rule decides, and the signals must.
            if (ignored == std::optional(true)) {
                tileability = Tileability::reject;
            } else if (ignored == std::optional(false)) {
                if (geometry != Tileability::deferred && bundle) client.knownManageableBundles.insert(*bundle);
            } else {
                // The signals take the writability as input, so they have to wait until it can be
                // read.
                if (geometry == Tileability::deferred) return keep();
                const auto admitted = signalsAdmission(true);
                if (!admitted) return keep();
                tileability = *admitted;
                if (tileability != Tileability::reject && bundle) client.knownManageableBundles.insert(*bundle);
            }
        }
    } else if (geometry == Tileability::floatOnly) {
        const auto admitted = signalsAdmission(false);
        if (!admitted) return keep();
        tileability = *admitted;
    }

    switch (tileability) {
        case Tileability::reject:
            logger.log(LogLevel::info, "drop pending create wid=" + widText + " — not admitted");
            return false;
        case Tileability::deferred: return keep();
        case Tileability::floatOnly:
            logger.log(LogLevel::info, "drop pending create wid=" + widText + " — float-only, OS placement honored");
            return false;
        case Tileability::eligible: break;
    }

    const auto intake = SmartRoute::intake(settings().labsSmartStripsEnabled(),
                                           [&] { return placeBySmartStripRules(wid, *element, *app); });
    // Hold waits 0.25 s instead of the usual 0.05 s, to give the rules time to decide. Routed ends
    // the entry, as Smart Strips have taken the window; an ordinary window goes on to its captured
    // Desktop.
    switch (intake) {
        case SmartRoute::Intake::hold: return keep(newWindowSmartUndecidedDelay);
        case SmartRoute::Intake::routed: return false;
        case SmartRoute::Intake::ordinary: break;
    }

    // The target was fixed at capture, so its display may have gone since, or its space may not be
    // a user Desktop. Either one ends the entry.
    const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID);
    if (!display) return false;
    if (skyLight.spaceType(key.spaceID) != SpaceType::user) return false;
    {
        const auto bracket = client.withTimeout(*element, newWindowAttributeTimeout);
        if (client.readBool(*element, "AXFullScreen") == std::optional(true)) return false;
    }
    // Full screen is looked for twice, in the window's own attribute and in the raw type of the
    // spaces that hold it. A read that fails on either side does not stop the window.
    if (const auto holding = context_.spaceMover().bridgedSpacesForWindow(wid))
        for (const SpaceId space : *holding)
            if (skyLight.rawSpaceType(space) == std::optional(newWindowFullScreenSpaceType)) return false;

    bool place = false;
    // Unknown membership waits. When the verdict is neither present nor unknown, the space's
    // window list is asked as well, and a list that cannot be read counts in favour of placing
    // here, not of moving the window.
    const auto verdict = hostMembershipVerdict(wid, key.spaceID);
    if (verdict == WindowRetention::SpaceMembership::present) {
        place = true;
    } else if (verdict == WindowRetention::SpaceMembership::unknown) {
        return keep();
    } else {
        const auto onSpace = skyLight.windowsOnSpace(key.spaceID, false);
        place = !onSpace || std::find(onSpace->begin(), onSpace->end(), wid) != onSpace->end();
    }
    // A placed window gives false and ends the entry; a failed placement falls through to keep,
    // which schedules the next try.
    if (place) return !placeNewWindow(wid, pid, key, *display) && keep();

    // Opened on another Desktop: sized for the strip and moved to the target.
    SpaceMover& mover = context_.spaceMover();
    // Without this operation no move can be made, so the entry ends and the window is left to the
    // refresh.
    if (!mover.classNamed(newWindowMoveOperation)) {
        scheduleRefresh(false, false, newWindowRefreshDelay);
        return false;
    }
    std::optional<std::string> title;
    {
        const auto bracket = client.withTimeout(*element, newWindowAttributeTimeout);
        title = client.readString(*element, "AXTitle");
    }
    if (!title) return keep();
    const auto overrun = context_.titlePatternOverruns().reporter();
    // The admission branch above asks the ignore rule just for non-regular applications, so it is
    // asked here for all. Ignored and floating windows stay on the Desktop where they opened.
    if (RuleResolver::resolvedIsIgnored(rules->rules(), bundle, std::string_view(*title), overrun) == true ||
        RuleResolver::resolvedIsFloating(rules->rules(), bundle, *title, overrun) == true)
        return false;
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const Axis axis = display->mainAxis;
    // The gaps follow the axis: on a vertical display the main gap is the vertical one and the
    // cross gap the horizontal one.
    const double mainGap = axis.isHorizontal() ? current.outerGapHorizontal : current.outerGapVertical;
    const double crossGap = axis.isHorizontal() ? current.outerGapVertical : current.outerGapHorizontal;
    // If the application has gone since it was looked up, half the usable extent serves: 1000 with
    // a gap of 10 gives 980 / 2 = 490. The floor keeps the size positive when the gaps exceed the
    // extent.
    const double main = host.workspace().application(pid)
                            ? initialWidth(*app, *title, *display)
                            : std::max(axis.mainExtent(display->visibleFrame) - 2 * mainGap, newWindowLeastSize) / 2;
    const double cross = std::max(axis.crossExtent(display->visibleFrame) - 2 * crossGap, newWindowLeastSize);
    const Rect sized = axis.makeRect(0, main, 0, cross);
    const Point origin = display->visibleFrame.origin;
    client.setFrame(pid, *element, origin, origin, Size{sized.width(), sized.height()}, true);
    // Any record of the window already held is told to disregard the echo of the frame just set,
    // for 1 s counted from the start of this call.
    for (const auto& [canvasKey, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == wid) window->echoSuppressUntil = now + newWindowEchoSuppression;
    const bool issued = mover.moveWindowToSpace(static_cast<std::int32_t>(wid), key.spaceID);
    logger.log(LogLevel::info, "new window wid=" + widText + " opened off-target → move to focused Desktop space " +
                                   std::to_string(key.spaceID) + " issued=" + (issued ? "true" : "false"));
    if (!issued) {
        scheduleRefresh(false, false, newWindowRefreshDelay);
        return false;
    }
    // Noted once the move is really issued. checkNewWindowRelocation takes both marks up again: it
    // confirms the move on landing, or drops it on giving up.
    noteRecoveryMove(wid, key.spaceID);
    model.relocatingWindows.insert(wid);
    std::weak_ptr<WindowManager> weak = weak_from_this();
    // Copied, as the timer outlives this call and the optional that holds the display; key is
    // captured by value for the same reason.
    const DisplayInfo target = *display;
    host.mainQueue().after(newWindowRelocationInterval, [weak, wid, pid, key, target] {
        if (auto self = weak.lock())
            self->checkNewWindowRelocation(newWindowRelocationAttempts, wid, pid, key, target, true);
    });
    return false;
}

// Looks whether a moved window has landed and places it once it has, otherwise calls itself again
// after 0.05 s. Starting with 8 attempts, the looks come at 0.05 to 0.40 s and the one with
// attempts at 1 gives up.
void WindowManager::checkNewWindowRelocation(std::int64_t attempts, WindowNumber window, Pid pid, const SpaceKey& key,
                                             const DisplayInfo& display, bool follow) {
    assert(context_.host().mainQueue().isCurrent());
    if (desktops.isSendingWindow) {
        model.relocatingWindows.erase(window);
        return;
    }
    SkyLight& skyLight = context_.skyLight();
    const auto again = [&](bool keepFollowing) {
        // A window still in the user's hand (a tab being torn off) may be
        // anywhere, off every display too, until the drop: look again then.
        const bool held = (context_.host().graphics().pressedMouseButtons() & 1U) != 0;
        if (attempts < 2 && !held) {
            context_.logger().log(LogLevel::info, "new window wid=" + std::to_string(window) +
                                                      " relocation did not land in time — falling back to refresh");
            // The refresh adopts the window without placing it as a new one:
            // when its application has focused it, the strip follows.
            scheduleRefresh(false, keyboardWindow() == std::pair{pid, window}, newWindowRefreshDelay);
            model.relocatingWindows.erase(window);
            dropRecoveryMove(window, key.spaceID);
            return;
        }
        std::weak_ptr<WindowManager> weak = weak_from_this();
        context_.host().mainQueue().after(newWindowRelocationInterval,
                                          [weak, attempts, window, pid, key, display, keepFollowing] {
                                              // The count stops at 1 and does not run out, so a
                                              // window held by the mouse can be polled for as long
                                              // as the button is down. The first failed look after
                                              // its release then takes the fallback.
                                              if (auto self = weak.lock())
                                                  self->checkNewWindowRelocation(std::max<std::int64_t>(attempts - 1, 1),
                                                                                 window, pid, key, display,
                                                                                 keepFollowing);
                                          });
    };
    const auto spaces = skyLight.spacesForWindow(window);
    // Either source is enough: the membership verdict or the window's own list of spaces.
    const bool landed = hostMembershipVerdict(window, key.spaceID) == WindowRetention::SpaceMembership::present ||
                        std::find(spaces.begin(), spaces.end(), key.spaceID) != spaces.end();
    if (!landed) return again(follow);
    // Confirmed now, not at the next recovery pass: a window still in the
    // user's hand may be carried on to another Desktop before that, and an
    // unconfirmed move would keep it off the strip that takes it there.
    confirmRecoveryUserMoves();
    if (follow) {
        SpaceMover& mover = context_.spaceMover();
        const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
        // A space intended within the last 0.8 s means that a switch is already in hand, so no
        // second one is made. follow then stays set for the next look.
        if (!mover.intendedSpace(display.uuid, newWindowSwitchingWithin) && current && *current != key.spaceID) {
            mover.switchSpace(display.uuid, *current, key.spaceID, true);
            // Cleared once the switch is made, so that a retry of the placement does not pull the
            // user back after moving on.
            follow = false;
        }
    }
    if (placeNewWindow(window, pid, key, display)) {
        model.relocatingWindows.erase(window);
        return;
    }
    // A landed window that could not be placed uses up the same attempts as one still on its way.
    again(follow);
}

// Takes the window off other canvases, lets the reconcile adopt it on the target, then focuses,
// scrolls to, lays out and raises it. False means that it is not tiled there, or no longer is
// after the layout; its removal from the other canvases stands even so.
bool WindowManager::placeNewWindow(WindowNumber window, Pid pid, const SpaceKey& key, const DisplayInfo& display) {
    auto& canvasPtr = model.canvases[key];
    if (!canvasPtr) canvasPtr = std::make_shared<Canvas>(key);
    // A copy of the pointer, not the reference into the map: it keeps the canvas alive if the
    // calls below change the map.
    const std::shared_ptr<Canvas> canvas = canvasPtr;
    std::vector<std::shared_ptr<Canvas>> leftFocus;
    for (const auto& [otherKey, other] : model.canvases)
        if (other != canvas && other->containsWindow(window)) {
            const auto focused = other->focusedWindow();
            other->removeWindow(window);
            // Collected now and shown after the loop, since laying out a canvas in here could
            // disturb the map being walked.
            if (focused && focused->windowID == window) leftFocus.push_back(other);
        }
    observers().dropObservedWindow(window);
    for (const auto& other : leftFocus) showFocusAfterDeparture(*other);

    // Copied before the reconcile, which is what adds the window; comparing the two lists
    // afterwards shows whether the solo width has to be applied again.
    const auto before = canvas->tiledWindows();
    const bool forgot = reconcileLabelled(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
    const bool changed = forgot || canvas->tiledWindows() != before;
    if (!holdsTiled(*canvas, window)) {
        context_.logger().log(LogLevel::info, "new window wid=" + std::to_string(window) +
                                                  " not managed on focused Desktop (floating/dialog/minimized) — left as-is");
        return false;
    }
    noteFocusIntent(window, pid, true);
    // Searched afresh on each call, as the layout may reorder or drop windows. The first use
    // relies on the holdsTiled test above, the second checks for an empty result.
    const auto index = [&]() -> std::optional<std::size_t> {
        const auto tiled = canvas->tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == window) return i;
        return std::nullopt;
    };
    canvas->focusedIndex = static_cast<std::int64_t>(*index());
    canvas->recordFocusSelection();
    setFlowAnchorID(window);
    if (changed) applySoloWidth(*canvas, display, false);

    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    // The order matters: the focused index selects the window, packing gives the lanes their
    // positions, and the scroll offset is worked out from both. An offset taken before packing
    // would rest on old positions.
    pack(*canvas, current, context_.logger());
    const auto lane = activeLaneDisplay(*canvas, display, current);
    canvas->setScrollOffset(
        StripLayout::focusOffset(lane.strip, lane.display, laneConfiguration(*canvas, canvas->activeLane(), current)));
    applyLayout(*canvas, display, DisplayInfo::all(context_.displayModel()), false, true, std::nullopt);

    const auto found = index();
    if (!found) return false;
    const auto record = canvas->tiledWindows()[*found];
    // Waits for the raise before the cursor is warped, so that the pointer moves after the window
    // has come forward.
    if (const auto id = raiseAndFocus(*record, false, true)) context_.focusRaiseWorker().wait(*id);
    warpCursorForFocus(display);
    context_.logger().log(LogLevel::info, "new window → switch to wid=" + std::to_string(window) + " on " +
                                              display.uuid.substr(0, 8) + ": '" + oneLineTitle(record->lastKnownTitle) +
                                              "'");
    return true;
}

// Scrolls a canvas to the window that took over the focus after the focused one was taken away.
// The offset is stored even when nothing is laid out now; a canvas left without a focused window
// is not touched.
void WindowManager::showFocusAfterDeparture(Canvas& canvas) {
    const auto display = displayInfoForUUID(context_.displayModel(), canvas.key.displayUUID);
    if (!display || !canvas.focusedWindow()) return;
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    pack(canvas, current, context_.logger());
    const auto lane = activeLaneDisplay(canvas, *display, current);
    canvas.setScrollOffset(
        StripLayout::focusOffset(lane.strip, lane.display, laneConfiguration(canvas, canvas.activeLane(), current)));
    // A Desktop out of view takes the offset when it is next laid out.
    if (context_.skyLight().managedDisplayCurrentSpace(display->uuid) != std::optional(canvas.key.spaceID)) return;
    // A canvas that the tab drag involves keeps its new offset but is not laid out under the drag.
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) return;
    applyLayout(canvas, *display, DisplayInfo::all(context_.displayModel()), false, true, std::nullopt);
}

// An entry without an element is matched through its application's first window at this moment.
// One whose window number cannot be read stays in the queue, unless the number asked for is
// matched on a later call.
void WindowManager::dropPendingCreate(WindowNumber window) {
    Accessibility& ax = context_.host().accessibility();
    std::erase_if(model.pendingCreates, [&](const PendingCreate& entry) {
        const auto element = pendingCreateElement(entry);
        return element && axWindowNumber(ax, *element) == std::optional(window);
    });
}

}  // namespace kestrune
