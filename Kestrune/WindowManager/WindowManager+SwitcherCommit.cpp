#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace kestrune {

namespace {

/// How recent a mover's switch counts as the one the selection waits for.
constexpr double switcherIntendedWithin = 0.8;
constexpr double switcherFocusRefreshDelay = 0.05;
constexpr double switcherLandedRefreshDelay = 0.15;
constexpr double switcherExplicitJumpRefreshDelay = 0.18;
constexpr double switcherPointerFollowDelay = 0.1;

bool switcherHasDesktopKey(const std::optional<std::int64_t>& n) {
    return n && *n >= 1 && *n <= static_cast<std::int64_t>(SpaceSwitcher::desktopKeys.size());
}

void switcherPostDesktopKey(ProcessContext& context, std::int64_t n) {
    SpaceSwitcher::postSpaceSwitchKey(context.host().graphics(), context.logger(),
                                      SpaceSwitcher::desktopKeys[static_cast<std::size_t>(n - 1)]);
}

void switcherComplete(const SwitcherSelectionCompletion& completion, SwitcherSelectionResult result) {
    if (completion) completion(result);
}

bool switcherAppTerminated(ProcessContext& context, Pid pid) {
    const auto app = context.host().workspace().application(pid);
    return !app || app->terminated;
}

}  // namespace

bool WindowManager::switcherSelectWindow(const SwitcherTarget& target, SwitcherSelectionCompletion completion) {
    focus.nativeSelectionGeneration += 1;
    const std::uint64_t generation = focus.nativeSelectionGeneration;
    SkyLight& skyLight = context_.skyLight();
    SpaceMover& mover = context_.spaceMover();
    const SwitcherWindow& window = target.window;
    const std::string& displayUUID = target.display.uuid;

    if (target.spaceID && (target.isFullscreen || skyLight.spaceType(*target.spaceID) == SpaceType::fullscreen)) {
        if (!showNativeFullscreenSpace(displayUUID, *target.spaceID)) {
            switcherComplete(completion, SwitcherSelectionResult::failed);
            return false;
        }
        // Showing the Space counts as a selection of its own: the landing waits under its generation.
        switcherFullscreenLandingPoll(target, switcherFullscreenTries, focus.nativeSelectionGeneration,
                                      context_.spaceMover().generationOf(displayUUID), true, std::move(completion));
        return true;
    }

    if (desktops.pendingArrivalFocus && desktops.pendingArrivalFocus->displayUUID == displayUUID)
        desktops.pendingArrivalFocus.reset();
    for (const auto& [key, canvas] : model.canvases) {
        const auto tiled = canvas->tiledWindows();
        if (std::none_of(tiled.begin(), tiled.end(),
                         [&](const auto& each) { return each->windowID == window.windowID; }))
            continue;
        canvas->stackRevealed.reset();
        canvas->stackManualRevealOwner.reset();
        break;
    }

    const bool bridgedOperations = mover.canBridge();
    const auto current = skyLight.managedDisplayCurrentSpace(displayUUID);
    bool bridged = false;
    if (target.spaceID && current) {
        if (*current == *target.spaceID) {
            dropQueuedDesktopSwitch(displayUUID);
            mover.supersedeSwitch(displayUUID);
        } else if (bridgedOperations) {
            bridged = mover.switchSpace(displayUUID, *current, *target.spaceID, true);
            if (target.exact && !bridged) {
                switcherComplete(completion, SwitcherSelectionResult::failed);
                return false;
            }
        }
    }

    std::string line = "switcher select wid=";
    line += std::to_string(window.windowID);
    line += " '";
    line += oneLineTitle(window.title);
    line += "' → M";
    line += std::to_string(target.monitorIndex);
    line += " D";
    line += target.desktopIndex ? std::to_string(*target.desktopIndex) : "?";
    line += " ";
    line += target.desktopIsCurrent ? "(current)" : (bridged ? "bridged-switch=true" : "bridged-switch=false");
    context_.logger().log(LogLevel::info, line);

    std::weak_ptr<WindowManager> weak = weak_from_this();
    MainQueue& queue = context_.host().mainQueue();

    // An exact choice on another Desktop without the bridge goes there by the
    // system's Desktop key and commits only once that Desktop shows.
    if (target.exact && target.spaceID && !bridgedOperations && (!current || *current != *target.spaceID)) {
        if (!switcherHasDesktopKey(target.desktopIndex)) {
            switcherComplete(completion, SwitcherSelectionResult::failed);
            return false;
        }
        warpPointer(target.display);
        switcherPostDesktopKey(context_, *target.desktopIndex);
        queue.after(switcherKeyLandingSeconds, [weak, generation, completion, target] {
            if (auto self = weak.lock())
                self->switcherKeyLandingPoll(generation, completion, target, switcherExactKeyTries);
        });
        return true;
    }

    setFlowAnchorID(window.windowID);
    if (bridged) {
        if (target.spaceID)
            if (const auto front = context_.host().workspace().frontmostApplication())
                desktops.departureGuards[displayUUID] =
                    DepartureGuard{front->pid, *target.spaceID, context_.host().processInfo().uptime()};
        if (!target.exact) noteFocusIntent(window.windowID, window.app.pid, true);
    } else {
        const SwitcherCommitResult result = switcherCommit(window, false, std::nullopt, target.exact);
        if (result == SwitcherCommitResult::refused) {
            switcherComplete(completion, SwitcherSelectionResult::failed);
            return false;
        }
        if (result == SwitcherCommitResult::raised && target.exact) {
            switcherFocusInStrip(window.windowID);
            scheduleRefresh(true, true, switcherFocusRefreshDelay);
            switcherComplete(completion, SwitcherSelectionResult::selected);
            return true;
        }
    }

    std::optional<SwitcherLanding> landing;
    if (bridged && target.spaceID)
        landing = SwitcherLanding{displayUUID, *target.spaceID, context_.spaceMover().generationOf(displayUUID)};
    const std::int64_t attempts = bridged || target.exact ? 4 : 1;
    queue.after(bridged ? switcherBridgedCommitDelay : switcherCommitDelay,
                [weak, target, attempts, generation, landing, completion] {
                    if (auto self = weak.lock())
                        self->switcherCommitAttempt(target, attempts, generation, landing, completion);
                });

    // Without the bridge nothing switched: the raise may take the system
    // there, and the key fallback checks that it did.
    if (!bridgedOperations && !target.desktopIsCurrent && switcherHasDesktopKey(target.desktopIndex))
        queue.after(switcherKeyLandingSeconds, [weak, generation, target] {
            if (auto self = weak.lock()) self->switcherKeyLandingPoll(generation, {}, target, switcherKeyTries);
        });
    return true;
}

void WindowManager::switcherFullscreenLandingPoll(const SwitcherTarget& target, std::int64_t triesLeft,
                                                  std::uint64_t generation, std::int64_t switchGeneration, bool first,
                                                  SwitcherSelectionCompletion completion) {
    const std::string& displayUUID = target.display.uuid;
    const SwitcherWindow& window = target.window;
    const SpaceId space = target.spaceID.value_or(0);
    if (generation != focus.nativeSelectionGeneration ||
        switchGeneration != context_.spaceMover().generationOf(displayUUID)) {
        switcherComplete(completion, SwitcherSelectionResult::superseded);
        return;
    }
    if (!first) triesLeft -= 1;
    SkyLight& skyLight = context_.skyLight();
    const auto fail = [&] { switcherComplete(completion, SwitcherSelectionResult::failed); };
    if (triesLeft <= 0 || switcherAppTerminated(context_, window.app.pid) ||
        skyLight.spaceType(space) != SpaceType::fullscreen) {
        fail();
        return;
    }
    const auto destinations = SpacesService::nativeFullscreenDestinations(context_, target.display).destinations;
    if (std::none_of(destinations.begin(), destinations.end(), [&](const auto& each) { return each.id == space; })) {
        fail();
        return;
    }

    AXClient& ax = context_.axClient();
    std::optional<AXElement> element = ax.windowElement(window.app.pid, window.windowID);
    if (!element && !target.exact) element = window.element;
    const auto landed = [&] {
        if (skyLight.managedDisplayCurrentSpace(displayUUID) != space || !element) return false;
        if (context_.host().accessibility().windowNumber(*element).number != window.windowID) return false;
        if (windowOwnerPID(window.windowID) != window.app.pid) return false;
        const auto spaces = context_.spaceMover().bridgedSpacesForWindow(window.windowID);
        return spaces && std::find(spaces->begin(), spaces->end(), space) != spaces->end();
    };
    if (landed()) {
        setFlowAnchorID(window.windowID);
        const SwitcherCommitResult result = switcherCommit(window, false, element, target.exact);
        scheduleRefresh(false, true, switcherLandedRefreshDelay);
        switcherComplete(completion, result == SwitcherCommitResult::raised ? SwitcherSelectionResult::selected
                                                                            : SwitcherSelectionResult::failed);
        return;
    }
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().after(
        switcherRetrySeconds, [weak, target, triesLeft, generation, switchGeneration, completion] {
            if (auto self = weak.lock())
                self->switcherFullscreenLandingPoll(target, triesLeft, generation, switchGeneration, false,
                                                    completion);
        });
}

void WindowManager::switcherCommitAttempt(const SwitcherTarget& target, std::int64_t attemptsLeft,
                                          std::uint64_t generation, const std::optional<SwitcherLanding>& landing,
                                          SwitcherSelectionCompletion completion) {
    if (generation != focus.nativeSelectionGeneration ||
        (landing && landing->switchGeneration != context_.spaceMover().generationOf(landing->displayUUID))) {
        switcherComplete(completion, SwitcherSelectionResult::superseded);
        return;
    }
    const SwitcherWindow& window = target.window;
    const Pid pid = window.app.pid;
    if (switcherAppTerminated(context_, pid) || (target.exact && windowOwnerPID(window.windowID) != pid)) {
        switcherComplete(completion, SwitcherSelectionResult::failed);
        return;
    }
    const double now = context_.host().processInfo().uptime();
    AXClient& ax = context_.axClient();

    const auto retry = [&](bool usesAttempt) {
        if (landing) {
            const auto guard = desktops.departureGuards.find(landing->displayUUID);
            if (guard != desktops.departureGuards.end() && guard->second.toSpace == landing->space)
                guard->second.at = now;
        }
        if (!target.exact) noteFocusIntent(window.windowID, pid, true);
        const std::int64_t left = usesAttempt ? attemptsLeft - 1 : attemptsLeft;
        std::weak_ptr<WindowManager> weak = weak_from_this();
        context_.host().mainQueue().after(switcherRetrySeconds, [weak, target, left, generation, landing, completion] {
            if (auto self = weak.lock()) self->switcherCommitAttempt(target, left, generation, landing, completion);
        });
    };

    if (landing) {
        const bool landed = context_.skyLight().managedDisplayCurrentSpace(landing->displayUUID) == landing->space &&
                            tileSpaceSwitches().count(landing->displayUUID) == 0;
        if (!landed) {
            const auto pending = context_.spaceMover().intendedSpace(landing->displayUUID, switcherIntendedWithin);
            if (!pending || *pending != landing->space) {
                // The switch went elsewhere: a raise still waiting for this window must not follow.
                const auto& intent = focus.focusRaiseIntent;
                if (intent && !intent->submitted && intent->windowID == window.windowID && intent->pid == pid) {
                    focus.focusPinGeneration += 1;
                    focus.focusRaiseIntent.reset();
                    focus.raiseEcho.reset();
                    focus.supersededFocusEchoes.clear();
                    context_.focusRaiseWorker().cancel();
                }
                switcherComplete(completion, SwitcherSelectionResult::failed);
                return;
            }
            // Still switching there; waiting uses no attempt. windowElement
            // answers only an element of that very number.
            retry(false);
            return;
        }
    }

    std::optional<AXElement> element;
    if (target.exact) {
        element = ax.windowElement(pid, window.windowID);
        if (!element) {
            if (attemptsLeft > 1)
                retry(true);
            else
                switcherComplete(completion, SwitcherSelectionResult::failed);
            return;
        }
    } else {
        element = window.element ? window.element : ax.windowElement(pid, window.windowID);
        if (!element && attemptsLeft >= 2) {
            retry(true);
            return;
        }
    }

    const SwitcherCommitResult result =
        switcherCommit(window, true, target.exact ? element : std::nullopt, target.exact);
    if (!target.exact || result == SwitcherCommitResult::raised) {
        switcherFocusInStrip(window.windowID);
        scheduleRefresh(true, true, switcherFocusRefreshDelay);
        switcherComplete(completion, SwitcherSelectionResult::selected);
    } else {
        switcherComplete(completion, SwitcherSelectionResult::failed);
    }
}

void WindowManager::switcherKeyLandingPoll(std::uint64_t generation, SwitcherSelectionCompletion completion,
                                           const SwitcherTarget& target, std::int64_t triesLeft) {
    if (generation != focus.nativeSelectionGeneration) {
        switcherComplete(completion, SwitcherSelectionResult::superseded);
        return;
    }
    const SwitcherWindow& window = target.window;
    const std::string& displayUUID = target.display.uuid;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    MainQueue& queue = context_.host().mainQueue();
    const auto pollAgain = [&] {
        queue.after(switcherKeyLandingSeconds, [weak, generation, completion, target, triesLeft] {
            if (auto self = weak.lock()) self->switcherKeyLandingPoll(generation, completion, target, triesLeft - 1);
        });
    };

    if (target.exact) {
        const Pid pid = window.app.pid;
        if (switcherAppTerminated(context_, pid)) {
            switcherComplete(completion, SwitcherSelectionResult::failed);
            return;
        }
        const auto current = context_.skyLight().managedDisplayCurrentSpace(displayUUID);
        const bool landed = current ? current == target.spaceID : !target.spaceID;
        if (!landed) {
            if (triesLeft > 1)
                pollAgain();
            else
                switcherComplete(completion, SwitcherSelectionResult::failed);
            return;
        }
        if (windowOwnerPID(window.windowID) != pid) {
            switcherComplete(completion, SwitcherSelectionResult::failed);
            return;
        }
        const auto element = context_.axClient().windowElement(pid, window.windowID);
        if (!element) {
            queue.after(switcherRetrySeconds, [weak, target, generation, completion] {
                if (auto self = weak.lock())
                    self->switcherCommitAttempt(target, 3, generation, std::nullopt, completion);
            });
            return;
        }
        if (switcherCommit(window, true, element, true) != SwitcherCommitResult::raised) {
            switcherComplete(completion, SwitcherSelectionResult::failed);
            return;
        }
        switcherFocusInStrip(window.windowID);
        scheduleRefresh(true, true, switcherFocusRefreshDelay);
        switcherComplete(completion, SwitcherSelectionResult::selected);
        return;
    }

    const auto number = SpacesService::currentDesktopNumber(context_, target.display);
    if (number && target.desktopIndex && *number == *target.desktopIndex) return;
    if (triesLeft > 1) {
        pollAgain();
        return;
    }
    const std::int64_t desktop = target.desktopIndex.value_or(0);
    context_.logger().log(LogLevel::info, "switcher: didn't land on M" + std::to_string(target.monitorIndex) + " D" +
                                              std::to_string(desktop) + " — explicit Desktop jump");
    warpPointer(target.display);
    if (switcherHasDesktopKey(target.desktopIndex)) switcherPostDesktopKey(context_, desktop);
    switcherCommit(window, true, std::nullopt, false);
    scheduleRefresh(true, true, switcherExplicitJumpRefreshDelay);
}

WindowManager::SwitcherCommitResult WindowManager::switcherCommit(const SwitcherWindow& window, bool resolve,
                                                                  const std::optional<AXElement>& element,
                                                                  bool exact) {
    const Pid pid = window.app.pid;
    const WindowNumber id = window.windowID;
    Logger& logger = context_.logger();
    AXClient& ax = context_.axClient();
    Accessibility& accessibility = context_.host().accessibility();
    const bool terminated = switcherAppTerminated(context_, pid);
    if (terminated)
        logger.log(LogLevel::warn, "switcher commit: app for wid=" + std::to_string(id) + " '" +
                                       oneLineTitle(window.title) + "' terminated — raise is a no-op");

    std::optional<AXElement> target = element;
    if (!target && exact && resolve) target = ax.windowElement(pid, id);
    if (!target) target = window.element;
    if (!target && resolve) target = ax.windowElement(pid, id);

    if (exact) {
        if (terminated || windowOwnerPID(id) != pid) return SwitcherCommitResult::refused;
        if (!target) return SwitcherCommitResult::notRaised;
        const auto read = accessibility.windowNumber(*target);
        if (read.error != axError::success || read.number != id) return SwitcherCommitResult::refused;
    } else {
        noteFocusIntent(id, pid, true);
        if (!target) {
            // Nothing will raise the chosen window: the application comes forward
            // with a window of its own choosing, whose report is no echo of ours.
            clearFocusIntent(false);
            context_.host().workspace().activate(pid);
            return SwitcherCommitResult::notRaised;
        }
    }

    if (const auto refusal = unsnoozeForSelection(*target); !refusal.empty()) {
        logger.log(LogLevel::warn, "switcher unsnooze refused: wid=" + std::to_string(id) + " " + refusal);
        AlertDescription alert;
        alert.message = refusal;
        alert.buttons = {"OK"};
        presentAlert(std::move(alert));
        return SwitcherCommitResult::refused;
    }
    snoozes().noteSelection(*target);

    {
        const auto bracket = ax.withTimeout(*target);
        if (ax.minimizedState(*target).minimized == true)
            accessibility.setAttribute(*target, "AXMinimized", AXValue(false));
    }
    const AXElement app = ax.appElement(pid);
    if (const auto hidden = ax.readBool(app, "AXHidden"); hidden == true)
        accessibility.setAttribute(app, "AXHidden", AXValue(false));

    const auto request = raiseAndFocus(*target, window.app, id, pid, false, true);
    if (!request) return SwitcherCommitResult::notRaised;
    // The raise runs on the focus-raise worker; the commit is done only when it is.
    context_.focusRaiseWorker().wait(*request);
    return SwitcherCommitResult::raised;
}

void WindowManager::switcherFocusInStrip(WindowNumber window) {
    if (tileHosting.tilingPaused || tileHosting.tileOverviewHeld) return;
    for (const auto& [key, canvas] : model.canvases) {
        const auto tiled = canvas->tiledWindows();
        const auto at =
            std::find_if(tiled.begin(), tiled.end(), [&](const auto& each) { return each->windowID == window; });
        if (at == tiled.end()) continue;
        const auto display = displayInfoForUUID(context_.displayModel(), canvas->key.displayUUID);
        if (!display) return;
        const auto current = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
        if (!current || *current != canvas->key.spaceID) return;
        if (desktopTransition().isRunning(display->uuid)) return;
        // The zoom overview counts wherever it is open until it knows its desktop.
        if (zoomOverviewActive()) return;
        if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas->key)) return;

        const auto focused = canvas->focusedWindow();
        const std::optional<WindowNumber> previous = focused ? std::optional(focused->windowID) : std::nullopt;
        const LaneID previousLane = canvas->activeLane();
        canvas->focusedIndex = at - tiled.begin();
        canvas->recordFocusSelection();
        canvas->revealFocusedStackMember(previous);
        setFlowAnchorID(window);
        pack(*canvas, currentLayoutConfiguration(settings()), context_.logger());
        scrollToFocus(*canvas, *display);
        applyLayout(*canvas, *display, {}, false, true, std::nullopt);
        syncStripSelectionAcrossDisplays(*canvas, *display, previousLane);
        break;
    }
    std::weak_ptr<WindowManager> weak = weak_from_this();
    const std::uint64_t generation = focus.nativeSelectionGeneration;
    context_.host().mainQueue().after(switcherPointerFollowDelay, [weak, generation, window] {
        if (auto self = weak.lock()) self->switcherPointerFollow(generation, window);
    });
}

void WindowManager::switcherPointerFollow(std::uint64_t generation, WindowNumber window) {
    if (generation != focus.nativeSelectionGeneration || flowAnchorID() != window) return;
    const auto front = context_.axClient().frontmostFocusedWindow();
    if (!front || context_.host().accessibility().windowNumber(front->window).number != window) return;
    for (const auto& managed : allManagedWindows())
        if (managed->windowID == window) {
            mouseFollowsFocus(*managed);
            return;
        }
}

bool WindowManager::switcherSelectDesktop(const std::string& displayUUID, SpaceId space) {
    focus.nativeSelectionGeneration += 1;
    SkyLight& skyLight = context_.skyLight();
    if (skyLight.spaceType(space) != SpaceType::user) return false;
    noteDesktopSwitch(displayUUID, space);
    const auto current = skyLight.managedDisplayCurrentSpace(displayUUID);
    if (!current) return false;
    if (*current == space) {
        dropQueuedDesktopSwitch(displayUUID);
        context_.spaceMover().supersedeSwitch(displayUUID);
        return false;
    }
    context_.logger().log(LogLevel::info, "switcher select Desktop space=" + std::to_string(space) + " on " +
                                              shortUUID(displayUUID) + " (from " + std::to_string(*current) + ")");
    limelightTransitionNotice();
    const bool switched = context_.spaceMover().switchSpace(displayUUID, *current, space, true);
    chooseArrivalFocus(displayUUID, space, false);
    return switched;
}

}  // namespace kestrune
