#pragma once

// The recording manager on one 1000-point display at 60 frames a second,
// with four editor windows and one viewer window tiled on Desktop 1 (both
// applications with their enhanced interface on), refreshed once.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* scrollDisplay = "AAAAAAAA-1111";

inline constexpr const char* scrollScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1000, 800], "menuBar": 25, "fps": 60,
      "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "behaviour": { "enhancedUserInterface": true },
      "windows": [
        { "id": 11, "element": 1, "title": "a.md", "frame": [0, 60, 600, 600] },
        { "id": 12, "element": 2, "title": "b.md", "frame": [0, 60, 600, 600] },
        { "id": 13, "element": 3, "title": "c.md", "frame": [0, 60, 600, 600] },
        { "id": 14, "element": 4, "title": "d.md", "frame": [0, 60, 600, 600] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "behaviour": { "enhancedUserInterface": true },
      "windows": [ { "id": 21, "element": 1, "title": "e.png", "frame": [0, 60, 600, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class ScrollProgram : public RecordingProgram {
public:
    ScrollProgram() : RecordingProgram("", {}, scrollScenario) {
        refresh();
        world.advance(1.0);
        steps.clear();
    }

    /// Runs `f` on the lane now and gives its result; the clock stays, so a
    /// scroll in progress stays in progress.
    template <class F>
    auto at(F f) {
        std::optional<decltype(f(*manager))> result;
        host->mainQueue().async([&] { result = f(*manager); });
        world.advance(0);
        return std::move(*result);
    }
    static DisplayInfo displayIn(WindowManager& wm) {
        return *displayInfoForUUID(wm.context().displayModel(), scrollDisplay);
    }
    static std::shared_ptr<Canvas> canvasIn(WindowManager& wm) { return wm.currentCanvas(displayIn(wm))->first; }
    std::shared_ptr<Canvas> canvas() { return at([](WindowManager& wm) { return canvasIn(wm); }); }
    StripLayout::Bounds bounds() {
        return at([](WindowManager& wm) {
            auto canvas = canvasIn(wm);
            const auto current = currentLayoutConfiguration(wm.settings());
            pack(*canvas, current, wm.context().logger());
            return scrollBounds(*canvas, displayIn(wm), std::nullopt, current);
        });
    }
    double offset() { return canvas()->scrollOffset(); }
    WindowNumber focusedID() {
        auto window = canvas()->focusedWindow();
        return window ? window->windowID : 0;
    }
    /// Runs `f` on the lane now; the clock stays.
    template <class F>
    void onMain(F f) {
        now(f);
    }
    bool euiOn(Pid pid) {
        return at([&](WindowManager&) {
            return host->accessibility().copyAttribute(AXElement{pid, 0, 0}, "AXEnhancedUserInterface").value->boolean() ==
                   true;
        });
    }
    std::size_t entries() const { return world.journal().entries(host->pid()).size(); }
    /// The program's journal entries from `first`.
    std::vector<sim::JournalEntry> entriesFrom(std::size_t first) const {
        auto all = world.journal().entries(host->pid());
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }
    /// Runs the World until `count` display-link ticks came after entry `first`.
    bool untilTicks(std::size_t first, std::size_t count) {
        return world.advanceUntil([&] { return countFrom(first, "displayLink.tick") >= count; }, 1.0);
    }
    std::size_t countFrom(std::size_t first, std::string_view method, std::string_view mentioning = "") const {
        std::size_t n = 0;
        for (const auto& entry : entriesFrom(first))
            if (entry.method == method && entry.text().find(mentioning) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace kestrune
