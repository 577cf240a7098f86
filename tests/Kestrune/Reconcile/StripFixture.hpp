#pragma once

// A window manager on one 1440-point display of macOS 15 with an editor of
// three windows, driven by direct refreshes.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* stripDisplayUUID = "CCCCCCCC-3333";

// One 1440-point display on macOS 15, an editor with three windows.
inline constexpr const char* stripScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "CCCCCCCC-3333", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class StripProgram : public ProgramOnWorld {
public:
    explicit StripProgram(const std::string& config = "") : ProgramOnWorld(stripScenario, config) {
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            return true;
        });
    }
    ~StripProgram() {
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }
    void refresh() {
        onLane([&] {
            manager->refresh(true, true, std::nullopt);
            return true;
        });
    }
    std::vector<WindowNumber> strip() {
        return onLane([&] {
            std::vector<WindowNumber> ids;
            for (const auto& window : manager->model.canvases.at(SpaceKey{"CCCCCCCC-3333", 1})->windows)
                ids.push_back(window->windowID);
            return ids;
        });
    }
    /// Opens a window of the editor; its element is its number.
    void open(WindowNumber id, const std::string& title, Rect frame = Rect{160, 120, 700, 600},
              std::map<std::string, bool> settable = {}) {
        sim::WindowState window;
        window.id = id;
        window.element = id;
        window.title = title;
        window.frame = frame;
        window.settable = std::move(settable);
        ASSERT_TRUE(world.openWindow(501, window));
    }
    void openFourth() { open(104, "four.md"); }
    /// Runs `f` as withCanvas does, and the World only until `f` has returned.
    template <class F>
    auto withCanvasNow(F f) {
        std::optional<decltype(f(*manager, std::declval<std::shared_ptr<Canvas>&>(), std::declval<DisplayInfo&>()))> out;
        host->mainQueue().async([&] {
            auto [canvas, display] = *manager->currentCanvas(*displayInfoForUUID(context->displayModel(), stripDisplayUUID));
            out = f(*manager, canvas, display);
        });
        if (!world.advanceUntil([&] { return out.has_value(); }, 60)) throw std::runtime_error("the lane did not run");
        return *out;
    }
    /// Runs `f` with the manager and the strip's canvas and display on the lane.
    template <class F>
    auto withCanvas(F f) {
        return onLane([&] {
            auto [canvas, display] = *manager->currentCanvas(*displayInfoForUUID(context->displayModel(), stripDisplayUUID));
            return f(*manager, canvas, display);
        });
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

}  // namespace kestrune
