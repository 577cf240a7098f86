#pragma once

// The Settings window's controller in one simulated process of the program,
// on a Mac of one display 1920 × 1080 (the primary, so a frame flips by
// 1080), with the process's environment and main bundle chosen by the test.
// Every call of `onUtilityWindowChanged` is kept with its virtual time.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::testing {

inline constexpr const char* settingsScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1]}],
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [1]}]}]})";

class SettingsWindowScene {
public:
    explicit SettingsWindowScene(const std::map<std::string, std::string>& environment = {},
                                 const MainBundle& bundle = {}, const std::string& configText = "",
                                 PreferenceHooks hooks = {}, const std::string& scenarioText = settingsScenario)
        : world(scenario(scenarioText)) {
        char pattern[] = "/tmp/kestrune-settings-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::ofstream(root + "/config.toml") << configText;
        sim::ClientSetup setup;
        setup.home = root + "/home";
        setup.environment = environment;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        setup.mainBundle = bundle;
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        sim::onLane(*host, [&] {
            context = std::make_shared<ProcessContext>(*host, options);
            rules = RulesStore::create(context->sharedConfigStore());
            keybindings = KeybindingStore::create(context->sharedConfigStore());
            controller = std::make_unique<PreferencesWindowController>(
                *context, rules, keybindings, std::move(hooks), [this] { ++applies; }, [this] { ++settingsChanges; },
                [this] { republished.push_back(host->mainQueue().now()); });
            return true;
        });
    }
    ~SettingsWindowScene() {
        sim::onLane(*host, [&] {
            controller.reset();
            keybindings.reset();
            rules.reset();
            context.reset();
            return true;
        });
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    SettingsWindowScene(const SettingsWindowScene&) = delete;
    SettingsWindowScene& operator=(const SettingsWindowScene&) = delete;

    static sim::Scenario scenario(const std::string& text = settingsScenario) {
        auto decoded = sim::Scenario::decode(text, "test.json");
        if (!decoded) throw std::runtime_error(decoded.error().text());
        return *decoded;
    }

    /// Runs `fn` on the process's main lane and lets the World run until it is idle.
    template <class F>
    auto run(F fn) {
        return sim::onLane(*host, fn);
    }
    /// Runs `fn` on the main lane with only the work due now after it: the clock stays.
    template <class F>
    void post(F fn) {
        host->mainQueue().async(fn);
        world.advance(0);
    }

    /// The configuration file as it stands on disk.
    std::string configFile() const {
        std::ifstream in(root + "/config.toml");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    PreferencesModel& model() { return controller->model(); }
    PreferencesRootView& rootView() { return controller->rootView(); }
    WindowNumber number() {
        return run([&] { return controller->hosting().windowNumber(); });
    }
    Panels& panels() { return host->panels(); }
    const sim::PanelState* state() { return world.panel(number()); }
    double now() const { return host->mainQueue().now(); }
    /// The window's tree, as a test reads it.
    ViewProbe probe() { return ViewProbe(controller->hosting().view()); }
    /// The model as it stands, read on the lane.
    PreferencesWindowController::Tab tab() {
        return run([&] { return model().tab(); });
    }
    std::optional<std::string> scrollTarget() {
        return run([&] { return model().scrollTarget(); });
    }
    bool isVisible() {
        return run([&] { return model().isVisible(); });
    }
    void show(std::optional<PreferencesWindowController::Tab> tab, std::optional<std::string> target = std::nullopt) {
        run([&] {
            controller->show(tab, target);
            return true;
        });
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::shared_ptr<ProcessContext> context;
    std::shared_ptr<RulesStore> rules;
    std::shared_ptr<KeybindingStore> keybindings;
    std::unique_ptr<PreferencesWindowController> controller;
    int applies = 0;
    int settingsChanges = 0;
    /// When `onUtilityWindowChanged` ran.
    std::vector<double> republished;
};

}  // namespace kestrune::testing
