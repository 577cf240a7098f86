/*
 * Checks which operations SpaceMover hands to the bridge when it moves windows, adds them to a
 * Space or takes them out, and when it sends nothing. MoverProgram's run() passes a SpaceMover to
 * the lambda and hands back the lambda's result; the bridge records synchronous operations in sent
 * and asynchronous ones in asyncSent. Environment, removed methods and missing symbols are set up
 * before run(), and both records are read after it.
 */
#include "tests/Kestrune/SpaceMover/SpaceMoverFixture.hpp"

namespace kestrune {
namespace {

TEST(WindowMoves, TheRestoreFaultSwitchFakesTheSynchronousMoveOnly) {
    struct Row {
        std::optional<std::string> value;
        bool answer;
        std::size_t sent;
    };
    // The answer alone does not show whether anything was sent: "unconfirmed" gives true with 0
    // sends and "1" gives false with 0 sends, while "0" and an unset variable take the real path,
    // with 1 send.
    const std::vector<Row> rows = {
        {"unconfirmed", true, 0}, {"1", false, 0}, {"0", true, 1}, {"", true, 1}, {std::nullopt, true, 1}};
    for (const Row& row : rows) {
        std::map<std::string, std::string> environment;
        if (row.value) environment["KESTRUNE_FAIL_TILE_RESTORE"] = *row.value;
        MoverProgram program(environment);
        EXPECT_EQ(program.run([](SpaceMover& m) { return m.moveWindowsToSpace(101, 3); }), row.answer)
            << row.value.value_or("unset");
        EXPECT_EQ(program.bridge.count(bridgedClass::moveToManagedSpace), row.sent) << row.value.value_or("unset");
        // The asynchronous move ignores it.
        EXPECT_TRUE(program.run([](SpaceMover& m) { return m.moveWindowToSpace(101, 3); }));
        // The program is new for each row, so this counts the one asynchronous move just made,
        // whatever the switch said.
        EXPECT_EQ(program.bridge.asyncSent.size(), 1u);
    }
}

TEST(WindowMoves, TheFaultSwitchAnswersEvenWithTheGateClosed) {
    MoverProgram program(std::map<std::string, std::string>{{"KESTRUNE_FAIL_TILE_RESTORE", "unconfirmed"}});
    // With this method gone the move would normally answer false, so a true here shows that the
    // switch is looked at before the gate.
    program.bridge.methods.erase(std::string(bridgedClass::moveToManagedSpace));
    EXPECT_TRUE(program.run([](SpaceMover& m) { return m.moveWindowsToSpace(101, 3); }));
}

TEST(WindowMoves, SendsEachOperationWithItsArguments) {
    MoverProgram program;
    program.run([](SpaceMover& m) {
        // Space 0 is refused before anything is sent, which is why the expected list below starts
        // with the move to Space 3.
        EXPECT_FALSE(m.moveWindowsToSpace(101, 0));
        EXPECT_TRUE(m.moveWindowsToSpace(101, 3));
        EXPECT_TRUE(m.moveWindowToSpace(-5, 3));
        EXPECT_TRUE(m.addWindowsToSpace(101, 1000));
        EXPECT_TRUE(m.removeWindowsFromSpaces(101, 1000));
        return true;
    });
    const std::vector<BridgedOp> expected = {
        {"SLSBridgedMoveWindowsToManagedSpaceOperation", "initWithWindows:spaceID:", {WindowList{{101}}, std::uint64_t{3}}},
        {"SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation",
         "initWithSpaceID:windows:options:",
         {std::uint64_t{1000}, WindowList{{101}}, std::uint32_t{7}}},
        {"SLSBridgedRemoveWindowsFromSpacesOperation", "initWithWindows:spaces:", {WindowList{{101}}, BridgeSpaceList{{1000}}}},
    };
    EXPECT_EQ(program.bridge.sent, expected);
    // The asynchronous move carries its id in a signed list, so -5 arrives unchanged; the
    // synchronous operations above use WindowList.
    EXPECT_EQ(program.bridge.asyncSent,
              (std::vector<BridgedOp>{{"SLSBridgedMoveWindowsToManagedSpaceOperation",
                                       "initWithWindows:spaceID:",
                                       {SignedWindowList{{-5}}, std::uint64_t{3}}}}));
}

TEST(WindowMoves, GatesAndEntryPointsStopTheSends) {
    MoverProgram program;
    program.bridge.methods.erase(std::string(bridgedClass::moveToManagedSpace));
    program.run([](SpaceMover& m) {
        EXPECT_FALSE(m.moveWindowsToSpace(101, 3));
        // Adding hangs on the same gate as moving, although it sends an operation of a different
        // class.
        EXPECT_FALSE(m.addWindowsToSpace(101, 3));
        EXPECT_TRUE(m.removeWindowsFromSpaces(101, 3));  // no gate
        return true;
    });
    EXPECT_EQ(program.bridge.sent.size(), 1u);

    MoverProgram noSend;
    noSend.missing("objc_msgSend");
    noSend.run([](SpaceMover& m) {
        EXPECT_FALSE(m.moveWindowToSpace(101, 3));
        EXPECT_FALSE(m.removeWindowsFromSpaces(101, 3));
        // An unanswered query is nullopt, so a caller can tell it from a window that is on no
        // Space.
        EXPECT_EQ(m.bridgedSpacesForWindow(101), std::nullopt);
        return true;
    });
    EXPECT_TRUE(noSend.bridge.sent.empty());
    EXPECT_TRUE(noSend.bridge.asyncSent.empty());
}

TEST(WindowMoves, SpacesForAWindowComeInTheServersOrder) {
    MoverProgram program;
    // The ids are deliberately out of numeric order: a sorted result would be 2, 7, 1000 and fail.
    program.bridge.windowSpaces[101] = {2, 1000, 7};
    EXPECT_EQ(program.run([](SpaceMover& m) { return m.bridgedSpacesForWindow(101); }),
              (std::vector<SpaceId>{2, 1000, 7}));
    // std::get throws when the argument holds another type, so this checks the 32-bit width along
    // with the value.
    EXPECT_EQ(std::get<std::uint32_t>(program.bridge.sent.back().args.at(0)), 0xFFFFu);
}

}  // namespace
}  // namespace kestrune
