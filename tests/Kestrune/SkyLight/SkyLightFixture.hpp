#pragma once

#include "Kestrune/SkyLight/SkyLight.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <string>

namespace kestrune {

// Display 1 (UUID-A) has Desktops 1, 2 (without a uuid) and 3 with 2 current, a full-screen
// Space 4 and a system Space 5; display 2 (UUID-B) has Desktops 10 and 11.
// Window 101 is on Desktop 2, 102 on Desktop 10. `extra` adds top-level keys.
inline std::string skyLightScenario(const std::string& extra = "") {
    return R"({"format": 1,
      "displays": [
        {"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1440, 900],
         "desktops": [1, {"id": 2, "uuid": ""}, 3, {"id": 4, "type": "fullScreen"}, {"id": 5, "type": "system"}], "current": 2},
        {"id": 2, "uuid": "UUID-B", "frame": [1440, 0, 1920, 1080], "desktops": [10, 11], "current": 10}],
      "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
        {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [2]},
        {"id": 102, "title": "b", "frame": [1500, 40, 400, 300], "spaces": [10]}]}],
      "knobs": {"holdTimeout": 1.0},
      "trust": {"accessibility": ["org.kestrune.Kestrune"]})" +
           extra + "}";
}

inline const std::string skyLightPath = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
inline const std::string coreGraphicsPath = "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";

struct SkyLightProgram : ProgramOnWorld {
    explicit SkyLightProgram(const std::string& extra = "") : ProgramOnWorld(skyLightScenario(extra)) {}

    SkyLight& skyLight() { return context->skyLight(); }
    std::size_t count(std::string_view method) const { return calls(method).size(); }
    /// The journalled calls of one method as "ws.name(arguments) -> answer".
    std::vector<std::string> texts(std::string_view method) const {
        std::vector<std::string> out;
        for (const auto& line : calls(method)) out.push_back(line.substr(line.find(method)));
        return out;
    }
    void fault(std::string on, sim::FaultSubject match, const char* effect,
               std::optional<std::uint64_t> times = std::nullopt) {
        addFault(axFault(std::move(on), std::move(match), effect, times));
    }
};

}  // namespace kestrune
