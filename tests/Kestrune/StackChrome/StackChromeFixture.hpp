#pragma once

// The stack chrome controller of one program on a simulated Mac of macOS 27,
// without a window manager: display A (1600 × 1000) shows Desktop 1,
// display B (1440 × 900, right of A) shows Desktop 5. Items are handed to the
// controller directly.

#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* chromeDisplayA = "CHROME-A";
inline constexpr const char* chromeDisplayB = "CHROME-B";
inline constexpr Rect chromeFrameA{0, 0, 1600, 1000};
inline constexpr Rect chromeFrameB{1600, 0, 1440, 900};

inline constexpr const char* stackChromeScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "CHROME-A", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2], "current": 1 },
    { "id": 2, "uuid": "CHROME-B", "frame": [1600, 0, 1440, 900], "menuBar": 25, "desktops": [5], "current": 5 } ],
  "apps": [],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class ChromeProgram : public ProgramOnWorld {
public:
    explicit ChromeProgram(const std::map<std::string, std::string>& environment = {})
        : ProgramOnWorld(stackChromeScenario, "", environment) {
        now([&] { chrome = std::make_unique<StackBackdropController>(*context); });
    }
    ~ChromeProgram() {
        now([&] { chrome.reset(); });
    }

    /// Runs `f` on the main lane, the World going on only as long as `f`
    /// takes: work it schedules for later waits for the test.
    template <class F>
    void now(F f) {
        bool done = false;
        host->mainQueue().async([&] {
            f();
            done = true;
        });
        world.advanceUntil([&] { return done; }, 60);
        if (!done) throw std::runtime_error("the main lane did not run");
    }
    template <class F>
    auto ask(F f) {
        std::optional<decltype(f())> out;
        now([&] { out = f(); });
        return *out;
    }

    /// A stack on display A whose column starts at `x`, overflowing by 600 points.
    static StackBackdropItem itemOnA(const std::string& id, double x, double offset = 0) {
        return overflowingStackItem(id, chromeDisplayA, Rect{x, 40, 500, 900}, chromeFrameA, offset);
    }
    static StackBackdropItem itemOnB(const std::string& id, double x) {
        return overflowingStackItem(id, chromeDisplayB, Rect{x, 40, 500, 800}, chromeFrameB);
    }
    void update(const std::vector<StackBackdropItem>& items, const std::string& display) {
        now([&] { chrome->update(items, display); });
    }
    StackBackdropController::Entry entry(const std::string& id) {
        return ask([&] { return chrome->entries.at(StackID(id)); });
    }

    const sim::PanelState& panel(WindowNumber window) const { return world.state().panels.at(window); }
    /// The program's panels still open.
    std::size_t openPanels() const {
        std::size_t n = 0;
        for (const auto& [number, panel] : world.state().panels) n += panel.owner == host->pid();
        return n;
    }
    /// The chrome containers that are not being destroyed.
    std::vector<sim::ContainerState> chromeContainers() const {
        std::vector<sim::ContainerState> out;
        for (const auto& [id, container] : world.state().containers)
            if (container.name.find(".stack-chrome.") != std::string::npos && !container.destroying)
                out.push_back(container);
        return out;
    }
    const sim::ContainerState& container(SpaceId space) const { return world.state().containers.at(space); }
    std::size_t countSince(std::string_view method, std::size_t first) const { return calls(method, first).size(); }

    std::unique_ptr<StackBackdropController> chrome;
};

}  // namespace kestrune
