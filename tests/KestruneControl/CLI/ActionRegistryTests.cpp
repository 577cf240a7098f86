/*
 * Pins down how a noun, a verb and their arguments become a command id, from two sides. A table of
 * hand-picked calls checks exact ids and exact error texts. The second test walks the registry's
 * own rows, builds the arguments a row accepts, and sends the ids produced through CommandIdentity
 * and back. Together the ids reached must cover the whole command list, so a command added without
 * a row fails here.
 */
#include "KestruneControl/CLI/ActionRegistry.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KestruneControl/Commands/CommandIdentity.hpp"

namespace kestrune {
namespace {

struct Case {
    const char* noun;
    const char* verb;
    std::vector<std::string> args;
    bool follow;
    std::string expected;  // an id, or "!" followed by the usage message
};

// Numbers may carry a plus sign or leading zeros, and the id holds the plain value: `+3` and `03`
// both give focusWindow.3. A leading space, a value out of range or one too long for an integer
// gets the same message, with the text quoted as typed. The range depends on the command: 5 is out
// of range for `monitor focus`, which stops at 4.
TEST(ActionRegistry, MapsWordsToIdsAndWordsItsErrors) {
    const std::vector<Case> cases = {
        {"window", "focus-left", {}, false, "scrollLeft"},
        {"window", "focus-left", {"x"}, false, "!`focus-left` takes no arguments"},
        {"window", "focus", {"3"}, false, "focusWindow.3"},
        {"window", "focus", {"+3"}, false, "focusWindow.3"},
        {"window", "focus", {"03"}, false, "focusWindow.3"},
        {"window", "focus", {"0"}, false, "!`focus` expects a number 1-9, got \"0\""},
        {"window", "focus", {"10"}, false, "!`focus` expects a number 1-9, got \"10\""},
        {"window", "focus", {"left"}, false, "!`focus` expects a number 1-9, got \"left\""},
        {"window", "focus", {" 3"}, false, "!`focus` expects a number 1-9, got \" 3\""},
        {"window", "focus", {"99999999999999999999"}, false,
         "!`focus` expects a number 1-9, got \"99999999999999999999\""},
        {"window", "focus", {}, false, "!`focus` needs one number (1-9)"},
        {"window", "focus", {"1", "2"}, false, "!`focus` needs one number (1-9)"},
        {"monitor", "focus", {"5"}, false, "!`focus` expects a number 1-4, got \"5\""},
        {"monitor", "focus", {"4"}, true, "focusMonitor.4"},
        {"space", "goto", {"9"}, false, "gotoSpace.9"},
        {"window", "send", {"next"}, true, "sendNextSpace.follow"},
        {"window", "send", {"prev"}, false, "sendPrevSpace.stay"},
        {"window", "send", {"4"}, true, "sendToSpace.4.follow"},
        {"window", "send", {"04"}, false, "sendToSpace.4.stay"},
        {"window", "send", {"0"}, false, "!`send` target must be 1-9, next, or prev, got \"0\""},
        {"window", "send", {"10"}, true, "!`send` target must be 1-9, next, or prev, got \"10\""},
        {"window", "send", {""}, true, "!`send` target must be 1-9, next, or prev, got \"\""},
        {"window", "send", {"later"}, true, "!`send` target must be 1-9, next, or prev, got \"later\""},
        {"window", "send", {}, true, "!`send` needs a target (1-9 | next | prev)"},
        {"window", "send", {"1", "2"}, true, "!`send` needs a target (1-9 | next | prev)"},
        {"lane", "toggle-full", {}, false, "toggleFullHeightLane"},
        {"stack", "toggle-full", {}, false, "toggleFullHeightInStack"},
        {"window", "toggle-full-width", {}, true, "toggleFullWidth"},
        {"minimap", "show", {}, false, "!unknown command: minimap show"},
        {"Window", "focus-left", {}, false, "!unknown command: Window focus-left"},
    };
    for (const auto& c : cases) {
        const auto result = ActionRegistry::commandID(c.noun, c.verb, c.args, c.follow);
        // An error is turned into `!` plus its message, so one string comparison covers success
        // and failure, and a mix-up of the two shows in the output.
        const std::string got = result ? *result : "!" + result.error().message;
        EXPECT_EQ(got, c.expected) << c.noun << " " << c.verb;
    }
}

// Every row names a real command, no pair repeats, and every command is reachable.
TEST(ActionRegistry, CoversTheWholeCatalogue) {
    const auto rows = ActionRegistry::rows();
    EXPECT_EQ(rows.size(), 64u);
    std::set<std::pair<std::string_view, std::string_view>> pairs;
    std::set<std::string> reached;
    for (const auto& row : rows) {
        EXPECT_TRUE(pairs.insert({row.noun, row.verb}).second) << row.noun << " " << row.verb;
        // Holds one empty list, each number from low to high, or the eleven send targets. A new
        // argument kind without a branch here would leave it empty, and commands reached only
        // through that kind would then fail as unreachable.
        std::vector<std::vector<std::string>> argLists;
        if (row.argument == ActionRegistry::Row::Argument::none) argLists.push_back({});
        if (row.argument == ActionRegistry::Row::Argument::number)
            for (int64_t n = row.low; n <= row.high; ++n) argLists.push_back({std::to_string(n)});
        if (row.argument == ActionRegistry::Row::Argument::sendTarget)
            for (const char* t : {"next", "prev", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) argLists.push_back({t});
        for (const auto& args : argLists) {
            // Both settings are needed to reach the `.follow` and `.stay` forms of the send ids.
            // Where follow has no effect the same id comes twice and the set absorbs it.
            for (bool follow : {false, true}) {
                const auto id = ActionRegistry::commandID(row.noun, row.verb, args, follow);
                ASSERT_TRUE(id) << row.noun << " " << row.verb;
                const auto identity = CommandIdentity::fromID(*id);
                ASSERT_TRUE(identity) << *id;
                EXPECT_EQ(identity->id(), *id);
                reached.insert(*id);
            }
        }
    }
    const auto& all = ActionRegistry::allCommandIDs();
    // Must stop the test on a mismatch: the loop below indexes both lists by position, and a
    // longer first list would read past the end of the second.
    ASSERT_EQ(all.size(), CommandIdentity::all().size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], CommandIdentity::all()[i].id());
        EXPECT_TRUE(reached.contains(all[i])) << all[i] << " is not reachable";
    }
}

}  // namespace
}  // namespace kestrune
