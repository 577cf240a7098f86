/*
 * Checks how the command catalogue is sorted into titled groups and filtered by a search text,
 * without any window. KeybindingGroups::visible gets the commands, a flag for the scratchpad lab
 * and the search, and returns the groups to show in table order; small helpers flatten that result
 * for comparison. The last test covers the text matching that the expected search counts are
 * computed with.
 */
#include "Kestrune/KeybindingEditorView/KeybindingGroups.hpp"
#include "Kestrune/Views/TextCompare.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {
namespace {

std::vector<std::string> titlesOf(const std::vector<VisibleKeybindingGroup>& groups) {
    std::vector<std::string> out;
    for (const auto& group : groups) out.push_back(group.title);
    return out;
}

// The ids keep the order of the group. A group that is absent gives an empty list, the same as one
// without commands.
std::vector<std::string> idsIn(const std::vector<VisibleKeybindingGroup>& groups, const std::string& groupID) {
    std::vector<std::string> out;
    for (const auto& group : groups)
        if (group.id == groupID)
            for (const auto& command : group.commands) out.push_back(command.id());
    return out;
}

// Counts over all groups, since a command may be listed in more than one. The comparison adds 1
// for a match and 0 otherwise.
int timesListed(const std::vector<VisibleKeybindingGroup>& groups, const std::string& id) {
    int count = 0;
    for (const auto& group : groups)
        for (const auto& command : group.commands) count += command.id() == id;
    return count;
}

// The lab flag is on here, because the last title, Other, appears only with it.
TEST(KeybindingGroups, TheTableInOrderAndWhichGroupsStartOpen) {
    const auto all = KeybindingGroups::visible(CommandIdentity::all(), true, "");
    EXPECT_EQ(titlesOf(all), (std::vector<std::string>{"Strip and Windows", "Strips", "Overview", "Stacks", "Find",
                                                       "Desktops", "Send Window", "Limelight and Border", "Selection",
                                                       "Displays", "Focus Window 1–9", "Other"}));
    // Twelve groups less the three named below leaves nine, so the size and the three absences
    // together pin down the set.
    const auto open = KeybindingGroups::initiallyExpanded();
    EXPECT_EQ(open.size(), 9u);
    EXPECT_FALSE(open.contains("displays"));
    EXPECT_FALSE(open.contains("focusWindow"));
    EXPECT_FALSE(open.contains("other"));
    EXPECT_TRUE(open.contains("strip"));
}

// The three scratchpad commands vanish with the lab off and end up in Other with it on. The
// numbered families are checked by count and by position.
TEST(KeybindingGroups, ScratchpadLabPrefixesAndSendFamilies) {
    const std::vector<std::string> scratchpad{"toggleScratchpad", "moveToScratchpad", "cycleScratchpadBackdrop"};
    const auto off = KeybindingGroups::visible(CommandIdentity::all(), false, "");
    for (const auto& id : scratchpad) EXPECT_EQ(timesListed(off, id), 0) << id;
    // Without those three nothing is left for Other, and the group goes away instead of showing
    // empty.
    EXPECT_EQ(titlesOf(off).back(), "Focus Window 1–9") << "no Other without the lab";
    const auto on = KeybindingGroups::visible(CommandIdentity::all(), true, "");
    EXPECT_EQ(idsIn(on, "other"), scratchpad);
    for (const auto& id : scratchpad) EXPECT_EQ(timesListed(on, id), 1) << id;

    const auto desktops = idsIn(on, "desktops");
    // Five single commands come first and nine numbered ones follow, so index 5 is the first of
    // the numbered ones.
    EXPECT_EQ(desktops.size(), 5u + 9u);
    EXPECT_EQ(desktops[5], "gotoSpace.1");
    const auto displays = idsIn(on, "displays");
    EXPECT_EQ(displays, (std::vector<std::string>{"focusMonitorLeft", "focusMonitorRight", "focusMonitor.1",
                                                  "focusMonitor.2", "focusMonitor.3", "focusMonitor.4"}));
    const auto send = idsIn(on, "send");
    // The count of 22 catches a family that went missing, and the prefix check below catches a
    // command that strayed into the group.
    EXPECT_EQ(send.size(), 2u + 2u + 18u);
    EXPECT_TRUE(std::all_of(send.begin(), send.end(), [](const std::string& id) { return id.starts_with("send"); }));
    // Every catalogue command is listed at least once.
    for (const auto& command : CommandIdentity::all()) EXPECT_GE(timesListed(on, command.id()), 1) << command.id();
}

TEST(KeybindingGroups, SearchKeepsMatchingTitlesAndDropsEmptyGroups) {
    const auto everything = KeybindingGroups::visible(CommandIdentity::all(), true, "");
    // Empty and blank searches must leave the list untouched. "DESK" tests case folding, and
    // "scrollLeft" is an id that no title contains.
    const struct {
        const char* search;
        bool sameAsEverything;
    } cases[] = {{"", true}, {"  \t", true}, {"DESK", false}, {"scrollLeft", false}};
    for (const auto& c : cases) {
        const auto shown = KeybindingGroups::visible(CommandIdentity::all(), true, c.search);
        if (c.sameAsEverything) {
            // Whole groups are compared, so a changed order or a lost command fails as well.
            EXPECT_EQ(shown, everything) << c.search;
            continue;
        }
        for (const auto& group : shown) {
            EXPECT_FALSE(group.commands.empty()) << c.search << " " << group.id;
            for (const auto& command : group.commands) {
                std::string lower = command.displayTitle();
                // std::tolower is undefined for negative values, hence the unsigned char
                // parameter. It folds byte by byte, which is enough for these ASCII queries.
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
                std::string query = c.search;
                std::transform(query.begin(), query.end(), query.begin(), [](unsigned char ch) { return std::tolower(ch); });
                EXPECT_NE(lower.find(query), std::string::npos) << command.displayTitle();
            }
        }
        // Exactly the titles that hold it: none missing.
        std::size_t expected = 0;
        // A command listed in two groups counts twice on both sides, since the expected number is
        // taken from the unfiltered groups and not from the catalogue.
        std::size_t got = 0;
        for (const auto& group : everything)
            for (const auto& command : group.commands)
                expected += TextCompare::localizedContains(command.displayTitle(), c.search, "en_US");
        for (const auto& group : shown) got += group.commands.size();
        EXPECT_EQ(got, expected) << c.search;
        // Without this the test could pass with 0 equal to 0, which is just what happens for
        // "scrollLeft".
        if (std::string(c.search) == "DESK") {
            EXPECT_GT(got, 0u);
        }
    }
    // The title reads "Scroll Left" with a space, so the id matches nothing and the result has no
    // groups at all.
    EXPECT_TRUE(KeybindingGroups::visible(CommandIdentity::all(), true, "scrollLeft").empty())
        << "ids are not searched";
}

// Upper and lower case match, accented and plain letters do not, and an empty search text is found
// in everything.
TEST(TextCompare, CaseIgnoredAccentsKeptAnyScript) {
    EXPECT_TRUE(TextCompare::localizedContains("Next Desktop", "desk", "en_US"));
    EXPECT_TRUE(TextCompare::localizedContains("Next Desktop", "DESKTOP", "en_US"));
    EXPECT_FALSE(TextCompare::localizedContains("Resume", "résumé", "en_US"));
    EXPECT_TRUE(TextCompare::localizedContains("Le Résumé", "RÉSUMÉ", "fr_FR"));
    EXPECT_TRUE(TextCompare::localizedContains("anything", "", "en_US"));
    EXPECT_FALSE(TextCompare::localizedContains("", "a", "en_US"));
    // Right-to-left, combining marks and broken UTF-8: an answer, no crash.
    EXPECT_TRUE(TextCompare::localizedContains("שלום עולם", "עולם", "he_IL"));
    // An e followed by three combining acute accents: the plain e in "Desk" must not count as a
    // match for it.
    EXPECT_FALSE(TextCompare::localizedContains("Desk", "e\xCC\x81\xCC\x81\xCC\x81", "en_US"));
    // The bytes FF and FE never occur in valid UTF-8. The next check uses a search text far longer
    // than the text it is looked for in.
    EXPECT_FALSE(TextCompare::localizedContains("Desk", "\xFF\xFE", "en_US"));
    EXPECT_FALSE(TextCompare::localizedContains("Desk", std::string(5000, 'x'), "en_US"));
}

}  // namespace
}  // namespace kestrune
