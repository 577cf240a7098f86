#pragma once

#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {

// Display 1 has a Desktop, a named Desktop, a full-screen Space, a system
// Space and one of raw type 7; display 2 has two Desktops, the second
// current. Editor has a window on each display's first Desktop and one on
// Desktops 2 and 10, and a minimised one.
inline std::string spacesScenario(std::string extra = "") {
    return R"({"format": 1,
      "displays": [
        {"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1440, 900],
         "desktops": [{"id": 1, "uuid": ""}, {"id": 2, "uuid": "D2"}, {"id": 3, "type": "fullScreen"}, {"id": 4, "type": "system"},
                      {"id": 5, "type": 7}]},
        {"id": 2, "uuid": "UUID-B", "frame": [1440, 0, 1920, 1080], "desktops": [10, 11], "current": 11}],
      "apps": [
        {"pid": 10, "name": "Editor", "windows": [
          {"id": 101, "frame": [10, 40, 400, 300], "spaces": [1]},
          {"id": 102, "frame": [20, 50, 400, 300], "spaces": [2, 10]},
          {"id": 103, "frame": [0, 30, 100, 100], "spaces": [11]},
          {"id": 104, "frame": [0, 30, 100, 100], "spaces": [1], "minimized": true}]}])" +
           extra + "}";
}

inline Scenario scenarioFrom(const std::string& text) {
    auto scenario = Scenario::decode(text, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// Space ids of a list answer; {0} when it is not a list of unsigned ids.
inline std::vector<std::uint64_t> idsOf(const std::optional<PlistValue>& list) {
    if (!list || !list->asArray()) return {0};
    std::vector<std::uint64_t> out;
    for (const auto& entry : *list->asArray()) {
        if (const auto* id = entry.asUnsigned()) {
            out.push_back(*id);
        } else if (const auto* number = entry.asInteger()) {
            out.push_back(static_cast<std::uint64_t>(*number));
        } else {
            return {0};
        }
    }
    return out;
}

struct WindowServerTest : ::testing::Test {
    explicit WindowServerTest(std::string extra = "") : world(scenarioFrom(spacesScenario(std::move(extra)))) {}

    World world;
    LocalHost host{world};
    WindowServer& ws = host.windowServer();
    Cid cid = ws.mainConnectionID();
};

}  // namespace kestrune::sim
