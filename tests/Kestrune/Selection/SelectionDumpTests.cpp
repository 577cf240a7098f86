/*
 * Has the window manager write its selection dump to the log and compares the text with what the
 * canvases were given. dumped() puts the message together again from the log's separate lines, and
 * cap() asks the manager for the capacity that the expected text must contain. The tests also
 * cover what the dump does to the model: it creates the canvas of a shown user desktop that has
 * none yet.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

// The selection dump: one message, a line per display showing a user desktop.

namespace kestrune {
namespace {

// Each dump, header and display lines joined again: the log's tail keeps one
// entry per line of a message.
std::vector<std::string> dumped(ManagerProgram& program) {
    std::vector<std::string> out;
    for (const auto& line : program.context->logger().tailSnapshot()) {
        // A header starts a new entry, cut so that whatever the logger puts in front is left out.
        // Display lines are appended to the latest header, and those seen before any header are
        // ignored.
        if (const auto at = line.find("selection dump:"); at != std::string::npos)
            out.push_back(line.substr(at));
        else if (!out.empty() && line.rfind("  display ", 0) == 0)
            out.back() += line;
    }
    for (std::string& dump : out)
        if (!dump.empty() && dump.back() == '\n') dump.pop_back();
    return out;
}

std::string cap(ManagerProgram& program, const char* display) {
    // The capacity is taken from the display's own band, so the expected text holds for whatever
    // size the simulated display has.
    return std::to_string(program.run([&](WindowManager& wm) {
        return wm.arrangeBand(*displayInfoForUUID(wm.context().displayModel(), display)).maxMembers();
    }));
}

TEST(SelectionDump, EachDisplaysSelectionHeldSetCapacityAndGroupsMakeOneMessage) {
    ManagerProgram program;
    for (WindowNumber id : {3, 7, 11, 12, 100})
        program.place(id, id, displayA);
    program.run([](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(SpaceKey{displayA, 1});
        // The order of these calls sets the anchor: 7 is toggled last, so the dump says anchor=7.
        // The list itself is sorted by number, giving 3,7,100, where sorting as text would put 100
        // first.
        canvas.selection.selectOnly(100);
        canvas.selection.toggle(3);
        canvas.selection.toggle(7);
        canvas.storedHeldGroup = Canvas::WindowSet{12, 11};
        // Two groups of two, in strip order within each, sorted as text between them.
        for (WindowNumber id : {3, 7}) canvas.groupOf[id] = GroupID("second");
        // As text "11,12" comes before "3,7" because 1 sorts before 3, so this group is printed
        // first although its window numbers are higher.
        for (WindowNumber id : {11, 12}) canvas.groupOf[id] = GroupID("first");
        return true;
    });
    // Shows that the second display has no canvas before the dump. Without this the last check
    // could not tell that the dump made it.
    ASSERT_FALSE(program.run([](WindowManager& wm) { return wm.model.canvases.count(SpaceKey{displayB, 2}) != 0; }));
    program.run([](WindowManager& wm) { return (wm.selectionDump(), true); });
    const auto messages = dumped(program);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "selection dump:\n"
                           "  display AAAAAAAA selected=[3,7,100] anchor=7 held=[11,12] cap=" +
                               cap(program, displayA) +
                               " groups=[11,12;3,7]\n"
                               "  display BBBBBBBB selected=[] anchor=nil held=[-] cap=" +
                               cap(program, displayB) + " groups=[]");
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.model.canvases.count(SpaceKey{displayB, 2}) != 0; }))
        << "the missing canvas is made";
}

TEST(SelectionDump, ADisplayShowingAnotherKindOfSpaceIsLeftOut) {
    ManagerProgram program;
    // The first display now shows a Space that is not a user desktop. Its line disappears, while
    // the header and the other display's line are still written as one message.
    program.world.switchDesktop(3);
    program.run([](WindowManager& wm) { return (wm.selectionDump(), true); });
    const auto messages = dumped(program);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("display AAAAAAAA"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("display BBBBBBBB"), std::string::npos) << messages[0];
}

}  // namespace
}  // namespace kestrune
