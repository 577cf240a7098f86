/*
 * Runs the modal save panel against scripted answers and reads the journal to see what was shown
 * and answered; the same fixture checks the journal of a file reveal and the wording of the system
 * version.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

namespace kestrune::sim {
namespace {

struct SavePanelTest : WindowServerTest {
    // The fragment begins with a comma because it continues the scenario's JSON object.
    SavePanelTest() : WindowServerTest(R"(, "os": {"major": 14, "minor": 5, "patch": 1, "build": "23F80"})") {}

    std::vector<JournalEntry> entries(std::string_view method) const {
        std::vector<JournalEntry> out;
        for (const auto& entry : world.journal().entries(host.pid()))
            if (entry.method == method) out.push_back(entry);
        return out;
    }
};

// The journal keeps every field the panel showed, and the answer; the
// panel takes the modal time.
TEST_F(SavePanelTest, TheJournalKeepsEveryFieldAndTheAnswer) {
    world.knobs().modalSeconds = 0.5;
    world.scriptSavePanelAnswer("/Users/u/Desktop/K.zip");
    const SavePanelRequest request{"Export Diagnostics", "Only where you choose.", "Export", "K.zip", {"zip"}, "/Users/u/Desktop"};
    const double start = world.now();
    EXPECT_EQ(host.panels().runSavePanel(request), "/Users/u/Desktop/K.zip");
    EXPECT_DOUBLE_EQ(world.now() - start, 0.5);
    // The one scripted answer was used by the first call, so the caller gets no path and the
    // journal says cancelled.
    EXPECT_EQ(host.panels().runSavePanel(SavePanelRequest{"T", "", "OK", "a.zip", {}, std::nullopt}), std::nullopt)
        << "nothing scripted: cancelled";
    const auto panels = entries("panel.runSavePanel");
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].arguments,
              (std::vector<JournalValue>{"\"Export Diagnostics\"", "\"Only where you choose.\"", "\"Export\"", "\"K.zip\"",
                                         "[\"zip\"]", "\"/Users/u/Desktop\""}));
    EXPECT_EQ(panels[0].result, JournalValue("\"/Users/u/Desktop/K.zip\""));
    // The folder is the last argument; unset, it is written as none.
    EXPECT_EQ(panels[1].arguments.back(), JournalValue("none"));
    EXPECT_EQ(panels[1].result, JournalValue("cancelled"));

    host.workspace().revealInFileBrowser({"/Users/u/Desktop/K.zip"});
    const auto reveals = entries("workspace.revealInFileBrowser");
    ASSERT_EQ(reveals.size(), 1u);
    EXPECT_EQ(reveals[0].arguments, (std::vector<JournalValue>{"\"/Users/u/Desktop/K.zip\""}));
}

TEST_F(SavePanelTest, TheVersionTextNamesThePatchOnlyWhenThereIsOne) {
    EXPECT_EQ(host.processInfo().operatingSystemVersionString(), "Version 14.5.1 (Build 23F80)");
    // The version text is built from the world's state at each call, so this change shows at once;
    // with patch 0 the third number is left out.
    world.state().os.patch = 0;
    EXPECT_EQ(host.processInfo().operatingSystemVersionString(), "Version 14.5 (Build 23F80)");
}

}  // namespace
}  // namespace kestrune::sim
