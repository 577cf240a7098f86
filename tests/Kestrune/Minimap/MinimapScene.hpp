#pragma once

// The program on the default Mac (two displays: 1512 × 982 at scale 2 and
// 1920 × 1080 to its right) with a minimap controller of its own and a
// published state for each display, on the virtual clock: `at` runs a step
// at the current instant, `advance` moves the clock.

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/TestPaths.hpp"

#include <fstream>
#include <iterator>

namespace kestrune::minimap_scene {

inline constexpr const char* primary = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
inline constexpr const char* studio = "9C1E0F44-6B1D-4A0E-8E58-2F3C77A1D002";

inline std::string defaultMac() {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct MinimapScene : ProgramOnWorld {
    explicit MinimapScene(const std::string& config = "", bool publish = true) : ProgramOnWorld(defaultMac(), config) {
        controller = onLane([&] { return std::make_shared<MinimapController>(*context); });
        if (!publish) return;
        host->mainQueue().async([&] {
            controller->update(MinimapState{}, primary);
            controller->update(MinimapState{}, studio);
        });
        world.advance(0);
    }
    ~MinimapScene() {
        onLane([&] {
            controller.reset();
            return true;
        });
    }
    /// Runs `fn` on the main lane now, and what is due at this instant.
    template <class F>
    auto at(F fn) {
        std::optional<decltype(fn(*controller))> result;
        host->mainQueue().async([&] { result = fn(*controller); });
        world.advance(0);
        return *result;
    }
    void advance(double seconds) { world.advance(seconds); }

    MinimapController::Slot& slot(const std::string& display) { return *controller->slots().at(display); }
    const sim::PanelState& panel(const std::string& display) {
        return *world.panel(at([&](MinimapController&) { return slot(display).panel->windowNumber(); }));
    }
    bool onScreen(const std::string& display) { return panel(display).visible; }
    /// The opacity presented now.
    double alpha(const std::string& display) {
        return at([&](MinimapController&) { return slot(display).panel->alphaValue(); });
    }
    Rect frame(const std::string& display) {
        return at([&](MinimapController&) { return slot(display).panel->frame(); });
    }
    void setFrame(const std::string& display, Rect frame) {
        at([&](MinimapController&) {
            slot(display).panel->setFrame(frame, true);
            return true;
        });
    }
    bool shown(const std::string& display) {
        return at([&](MinimapController& minimap) { return minimap.isShown(display); });
    }
    void wake(const std::string& display) {
        at([&](MinimapController& minimap) { return minimap.wakeIfEnabled(display); });
    }

    std::shared_ptr<MinimapController> controller;
};

inline void expectRect(const Rect& got, const Rect& want, const std::string& shows) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-9) << shows;
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-9) << shows;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-9) << shows;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-9) << shows;
}

}  // namespace kestrune::minimap_scene
