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
    explicit RecordingProgram(const std::string& config = "") : ManagerProgram(config) {
        run([&](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& text) { steps.push_back({world.now(), text}); };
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

    std::vector<Step> steps;
};

}  // namespace kestrune
