#pragma once

#include "Kestrune/App/ProcessContext.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune {

// One display with two Desktops. An editor (regular) with a standard window,
// a dialog and a window on the other Desktop; a palette app (accessory) with a
// large on-screen window; a helper (accessory) with only a small one.
inline constexpr const char* axClientScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700], "min": [420, 300] },
        { "id": 12, "element": 8, "title": "Find", "subrole": "AXDialog", "frame": [300, 200, 500, 400] },
        { "id": 13, "element": 9, "title": "Elsewhere", "frame": [0, 30, 400, 300], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.palette", "name": "Palette", "policy": "accessory",
      "windows": [ { "id": 21, "element": 3, "title": "Colours", "frame": [1000, 100, 300, 300] } ] },
    { "pid": 503, "bundle": "com.example.helper", "name": "Helper", "policy": "accessory",
      "windows": [ { "id": 31, "element": 3, "title": "", "frame": [10, 800, 40, 40] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The editor's notes window and its Find dialog.
inline constexpr AXElement notesWindow{501, 7, 0};
inline constexpr AXElement findDialog{501, 8, 0};

inline sim::Scenario scenarioFrom(std::string_view text) {
    // The program's tests count applications and windows without the default
    // Finder unless their scenario asks for it.
    std::string document(text);
    if (document.find("\"finder\"") == std::string::npos)
        if (const auto open = document.find('{'); open != std::string::npos) document.insert(open + 1, "\"finder\": false, ");
    auto scenario = sim::Scenario::decode(document, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// One simulated process of the program with its context, on a World made
// from a scenario; `config` is written to its configuration file first.
class ProgramOnWorld {
public:
    explicit ProgramOnWorld(std::string_view scenario, const std::string& config = "",
                            const std::map<std::string, std::string>& environment = {})
        : world(scenarioFrom(scenario)) {
        char pattern[] = "/tmp/kestrune-axclient-XXXXXX";
        root_ = mkdtemp(pattern);
        nullFD_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (!config.empty()) {
            FILE* file = std::fopen((root_ + "/config.toml").c_str(), "w");
            std::fputs(config.c_str(), file);
            std::fclose(file);
        }
        setup_.home = root_ + "/home";
        setup_.environment = environment;
        setup_.environment["KESTRUNE_CONFIG"] = root_ + "/config.toml";
        options_.sessionLog = SessionLogSettings::inDirectory(root_);
        options_.sessionLog->installCrashMarker = false;
        options_.stderrFD = nullFD_;
        startProcess();
    }
    /// The process dies: its context goes on its lane, handing nothing back,
    /// and the World is told it crashed; what it made there stays.
    void crashProcess() {
        host->mainQueue().async([this] { context.reset(); });
        world.advance(0);
        host->disconnect(sim::ClientEnding::crash);
        host.reset();
    }
    /// A new process of the program (after crashProcess), with the same
    /// home, configuration and environment and a pid of its own.
    void startProcess() {
        host = std::make_unique<sim::LocalHost>(world, setup_);
        sim::onLane(*host, [&] {
            context = std::make_unique<ProcessContext>(*host, options_);
            return true;
        });
    }
    ~ProgramOnWorld() {
        sim::onLane(*host, [&] {
            context.reset();
            return true;
        });
        host.reset();
        std::filesystem::remove_all(root_);
        close(nullFD_);
    }
    ProgramOnWorld(const ProgramOnWorld&) = delete;
    ProgramOnWorld& operator=(const ProgramOnWorld&) = delete;

    // Runs `fn` on the program's main lane until the World is idle. A started
    // manager polls for its whole life (the float poll, the Desktop order poll,
    // the transition drivers), so the World never falls idle: the run then
    // ends `settleLimit` virtual seconds on, past the work an action leaves
    // (debounces, settle passes, retries), not an hour of polls later.
    template <class F>
    auto onLane(F fn) {
        return sim::onLane(*host, std::move(fn), settleLimit);
    }
    double settleLimit = 60;
    AXClient& client() { return context->axClient(); }
    void addFault(sim::FaultRecord record) {
        auto added = world.addFault(std::move(record));
        if (!added) throw std::runtime_error(added.error());
    }

    // The program's journalled calls of one method from `first` on, as text.
    std::vector<std::string> calls(std::string_view method, std::size_t first = 0) const {
        std::vector<std::string> out;
        auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].method == method) out.push_back(entries[i].text());
        return out;
    }
    std::size_t journalSize() const { return world.journal().entries(host->pid()).size(); }
    bool logged(std::string_view text) const {
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::size_t loggedCount(std::string_view text) const {
        std::size_t n = 0;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    sim::World world;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;

private:
    std::string root_;
    int nullFD_ = -1;
    sim::ClientSetup setup_;
    ProcessContextOptions options_;
};

inline sim::FaultRecord axFault(std::string on, sim::FaultSubject match, const char* effect,
                                std::optional<std::uint64_t> times = std::nullopt) {
    auto parsed = sim::FaultEffect::parse(effect);
    if (!parsed) throw std::runtime_error(parsed.error());
    return sim::FaultRecord{std::move(on), std::move(match), *parsed, times, 0, std::nullopt};
}

inline std::vector<std::string> attributeNames(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

}  // namespace kestrune
