#pragma once

// The main thread's side of the physical overview-key tap: checks that the
// platform allows it, reads the two overview shortcuts from the system's
// symbolic hot keys, starts the engine's thread once, and turns the
// engine's six callbacks into calls of the window manager, one main-queue
// block each. The owner stops the tap on the engine. Main thread.

#include "Kestrune/MissionControl/PhysicalOverviewTapEngine.hpp"
#include "Kestrune/TileHosting/PhysicalOverviewReply.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

class WindowManager;

class JQX246PhysicalOverviewTap : public std::enable_shared_from_this<JQX246PhysicalOverviewTap> {
    struct Private {};

public:
    using Binding = PhysicalOverviewBinding;
    /// The system's symbolic hot keys of Mission Control and of application windows.
    static constexpr std::int32_t missionControlHotKey = 32;
    static constexpr std::int32_t appExposeHotKey = 33;
    static constexpr int minimumMajor = 27;

    /// A controller with its engine and the engine's callbacks installed.
    static std::shared_ptr<JQX246PhysicalOverviewTap> create(WindowManager& windowManager);
    JQX246PhysicalOverviewTap(Private, WindowManager& windowManager);

    WindowManager& windowManager;
    const std::shared_ptr<PhysicalOverviewTapEngine> engine;
    /// From a start that handed the engine its bindings until the owner's stop succeeds.
    bool threadStarted = false;

    /// Checks the platform and reads the shortcuts again, logging the
    /// outcome; starts the engine's thread only while none is started.
    void start();
    /// The two shortcuts as the system holds them; fewer when one is disabled or unreadable.
    std::vector<Binding> readBindings();
    /// Runs the engine's acknowledge on the tap thread, if the engine is still there.
    static void deliverReply(PhysicalOverviewReply reply, const std::weak_ptr<PhysicalOverviewTapEngine>& engine,
                             std::uint64_t generation);
    bool isGenerationActive(std::uint64_t generation) const;

private:
    void installCallbacks();
    /// Whether the running process resolves the hot-key functions; looked up once.
    std::optional<bool> hotKeyFunctions_;
};

}  // namespace kestrune
