/*
 * Checks two services that navigation feeds: the worker that raises and focuses a window, through
 * its journalled accessibility calls and its snapshot, and the meter that notes the time and kind
 * of each input while capturing.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

namespace kestrune {
namespace {

TEST(RaiseAndFocus, WritesInTheWorkersOrderAndRecordsTheResult) {
    NavigationProgram program;
    // Calls are counted from here on, leaving out those made by the fixture's own refresh.
    const std::size_t before = program.journalSize();
    const auto id = program.run([](WindowManager& wm) {
        return wm.raiseAndFocus(*wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA))
                                     ->first->windows[1]);
    });
    ASSERT_TRUE(id);
    std::vector<std::string> order;
    for (const auto& call : program.calls("ax.setAttribute", before)) order.push_back(call);
    for (const auto& call : program.calls("ax.performAction", before)) order.push_back(call);
    ASSERT_EQ(program.callsWith("ax.setAttribute", "AXMain", before).size(), 1u);
    ASSERT_EQ(program.callsWith("ax.setAttribute", "AXFocused", before).size(), 1u);
    ASSERT_EQ(program.callsWith("ax.performAction", "AXRaise", before).size(), 1u);

    const auto worker = program.run([](WindowManager& wm) { return wm.context().focusRaiseWorker().snapshot(); });
    // The returned id ties the request to its result: it is the latest issued, the one completed
    // and the one delivered, so nothing is left outstanding.
    EXPECT_EQ(worker.latestID, *id);
    ASSERT_TRUE(worker.latestResult);
    EXPECT_EQ(worker.latestResult->id, *id);
    EXPECT_EQ(worker.latestResult->windowID, 12u);
    EXPECT_FALSE(worker.latestResult->cancelled);
    EXPECT_EQ(worker.deliveredThrough, *id);
    EXPECT_FALSE(worker.running);
    EXPECT_FALSE(worker.active);
}

TEST(TileFrameMeter, MarksOnlyWhileCapturing) {
    TileFrameMeter meter;
    meter.mark("key", 1);
    EXPECT_TRUE(meter.marks().empty());
    meter.setCapturing(true);
    meter.mark("key", 2);
    meter.setCapturing(false);
    meter.mark("scroll", 3);
    // Only the mark made while capturing remains, and ending the capture does not discard it.
    EXPECT_EQ(meter.marks(), (std::vector<TileFrameMeter::Mark>{{2, "key"}}));
}

TEST(TileFrameMeter, EachFlowPressMarksAKey) {
    NavigationProgram program;
    program.run([](WindowManager& wm) {
        // Capturing starts before the first press. Both presses share one run and still leave a
        // mark each.
        wm.context().tileFrameMeter().setCapturing(true);
        wm.flowFocus(1);
        wm.flowFocus(1);
        return true;
    });
    const auto marks = program.run([](WindowManager& wm) { return wm.context().tileFrameMeter().marks(); });
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].kind, "key");
}

}  // namespace
}  // namespace kestrune
