/*
 * Follows a strip from its first refresh: windows are adopted in order, placed on the display, and
 * then left alone while nothing changes. Journal positions taken before a refresh limit the count
 * to the calls it makes, and the simulated world's description is compared with a stored text. A
 * second test opens and closes windows between refreshes.
 */
#include "tests/TestPaths.hpp"
#include "tests/Kestrune/Reconcile/StripFixture.hpp"

#include <fstream>
#include <sstream>

namespace kestrune {
namespace {

std::string dataPath(const std::string& name) {
    return testSourceDir() + "/tests/Kestrune/Reconcile/data/" + name;
}

// A file that cannot be opened gives an empty text, so the comparison fails and prints the actual
// picture.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using Ids = std::vector<WindowNumber>;

TEST(FirstStrip, OneRefreshAdoptsTheWindowsInOrderAndPlacesThemWithTheOverflowParked) {
    StripProgram program("[layout]\nouter-gap-horizontal = 10\n");
    const std::size_t start = program.journalSize();
    program.refresh();
    EXPECT_EQ(program.strip(), (Ids{101, 102, 103}));
    EXPECT_GT(program.calls("ax.setAttribute", start).size(), 0u);
    EXPECT_TRUE(program.logged("reconcile: space=1 apps=1 std=3 id=3 onSpace=3 managed=3 (+3 new)"));
    EXPECT_TRUE(program.logged("refresh: [3] managed per display | display 1 desktop 1/1"));
    const std::string picture = program.world.describe();
    EXPECT_EQ(picture, readText(dataPath("first-strip.describe.txt"))) << picture;

    // Nothing changed: the next refresh writes no frame.
    const std::size_t settled = program.journalSize();
    // A settled strip must cost no attribute writes; any here would mean that the pass does not
    // recognise its own result.
    program.refresh();
    EXPECT_EQ(program.calls("ax.setAttribute", settled).size(), 0u);
    EXPECT_EQ(program.world.describe(), picture);
    EXPECT_EQ(program.strip(), (Ids{101, 102, 103}));
}

TEST(FirstStrip, ANewWindowEntersByThePlacementModeAndAClosedOneLeavesOnTheNextPass) {
    struct Row {
        const char* config;
        Ids expected;
    };
    // Window 101 has the focus, so by default 104 lands right behind it; with "end" it goes last.
    const Row rows[] = {
        {"", {101, 104, 102, 103}},
        {"[layout]\nnew-window-placement = \"end\"\n", {101, 102, 103, 104}},
    };
    for (const Row& row : rows) {
        StripProgram program(row.config);
        program.refresh();
        program.openFourth();
        program.refresh();
        EXPECT_EQ(program.strip(), row.expected) << row.config;
    }

    StripProgram program;
    program.refresh();
    // Closed in the world only; the strip learns of it from the next refresh.
    ASSERT_TRUE(program.world.closeWindow(501, 102));
    program.refresh();
    EXPECT_EQ(program.strip(), (Ids{101, 103}));
    EXPECT_TRUE(program.logged("remove wid=102 'two.md' width="));
}

}  // namespace
}  // namespace kestrune
