/*
 * Gives chord-scroll tests a controller whose callbacks append to plain vectors and a counter. A
 * test holds modifiers, scrolls through the world, and then compares what was recorded with what
 * the application received. Construction does not call `applyEnabled`, so a test chooses when to
 * do that. The event helpers run the world until idle, so their effects can be read straight
 * afterwards.
 */
#pragma once

// One process with a chord-scroll controller on a one-display Mac (a window
// of the Editor under the pointer), its callbacks recorded; the test holds
// modifiers and scrolls as the user.

#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include "Kestrune/Pointer/ChordScrollController.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune::testing {

inline constexpr std::uint32_t chordScrollCommandOption = 256 | 2048;

inline std::string chordScrollScenario(int osMajor) {
    // The version is spliced in as a bare JSON number: 27 gives `"major": 27`.
    return R"({ "format": 1, "os": { "major": )" + std::to_string(osMajor) + R"( },
  "displays": [ { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1, 2], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 1600, 975],
                             "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

class ChordScrollProgram : public DisplayWorld {
public:
    // One `onStep` call without its desktop; `horizontal` stays empty when the controller passes
    // no direction.
    struct Step {
        std::int64_t steps = 0;
        std::optional<bool> horizontal;
        friend bool operator==(const Step&, const Step&) = default;
    };

    explicit ChordScrollProgram(const std::string& config = "", int osMajor = 27)
        : DisplayWorld(chordScrollScenario(osMajor), config) {
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            controller = ChordScrollController::create(*context, *settings);
            controller->onScroll = [this](const SpaceKey&, double delta) { pans.push_back(delta); };
            controller->onStep = [this](std::int64_t steps, std::optional<bool> horizontal, const SpaceKey&) {
                steps_.push_back({steps, horizontal});
            };
            controller->onZoom = [this](const std::string& sample, const SpaceKey&, double amount, Point) {
                // Each zoom adds one entry to both vectors, so `zooms[i]` and `samples[i]` belong
                // to the same call.
                zooms.push_back(amount);
                samples.push_back(sample);
            };
            controller->onStackScroll = [this](const StackScrollZone&, const SpaceKey&, double delta) {
                stackScrolls.push_back(delta);
            };
            controller->onStackCoversNeeded = [this] { ++coverRequests; };
            controller->setInputDisplays({{key, Rect{0, 0, 1600, 1000}, true}});
            return true;
        });
        // Written straight into the world's state, so no mouse event is sent; the point lies
        // inside window 11.
        world.state().pointer = Point{800, 500};
    }
    ~ChordScrollProgram() {
        // The controller was created from `*settings` and its callbacks write to members declared
        // after it, so it is released first, while those still exist.
        run([&] {
            controller.reset();
            settings.reset();
            return true;
        });
    }

    template <class F>
    void main(F fn) {
        run([&] {
            fn(*controller);
            return true;
        });
    }
    void applyEnabled() {
        main([](ChordScrollController& c) { c.applyEnabled(); });
    }
    void hold(std::uint32_t carbon) {
        world.holdModifiers(carbon);
        world.runUntilIdle(1);
    }
    void scroll(double vertical, double horizontal, bool continuous, std::int64_t phase = 0,
                std::int64_t momentum = 0) {
        world.scroll(vertical, horizontal, continuous, phase, momentum);
        world.runUntilIdle(1);
    }
    /// Scroll events the Editor received.
    std::size_t received() const { return world.receivedMouseEvents().size(); }
    std::optional<TapId> tap() {
        // Copies the id out of the box, so nothing refers to the box once `with` returns; empty
        // when there is no tap.
        return controller->engine->tapRef.with([](const TapBox& box) { return box.tap; });
    }
    bool tapEnabled() {
        const auto id = tap();
        // The test of `id` comes first, so `*id` is not read when empty and a missing tap counts
        // as disabled.
        return id && run([&] { return host->graphics().isTapEnabled(*id); });
    }
    int logged(const std::string& text) const {
        int n = 0;
        // Adds 0 or 1 per line, so a line containing the text twice counts once. Only lines still
        // in the logger's tail are seen.
        for (const auto& line : context->logger().tailSnapshot()) n += line.find(text) != std::string::npos;
        return n;
    }

    const SpaceKey key{"HHHHHHHH-7777", 1};
    std::unique_ptr<Settings> settings;
    std::shared_ptr<ChordScrollController> controller;
    std::vector<double> pans;
    // The underscore keeps the name apart from the `steps` parameter of the `onStep` callback that
    // fills it.
    std::vector<Step> steps_;
    std::vector<double> zooms;
    std::vector<std::string> samples;
    std::vector<double> stackScrolls;
    int coverRequests = 0;
};

}  // namespace kestrune::testing
