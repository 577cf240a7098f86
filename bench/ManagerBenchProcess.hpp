#pragma once

// The program's process on a simulated Mac for the window manager's
// benchmarks: the World made from a scenario with its journal off, a LocalHost
// whose configuration and session log live in a temporary directory, and on
// its main lane the context, the settings and a window manager, made but not
// started. Everything is torn down on the lane before the host goes; what a
// derived process adds, it releases in its own destructor, on the lane.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::bench {

/// One display (1440 × 900, "DISPLAY-0") showing its one Desktop, and one
/// application (pid 600) with `windows` windows on it, numbered from 1000;
/// on `os` when given (macOS 27 hosts every tile).
inline sim::Scenario oneDesktopScenario(int windows, std::optional<OSVersion> os = std::nullopt) {
    sim::Scenario scenario;
    if (os) scenario.state.os = *os;
    sim::DisplayState display;
    display.id = 1;
    display.uuid = "DISPLAY-0";
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    sim::AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    for (int i = 0; i < windows; ++i) {
        sim::WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

/// One display (1440 × 900, "DISPLAY-0", menu bar 25) with `desktops`
/// Desktops, the first shown, and one application (pid 600) with `windows`
/// windows numbered from 1000, dealt over the Desktops in turn; on macOS 27.
/// With `named`, the Desktops carry uuids ("DESKTOP-<n>"), without which a
/// display stays uncertain to the layout recovery.
inline sim::Scenario spreadScenario(int windows, int desktops, bool named) {
    sim::Scenario scenario = oneDesktopScenario(0, OSVersion{27, 0, 0});
    sim::DisplayState& display = scenario.state.displays.front();
    display.menuBar = 25;
    const auto uuid = [named](int d) { return named ? "DESKTOP-" + std::to_string(d) : std::string(); };
    display.desktops.front().uuid = uuid(1);
    for (int d = 2; d <= desktops; ++d)
        display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d), sim::SpaceType::user, uuid(d)});
    sim::AppState& app = scenario.state.apps.front();
    for (int i = 0; i < windows; ++i) {
        sim::WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {static_cast<SpaceId>(1 + i % desktops)};
        app.windows.push_back(window);
    }
    return scenario;
}

struct ManagerBenchProcess {
    /// `made` runs on the lane right after the manager is made.
    ManagerBenchProcess(sim::Scenario scenario, const std::function<void(WindowManager&)>& made = {})
        : world(std::move(scenario)) {
        world.journal().setEnabled(false);
        char pattern[] = "/tmp/kestrune-bench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.home = root + "/home";
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        host->mainQueue().async([this, options, made] {
            context = std::make_unique<ProcessContext>(*host, options);
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            if (made) made(*manager);
        });
        world.runUntilIdle();
    }
    ~ManagerBenchProcess() {
        host->mainQueue().async([this] {
            manager.reset();
            settings.reset();
            context.reset();
        });
        world.advance(0.1);
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    ManagerBenchProcess(const ManagerBenchProcess&) = delete;
    ManagerBenchProcess& operator=(const ManagerBenchProcess&) = delete;

    /// Runs `f` on the lane and only the work due now: what it schedules for
    /// later stays out of the measurement.
    template <class F>
    void now(F f) {
        host->mainQueue().async([this, f] { f(*manager); });
        world.advance(0);
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

/// The program started on `windows` windows of one Desktop (on `os` when
/// given), with the journal's platform calls countable.
struct StartedProgram : ManagerBenchProcess {
    explicit StartedProgram(int windows, std::optional<OSVersion> os = std::nullopt)
        : ManagerBenchProcess(oneDesktopScenario(windows, os), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
    }
    /// Journalled calls from entry `from` on whose method starts with one of `prefixes`.
    std::size_t platformCalls(std::size_t from,
                              std::initializer_list<std::string_view> prefixes = {"ax.", "ws.", "bridge.", "cg."}) const {
        std::size_t count = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = from; i < entries.size(); ++i)
            for (const std::string_view prefix : prefixes)
                if (std::string_view(entries[i].method).starts_with(prefix)) {
                    ++count;
                    break;
                }
        return count;
    }
    std::size_t journalSize() const { return world.journal().entries(host->pid()).size(); }
};

}  // namespace kestrune::bench
