/*
 * Fills the control router with closures that answer requests from the window manager, the event
 * log and the configuration store, then starts the control server. Closures about windows hold the
 * delegate weakly and answer with an empty value or a failure once it is gone; the configuration
 * closures share ownership of the store and work without the delegate. A configuration write edits
 * a copy, commits it and replies with the value read back. An external change to the store goes to
 * reapplySettings, which pushes the settings to the controllers.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/DockControl.hpp"
#include "Kestrune/Shell/MacTilingControl.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

// The control router's closures, the configuration store's change hook, the
// event log's feeds, and the control server's start.

namespace kestrune {

namespace {

// The answer to a change whose value could not be read back: still a success.
const JSONValue emptyReplyData = JSONValue(JSONObject{});

// Runs after a commit that worked, so a failed read back must not turn the reply into an error; it
// answers ok with an empty object. The note is dropped from the value before it is sent.
ControlReply afterConfigChange(ConfigStore& store, const ControlRouter::Id& id, const std::string& key) {
    auto readBack = store.value(key);
    if (!readBack) return ControlReplyBuilder::ok(id, emptyReplyData);
    readBack->note.reset();
    return ControlReplyBuilder::ok(id, *readBack);
}

}  // namespace

// Errors about a key carry that key as a field of its own beside the sentence; an I/O error
// carries the message alone.
ControlReply AppDelegate::configErrorReply(const std::optional<std::string>& id, const ConfigKeyError& error) {
    switch (error.kind) {
    case ConfigKeyError::Kind::unknownKey:
        return ControlReplyBuilder::error(id, WireErrorCode::unknownKey, "unknown config key: " + error.key, error.key);
    case ConfigKeyError::Kind::invalidValue:
        return ControlReplyBuilder::error(id, WireErrorCode::invalidValue, error.key + ": " + error.message, error.key);
    case ConfigKeyError::Kind::readOnlyKey:
        return ControlReplyBuilder::error(id, WireErrorCode::readOnlyKey,
                                          error.key + " is not settable by key path in v1", error.key);
    case ConfigKeyError::Kind::ioError: return ControlReplyBuilder::error(id, WireErrorCode::failed, error.message);
    }
    // Reached only by a kind outside the listed ones. The switch has no default label, so
    // compilers that warn about unhandled enum values can point out a new kind.
    return ControlReplyBuilder::error(id, WireErrorCode::failed, error.message);
}

void AppDelegate::wireControl() {
    wireOnboardingCallbacks();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    ControlRouter& router = *controlRouter;
    // The store is captured by shared pointer, so the configuration closures keep it alive for as
    // long as the router holds them.
    const std::shared_ptr<ConfigStore> store = context_.sharedConfigStore();

    router.isStarted = [weak] {
        const auto self = weak.lock();
        return self && self->windowManager->startup.started;
    };
    router.configPath = [store] { return store->path(); };
    // "tiling.toggle" and "app.recover".
    wireTilingControl();
    // The origin marks the command as coming from the control side; hotkeys and the bridge pass
    // their own origins to the same method.
    router.performCommand = [weak](const CommandIdentity& command) {
        const auto self = weak.lock();
        return self && self->windowManager->performCommand(command, CommandOrigin::cli);
    };
    router.takeActionNote = [weak]() -> std::optional<std::string> {
        const auto self = weak.lock();
        if (!self) return std::nullopt;
        // Each note is handed out once.
        return std::exchange(self->windowManager->notes.lastActionNote, std::nullopt);
    };
    router.gatherMonitors = [weak] {
        const auto self = weak.lock();
        return self ? MonitorList{self->windowManager->monitorInfos()} : MonitorList{};
    };
    router.gatherSpaces = [weak] {
        const auto self = weak.lock();
        return self ? SpaceList{self->windowManager->spaceInfos()} : SpaceList{};
    };
    router.gatherCanvases = [weak] {
        const auto self = weak.lock();
        return self ? CanvasList{self->windowManager->canvasInfos()} : CanvasList{};
    };
    router.gatherFocusedWindow = [weak] {
        const auto self = weak.lock();
        return self ? self->windowManager->focusedWindowReply() : FocusedWindowReply{};
    };
    // Every refusal is the controller's sentence, unchanged; only a delegate gone is "not wired".
    router.windowSnooze = [weak](const WindowSnoozeParams& params) -> ControlOutcome<SnoozeResult> {
        const auto self = weak.lock();
        if (!self) return ControlFailure{"snooze not wired"};
        // The deadline is handed over as an absolute point on the wall clock, not as a length of
        // time from now.
        auto result = self->windowManager->snoozeWindow(params.windowID,
                                                        std::chrono::system_clock::time_point(params.deadline));
        if (!result) return ControlFailure{result.error().message};
        return *result;
    };
    router.windowUnsnooze = [weak](const WindowUnsnoozeParams& params) -> ControlOutcome<bool> {
        const auto self = weak.lock();
        if (!self) return ControlFailure{"snooze not wired"};
        auto result = self->windowManager->unsnooze(params.windowID);
        if (!result) return ControlFailure{result.error().message};
        return *result;
    };
    router.windowFocus = [weak](const WindowFocusParams& params) -> ControlOutcome<FocusedWindowReply> {
        const auto self = weak.lock();
        if (!self) return ControlFailure{"not wired"};
        auto result = self->windowManager->focusWindow(params.windowID);
        // The error is itself the text here, unlike the snooze calls, whose error holds it in a
        // message field.
        if (!result) return ControlFailure{result.error()};
        return *result;
    };
    router.gatherSnoozes = [weak] {
        const auto self = weak.lock();
        return self ? SnoozeList{self->windowManager->snoozeInfos()} : SnoozeList{};
    };
    // The context is captured by reference and must outlive the router's closure. With the
    // delegate gone, the reply comes from a new log made for this one call.
    router.gatherEvents = [weak, &context = context_] {
        const auto self = weak.lock();
        return self ? self->controlEvents->eventsReply() : ControlEventLog(context).eventsReply();
    };
    router.configGet = [store](const ControlRouter::Id& id, const ConfigGetParams& params) {
        // With a key the reply is that one value or its error. Without one it is the effective
        // configuration, the keys set explicitly and the store's diagnostics.
        if (params.key) {
            auto value = store->value(*params.key);
            if (!value) return configErrorReply(id, value.error());
            return ControlReplyBuilder::ok(id, *value);
        }
        ConfigGetAllReply all;
        all.effective = ConfigKeyPath::effective(store->config);
        all.explicitKeys = ConfigKeyPath::explicitKeys(store->config);
        all.diagnostics = store->diagnostics();
        return ControlReplyBuilder::ok(id, all);
    };
    router.configSet = [store](const ControlRouter::Id& id, const ConfigSetParams& params) {
        const JSONValue value = ConfigDocument::parseValueLiteral(params.value);
        // The edit is made on a copy, so a key or value that is refused leaves store->config as it
        // was. The commit takes the copy over by move, and the reply is read from the store, not
        // from the request.
        KestruneConfig changed = store->config;
        if (auto set = ConfigKeyPath::set(changed, params.key, value); !set) return configErrorReply(id, set.error());
        if (auto committed = store->commit(std::move(changed), params.key); !committed)
            return configErrorReply(id, committed.error());
        return afterConfigChange(*store, id, params.key);
    };
    // Follows the same copy, edit and commit path as configSet. The reply shows what the store
    // gives for the key once the explicit value is gone.
    router.configUnset = [store](const ControlRouter::Id& id, const ConfigUnsetParams& params) {
        KestruneConfig changed = store->config;
        if (auto unset = ConfigKeyPath::unset(changed, params.key); !unset) return configErrorReply(id, unset.error());
        if (auto committed = store->commit(std::move(changed), params.key); !committed)
            return configErrorReply(id, committed.error());
        return afterConfigChange(*store, id, params.key);
    };
    router.configReload = [store](const ControlRouter::Id& id) {
        ConfigStore::ReloadOutcome outcome = store->reload();
        ConfigReloadReply reply;
        // A reload that was not applied is still an ok reply, so the caller has to look at applied
        // and the diagnostics.
        reply.applied = outcome.applied;
        reply.diagnostics = std::move(outcome.diagnostics);
        return ControlReplyBuilder::ok(id, reply);
    };

    store->onExternalChange = [weak](bool limelightOnly) {
        if (auto self = weak.lock()) self->reapplySettings(limelightOnly);
    };

    // The log is seeded before the adoption and Space hooks are connected, so what they add comes
    // after the seed.
    controlEvents->seed();
    windowManager->collaborators.onWindowAdopted = [weak](WindowNumber window, const std::string& app,
                                                          const std::string& display, SpaceId space,
                                                          std::int64_t index) {
        if (auto self = weak.lock()) self->controlEvents->noteWindowAdopted(window, app, display, space, index);
    };
    // The old observer is released before the new one is made, so the two are never held at once.
    controlSpaceObserver.reset();
    MainQueue& mainQueue = context_.host().mainQueue();
    controlSpaceObserver = context_.host().workspace().observe(
        activeSpaceDidChangeNotification, [weak, &mainQueue](const WorkspaceNotification&) {
            // The event log is to be touched on the main queue alone. Unlike an assert, this check
            // also stops the process in builds with NDEBUG.
            if (!mainQueue.isCurrent()) {
                std::fputs("control: active-Space observer ran off the main thread\n", stderr);
                std::abort();
            }
            if (auto self = weak.lock()) self->controlEvents->noteSpaceChange();
        });

    // Last, so that the router's closures are in place before the first request can arrive.
    controlServer().start();
}

// A change that concerns only the limelight stops after its own step and spares the rest,
// including the relayout of all canvases.
void AppDelegate::reapplySettings(bool limelightOnly) {
    WindowManager& manager = *windowManager;
    // Taken from the collaborators, which wireOverlays fills later in the launch than wireControl
    // installs the change hook. The limelight and the border are therefore checked for null here.
    const std::shared_ptr<LimelightController> limelightController = manager.collaborators.limelight;
    if (limelightOnly) {
        if (limelightController) limelightController->applyConfiguration(true);
        return;
    }
    edgeWarp().applyEnabled();
    chordScroll->applyEnabled();
    chordDrag->publishState();
    edgeScroll().applyEnabled();
    ghostKeys->applyConfiguration();
    missionControlLabels->applyConfiguration();
    if (limelightController) limelightController->applyConfiguration(true);
    if (manager.collaborators.border) manager.collaborators.border->applyConfiguration();
    manager.refreshMinimapScratchpad();
    const TweakServices tweaks = tweakServices();
    MacTilingControl::apply(tweaks);
    // The namespace is spelled out because the member of the same name, which takes no argument,
    // would hide the free function.
    kestrune::applyDockTimings(tweaks);
    appNap.apply(*settings, context_.host().processInfo());
    manager.applyComputerUseCompatibility();
    manager.quickJump().applySettings();
    manager.refreshQuickJumpLabels();
    // The relayout comes last, so it runs with the settings above already applied.
    manager.relayoutAllCanvases();
}

}  // namespace kestrune
