#pragma once

// A window manager on two displays with three applications: an editor
// (windows 101, 102), a viewer (201 beside them, 202 on display B) and a mail
// client (301), each window 700 points wide on a 1440-point display, so the
// strip of display A scrolls. The editor is frontmost. Driven by direct
// refreshes; the calls into later features are recorded.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"

#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* hiddenDisplayA = "DDDDDDDD-4444";
inline constexpr const char* hiddenDisplayB = "EEEEEEEE-5555";
inline constexpr Pid hiddenEditorPid = 501;
inline constexpr Pid hiddenViewerPid = 502;
inline constexpr Pid mailPid = 503;

inline constexpr const char* hiddenAppsScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "EEEEEEEE-5555", "frame": [1440, 0, 1440, 900], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 201, "element": 1, "title": "photo", "frame": [120, 100, 700, 600] },
        { "id": 202, "element": 2, "title": "other", "frame": [1500, 100, 700, 600], "spaces": [2] } ] },
    { "pid": 503, "bundle": "com.example.mail", "name": "Mail",
      "windows": [ { "id": 301, "element": 1, "title": "inbox", "frame": [160, 120, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class HiddenAppsProgram : public ManagerProgram {
public:
    HiddenAppsProgram() : ManagerProgram("", {}, hiddenAppsScenario) {
        run([&](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& text) { steps.push_back(text); };
            return true;
        });
        world.activate(hiddenEditorPid);
    }

    /// Runs `f` on the lane and then only the work due now; the clock stays.
    template <class F>
    void now(F f) {
        host->mainQueue().async([this, f] { f(*manager); });
        world.advance(0);
    }
    void refresh() {
        run([](WindowManager& wm) {
            wm.refresh(true, true, std::nullopt);
            return true;
        });
    }
    /// Runs `f` with the manager and the current canvas and display of A.
    template <class F>
    auto withCanvas(F f) {
        return run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), hiddenDisplayA));
            return f(wm, *canvas, display);
        });
    }
    std::shared_ptr<ManagedWindow> managed(WindowNumber id) {
        return withCanvas([&](WindowManager& wm, Canvas&, const DisplayInfo&) {
            for (const auto& window : wm.allManagedWindows())
                if (window->windowID == id) return window;
            return std::shared_ptr<ManagedWindow>();
        });
    }
    std::vector<WindowNumber> tiled() {
        return withCanvas([](WindowManager&, Canvas& canvas, const DisplayInfo&) {
            std::vector<WindowNumber> ids;
            for (const auto& window : canvas.tiledWindows()) ids.push_back(window->windowID);
            return ids;
        });
    }
    /// The focused window of A and its place on screen (its strip position less the offset).
    struct View {
        WindowNumber focused = 0;
        double offset = 0;
        double onScreen = 0;
        friend bool operator==(const View&, const View&) = default;
    };
    View view() {
        return withCanvas([](WindowManager&, Canvas& canvas, const DisplayInfo&) {
            const auto focused = canvas.focusedWindow();
            return View{focused->windowID, canvas.scrollOffset(), focused->canvasX - canvas.scrollOffset()};
        });
    }
    /// Focuses the window on A and scrolls to it, as the focus observer would
    /// have recorded it before a hide.
    void focus(WindowNumber id) {
        withCanvas([&](WindowManager& wm, Canvas& canvas, const DisplayInfo& display) {
            const auto tiled = canvas.tiledWindows();
            for (std::size_t i = 0; i < tiled.size(); ++i)
                if (tiled[i]->windowID == id) {
                    canvas.focusedIndex = static_cast<std::int64_t>(i);
                    wm.focus.lastObservedHideFocus = tiled[i]->element;
                    // The system agrees, so the refresh's focus report keeps it.
                    world.state().frontmost = tiled[i]->pid;
                    world.app(tiled[i]->pid)->focusedWindow = id;
                }
            wm.scrollToFocus(canvas, display);
            return true;
        });
        refresh();
    }
    std::size_t stepCount(std::string_view prefix, std::size_t first = 0) const {
        std::size_t n = 0;
        for (std::size_t i = first; i < steps.size(); ++i)
            if (steps[i].rfind(prefix, 0) == 0) ++n;
        return n;
    }

    std::vector<std::string> steps;
};

}  // namespace kestrune
