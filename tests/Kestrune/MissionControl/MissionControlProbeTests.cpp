/*
 * Checks the switches that the Mission Control probe reads from the environment: the probe flag,
 * the list of fixture window IDs and the name of a separate defaults suite. The flag gates the
 * other two, so their tests run with and without it. Parsing is strict, and input that is not
 * exactly right gives an empty set or no store instead of a partial result.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace kestrune {
namespace {

FixedProcessEnvironment environmentWith(std::map<std::string, std::string> variables) {
    FixedProcessEnvironment environment;
    environment.variables = std::move(variables);
    return environment;
}

constexpr const char* fixtureProbeScenario = R"({"format": 1,
  "displays": [{"id": 1, "frame": [0, 0, 1440, 900], "desktops": [1], "current": 1}]})";

TEST(MissionControlProbe, TheProbeIsOnOnlyForExactlyOne) {
    // The key is optional so that an unset variable and an empty one are separate cases;
    // `value_or` is for the failure message only.
    for (const auto& [value, on] : std::map<std::optional<std::string>, bool>{
             {"1", true}, {"true", false}, {"01", false}, {" 1", false}, {"", false}, {std::nullopt, false}}) {
        std::map<std::string, std::string> variables;
        if (value) variables["KESTRUNE_JQX246_MC_PROBE"] = *value;
        EXPECT_EQ(JQX246MissionControlCurtain::probeEnabled(environmentWith(variables)), on) << value.value_or("unset");
    }
}

TEST(MissionControlProbe, FixtureIDsAreTheBuiltInFourExactlyWrittenInAnyOrder) {
    const std::set<WindowNumber> all{46001, 46002, 46003, 46004};
    EXPECT_EQ(JQX246MissionControlCurtain::parseFixtureIDs("46003,46001,46004,46002"), all);
    // Each text breaks one rule: too few or too many IDs, an empty item, a sign, a space, a
    // leading zero, a number past 32 bits, one past 64 bits, a duplicate, other IDs, no text, or a
    // trailing comma. One bad item rejects the whole list.
    for (const char* text : {"46001,46002,46003", "46001,46002,46003,46004,46005", "46001,,46002,46003",
                             "+46001,46002,46003,46004", " 46001,46002,46003,46004", "046001,46002,46003,46004",
                             "4294967296,46002,46003,46004", "99999999999999999999,46002,46003,46004",
                             "46001,46001,46003,46004", "1,2,3,4", "", "46001,46002,46003,46004,"})
        EXPECT_TRUE(JQX246MissionControlCurtain::parseFixtureIDs(text).empty()) << text;
}

TEST(MissionControlProbe, TheFixtureSetIsReadOnceAndOnlyWithTheProbeOn) {
    ProgramOnWorld on(fixtureProbeScenario, "",
                      {{"KESTRUNE_JQX246_MC_PROBE", "1"}, {"KESTRUNE_JQX246_FIXTURE_IDS", "46004,46003,46002,46001"}});
    on.onLane([&] {
        EXPECT_EQ(on.context->jqx246FixtureIDs(), (std::set<WindowNumber>{46001, 46002, 46003, 46004}));
        return true;
    });
    // The same IDs without the probe flag give an empty set, so the flag is what makes the
    // difference.
    ProgramOnWorld off(fixtureProbeScenario, "", {{"KESTRUNE_JQX246_FIXTURE_IDS", "46004,46003,46002,46001"}});
    off.onLane([&] {
        EXPECT_TRUE(off.context->jqx246FixtureIDs().empty());
        return true;
    });
}

TEST(MissionControlProbe, StateDefaultsAreTheNamedSuiteOnlyWithTheProbeOnAndANameThePlatformTakes) {
    // The test keeps its own hold on the backend so that it can look up afterwards which domains
    // were written.
    auto backend = std::make_shared<MemoryDefaultsBackend>();
    UserDefaultsSuites suites(backend);
    struct Case {
        std::map<std::string, std::string> variables;
        bool suite;
    };
    const std::string probe = "KESTRUNE_JQX246_MC_PROBE", domain = "KESTRUNE_JQX246_STATE_DOMAIN";
    // In order: the domain without the probe, the probe without a domain, an empty domain, a name
    // that is refused for its slash, and the one valid pair.
    for (const Case& c : {Case{{{domain, "org.kestrune.probe"}}, false}, Case{{{probe, "1"}}, false},
                          Case{{{probe, "1"}, {domain, ""}}, false}, Case{{{probe, "1"}, {domain, "a/b"}}, false},
                          Case{{{probe, "1"}, {domain, "org.kestrune.probe"}}, true}}) {
        const auto store = JQX246MissionControlCurtain::stateDefaults(environmentWith(c.variables), suites);
        EXPECT_EQ(static_cast<bool>(store), c.suite);
        if (!store) continue;
        EXPECT_EQ(store->domain(), "org.kestrune.probe");
        // A write through the suite must land in its own domain and leave the standard store
        // untouched.
        store->setBool("written", true);
        EXPECT_FALSE(suites.standard()->boolForKey("written")) << "not the standard store";
        EXPECT_TRUE(backend->domains.count("org.kestrune.probe"));
    }
}

}  // namespace
}  // namespace kestrune
