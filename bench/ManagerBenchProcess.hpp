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
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::bench {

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

}  // namespace kestrune::bench
