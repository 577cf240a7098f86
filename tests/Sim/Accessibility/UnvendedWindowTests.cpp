/*
 * Checks windows that an application leaves out of its accessibility list, and the time an
 * application may take to answer for an element made from a token. Tests read the window list
 * through listed, reach elements by token, and follow changes through the world's description and
 * journal. A last test checks where the scenario decoder puts its errors for the two settings.
 */
#include "AccessibilityFixture.hpp"

#include <cstdint>

namespace kestrune::sim {
namespace {

// The editor leaves window 12 out of its list; the viewer answers each
// token-made element only after 0.15 s.
constexpr const char* unvendedScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700] },
        { "id": 12, "element": 9, "title": "Palette", "frame": [300, 200, 500, 400], "vended": false } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "behaviour": { "tokenLatency": 0.15 },
      "windows": [ { "id": 21, "element": 3, "title": "Photo", "frame": [100, 100, 300, 300] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Packs pid, zero, code and element id into 20 bytes with the low bytes first, so element id 9
// lands at offset 12 as 09.
std::vector<std::uint8_t> tokenOf(Pid pid, std::uint64_t id) {
    std::vector<std::uint8_t> out;
    const auto put = [&](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(pid), 4);
    put(0, 4);
    put(0x636F636F, 4);
    put(id, 8);
    return out;
}

struct Unvended : ::testing::Test {
    Unvended() : world(scenarioOf(unvendedScenario)), host(world) {}
    std::vector<WindowNumber> listed(Pid pid) {
        return onLane(host, [&] {
            Accessibility& ax = host.accessibility();
            std::vector<WindowNumber> out;
            const AXResult windows = ax.copyAttribute(ax.application(pid), "AXWindows");
            // Needs a pid whose application answers with a list: the value and its elements are
            // dereferenced directly.
            for (const AXValue& element : *windows.value->array())
                out.push_back(ax.windowNumber(*element.element()).number);
            return out;
        });
    }
    World world;
    LocalHost host;
};

TEST_F(Unvended, AWindowLeftOutOfTheListIsStillReachedByTokenAndComesBackWhenVended) {
    EXPECT_EQ(listed(501), (std::vector<WindowNumber>{11}));
    const auto byToken = onLane(host, [&] {
        auto element = host.accessibility().createWithRemoteToken(tokenOf(501, 9));
        // 0 stands for no element here, so the check below fails on either a missing element or a
        // wrong number.
        return element ? host.accessibility().windowNumber(*element).number : 0;
    });
    EXPECT_EQ(byToken, 12u);
    EXPECT_NE(world.describe().find("window 12 \"Palette\""), std::string::npos);
    EXPECT_NE(world.describe().find(" unvended\n"), std::string::npos);

    EXPECT_TRUE(world.setVended(12, true));
    EXPECT_EQ(listed(501), (std::vector<WindowNumber>{11, 12}));
    // An unknown window number is refused, yet the call is still journalled, which is why two
    // entries are expected below.
    EXPECT_FALSE(world.setVended(99, false));
    const auto entries = world.journal().entries();
    std::vector<std::string> changes;
    for (const JournalEntry& entry : entries)
        if (entry.method == "app.setVended") changes.push_back(entry.text());
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NE(changes[0].find("pid 501 app.setVended(12, true) -> listed"), std::string::npos) << changes[0];
    EXPECT_NE(changes[1].find("app.setVended(99, false) -> no such window"), std::string::npos) << changes[1];
}

TEST_F(Unvended, TokenLatencyIsSpentForEveryElementOfTheAppFoundOrNot) {
    const auto [found, missing, other] = onLane(host, [&] {
        Accessibility& ax = host.accessibility();
        double start = world.now();
        const bool made = ax.createWithRemoteToken(tokenOf(502, 3)).has_value();
        const double foundTook = world.now() - start;
        // Restarted before each call so the three times are measured apart. Ids 3 and 40 both cost
        // 0.15 s; pid 501 has no tokenLatency, so the clock must not move and the last value is
        // compared exactly.
        start = world.now();
        EXPECT_FALSE(ax.createWithRemoteToken(tokenOf(502, 40)));
        const double missingTook = world.now() - start;
        start = world.now();
        EXPECT_TRUE(ax.createWithRemoteToken(tokenOf(501, 7)));
        EXPECT_TRUE(made);
        return std::tuple(foundTook, missingTook, world.now() - start);
    });
    EXPECT_NEAR(found, 0.15, 1e-9);
    EXPECT_NEAR(missing, 0.15, 1e-9);
    EXPECT_EQ(other, 0);
}

TEST(UnvendedScenario, VendedAndTokenLatencyTakeTheirKindsOnly) {
    // Wraps one application in an otherwise valid scenario, so the reported path can only come
    // from the value under test.
    const auto bad = [](const std::string& app) {
        return Scenario::decode(R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 10, 10], "desktops": [1],
            "current": 1}], "apps": [)" + app + "]}",
                                "bad.json");
    };
    // 0 is a number and not a boolean, so it is refused instead of being read as false.
    auto vended = bad(R"({"windows": [{"id": 1, "frame": [0, 0, 1, 1], "vended": 0}]})");
    ASSERT_FALSE(vended);
    EXPECT_EQ(vended.error().path, "$.apps[0].windows[0].vended");
    // The kind is right here, but a latency cannot be negative; the path names the setting itself.
    auto latency = bad(R"({"behaviour": {"tokenLatency": -1}, "windows": []})");
    ASSERT_FALSE(latency);
    EXPECT_EQ(latency.error().path, "$.apps[0].behaviour.tokenLatency");
}

}  // namespace
}  // namespace kestrune::sim
