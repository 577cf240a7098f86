#pragma once

// The recording manager of the reconcile tests (two side-by-side displays:
// "A" with notes.md and todo.md, "B" with other.md), refreshed once, with
// the pointer placed over a display and the strip of a display at hand.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <string>
#include <vector>

namespace kestrune {

class NavigationProgram : public RecordingProgram {
public:
    explicit NavigationProgram(const std::string& config = "") : RecordingProgram(config) {
        refresh();
        pointAt(displayA);
        steps.clear();
    }

    void pointAt(const char* display) {
        world.state().pointer = std::string(display) == displayA ? Point{300, 300} : Point{1900, 300};
    }
    std::int64_t focusedIndex(const char* display) { return canvasOf(display)->focusedIndex; }
    /// The focused window's id on a display's current canvas; 0 without one.
    WindowNumber focusedID(const char* display) {
        auto window = canvasOf(display)->focusedWindow();
        return window ? window->windowID : 0;
    }
    /// The offset the strip rules give the canvas's focused column.
    double focusOffset(const char* display) {
        return run([&](WindowManager& wm) {
            auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display));
            const auto current = currentLayoutConfiguration(wm.settings());
            const auto lane = activeLaneDisplay(*canvas, info, current);
            return StripLayout::focusOffset(lane.strip, lane.display, current);
        });
    }
    /// The journalled texts of a method that mention `text`, from entry `first`.
    std::vector<std::string> callsWith(std::string_view method, std::string_view text, std::size_t first = 0) const {
        std::vector<std::string> out;
        for (const auto& call : calls(method, first))
            if (call.find(text) != std::string::npos) out.push_back(call);
        return out;
    }
    std::size_t stepCount(std::string_view prefix) const { return stepsStarting(prefix).size(); }
};

}  // namespace kestrune
