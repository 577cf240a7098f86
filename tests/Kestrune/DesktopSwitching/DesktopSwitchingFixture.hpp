#pragma once

// A window manager on a simulated Mac with two displays side by side and the
// Space mover's listeners installed as start installs them. Display A holds
// the Desktops given (by default 1 and 2, a full-screen Space 7, then 3 to 6)
// showing 1; display B holds Desktops 10 and 11 showing 10. The pointer rests
// on A. Calls into later features are recorded.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrune {

inline const std::string deskA = "AAAAAAAA-0001";
inline const std::string deskB = "BBBBBBBB-0002";
inline constexpr const char* defaultDesktopsOfA = R"(1, 2, {"id": 7, "type": "fullScreen"}, 3, 4, 5, 6)";

inline std::string desktopScenario(const std::string& desktopsOfA, int osMajor = 0) {
    const std::string os = osMajor ? R"("os": { "major": )" + std::to_string(osMajor) + " }," : std::string();
    return R"({ "format": 1, )" + os + R"(
      "displays": [
        { "id": 1, "uuid": "AAAAAAAA-0001", "frame": [0, 0, 1600, 1000], "menuBar": 25,
          "desktops": [)" + desktopsOfA + R"(], "current": 1 },
        { "id": 2, "uuid": "BBBBBBBB-0002", "frame": [1600, 0, 1600, 1000], "menuBar": 25,
          "desktops": [10, 11], "current": 10 } ],
      "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
        "windows": [ { "id": 11, "title": "notes.md", "frame": [40, 60, 700, 600] } ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

class DesktopSwitchProgram : public ProgramOnWorld {
public:
    /// `osMajor` 0: the simulated Mac's default.
    explicit DesktopSwitchProgram(const std::string& desktopsOfA = defaultDesktopsOfA, const std::string& config = "",
                                  int osMajor = 0)
        : ProgramOnWorld(desktopScenario(desktopsOfA, osMajor), config) {
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            manager->collaborators.onStep = [this](const std::string& text) { steps.push_back(text); };
            std::weak_ptr<WindowManager> weak = manager;
            mover().setOnSwitchStarted([weak](const std::string& display, SpaceId target) {
                if (auto wm = weak.lock()) wm->desktopWillSwitch(display, target);
            });
            mover().setOnSwitchEnded([weak](const std::string& display) {
                if (auto wm = weak.lock()) wm->desktopSwitchEnded(display);
            });
            return true;
        });
    }
    ~DesktopSwitchProgram() {
        onLane([&] {
            mover().setOnSwitchStarted(nullptr);
            mover().setOnSwitchEnded(nullptr);
            manager.reset();
            settings.reset();
            return true;
        });
    }

    SpaceMover& mover() { return context->spaceMover(); }

    /// Runs `f` on the lane and then only the work due now; the clock stays.
    template <class F>
    void now(F f) {
        host->mainQueue().async([this, f] { f(*manager); });
        world.advance(0);
    }
    void pointAtB() { world.state().pointer = Point{2400, 500}; }
    SpaceId current(std::size_t display) { return world.state().displays[display].current; }
    /// The display and Space of the open arrival window; empty without one.
    std::pair<std::string, SpaceId> arrival() const {
        const auto& pending = manager->desktops.pendingArrivalFocus;
        if (!pending) return {};
        return {pending->displayUUID, pending->spaceID};
    }
    bool stepped(std::string_view text) const {
        for (const auto& step : steps)
            if (step == text) return true;
        return false;
    }
    /// Key codes of the key-downs posted at the HID tap from `first` on.
    std::vector<std::uint16_t> keyDowns(std::size_t first = 0) const {
        std::vector<std::uint16_t> out;
        const auto& posted = world.postedEvents();
        for (std::size_t i = first; i < posted.size(); ++i)
            if (posted[i].location == EventTapLocation::hid && posted[i].event.type == cgEventType::keyDown)
                out.push_back(static_cast<std::uint16_t>(posted[i].event.keyCode));
        return out;
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
    std::vector<std::string> steps;
};

}  // namespace kestrune
