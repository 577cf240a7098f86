#pragma once

// The tap thread of the physical overview-key tap and all of its event
// handling: the user's Mission Control and App Exposé shortcuts are held in
// a session tap until the window manager's reply, then replayed one event at
// a time (each posted only after the one before came back), or without the
// shortcut's own key when the attempt is cancelled. Quick clicks and Escape
// are reported while no shortcut is held. Everything but `start`, `stop`,
// `performOnTapThread` and the locked cells belongs to the tap thread.

#include "Kestrune/Pointer/LockCell.hpp"
#include "Kestrune/Pointer/TapEngine.hpp"
#include "Kestrune/TileHosting/PhysicalOverviewReply.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"
#include "Platform/Threads/Semaphore.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kestrune {

class Executors;
class Host;
class ProcessInfo;
class RunLoop;
class RunLoopThread;

/// One shortcut to catch: its key and its modifiers as the system reports them.
struct PhysicalOverviewBinding {
    bool appExpose = false;
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;
    friend bool operator==(const PhysicalOverviewBinding&, const PhysicalOverviewBinding&) = default;
};

class PhysicalOverviewTapEngine : public TapEngine {
public:
    /// Shift, Control, Option, Command and Fn: every modifier comparison reads only these.
    static constexpr std::uint64_t shortcutModifierMask = 0x9E0000;
    static constexpr std::size_t heldLimit = 128;
    static constexpr double watchdogSeconds = 5.0;
    static constexpr double clickSeconds = 0.3;
    static constexpr double clickDistance = 6;
    static constexpr std::uint16_t escapeKeyCode = 53;
    static constexpr const char* threadName = "kestrune.jqx246.overview.tap";

    struct BufferedEvent {
        std::uint32_t type = 0;
        Event event;
    };
    struct Attempt {
        enum class Phase { preparing, draining };
        std::uint64_t generation = 0;
        std::uint16_t triggerKeyCode = 0;
        std::uint64_t requiredFlags = 0;
        Phase phase = Phase::preparing;
        std::vector<BufferedEvent> events;
        std::size_t nextToPost = 0;
        std::optional<std::int64_t> awaitingTag;
        bool triggerKeyUpSeen = false;
        bool requiredFlagsReleased = false;
        bool triggerDownPosted = false;
        bool cancelShortcut = false;
    };
    struct MouseDown {
        Point point;
        double time = 0;
        bool noModifiers = false;
    };

    /// An engine whose tap callback and blocks hold it weakly.
    static std::shared_ptr<PhysicalOverviewTapEngine> make(Host& host, Logger& logger);
    PhysicalOverviewTapEngine(Host& host, Logger& logger);
    ~PhysicalOverviewTapEngine() override;

    // --- Installed once by the controller; called on the tap thread.
    std::function<void(bool appExpose, std::uint64_t generation)> onShortcut;
    std::function<void(std::uint64_t generation)> onCancelRequested;
    std::function<void(std::uint64_t generation)> onTriggerDownPosted;
    std::function<void()> onEscapeDown;
    std::function<void(Point point, double uptime)> onWindowClick;
    std::function<void(const std::string& message)> onDiagnostic;

    /// The generation whose preparation may still be acted on; read from the main thread.
    LockCell<std::optional<std::uint64_t>> activeGeneration;
    LockCell<bool> stopRequested;
    /// The shortcuts to catch; written before the thread starts.
    std::vector<PhysicalOverviewBinding> bindings;

    /// Main thread: stores the bindings and starts a new tap thread.
    void start(std::vector<PhysicalOverviewBinding> shortcuts);
    /// Main thread: ends the attempt, switches the tap off and stops its
    /// loop; true when the thread ended within 1 s.
    bool stop();
    /// Any thread: runs `block` on the tap thread's loop; dropped while no loop runs the tap.
    void performOnTapThread(std::function<void(PhysicalOverviewTapEngine&)> block);

    // --- Tap thread.
    /// The window manager's reply for a generation.
    void acknowledge(std::uint64_t generation, PhysicalOverviewReply reply);
    /// Gives the attempt of `generation` up after 5 s, unless it ended first.
    void armWatchdog(std::uint64_t generation);
    void abandonAttempt(const std::string& reason);
    /// The event handling; true swallows the event.
    bool handleEvent(std::uint32_t type, const Event& event);

    /// What tests and the tap thread read.
    const std::optional<Attempt>& attempt() const { return attempt_; }
    std::uint64_t generation() const { return generation_; }

private:
    bool enabledAtCreation() override { return true; }
    bool handles(std::uint32_t type) const override;
    bool handle(const Event& event) override { return handleEvent(event.type, event); }
    void reenableTap() override;

    static void runTapThread(const std::weak_ptr<PhysicalOverviewTapEngine>& weak, RunLoop& loop);
    /// Makes, stores and switches on the tap; false when the thread ends at once.
    bool openTap(const std::weak_ptr<PhysicalOverviewTapEngine>& weak, RunLoop& loop);
    /// The thread's end: the tap released, the box cleared, the stop signalled.
    void closeTap();
    void diagnostic(const std::string& message);

    // +Handle: holding.
    bool handleKey(std::uint32_t type, const Event& event);
    void buffer(std::uint32_t type, const Event& event);
    /// The shortcut itself must not reach the system: asks the window manager to cancel a preparation still running.
    void cancelTheShortcut();
    /// Where the part of the buffer not yet replayed starts.
    std::size_t firstUnreplayed() const;

    // +Replay.
    void stripShortcut();
    void drainNext(std::uint64_t generation);
    void replayArrived(std::uint64_t generation);
    void post(Event event, std::int64_t userData);

    std::weak_ptr<PhysicalOverviewTapEngine> weakSelf_;
    ProcessInfo& processInfo_;
    Executors& executors_;
    Semaphore tapThreadStopped_;
    LockCell<RunLoop*> tapLoop_;
    std::unique_ptr<RunLoopThread> thread_;

    // Tap thread only.
    RunLoop* loop_ = nullptr;
    bool loopStopped_ = false;
    std::optional<Attempt> attempt_;
    std::uint64_t generation_ = 0;
    std::uint64_t replaySequence_ = 0;
    std::unordered_set<std::int64_t> discardedReplayTags_;
    std::optional<MouseDown> mouseDown_;
};

}  // namespace kestrune
