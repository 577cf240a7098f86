/*
 * Checks the self-test that tells whether accessibility reads can be believed. It counts the
 * windows of regular applications twice, once as raw and once as those recognised as standard, and
 * health turns trust and the two counts into a verdict. logSelfTest writes the same result as one
 * log line, with advice when something is wrong. The tests compare the counts, the verdict and the
 * exact line, and look at the element cache the counting fills.
 */
#include "AXClientFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// The accessory 502 always has a window of its own, so each expected count also shows that
// accessory windows are left out.
std::string selfTestScenario(const std::string& os, const std::string& windows, bool trusted = true) {
    return R"({ "format": 1, "os": { "major": )" + os + R"( },
      "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
      "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [ )" + windows + R"( ] },
                { "pid": 502, "bundle": "com.example.helper", "policy": "accessory",
                  "windows": [ { "id": 90, "frame": [0, 30, 300, 200] } ] } ],
      "trust": { "accessibility": [)" + (trusted ? std::string("\"org.kestrune.Kestrune\"") : "") + R"(] } })";
}

// The extra text follows the frame directly, so it has to bring its own leading comma.
std::string window(int id, const std::string& extra = "") {
    return R"({ "id": )" + std::to_string(id) + R"(, "frame": [40, 60, 400, 300])" + extra + " }";
}

// Raw windows with no standard one among them mean broken reads: {2, 0} and {1, 0} are broken, {2,
// 1} is ok, and {0, 0} is ok because there was nothing to read. Scroll areas do not count even as
// raw. A window whose reads fail does, as does one with an empty subrole or a dialog, so a lone
// dialog is enough for the broken verdict.
TEST(AXSelfTest, CountsVerdictsAndTheLineForEachCase) {
    const std::string scroll = R"(, "role": "AXScrollArea")";
    struct Case {
        const char* what;
        std::string windows;
        const char* fault;  // an error of every batched read of the editor's windows
        AXClient::SelfTestCounts counts;
        AXClient::AXHealth verdict;
        const char* suffix;
    } cases[] = {
        {"no other regular application's window", "", nullptr, {0, 0}, AXClient::AXHealth::ok, ""},
        {"three scroll areas", window(11, scroll) + "," + window(12, scroll) + "," + window(13, scroll), nullptr,
         {0, 0}, AXClient::AXHealth::ok, ""},
        {"two windows whose reads fail", window(11) + "," + window(12), "error:-25204", {2, 0},
         AXClient::AXHealth::readsBroken,
         "  ⇒ AX reads BROKEN (windows present but role/subrole reads corrupted) — toggle Kestrune OFF then ON in "
         "System Settings › Privacy & Security › Accessibility"},
        {"one window without a subrole, one standard", window(11, R"(, "subrole": "")") + "," + window(12), nullptr,
         {2, 1}, AXClient::AXHealth::ok, ""},
        {"a dialog alone", window(11, R"(, "subrole": "AXDialog")"), nullptr, {1, 0},
         AXClient::AXHealth::readsBroken,
         "  ⇒ AX reads BROKEN (windows present but role/subrole reads corrupted) — toggle Kestrune OFF then ON in "
         "System Settings › Privacy & Security › Accessibility"},
    };
    for (const Case& c : cases) {
        ProgramOnWorld program(selfTestScenario("15", c.windows));
        // Limited to the editor's pid, so batched reads of other applications are not touched.
        if (c.fault) program.addFault(axFault("ax.copyMultipleAttributes", {{"app", "501"}}, c.fault));
        const auto counts = program.onLane([&] { return program.client().selfTestWindowCounts(); });
        EXPECT_EQ(counts, c.counts) << c.what;
        EXPECT_EQ(AXClient::health(true, counts), c.verdict) << c.what;
        program.onLane([&] {
            program.client().logSelfTest();
            return true;
        });
        // For the counts {2, 1} the line ends at "raw=2 standard=1", because an ok verdict has an
        // empty suffix.
        const std::string line = "AX self-test: AXIsProcessTrusted=true | windows raw=" + std::to_string(c.counts.raw) +
                                 " standard=" + std::to_string(c.counts.standard) + c.suffix;
        EXPECT_EQ(program.loggedCount(line), 1u) << c.what;
        // The line ends there.
        for (const auto& logged : program.context->logger().tailSnapshot()) {
            // loggedCount looks for the text anywhere in a line, so with an empty suffix it would
            // also accept a line that goes on with advice. Checking the end rules that out.
            if (logged.find("AX self-test: ") != std::string::npos) {
                EXPECT_TRUE(logged.ends_with(line) || logged.ends_with(line + "\n")) << logged;
            }
        }
    }
}

TEST(AXSelfTest, AnUntrustedProcessNamesThePaneOfItsMacOSVersion) {
    for (const auto& [os, pane] : {std::pair{"26", "Accessibility"}, std::pair{"27", "Device Control and Data Access"}}) {
        ProgramOnWorld program(selfTestScenario(os, window(11)), "");
        // The scenario grants trust, and it is taken away only after the process has started. The
        // editor's window is still there, yet the line reports raw=0.
        program.world.state().trust.accessibility.clear();
        program.onLane([&] {
            program.client().logSelfTest();
            return true;
        });
        EXPECT_EQ(program.loggedCount(std::string("AX self-test: AXIsProcessTrusted=false | windows raw=0 standard=0  ⇒ "
                                                  "not trusted — grant Kestrune in System Settings › Privacy & "
                                                  "Security › ") +
                                      pane),
                  1u)
            << os;
        // Untrusted whatever the counts.
        EXPECT_EQ(AXClient::health(false, {3, 0}), AXClient::AXHealth::notTrusted);
        // Trust is decided before the counts: {3, 0} would be broken reads and {0, 0} ok for a
        // trusted process.
        EXPECT_EQ(AXClient::health(false, {0, 0}), AXClient::AXHealth::notTrusted);
    }
}

TEST(AXSelfTest, AnApplicationElementMadeByTheCountsIsCachedWithTheShortTimeout) {
    ProgramOnWorld program(selfTestScenario("15", window(11)));
    const std::size_t before = program.journalSize();
    program.onLane([&] { return program.client().selfTestWindowCounts(); });
    // Counting goes through the same element cache as appElement, so it leaves an entry for 501
    // and none for the accessory.
    EXPECT_EQ(program.client().appElements().count(501), 1u);
    EXPECT_EQ(program.client().appElements().count(502), 0u);  // not a regular application
    const auto timeouts = program.calls("ax.setMessagingTimeout", before);
    // Other timeout calls may fall in the same span, so only those for the editor's application
    // element with 0.25 are counted, and there must be one.
    EXPECT_EQ(std::count_if(timeouts.begin(), timeouts.end(),
                            [](const std::string& call) { return call.find("(element(501, 0), 0.25)") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace kestrune
