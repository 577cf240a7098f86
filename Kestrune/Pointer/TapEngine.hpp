#pragma once

// What the three pointer tap engines share: the tap thread's body (create the
// tap, add it to the thread's own run loop, switch it on, run), the tap
// callback's dispatch, the re-enable after the system switched the tap off,
// and the hand-off of log lines and results to the main queue. An engine
// decides per event from lock-cell copies of the main thread's state; nothing
// here touches the window manager.

#include "Kestrune/Pointer/LockCell.hpp"
#include "KestruneControl/Log/LogLine.hpp"
#include "Platform/Graphics/EventTaps.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class Graphics;
class Logger;
class MainQueue;
class RunLoop;

/// The created tap ports; the chord-drag engine also keeps its title and probe taps.
struct TapBox {
    std::optional<TapId> tap;
    std::optional<TapId> titleTap;
    std::optional<TapId> probeTap;
    friend bool operator==(const TapBox&, const TapBox&) = default;
};

/// One engine's log lines.
struct TapEngineLines {
    std::string createFailed;
    std::string enabled;
    std::string notEnabled;
    std::string reenabled;
};

class TapEngine {
public:
    struct Setup {
        Graphics& graphics;
        MainQueue& mainQueue;
        Logger& logger;
        TapEngineLines lines;
        EventTapOptions options = EventTapOptions::active;
        std::uint64_t mask = 0;
    };

    explicit TapEngine(Setup setup);
    virtual ~TapEngine() = default;
    TapEngine(const TapEngine&) = delete;
    TapEngine& operator=(const TapEngine&) = delete;

    LockCell<TapBox> tapRef;
    /// Called on the tap thread when no tap could be made.
    std::function<void()> onTapUnavailable;

    /// Main-queue blocks of this engine run only while `owner` lives (the
    /// controller). Set once, before the thread starts.
    void setOwner(std::weak_ptr<const void> owner) { owner_ = std::move(owner); }

    /// The tap thread's body; `self` is this engine, which the callback holds
    /// weakly. Returns only when no tap could be made.
    static void run(const std::shared_ptr<TapEngine>& self, RunLoop& loop);
    /// The tap's callback: nothing left of the engine passes the event.
    static std::optional<Event> callback(const std::weak_ptr<TapEngine>& engine, std::uint32_t type,
                                         const Event& event);

    /// CGEventTapEnable on the main tap from the main thread; nothing before
    /// the thread has made it.
    void setTapEnabled(bool enabled);

    /// A block for the main queue, dropped once the owner is gone. Any thread.
    void postToMain(std::function<void()> block) const;
    /// A log line written on the main thread. Any thread.
    void postLog(LogLevel level, std::string line) const;

protected:
    /// The tap thread's first step, before the tap is made (tap thread).
    virtual void willRun(const std::shared_ptr<TapEngine>& self, RunLoop& loop) {
        (void)self;
        (void)loop;
    }
    /// The state the tap takes when it is made (tap thread).
    virtual bool enabledAtCreation() = 0;
    /// Whether the engine's handler takes events of this type.
    virtual bool handles(std::uint32_t type) const = 0;
    /// The engine's handler (tap thread); true swallows the event.
    virtual bool handle(const Event& event) = 0;
    /// The event to pass on, perhaps edited, or nothing to swallow it; by
    /// default `handle`'s answer (tap thread).
    virtual std::optional<Event> filter(const Event& event) {
        if (handle(event)) return std::nullopt;
        return event;
    }
    /// After the main tap is made and before it is stored and switched on:
    /// an engine's further taps on the same loop (tap thread).
    virtual void createFurtherTaps(const std::shared_ptr<TapEngine>& self, RunLoop& loop) {
        (void)self, (void)loop;
    }
    /// The system switched the tap off (tap thread).
    virtual void reenableTap() = 0;
    /// Switches the main tap on again with the engine's WARN line, when there is one.
    void reenableMainTap();

    Graphics& graphics_;

private:
    MainQueue& mainQueue_;
    Logger& logger_;
    TapEngineLines lines_;
    EventTapOptions options_;
    std::uint64_t mask_;
    std::weak_ptr<const void> owner_;
};

}  // namespace kestrune
