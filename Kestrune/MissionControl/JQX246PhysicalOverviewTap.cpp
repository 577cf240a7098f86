/*
 * Carries shortcuts from the engine's tap thread to the window manager on the main thread, and the
 * replies back. A caught shortcut reaches the manager in a main-queue block; the answer returns
 * through deliverReply to the engine's acknowledge on the tap thread. A generation number travels
 * with the shortcut both ways, so that a late block or reply does not act on a newer attempt. The
 * callbacks must be installed before start, which create ensures.
 */
#include "Kestrune/MissionControl/JQX246PhysicalOverviewTap.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/WindowServer/WindowServer.hpp"

namespace kestrune {

namespace {

constexpr std::uint16_t overviewTapNoKey = 0xFFFF;

}  // namespace

std::shared_ptr<JQX246PhysicalOverviewTap> JQX246PhysicalOverviewTap::create(WindowManager& windowManager) {
    auto tap = std::make_shared<JQX246PhysicalOverviewTap>(Private{}, windowManager);
    // Has to follow make_shared: inside the constructor no shared_ptr owns the object yet, and
    // weak_from_this would give an empty pointer.
    tap->installCallbacks();
    return tap;
}

JQX246PhysicalOverviewTap::JQX246PhysicalOverviewTap(Private, WindowManager& manager)
    : windowManager(manager),
      engine(PhysicalOverviewTapEngine::make(manager.context().host(), manager.context().logger())) {}

// Each callback runs on the tap thread and hands its work to the main queue,
// one block a call; a block finds nothing to do once the controller is gone.
void JQX246PhysicalOverviewTap::installCallbacks() {
    // The controller owns the engine and the engine owns these callbacks, so a strong capture
    // would form a cycle that is never freed.
    const std::weak_ptr<JQX246PhysicalOverviewTap> weak = weak_from_this();
    const std::weak_ptr<PhysicalOverviewTapEngine> weakEngine = engine;
    // A plain pointer is enough in the callbacks, because the engine calls them and so exists
    // while they run. Blocks queued for later may outlive it and use the weak pointer.
    PhysicalOverviewTapEngine* tapEngine = engine.get();
    engine->setOwner(weak);
    engine->onShortcut = [weak, weakEngine, tapEngine](bool appExpose, std::uint64_t generation) {
        // Armed on the tap thread before the main queue is involved, so the attempt is given up
        // even if the main thread is stuck.
        tapEngine->armWatchdog(generation);
        tapEngine->postToMain([weak, weakEngine, appExpose, generation] {
            const auto self = weak.lock();
            // The attempt may have been cancelled while this block waited: if another key follows
            // shortcut 4 quickly, the active generation is already cleared and the manager is not
            // asked to prepare.
            if (!self || !self->isGenerationActive(generation)) return;
            self->windowManager.handlePhysicalOverviewShortcut(
                appExpose, generation,
                [weakEngine, generation](PhysicalOverviewReply reply) { deliverReply(reply, weakEngine, generation); },
                [weak, generation] {
                    const auto tap = weak.lock();
                    return tap && tap->isGenerationActive(generation);
                });
        });
    };
    engine->onCancelRequested = [weak, weakEngine, tapEngine](std::uint64_t generation) {
        tapEngine->postToMain([weak, weakEngine, generation] {
            const auto self = weak.lock();
            // No generation check here: cancelTheShortcut clears the active generation before it
            // asks for the cancel, so a check would drop the request.
            if (!self) return;
            // Whatever the manager acknowledges, the engine is told to cancel.
            self->windowManager.handlePhysicalOverviewCancel(generation, [weakEngine, generation](PhysicalOverviewReply) {
                deliverReply(PhysicalOverviewReply::cancel, weakEngine, generation);
            });
        });
    };
    engine->onTriggerDownPosted = [weak, tapEngine](std::uint64_t generation) {
        tapEngine->postToMain([weak, generation] {
            if (const auto self = weak.lock()) self->windowManager.handlePhysicalTriggerPosted(generation);
        });
    };
    engine->onEscapeDown = [weak, tapEngine] {
        tapEngine->postToMain([weak] {
            if (const auto self = weak.lock()) self->windowManager.handlePhysicalEscape();
        });
    };
    engine->onWindowClick = [weak, tapEngine](Point point, double uptime) {
        tapEngine->postToMain([weak, point, uptime] {
            if (const auto self = weak.lock()) self->windowManager.handlePhysicalWindowClick(point, uptime);
        });
    };
    engine->onDiagnostic = [tapEngine](const std::string& message) {
        tapEngine->postLog(LogLevel::warn, "JQX246-MC physical-key: " + message);
    };
}

void JQX246PhysicalOverviewTap::start() {
    ProcessContext& context = windowManager.context();
    Host& host = context.host();
    const bool allowed = host.processInfo().osVersion().major >= minimumMajor && windowManager.tileHostingAvailable() &&
                         host.graphics().preflightListenEventAccess();
    if (!allowed) {
        context.logger().log(LogLevel::info,
                             "tileHost: physical overview key tap unavailable: hosting or existing event-listen access "
                             "missing");
        return;
    }
    std::vector<Binding> bindings = readBindings();
    if (bindings.size() < 2) {
        context.logger().log(LogLevel::warn,
                             "JQX246-MC physical-key tap unavailable: overview shortcuts are disabled or unreadable");
        return;
    }
    // The engine matches keys through the same mask and takes the first match. With equal key
    // codes, flags 0x040000 and 0x040100 both reduce to 0x040000, so the second shortcut could
    // never be reached.
    const std::uint64_t mask = PhysicalOverviewTapEngine::shortcutModifierMask;
    if (bindings[0].keyCode == bindings[1].keyCode && (bindings[0].flags & mask) == (bindings[1].flags & mask)) {
        context.logger().log(LogLevel::warn, "JQX246-MC physical-key tap unavailable: overview shortcuts collide");
        return;
    }
    // A repeated call ends here and drops the bindings just read. The tap thread reads the
    // engine's list without a lock, so it must not be replaced while that thread runs.
    if (threadStarted) return;
    threadStarted = true;
    engine->start(std::move(bindings));
}

std::vector<JQX246PhysicalOverviewTap::Binding> JQX246PhysicalOverviewTap::readBindings() {
    WindowServer& server = windowManager.context().host().windowServer();
    // An empty optional means not looked up yet; a failed lookup is stored as false and not tried
    // again.
    if (!hotKeyFunctions_)
        hotKeyFunctions_ = server.lookup(Library::process(), "CGSIsSymbolicHotKeyEnabled").has_value() &&
                           server.lookup(Library::process(), "CGSGetSymbolicHotKeyValue").has_value();
    std::vector<Binding> bindings;
    if (!*hotKeyFunctions_) return bindings;
    // The order decides the positions: when both can be read, index 0 holds hot key 32 and index 1
    // holds 33.
    for (const std::int32_t hotKey : {missionControlHotKey, appExposeHotKey}) {
        if (!server.isSymbolicHotKeyEnabled(hotKey)) continue;
        const SymbolicHotKeyRead read = server.getSymbolicHotKeyValue(hotKey);
        if (read.status != wsStatus::success || read.value.keyCode == overviewTapNoKey) continue;
        bindings.push_back(Binding{hotKey == appExposeHotKey, read.value.keyCode, read.value.flags});
    }
    return bindings;
}

void JQX246PhysicalOverviewTap::deliverReply(PhysicalOverviewReply reply,
                                             const std::weak_ptr<PhysicalOverviewTapEngine>& weakEngine,
                                             std::uint64_t generation) {
    const auto held = weakEngine.lock();
    if (!held) return;
    held->performOnTapThread(
        [reply, generation](PhysicalOverviewTapEngine& tapEngine) { tapEngine.acknowledge(generation, reply); });
}

bool JQX246PhysicalOverviewTap::isGenerationActive(std::uint64_t generation) const {
    // An empty cell is unequal to every number, so the answer is false while no generation is
    // active.
    return engine->activeGeneration.get() == generation;
}

}  // namespace kestrune
