#pragma once

// The recording manager on two displays, its Space mover's listeners
// installed as start installs them, refreshed once. Display A shows Desktop 1
// and has Desktop 2 and a full-screen Space 7; display B shows Desktop 3.
// The editor has notes.md on Desktop 1, todo.md and a minimised draft.md on
// Desktop 2, wide.md on Desktop 3; the player's movie fills Space 7; mail (hidden) has inbox on
// Desktop 1. `extraApps` adds applications, `preferences` other domains.
// Choices made through `choose` record each completion with its time.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* switcherA = "AAAAAAAA-3333";
inline constexpr const char* switcherB = "BBBBBBBB-4444";

inline std::string switcherScenario(const std::string& extraApps, const std::string& preferences) {
    return R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-3333", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [1, 2, { "id": 7, "type": "fullScreen" }], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-4444", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [3], "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600], "spaces": [2] },
        { "id": 13, "element": 3, "title": "draft.md", "frame": [100, 90, 700, 600], "spaces": [2], "minimized": true },
        { "id": 14, "element": 4, "title": "wide.md", "frame": [1700, 60, 700, 600], "spaces": [3] } ] },
    { "pid": 502, "bundle": "com.example.player", "name": "Player",
      "windows": [ { "id": 21, "element": 1, "title": "movie", "frame": [0, 0, 1600, 1000], "spaces": [7] } ] },
    { "pid": 503, "bundle": "com.example.mail", "name": "Mail", "hidden": true,
      "windows": [ { "id": 31, "element": 1, "title": "inbox", "frame": [300, 100, 700, 600], "spaces": [1] } ] })" +
           extraApps + R"( ],
  "preferences": {)" + preferences + R"(},
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

/// Control with the digits 1 and 2 switch to Desktops 1 and 2.
inline constexpr const char* desktopDigitKeys = R"("com.apple.symbolichotkeys": { "AppleSymbolicHotKeys": {
      "118": { "enabled": true, "value": { "parameters": [65535, 18, 262144] } },
      "119": { "enabled": true, "value": { "parameters": [65535, 19, 262144] } } } })";

class SwitcherProgram : public RecordingProgram {
public:
    struct Outcome {
        SwitcherSelectionResult result;
        double at = 0;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    explicit SwitcherProgram(const std::string& extraApps = "", const std::string& preferences = "")
        : RecordingProgram("", {}, switcherScenario(extraApps, preferences)) {
        run([&](WindowManager& wm) {
            std::weak_ptr<WindowManager> weak = manager;
            mover().setOnSwitchStarted([weak](const std::string& display, SpaceId target) {
                if (auto self = weak.lock()) self->desktopWillSwitch(display, target);
            });
            mover().setOnSwitchEnded([weak](const std::string& display) {
                if (auto self = weak.lock()) self->desktopSwitchEnded(display);
            });
            wm.refresh(true, true, std::nullopt);
            return true;
        });
        steps.clear();
    }
    ~SwitcherProgram() {
        run([&](WindowManager&) {
            mover().setOnSwitchStarted(nullptr);
            mover().setOnSwitchEnded(nullptr);
            return true;
        });
    }

    SpaceMover& mover() { return context->spaceMover(); }

    /// Runs `f` on the lane with only the work due now; unlike `run` the
    /// clock stays, so pending steps of a choice stay pending.
    template <class F>
    auto immediately(F f) {
        std::optional<decltype(f(*manager))> result;
        host->mainQueue().async([&] { result = f(*manager); });
        world.advance(0);
        return std::move(*result);
    }

    /// The target the switcher would make for window `id` of `pid` (element
    /// `element`, 0 for none) on `space` of `display`.
    SwitcherTarget target(Pid pid, WindowNumber id, std::uint64_t element, const char* display,
                          std::optional<SpaceId> space, std::optional<std::int64_t> desktop, bool exact) {
        return immediately([&](WindowManager& wm) {
            SwitcherTarget out;
            out.window.app = *host->workspace().application(pid);
            if (element) out.window.element = AXElement{pid, element, 0};
            out.window.windowID = id;
            out.window.title = world.window(id).window->title;
            out.display = *displayInfoForUUID(wm.context().displayModel(), display);
            out.monitorIndex = std::string(display) == switcherA ? 1 : 2;
            out.desktopIndex = desktop;
            out.spaceID = space;
            out.desktopIsCurrent = space && wm.context().skyLight().managedDisplayCurrentSpace(display) == *space;
            out.exact = exact;
            return out;
        });
    }
    /// Chooses at the current time; the index of its outcomes in `outcomes`.
    std::size_t choose(const SwitcherTarget& chosen) {
        const std::size_t index = outcomes.size();
        outcomes.emplace_back();
        now([this, chosen, index](WindowManager& wm) {
            accepted.push_back(wm.switcherSelectWindow(chosen, [this, index](SwitcherSelectionResult result) {
                outcomes[index].push_back({result, world.now()});
            }));
        });
        return index;
    }
    SpaceId current(std::size_t display) { return world.state().displays[display].current; }
    /// Key codes of the key-downs posted at the HID tap from `first` on.
    std::vector<std::uint16_t> keyDowns(std::size_t first = 0) const {
        std::vector<std::uint16_t> out;
        const auto& posted = world.postedEvents();
        for (std::size_t i = first; i < posted.size(); ++i)
            if (posted[i].location == EventTapLocation::hid && posted[i].event.type == cgEventType::keyDown)
                out.push_back(static_cast<std::uint16_t>(posted[i].event.keyCode));
        return out;
    }
    void withoutBridge() {
        addFault(axFault("bridge.classExists", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}},
                         "missing"));
    }

    /// Per choice, every completion call in order.
    std::vector<std::vector<Outcome>> outcomes;
    std::vector<bool> accepted;
};

}  // namespace kestrune
