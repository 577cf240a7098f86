#pragma once

// The setup gate's controller in one simulated process of the program, on
// a Mac of one display 1512 × 982 (menu bar 25) with one editor window of
// another program. The scenario's trust, the window's subrole and the rest
// are chosen by the test; every continuation and quit is counted.

#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/SetupGateController.hpp"
#include "Kestrune/Onboarding/SetupGateView.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrune::testing {

struct GateMac {
    bool trusted = false;
    bool captureGranted = false;
    /// The editor window's subrole: a dialog alone makes the reads look broken.
    std::string subrole = "AXStandardWindow";
    /// Extra top-level scenario members, each starting with a comma.
    std::string extra = "";
    std::string config = "";
    double displayWidth = 1512;
};

inline std::string gateScenario(const GateMac& mac) {
    return std::string(R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, )") +
           std::to_string(static_cast<int>(mac.displayWidth)) + R"(, 982], "menuBar": 25, "desktops": [1]}],
  "trust": {"accessibility": [)" +
           (mac.trusted ? R"("org.kestrune.Kestrune")" : "") + R"(], "screenCapture": [)" +
           (mac.captureGranted ? R"("org.kestrune.Kestrune")" : "") + R"(]},
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 900, 600], "spaces": [1], "subrole": ")" +
           mac.subrole + R"("}]}])" + mac.extra + "}";
}

struct SetupGateScene : DisplayWorld {
    std::unique_ptr<Settings> settings;
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::unique_ptr<SetupGateController> gate;
    std::vector<std::string> steps;
    int continued = 0;
    int quits = 0;

    explicit SetupGateScene(const GateMac& mac = {}) : DisplayWorld(gateScenario(mac), mac.config) {
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            backdrop = std::make_shared<OnboardingBackdrop>(*context);
            backdrop->onStep = [this](const std::string& text) { steps.push_back(text); };
            gate = std::make_unique<SetupGateController>(*context, *settings, backdrop, [this] { ++continued; },
                                                         [this] { ++quits; });
            gate->onStep = [this](const std::string& text) { steps.push_back(text); };
            return true;
        });
    }
    ~SetupGateScene() {
        run([&] {
            gate.reset();
            backdrop.reset();
            settings.reset();
            return true;
        });
    }
    /// Runs on the lane with only the work due now: the clock stays (the poll
    /// never lets the World idle), unless a modal alert inside takes its time.
    template <class F>
    auto at(F fn) {
        auto result = std::make_shared<std::optional<decltype(fn())>>();
        host->mainQueue().async([result, fn] { *result = fn(); });
        world.advance(0);
        if (!*result) world.advanceUntil([result] { return result->has_value(); }, 10);
        return **result;
    }
    void show() {
        at([&] {
            gate->show();
            return true;
        });
    }
    GateRowStatus status(const std::string& row) {
        return at([&] { return gate->model()->statuses().at(row); });
    }
    bool hasStatus(const std::string& row) {
        return at([&] { return gate->model()->statuses().count(row) > 0; });
    }
    ViewProbe probe() { return ViewProbe(gate->hosting()->view(), &gate->hosting()->focusChain()); }
    bool click(const std::string& id) {
        return at([&] { return probe().click(id); });
    }
    std::uint64_t builds() {
        return at([&] { return gate->hosting()->view().builds(); });
    }
    std::size_t count(const std::string& step) const {
        return static_cast<std::size_t>(std::count(steps.begin(), steps.end(), step));
    }
    /// The journal lines of this process's calls of `method`.
    std::vector<std::string> journal(std::string_view method) const {
        std::vector<std::string> out;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == method) out.push_back(entry.text());
        return out;
    }
    bool logged(std::string_view text) const {
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    WindowNumber number() {
        return at([&] { return host->panels().windowNumber(*gate->window); });
    }
};

}  // namespace kestrune::testing
