/*
 * Brings the manager into service once the process has accessibility trust, polling for it if need
 * be. `awaitAccessibilityTrust` leads to `start`, which runs its body once and does its work in a
 * fixed order: callbacks, the focus and Desktops as they stand, observers and polls, then the
 * first full refresh. Handlers capture the manager weakly and do nothing once it is gone. The
 * `startup` fields hold the timer, the workspace observers and the flag that stops a second start.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "KestruneRules/Launch/LaunchRequirements.hpp"

#include <string>

namespace kestrune {

namespace {

// Trust granted just after a tick is noticed at the next one, about 1.5 seconds later.
constexpr double trustPollSeconds = 1.5;

std::string startupFlagText(bool value) { return value ? "true" : "false"; }

}  // namespace

// With trust already given, `start` runs before this returns; otherwise it runs later from the
// main queue, so a caller must not take the return as a sign that the manager has started.
void WindowManager::awaitAccessibilityTrust() {
    Host& host = context_.host();
    context_.axClient();
    if (host.accessibility().isProcessTrusted()) {
        start();
        return;
    }
    context_.logger().log(LogLevel::warn,
                          "Accessibility not granted yet — waiting. Grant Kestrune in " +
                              LaunchRequirements::accessibilityPane(host.processInfo().osVersion().major) + ".");
    // A repeated call replaces the running poll, so there is one timer at most.
    if (startup.trustTimer) startup.trustTimer->cancel();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    startup.trustTimer = host.mainQueue().repeating(trustPollSeconds, [weak] {
        auto self = weak.lock();
        // An empty `trustTimer` means the poll is over, so a late tick does nothing.
        if (!self || !self->startup.trustTimer) return;
        if (!self->context_.host().accessibility().isProcessTrusted()) return;
        // The poll is ended before `start` runs, so no tick can follow it. The strong `self` keeps
        // the manager alive throughout, even though the timer that led here is released.
        self->startup.trustTimer->cancel();
        self->startup.trustTimer.reset();
        self->start();
    });
}

void WindowManager::start() {
    if (startup.started) return;
    Host& host = context_.host();
    Logger& logger = context_.logger();
    SkyLight& skyLight = context_.skyLight();
    AXClient& client = context_.axClient();
    std::weak_ptr<WindowManager> weak = weak_from_this();

    context_.hostGlide().onLanding = [weak](SpaceId hostSpace) {
        if (auto self = weak.lock()) self->hostGlideLanded(hostSpace);
    };
    reconcileSmartStripDefinitions();
    // Set before the observers and the refresh below, so a call that comes back into `start` from
    // any of them returns at once.
    startup.started = true;
    startStallWatchdog();

    // Space reads count as available only when both functions are found. The result goes into the
    // log line and does not stop the start.
    const bool reads = skyLight.functions().has(SkyLightFunction::slsMainConnectionID) &&
                       skyLight.functions().has(SkyLightFunction::slsCopyManagedDisplaySpaces);
    const auto mode = skyLight.spaceManagementMode();
    logger.log(LogLevel::info, std::string("Kestrune starting. SkyLight space reads: ") +
                                   (reads ? "available" : "UNAVAILABLE") +
                                   " separateSpaces=" + startupFlagText(SpacesService::displaysHaveSeparateSpaces(context_)) +
                                   " (SLS mode " + (mode ? std::to_string(*mode) : "unresolved") + ", NSScreen " +
                                   startupFlagText(host.workspace().screensHaveSeparateSpaces()) + ")");
    client.logSelfTest();
    // Looks through the canvases at each question instead of keeping a list, so the answer follows
    // the model as it changes. Without a manager the answer is false.
    client.isManagedWindow = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self) return false;
        for (const auto& [key, canvas] : self->model.canvases)
            if (canvas->containsWindow(window)) return true;
        return false;
    };

    // Takes the focus as it is before events are handled. Both fields are set together, or neither
    // is when the window's number cannot be read.
    if (auto front = client.frontmostFocusedWindow()) {
        if (auto id = axWindowNumber(host.accessibility(), front->window)) {
            focus.lastObservedSystemFocus = FocusWindowIdentity{*id, front->application.pid};
            focus.lastObservedHideFocus = front->window;
        }
    }
    adoptOrphanTileHosts(false);
    // The handler is in place before `observeApp` is called for the running apps, so their first
    // events already have somewhere to go.
    observers().onEvent = [weak](const AXEvent& event) {
        if (auto self = weak.lock()) self->handleWindowEvent(event);
    };
    startSnoozes();
    for (const RunningApp& app : client.candidateApplications().apps) observers().observeApp(app);

    // Displays whose current Desktop cannot be read take no part in the seeding.
    const auto displays = DisplayInfo::all(context_.displayModel());
    std::vector<std::pair<std::string, SpaceId>> current;
    for (const DisplayInfo& display : displays)
        if (auto space = skyLight.managedDisplayCurrentSpace(display.uuid)) current.emplace_back(display.uuid, *space);
    // The three loops seed the Desktop state from the same `current` list. A space with no entry
    // in `numbers` gets no overlay number, but still counts as visited and as the last arrival.
    model.lastCurrentSpaceKeys.clear();
    for (const auto& [uuid, space] : current) model.lastCurrentSpaceKeys.insert(SpaceKey{uuid, space});
    const auto numbers = SpacesService::desktopNumbers(context_);
    for (const auto& [uuid, space] : current)
        if (auto found = numbers.find(space); found != numbers.end()) desktops.lastOverlayDesktop[uuid] = found->second;
    for (const auto& [uuid, space] : current) {
        desktops.lastVisitedSpace[uuid] = space;
        desktops.lastArrivalSpace[uuid] = space;
        desktops.spaceVisits.recordVisit(space);
    }

    SpaceMover& mover = context_.spaceMover();
    mover.setOnSwitchStarted([weak](const std::string& display, SpaceId target) {
        if (auto self = weak.lock()) self->desktopWillSwitch(display, target);
    });
    mover.setOnSwitchEnded([weak](const std::string& display) {
        if (auto self = weak.lock()) self->desktopSwitchEnded(display);
    });
    skyLight.registerCurrentDesktopHandler([weak](SpaceId space, bool isCurrent) {
        if (auto self = weak.lock()) self->currentDesktopEvent(space, isCurrent);
    });
    noteScratchpadDesktops();

    Workspace& workspace = host.workspace();
    startup.spaceObserver = workspace.observe(activeSpaceDidChangeNotification, [weak](const WorkspaceNotification&) {
        if (auto self = weak.lock()) self->activeDesktopChanged();
    });
    startup.launchObserver =
        workspace.observe(didLaunchApplicationNotification, [weak](const WorkspaceNotification& note) {
            if (auto self = weak.lock()) self->applicationLaunched(note);
        });
    startup.activationObserver =
        workspace.observe(didActivateApplicationNotification, [weak](const WorkspaceNotification& note) {
            if (auto self = weak.lock()) self->applicationActivated(note);
        });
    // The observer above hears only of later activations, so the app already in front is recorded
    // by hand, provided its policy is regular.
    if (auto front = workspace.frontmostApplication(); front && front->policy == ActivationPolicy::regular)
        desktops.appHistory.recordActivation(front->pid);
    installObservers();
    observeRuleChanges();

    floatPollTick();
    freezeRecoveryCheckpoint(false, "observation-changed");
    // The signature is taken before the poll is scheduled, so a starting value exists by the time
    // the poll runs.
    startup.lastSpaceOrderSignature = SpacesService::topologySignature(context_);
    scheduleDesktopOrderPoll();
    logger.log(LogLevel::info, "spaces: " + SpacesService::displaySummary(context_));
    // The first refresh waits until the handlers and the seeded state are in place. The minimap
    // and `onStarted` follow it, so `onStarted` is called with the start complete.
    refresh(true, true, std::nullopt);
    if (collaborators.minimap) collaborators.minimap->applyAlwaysShow();
    if (collaborators.onStarted) collaborators.onStarted();
}

}  // namespace kestrune
