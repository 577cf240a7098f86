#pragma once

// A started window manager on two displays: "1A2B3C4D" shows Desktop 1 of
// its Desktops 1, 77 and 3 and tiles the editor's 101 and 102 and Drafts'
// 201 there; the editor's 103 stands on Desktop 77, not shown. "5E6F7A8B"
// shows Desktop 12. With what the send tests read: the window server's
// Spaces, the lock, the arrival records and the program's synthetic input.

#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"

#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* sendScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "1A2B3C4D-5555", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [1, 77, 3], "current": 1 },
    { "id": 2, "uuid": "5E6F7A8B-6666", "frame": [1440, 0, 1440, 900], "menuBar": 25,
      "desktops": [12], "current": 12 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [77] } ] },
    { "pid": 502, "bundle": "com.example.drafts", "name": "Drafts",
      "windows": [ { "id": 201, "element": 1, "title": "draft", "frame": [160, 120, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

inline constexpr const char* sendDisplay = "1A2B3C4D-5555";
inline constexpr const char* otherDisplay = "5E6F7A8B-6666";

class SendProgram : public MinimapProgram {
public:
    explicit SendProgram(const std::string& config = "", std::string_view scenario = sendScenario)
        : MinimapProgram(config, scenario) {}

    std::vector<SpaceId> spacesOf(WindowNumber id) { return world.window(id).window->spaces; }
    SpaceId shown(std::size_t display = 0) const { return world.state().displays[display].current; }
    bool sending() {
        return run([](WindowManager& wm) { return wm.desktops.isSendingWindow; });
    }
    std::int64_t suppressDepth() {
        return run([](WindowManager& wm) { return wm.warpGate().state().suppressDepth; });
    }
    /// Whether any send record of the window is left: its arrival or its float-host entry.
    bool recorded(WindowNumber id) {
        return run([&](WindowManager& wm) {
            return wm.model.moveArrivals.count(id) + wm.floats.floatHostSentAway.count(id) != 0;
        });
    }
    /// The program's posted mouse events of `type` since `first`.
    std::vector<Event> mouse(std::uint32_t type, std::size_t first = 0) const {
        std::vector<Event> out;
        const auto& posted = world.postedEvents();
        for (std::size_t i = first; i < posted.size(); ++i)
            if (posted[i].event.type == type) out.push_back(posted[i].event);
        return out;
    }
    /// Left presses posted and not yet released.
    std::int64_t buttonHeld() const {
        return static_cast<std::int64_t>(mouse(cgEventType::leftMouseDown).size()) -
               static_cast<std::int64_t>(mouse(cgEventType::leftMouseUp).size());
    }
    /// Makes the Desktop n shortcut (Control and its digit) one the system acts on.
    void desktopShortcutOn(int n) {
        static constexpr std::uint16_t digits[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
        world.setSymbolicHotKey(117 + n, {true, {0xFFFF, digits[n - 1], modifierFlag::control}});
    }
    /// Lets the main queue run for `seconds`.
    void wait(double seconds) { world.advance(seconds); }
};

}  // namespace kestrune
