/*
 * Sets up a window manager over a scripted two-display scene and gives tests direct access to its
 * layout recovery. The lambdas passed to run receive the manager; the helpers use this to take an
 * observation, put windows on a Desktop's canvas, write that canvas into the checkpoint and read
 * stored data back. Canvas pointers and the checkpoint reference point at the manager's own state,
 * so what a test changes through them is what the next call works on. Tests of the update call
 * observe first, then canvas and add, then record.
 */
#pragma once

// A window manager on two displays with Desktops that carry uuids: "AAAA"
// shows Desktop 1 (uuid D1) and has Desktop 4 (D4), "BBBB" shows Desktop 2
// (D2). The editor's windows 11 and 12 are on Desktop 1, 21 on Desktop 2.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/Canvas/Canvas.hpp"

#include <gtest/gtest.h>

namespace kestrune {

inline constexpr const char* recoveryA = "AAAA";
inline constexpr const char* recoveryB = "BBBB";

inline constexpr const char* recoveryScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAA", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [{ "id": 1, "uuid": "D1" }, { "id": 4, "uuid": "D4" }], "current": 1 },
    { "id": 2, "uuid": "BBBB", "frame": [1600, 0, 1600, 1000], "menuBar": 25,
      "desktops": [{ "id": 2, "uuid": "D2" }], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600] },
        { "id": 21, "element": 3, "title": "other.md", "frame": [1700, 60, 700, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class RecoveryProgram : public ManagerProgram {
public:
    // The hook is installed in the constructor body, after the base has built the manager and
    // steps exists, so steps reported during construction are not recorded. The lambda holds this,
    // which ties the hook to the fixture's address.
    explicit RecoveryProgram(const std::map<std::string, std::string>& environment = {},
                             const std::string& scenario = recoveryScenario)
        : ManagerProgram("", environment, scenario) {
        run([&](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& text) { steps.push_back(text); };
            return true;
        });
    }

    std::vector<std::string> steps;
    // Pass an earlier steps.size() as from to look only at what came later. It may equal the
    // current size, which finds nothing, but must not exceed it.
    bool stepped(std::string_view text, std::size_t from = 0) const {
        return std::find(steps.begin() + static_cast<std::ptrdiff_t>(from), steps.end(), text) != steps.end();
    }
    void press(Point at) {
        run([&](WindowManager& wm) {
            wm.noteMissionControlPress(at);
            return true;
        });
    }

    void observe(bool event = false, const char* reason = "observation-changed") {
        run([&](WindowManager& wm) {
            wm.freezeRecoveryCheckpoint(event, reason);
            return true;
        });
    }
    /// The canvas of a Desktop, made when the manager has none.
    std::shared_ptr<Canvas> canvas(const char* display, SpaceId space) {
        return run([&](WindowManager& wm) {
            // The slot is taken by reference so that a new canvas is stored in the manager's map;
            // later calls with the same display and space return that same canvas.
            auto& slot = wm.model.canvases[SpaceKey{display, space}];
            if (!slot) slot = std::make_shared<Canvas>(SpaceKey{display, space});
            return slot;
        });
    }
    // Appends the window straight to the canvas, with no strip and no check for duplicates, so a
    // test can put one window number on two Desktops. The application is pid 501, the scene's
    // editor, and has to exist there.
    std::shared_ptr<ManagedWindow> add(WindowNumber id, std::uint64_t element, const char* display, SpaceId space,
                                       double width = 700) {
        auto target = canvas(display, space);
        return run([&](WindowManager&) {
            auto app = host->workspace().application(501);
            auto window = ManagedWindow::create(*app, AXElement{501, element, 0}, id, "", width);
            target->windows.push_back(window);
            return window;
        });
    }
    LayoutRecovery::Checkpoint& checkpoint() { return manager->sessionLayout().checkpoint; }
    std::optional<LayoutRecovery::Canvas> capture(const std::shared_ptr<Canvas>& live, bool references) {
        return run([&](WindowManager& wm) { return wm.recoveryCanvas(*live, references); });
    }
    /// Records the live canvas in the checkpoint as the periodic update would.
    void record(const std::shared_ptr<Canvas>& live) {
        run([&](WindowManager& wm) {
            wm.updateRecoveryCheckpoint(*live);
            return true;
        });
    }
    // Reads what was saved in the user defaults, not the checkpoint in memory. Gives nullopt when
    // nothing was saved; otherwise the text is restored against the current checkpoint's epoch.
    std::optional<LayoutRecovery::Checkpoint> stored() {
        const auto data = host->defaults().userDefaults().standard()->data(SessionLayoutMemory::key);
        if (!data) return std::nullopt;
        const std::string text(data->begin(), data->end());
        auto restored = LayoutRecovery::Checkpoint::restored(text, checkpoint().epoch);
        return restored;
    }
    static std::vector<std::uint32_t> ids(const LayoutRecovery::Canvas& canvas) {
        std::vector<std::uint32_t> out;
        for (const auto& window : canvas.windows) out.push_back(window.id);
        return out;
    }
};

// Checkpoint canvases are keyed by display uuid and Desktop uuid, not by the numeric space id.
inline const std::string recoveryKeyA1 = "AAAA:D1";
inline const std::string recoveryKeyA4 = "AAAA:D4";
inline const std::string recoveryKeyB2 = "BBBB:D2";

}  // namespace kestrune
