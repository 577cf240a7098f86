#pragma once

// Hidden applications' hosted windows on macOS 27: display "H" (1600 × 1000)
// shows Desktop 1 of `desktops`; the editor (501, hidden once hosted) has 11
// on Desktop 1 and 13 on Desktop 2 (when there is one), plus whatever
// `extraWindows` adds; the viewer (502) has 21 on Desktop 1. `hostWindow(...)`
// puts a window in a container of its own by hand, tiled on its Desktop's
// canvas, as the hosting pass leaves it.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Recovery/HiddenAppHandBack.hpp"

#include <string>
#include <vector>

namespace kestrune {

inline std::string hiddenHandBackScenario(std::string_view desktops = "[1, 2]", std::string_view behaviour = "{}",
                                          std::string_view extraWindows = "") {
    const bool second = desktops.find('2') != std::string_view::npos;
    return std::string(R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": )") +
           std::string(desktops) + R"(, "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "behaviour": )" +
           std::string(behaviour) + R"(,
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 800, 600], "spaces": [1] })" +
           (second ? R"(,
        { "id": 13, "element": 3, "title": "other.md", "frame": [60, 80, 700, 600], "spaces": [2] })"
                   : "") +
           std::string(extraWindows) + R"( ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ { "id": 21, "element": 1, "title": "photo", "frame": [100, 100, 600, 500], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

struct HiddenHandBackProgram : TileHostingProgram {
    explicit HiddenHandBackProgram(const std::string& scenario = hiddenHandBackScenario(),
                                   const std::map<std::string, std::string>& environment = {})
        : TileHostingProgram(environment, scenario) {}

    /// Puts the window (of `pid`, element `element`) in a container of its
    /// own, tiled on the canvas of Desktop `desktop` with `title` unless not
    /// `managed`; the container's Space.
    SpaceId hostWindow(WindowNumber window, std::uint64_t element, SpaceId desktop, Pid pid = 501,
                 const std::string& title = "", bool managed = true) {
        return run([&](WindowManager& wm) {
            SpaceMover& mover = wm.context().spaceMover();
            auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, desktop}];
            if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{hostDisplay, desktop});
            auto app = wm.context().host().workspace().application(pid);
            auto tiled = ManagedWindow::create(*app, AXElement{pid, element, 0}, window, title, 800);
            tiled->lastKnownTitle = title;
            if (managed) canvas->windows.push_back(tiled);
            TileHost host;
            host.name = "com.example.editor.tile-host." + std::to_string(window);
            host.space = mover.createTileHostSpace(host.name, {0, 0, 1600, 1000}).value_or(0);
            mover.addWindowsToSpace(window, host.space);
            host.key = SpaceKey{hostDisplay, desktop};
            host.clip = {0, 0, 1600, 1000};
            host.native = *wm.context().axClient().readFrame(tiled->element);
            host.presented = host.native;
            host.windowID = window;
            host.pid = pid;
            host.element = tiled->element;
            host.admitted = true;
            wm.model.tileHosts.store(host);
            return host.space;
        });
    }
    /// Tiles the window on the canvas of Desktop `desktop`, unhosted.
    void manage(WindowNumber window, std::uint64_t element, SpaceId desktop, Pid pid = 501) {
        run([&](WindowManager& wm) {
            auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, desktop}];
            if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{hostDisplay, desktop});
            auto app = wm.context().host().workspace().application(pid);
            canvas->windows.push_back(ManagedWindow::create(*app, AXElement{pid, element, 0}, window, "", 800));
            return true;
        });
    }
    std::set<WindowNumber> handBack(bool floatsReleased = true) {
        return run([&](WindowManager& wm) { return wm.handBackHiddenApps(floatsReleased); });
    }
    std::vector<SpaceId> spacesOf(WindowNumber window) { return world.spacesOfWindow(world.window(window)); }
    bool hidden(Pid pid = 501) { return world.app(pid)->hidden; }
    /// The "AXHidden" writes the program made, as "true" or "false".
    std::vector<std::string> hiddenWrites() const {
        std::vector<std::string> out;
        for (const std::string& call : calls("ax.setAttribute"))
            if (call.find("AXHidden") != std::string::npos)
                out.push_back(call.find("true") != std::string::npos ? "true" : "false");
        return out;
    }
    std::vector<std::string> logLines(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
};

}  // namespace kestrune
