#pragma once

#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <string>
#include <vector>

namespace kestrune {

// Display A (0,0 1440x900) holds Desktops 1 to 4 with 2 current and a
// full-screen Space 5; display B (1440,0 1920x1080) holds Desktops 10 and 11.
// An editor is frontmost. `top` adds top-level keys (os, preferences, knobs).
inline std::string switchingScenario(const std::string& top = "") {
    return R"({"format": 1, )" + top + R"(
      "displays": [
        {"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1440, 900],
         "desktops": [1, 2, 3, 4, {"id": 5, "type": "fullScreen"}], "current": 2},
        {"id": 2, "uuid": "UUID-BBBBBBBB-2", "frame": [1440, 0, 1920, 1080], "desktops": [10, 11], "current": 10}],
      "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
        {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [2]}]}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"]}})";
}

inline const std::string moverDisplayA = "UUID-AAAAAAAA-1";
inline const std::string moverDisplayB = "UUID-BBBBBBBB-2";

struct SwitchingProgram : ProgramOnWorld {
    explicit SwitchingProgram(const std::string& top = "") : ProgramOnWorld(switchingScenario(top)) {
        onLane([&] {
            mover().setOnSwitchEnded([this](const std::string& display) { ended.emplace_back(display, world.now()); });
            return true;
        });
    }
    SpaceMover& mover() { return context->spaceMover(); }

    /// Runs `fn` on the main lane now and lets `seconds` pass on the World's clock.
    template <class F>
    auto startThenAdvance(F fn, double seconds) {
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        world.advance(seconds);
        return *result;
    }
    bool switchNow(SpaceId from, SpaceId to, const std::string& display = moverDisplayA, bool restore = false) {
        return startThenAdvance([&] { return mover().switchSpace(display, from, to, restore); }, 0);
    }
    SpaceId current(std::size_t display = 0) { return world.state().displays[display].current; }
    std::vector<sim::World::PostedEvent> postedAt(EventTapLocation location) const {
        std::vector<sim::World::PostedEvent> out;
        for (const auto& posted : world.postedEvents())
            if (posted.location == location) out.push_back(posted);
        return out;
    }

    std::vector<std::pair<std::string, double>> ended;
};

}  // namespace kestrune
