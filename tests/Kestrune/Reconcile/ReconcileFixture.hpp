#pragma once

// The window manager of the lookup tests with its calls into features that
// come later recorded, each with the virtual time it was made at.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct Step {
    double at = 0;
    std::string text;
};

class RecordingProgram : public ManagerProgram {
public:
    explicit RecordingProgram(const std::string& config = "", const std::map<std::string, std::string>& environment = {},
                              std::string_view scenario = managerScenario)
        : ManagerProgram(config, environment, scenario) {
        run([&](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& text) { steps.push_back({world.now(), text}); };
            // A delivered menu-bar state is a step too.
            wm.collaborators.onMenuBarState = [this](const std::vector<MenuBarStrip::Segment>&) {
                steps.push_back({world.now(), "publishMenuBarState"});
            };
            return true;
        });
    }

    /// Runs `f` on the lane and then only the work due now; the clock stays.
    template <class F>
    void now(F f) {
        host->mainQueue().async([this, f] { f(*manager); });
        world.advance(0);
    }

    /// The recorded steps that start with `prefix`.
    std::vector<Step> stepsStarting(std::string_view prefix) const {
        std::vector<Step> out;
        for (const Step& step : steps)
            if (step.text.rfind(prefix, 0) == 0) out.push_back(step);
        return out;
    }
    std::vector<Step> refreshes() const { return stepsStarting("refresh "); }
    std::vector<std::string> stepTexts() const {
        std::vector<std::string> out;
        for (const Step& step : steps) out.push_back(step.text);
        return out;
    }
    /// The current canvas of a display, made on first use.
    std::shared_ptr<Canvas> canvasOf(const char* display) {
        return run([&](WindowManager& wm) { return wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display))->first; });
    }
    std::vector<WindowNumber> strip(const char* display) {
        auto canvas = canvasOf(display);
        std::vector<WindowNumber> ids;
        for (const auto& window : canvas->windows) ids.push_back(window->windowID);
        return ids;
    }
    void refresh() {
        run([](WindowManager& wm) {
            wm.refresh(true, true, std::nullopt);
            return true;
        });
    }

    /// The last log line that holds `text`, for failure messages.
    std::string lastLine(std::string_view text) const {
        std::string found;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) found = line;
        return found;
    }

    std::vector<Step> steps;
};

}  // namespace kestrune
