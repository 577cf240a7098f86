#pragma once

// One simulated process of the program on a World built from a scenario, with
// its context (and so its display model) made on its main lane, and its
// configuration file written first.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::testing {

class DisplayWorld {
public:
    explicit DisplayWorld(const std::string& scenario, const std::string& config = "") : world(scenarioOf(scenario)) {
        char pattern[] = "/tmp/kestrune-displays-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::ofstream(root + "/config.toml") << config;
        sim::ClientSetup setup;
        setup.home = root + "/home";
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        context = sim::onLane(*host, [&] { return std::make_shared<ProcessContext>(*host, options); });
    }
    ~DisplayWorld() {
        context.reset();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    DisplayWorld(const DisplayWorld&) = delete;
    DisplayWorld& operator=(const DisplayWorld&) = delete;

    static sim::Scenario scenarioOf(const std::string& text) {
        auto scenario = sim::Scenario::decode(text, "test.json");
        if (!scenario) throw std::runtime_error(scenario.error().text());
        return *scenario;
    }

    DisplayModel& model() { return context->displayModel(); }
    /// Runs `fn` on the process's main lane.
    template <class F>
    auto run(F fn) {
        return sim::onLane(*host, fn);
    }
    std::vector<DisplayInfo> all() {
        return run([&] { return DisplayInfo::all(model()); });
    }
    /// How many times this process has called `method` so far.
    std::size_t calls(std::string_view method) const {
        std::size_t count = 0;
        for (const auto& entry : world.journal().entries(host->pid())) count += entry.method == method;
        return count;
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::shared_ptr<ProcessContext> context;
};

}  // namespace kestrune::testing
