#pragma once

// A desktop that can hold several strips: macOS 27 with tile hosting, display
// "L" (1600 × 1000, menu bar 25) showing Desktop 1 of two, the editor (501)
// with one.md to four.md (11 to 14) on Desktop 1, refreshed once with the
// pointer over the display. `strips` lays the windows out in strips by hand;
// the steps the manager calls into features not built yet are in `steps`.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

inline constexpr const char* laneDisplay = "LLLLLLLL-5555";

inline constexpr const char* lanesScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "LLLLLLLL-5555", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [160, 120, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

/// An overview session open on the desktop, its board left empty.
inline ZoomSession openOverview(const SpaceKey& key) {
    ZoomSession session;
    session.key = key;
    return session;
}

/// The scenario with its "os" major version replaced.
inline std::string lanesScenarioOn(int major) {
    std::string scenario = lanesScenario;
    const std::string os = R"("major": 27)";
    scenario.replace(scenario.find(os), os.size(), "\"major\": " + std::to_string(major));
    return scenario;
}

class LanesProgram : public ManagerProgram {
public:
    using Strips = std::vector<std::pair<std::string, std::vector<WindowNumber>>>;

    explicit LanesProgram(std::string_view scenario = lanesScenario, const std::string& config = "",
                          const std::map<std::string, std::string>& environment = {})
        : ManagerProgram(config, environment, scenario) {
        ManagerProgram::run([&](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& step) { steps.push_back(step); };
            // Transitions poll for their whole life; these tests never switch Desktops.
            wm.desktopTransition().suspended = true;
            wm.refresh(true, true, std::nullopt);
            return true;
        });
        world.state().pointer = Point{800, 500};
    }

    /// Runs `f` on the lane until the World is idle. Here and in `now`,
    /// transitions stay suspended: an overview's exit resumes them, and their
    /// drivers would then poll through the hour every later run plays out.
    template <class F>
    auto run(F f) {
        return ManagerProgram::run([&](WindowManager& wm) {
            auto out = f(wm);
            wm.desktopTransition().suspended = true;
            return out;
        });
    }
    /// Runs `f` on the lane with only the work due now.
    template <class F>
    auto now(F f) {
        std::optional<decltype(f(*manager))> out;
        host->mainQueue().async([&] {
            out = f(*manager);
            manager->desktopTransition().suspended = true;
        });
        world.advance(0);
        return *out;
    }
    std::shared_ptr<Canvas> canvas(SpaceId space = 1) {
        return run([&](WindowManager& wm) { return canvasIn(wm, space); });
    }
    DisplayInfo display() {
        return run([&](WindowManager&) { return *displayInfoForUUID(context->displayModel(), laneDisplay); });
    }
    /// For use on the lane: the canvas of a desktop of display L, made on first use.
    static std::shared_ptr<Canvas> canvasIn(WindowManager& wm, SpaceId space = 1) {
        auto& held = wm.model.canvases[SpaceKey{laneDisplay, space}];
        if (!held) held = std::make_shared<Canvas>(SpaceKey{laneDisplay, space});
        return held;
    }
    std::shared_ptr<ManagedWindow> window(WindowNumber id) {
        return run([&](WindowManager& wm) { return windowIn(wm, id); });
    }
    /// For use on the lane: window `id` of Desktop 1.
    static std::shared_ptr<ManagedWindow> windowIn(WindowManager& wm, WindowNumber id) {
        for (const auto& w : canvasIn(wm)->windows)
            if (w->windowID == id) return w;
        return nullptr;
    }
    /// Hidden by its application: the window keeps its strip without tiling
    /// in it, so a strip of hidden windows is listed but not occupied.
    void hideByApp(WindowNumber id) {
        run([&](WindowManager& wm) { return (windowIn(wm, id)->hiddenByApp = true, true); });
    }
    /// Lanes on with these strips, top first, and focus (of the canvas and of
    /// the system) on `focused`; every strip remembers its first window.
    void strips(const Strips& lanes, WindowNumber focused) {
        run([&](WindowManager& wm) {
            Canvas& c = *canvasIn(wm);
            c.lanesEnabled = true;
            c.laneOrder.clear();
            c.laneOf.clear();
            c.laneSelected.clear();
            std::vector<WindowNumber> order;
            for (const auto& [name, ids] : lanes) {
                c.laneOrder.push_back(LaneID(name));
                for (WindowNumber id : ids) c.laneOf[id] = LaneID(name);
                if (!ids.empty()) c.laneSelected[LaneID(name)] = ids.front();
                order.insert(order.end(), ids.begin(), ids.end());
            }
            std::stable_sort(c.windows.begin(), c.windows.end(), [&](const auto& a, const auto& b) {
                const auto rank = [&](WindowNumber id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
                return rank(a->windowID) < rank(b->windowID);
            });
            focusCanvas(wm, focused);
            return true;
        });
        focusSystem(focused);
    }
    /// The canvas's focus, packed and laid out as a command leaves it.
    void focusCanvas(WindowManager& wm, WindowNumber id) {
        Canvas& c = *canvasIn(wm);
        const auto tiled = c.tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == id) c.focusedIndex = static_cast<std::int64_t>(i);
        c.recordFocusSelection();
        pack(c, currentLayoutConfiguration(wm.settings()), context->logger());
        const DisplayInfo info = *displayInfoForUUID(context->displayModel(), laneDisplay);
        wm.scrollToFocus(c, info);
        wm.revealActiveLane(c, info);
    }
    /// The window the system focuses, as a click would leave it.
    void focusSystem(WindowNumber id) {
        world.setFocusedWindow(501, id);
        world.activate(501);
    }
    WindowNumber focusedID() {
        const auto focused = canvas()->focusedWindow();
        return focused ? focused->windowID : 0;
    }
    std::vector<std::string> laneIDs() {
        std::vector<std::string> out;
        for (const auto& lane : canvas()->laneOrder) out.push_back(lane.raw);
        return out;
    }
    /// The strip of each window, as "id:lane".
    std::vector<std::string> membership() {
        std::vector<std::string> out;
        const auto c = canvas();
        for (const auto& w : c->windows) {
            const auto lane = c->laneOf.find(w->windowID);
            out.push_back(std::to_string(w->windowID) + ":" + (lane == c->laneOf.end() ? "-" : lane->second.raw));
        }
        return out;
    }
    /// Takes the last action note, as the control router does.
    std::optional<std::string> takeNote() {
        return run([](WindowManager& wm) { return std::exchange(wm.notes.lastActionNote, std::nullopt); });
    }
    std::vector<std::string> logLines(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    std::size_t stepCount(std::string_view prefix) const {
        return static_cast<std::size_t>(std::count_if(steps.begin(), steps.end(), [&](const std::string& step) {
            return step.rfind(prefix, 0) == 0;
        }));
    }

    std::vector<std::string> steps;
};

}  // namespace kestrune
