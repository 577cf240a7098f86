#pragma once

// The focus border on a simulated Mac of two displays side by side: A
// (Desktops 1, 2 and a full-screen Space 5) and B (Desktop 3). An editor owns
// windows 4 and 7 on A, 9 across both displays' edge and 8 on B. The border
// is switched on unless a test gives another configuration.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* borderDisplayA = "AAAAAAAA-1111";
inline constexpr const char* borderDisplayB = "BBBBBBBB-2222";

inline constexpr const char* borderScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [1, 2, { "id": 5, "type": "fullScreen" }], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [3], "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 4, "element": 1, "title": "a", "frame": [100, 100, 400, 300], "spaces": [1] },
        { "id": 7, "element": 2, "title": "b", "frame": [300, 150, 400, 300], "spaces": [1] },
        { "id": 9, "element": 3, "title": "c", "frame": [1400, 100, 400, 300], "spaces": [1] },
        { "id": 8, "element": 4, "title": "d", "frame": [1800, 100, 400, 300], "spaces": [3] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class BorderProgram : public ProgramOnWorld {
public:
    explicit BorderProgram(const std::string& config = "[border]\nenabled = true\n",
                           std::string_view scenario = borderScenario)
        : ProgramOnWorld(scenario, config) {
        onLane([&] {
            border = std::make_shared<BorderController>(*context);
            return true;
        });
        focus(4);
    }
    ~BorderProgram() {
        onLane([&] {
            border.reset();
            return true;
        });
    }

    void focus(std::optional<WindowNumber> window) {
        world.activate(501);
        world.setFocusedWindow(501, window);
    }
    template <class F>
    auto now(F fn) {
        return onLane([&] { return fn(*border); });
    }
    void update(const BorderController::FocusSource& source = BorderController::reread) {
        now([&](BorderController& b) {
            b.update(source);
            return true;
        });
    }
    void set(const std::string& key, JSONValue value) {
        onLane([&] {
            context->configStore().set(key, std::move(value));
            return true;
        });
    }
    AXElement element(WindowNumber window) {
        return *onLane([&] { return context->axClient().windowElement(501, window); });
    }

    /// The ring panels on screen: their display and window number.
    std::vector<std::pair<std::string, WindowNumber>> shown() {
        return now([](BorderController& b) {
            std::vector<std::pair<std::string, WindowNumber>> out;
            for (const auto& [uuid, panel] : b.panels)
                if (panel->isVisible()) out.emplace_back(uuid, panel->windowNumber());
            return out;
        });
    }
    /// The shown ring panel's frame (bottom-left); none when no ring shows.
    std::optional<Rect> ring() {
        return now([](BorderController& b) -> std::optional<Rect> {
            for (const auto& [uuid, panel] : b.panels)
                if (panel->isVisible()) return panel->frame();
            return std::nullopt;
        });
    }
    BorderView& view(const std::string& display) { return border->panels.at(display)->ring(); }
    bool visible(WindowNumber window) {
        return now([&](BorderController& b) { return b.isRingVisible(window); });
    }
    /// The windows on screen, front to back.
    std::vector<WindowNumber> order() {
        std::vector<WindowNumber> out;
        for (const auto& ref : world.windowsFrontToBack())
            if (ref.window && world.isOnScreen(ref)) out.push_back(ref.window->id);
        return out;
    }
    std::ptrdiff_t place(WindowNumber window) {
        const auto shown = order();
        return std::find(shown.begin(), shown.end(), window) - shown.begin();
    }

    std::shared_ptr<BorderController> border;
};

/// Top-left global to the screens' bottom-left, for displays 1000 high.
inline Rect borderFlipped(const Rect& r) { return Rect{r.origin.x, 1000 - r.origin.y - r.size.height, r.size.width, r.size.height}; }
/// A window frame's ring panel: grown by `width` on every side, bottom-left.
inline Rect ringAround(const Rect& window, double width = 3) {
    const Rect flipped = borderFlipped(window);
    return Rect{flipped.origin.x - width, flipped.origin.y - width, flipped.size.width + 2 * width,
                flipped.size.height + 2 * width};
}

}  // namespace kestrune
