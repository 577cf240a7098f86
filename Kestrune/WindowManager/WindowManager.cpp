/*
 * Builds the manager with its sub-controllers and takes down what must not outlast it.
 * Construction has two phases: create makes the object under a shared pointer, then
 * makeSubControllers fills in the controllers that the header's accessors dereference without a
 * check. The desktop transition and snapshot scroll controllers are left out and made on first
 * use. Several methods also report a named step to an optional collaborator.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/BorderController.hpp"

#include <chrono>

namespace kestrune {

std::shared_ptr<WindowManager> WindowManager::create(ProcessContext& context, const Settings& settings) {
    auto manager = std::make_shared<WindowManager>(Private(), context);
    // Set before the sub-controllers are made, since some of them receive this manager and
    // settings() dereferences the pointer.
    manager->settings_ = &settings;
    manager->makeSubControllers(settings);
    return manager;
}

WindowManager::WindowManager(Private, ProcessContext& context) : context_(context) {}

// What stand-ins and the steps tests follow tell.
void WindowManager::noteStep(std::string text) {
    if (collaborators.onStep) collaborators.onStep(text);
}

WindowManager::~WindowManager() {
    // The border may outlive the observer center it was lent.
    if (collaborators.border && collaborators.border->cornerRadii.observers == observers_.get())
        collaborators.border->cornerRadii.observers = nullptr;
    // The token is present only if the observer was registered.
    if (releasing.settingsObserver) context_.host().notificationCenter().removeObserver(*releasing.settingsObserver);
    // The sweeps are tasks of their own, so they are told to stop rather than left to run on after
    // the manager is gone.
    for (Task<>& sweep : previews.leaveSweeps) sweep.cancel();
}

// The order is the one in which the sub-controllers exist; the stores among
// them load (and may log) as they are made.
void WindowManager::makeSubControllers(const Settings& settings) {
    Host& host = context_.host();
    portraitPeeks_ = std::make_unique<PortraitPeekController>(context_);
    scratchpad_ = std::make_unique<Scratchpad>();
    scratchpadShelf_ = std::make_unique<ScratchpadShelf>(*this);
    chordDrag_.reset();
    resizeSession_.reset();
    dragCue_ = std::make_unique<DragDestinationCue>(context_);
    physicalMissionControlCurtain_ = std::make_unique<JQX246MissionControlCurtain>();
    reactiveMissionControlCurtain_ = std::make_unique<JQX246MissionControlCurtain>();
    stackBackdrops_ = std::make_unique<StackBackdropController>(context_);
    observers_ = std::make_unique<AXObserverCenter>(context_);
    snoozes_ = std::make_unique<WindowSnoozeController>(context_);
    warpGate_ = std::make_unique<WarpGate>(context_.host().processInfo());
    quickJump_ = QuickJumpController::create(context_, settings);
    rules = RulesStore::create(context_.sharedConfigStore());
    desktopNames = std::make_shared<DesktopNamesStore>(context_);
    windowCaptureService_ = std::make_unique<WindowCaptureService>(host.capture(), host.mainQueue(), context_.benchSwitches(),
                                                                  context_.logger(), host.graphics());
    thumbnailCache_ = std::make_unique<WindowThumbnailCache>(host.processInfo(), &host.mainQueue());

    // The callbacks below capture the process info and the context, not the manager. The state
    // memory is held by shared pointer and may outlive the manager, so the context has to outlive
    // them both.
    ProcessInfo& info = host.processInfo();
    ProcessContext& context = context_;
    stateMemory_ = WindowStateMemory::create(WindowStateMemoryServices{
        host.mainQueue(), context_.logger(), info.environment(), host.defaults().userDefaults(),
        [&info] {
            // Converts the clock's own ticks to seconds with the fraction kept: 1500 ms since the
            // epoch gives 1.5.
            return std::chrono::duration<double>(info.wallClock().time_since_epoch()).count();
        },
        [&context] { return context.currentSessionEpoch(); },
        [&context] {
            return context.configStore().onDiskUnparseable() || context.configStore().runningOnDefaults();
        }});
    sessionLayout_ = std::make_unique<SessionLayoutMemory>(
        SessionLayoutMemory::openDefaults(host.defaults().userDefaults(),
                                          info.environment().variable("KESTRUNE_RECOVERY_DEFAULTS_DOMAIN"),
                                          context_.logger()),
        context_.currentSessionEpoch(), context_.logger());
}

DesktopTransition& WindowManager::desktopTransition() {
    // Ending a transition also goes through here, so it creates the controller even when no
    // transition ever ran.
    if (!desktopTransition_) desktopTransition_ = std::make_unique<DesktopTransition>(*this);
    return *desktopTransition_;
}

void WindowManager::endDesktopTransition(const std::string& displayUUID) {
    desktopTransition().endTransition(displayUUID);
    noteStep("endDesktopTransition " + displayUUID);
}

void WindowManager::endAllDesktopTransitions() {
    desktopTransition().endAll();
    noteStep("endAllDesktopTransitions");
}

SnapshotScrollController& WindowManager::snapshotScroll() {
    // The weak pointer keeps the controller from holding its own owner alive. It is usable because
    // create placed the manager in a shared pointer.
    if (!snapshotScroll_) snapshotScroll_ = std::make_unique<SnapshotScrollController>(weak_from_this());
    return *snapshotScroll_;
}

void WindowManager::discardSnapshotScenes() {
    // Reported before the scenes go, whereas the transition and peek methods here report after
    // their work; anything that follows the order of steps sees that difference.
    noteStep("discardSnapshotScenes");
    snapshotScroll().discardAll();
}

void WindowManager::dismissPortraitPeeks() {
    portraitPeeks().dismissAll();
    noteStep("dismissPortraitPeeks");
}

// Permission granted while the program runs is seen only after a restart.
bool WindowManager::screenRecordingGranted() {
    // An empty optional means not asked yet. A refusal is stored as false and is not asked again
    // either.
    if (!screenRecordingGranted_) screenRecordingGranted_ = context_.host().graphics().preflightScreenCaptureAccess();
    return *screenRecordingGranted_;
}

}  // namespace kestrune
