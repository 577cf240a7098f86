/*
 * Checks the two limits on incoming control traffic. ControlLineFramer receives raw reads, joins
 * them and cuts them into lines, reporting an overflow event when a line grows past its byte cap
 * and then discarding up to the next LF. ControlRequestBudget counts requests in flight, per
 * connection and in total: admit takes a slot and complete gives it back.
 */
#include "KestruneControl/Wire/ControlLineFramer.hpp"
#include "KestruneControl/Wire/ControlRequestBudget.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using Event = ControlLineFramer::Event;

// Feeds each chunk in turn and returns the events of every feed, joined.
std::vector<Event> run(int64_t cap, std::vector<std::string> chunks, std::vector<size_t>* perFeed = nullptr) {
    ControlLineFramer framer(cap);
    std::vector<Event> all;
    for (const auto& chunk : chunks) {
        auto events = framer.feed(chunk);
        // Counts events per read, because the joined list no longer shows which read produced an
        // event.
        if (perFeed) perFeed->push_back(events.size());
        all.insert(all.end(), events.begin(), events.end());
    }
    return all;
}

Event L(std::string s) { return Event::line(std::move(s)); }
const Event O = Event::overflow();

struct FramerCase {
    const char* what;
    // Limit in bytes for one line, without its line ending.
    int64_t cap;
    std::vector<std::string> chunks;
    std::vector<Event> expected;
};

TEST(ControlLineFramer, CutsLinesAsTheTableSays) {
    // With a cap of 4, "abcd\r\n" passes because the CR is seen to belong to the ending. "abcd"
    // followed by a lone "\r" holds five pending bytes and overflows at once. Of "abc", "de",
    // "fgh", "ij\nxy\n", the second read crosses the cap, the rest up to the LF is dropped, and
    // "xy" is delivered.
    const std::vector<FramerCase> cases = {
        {"no bytes", 1 << 20, {""}, {}},
        {"a LF", 1 << 20, {"a\n"}, {L("a")}},
        {"a CR LF", 1 << 20, {"a\r\n"}, {L("a")}},
        {"empty lines", 1 << 20, {"\n", "\r\n", "\n\n"}, {}},
        {"split line", 1 << 20, {"a", "b\n"}, {L("ab")}},
        {"CR inside", 1 << 20, {"a\rb\n"}, {L("a\rb")}},
        {"only one CR removed", 1 << 20, {"a\r\r\n"}, {L("a\r")}},
        {"CR then LF in the next read", 1 << 20, {"a\r", "\n"}, {L("a")}},
        {"tail stays buffered", 1 << 20, {"x\ny\nz"}, {L("x"), L("y")}},
        {"blanks and non-UTF-8 pass", 1 << 20, {" \xff\xfe \n"}, {L(" \xff\xfe ")}},
        {"exactly the cap", 4, {"abcd\n"}, {L("abcd")}},
        {"one over the cap", 4, {"abcde\n"}, {O}},
        {"cap with CR LF", 4, {"abcd\r\n"}, {L("abcd")}},
        {"pending CR counts", 4, {"abcd", "\r"}, {O}},
        {"pending overflow discards to LF", 4, {"abcdef", "gh\nok\n"}, {O, L("ok")}},
        {"overflow then line in one read", 4, {"abcdefgh\nok\n"}, {O, L("ok")}},
        {"overflow across many reads", 4, {"abc", "de", "fgh", "ij\nxy\n"}, {O, L("xy")}},
        {"line after line crossing cap", 4, {"ab", "cde\nok\n"}, {O, L("ok")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.cap, c.chunks), c.expected) << c.what;
    }
}

TEST(ControlLineFramer, ReportsOverflowAtTheReadThatCrossedTheCap) {
    std::vector<size_t> perFeed;
    // The second read crosses the cap and reports it once. "more" and the LF that ends the
    // discarding yield nothing, then "ok" is a normal line.
    run(4, {"abcd", "\r", "more", "\n", "ok\n"}, &perFeed);
    EXPECT_EQ(perFeed, (std::vector<size_t>{0, 1, 0, 0, 1}));

    ControlLineFramer framer(4);
    (void)framer.feed("abcdef");
    EXPECT_TRUE(framer.inOverflow());
    // Discarded bytes are not buffered, so an endless line cannot grow memory.
    EXPECT_TRUE(framer.buffer().empty());
    (void)framer.feed("\n");
    EXPECT_FALSE(framer.inOverflow());
}

TEST(ControlLineFramer, DeliversAMegabyteLineAndRefusesOneByteMore) {
    const std::string exact(1 << 20, 'x');
    // Split at 70000 bytes so that the line has to be joined across reads.
    EXPECT_EQ(run(1 << 20, {exact.substr(0, 70000), exact.substr(70000) + "\n"}), (std::vector<Event>{L(exact)}));
    EXPECT_EQ(run(1 << 20, {exact + "y\n", "{}\n"}), (std::vector<Event>{O, L("{}")}));
}

TEST(ControlRequestBudget, CapsPerConnectionThenOverall) {
    ControlRequestBudget budget(16, 512);
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(budget.admit(1));
    // The seventeenth request of connection 1 is refused, while connection 2 still has its own
    // allowance.
    EXPECT_FALSE(budget.admit(1));
    EXPECT_EQ(budget.outstanding(), 16);
    EXPECT_TRUE(budget.admit(2));

    ControlRequestBudget full(16, 512);
    // 32 connections with 16 requests each reach the total of 512 exactly.
    for (uint64_t c = 0; c < 32; ++c)
        for (int i = 0; i < 16; ++i) ASSERT_TRUE(full.admit(c));
    EXPECT_EQ(full.outstanding(), 512);
    EXPECT_FALSE(full.admit(99));
    // A refused request must not leave an entry behind for its connection.
    EXPECT_FALSE(full.inFlight().contains(99));
    // One completion frees one slot: connection 99 takes it and connection 100 is refused again.
    full.complete(3);
    EXPECT_TRUE(full.admit(99));
    EXPECT_FALSE(full.admit(100));
}

TEST(ControlRequestBudget, ForgetsAConnectionWhenItsLastRequestCompletes) {
    ControlRequestBudget budget(16, 512);
    ASSERT_TRUE(budget.admit(7));
    ASSERT_TRUE(budget.admit(7));
    EXPECT_EQ(budget.inFlight().at(7), 2);
    budget.complete(7);
    EXPECT_EQ(budget.inFlight().at(7), 1);
    budget.complete(7);
    // The entry goes away at zero, so the map does not keep growing with connections that have
    // come and gone.
    EXPECT_FALSE(budget.inFlight().contains(7));
    EXPECT_EQ(budget.outstanding(), 0);
}

}  // namespace
}  // namespace kestrune
