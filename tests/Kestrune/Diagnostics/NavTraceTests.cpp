/*
 * Checks the press and glide lines NavTrace writes and the counts behind them. Time moves only
 * when a test adds to the clock, posted work runs only when a test drains the queue, and finished
 * lines land in a vector, so expected texts can be exact. A press runs from beginPress to commit,
 * and a commit also opens or continues a glide, which ticks fill and endGlide closes. Since the
 * order of calls and clock steps fixes the figures, moving one step changes the expected text.
 */
#include "Kestrune/Diagnostics/NavTrace.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

// The clock counts nanoseconds: adding 1 * ms shows up as 1.00ms in a line.
constexpr std::uint64_t second = 1'000'000'000;
constexpr std::uint64_t ms = 1'000'000;

// A trace on a hand-set clock, its queue run by hand.
class NavTraceTest : public ::testing::Test {
protected:
    // The switch goes on before the trace exists, so a test that wants it off turns it off itself.
    NavTraceTest() { switches.set(BenchSwitch::navtrace, true); }

    // Builds the trace on the first call and returns the same one afterwards. devLog therefore
    // counts on that first call only; a later trace() with its default of true changes nothing.
    NavTrace& trace(bool devLog = true) {
        if (!made)
            made = std::make_unique<NavTrace>(
                switches, NavTraceServices{[this] { return now; }, [this] { return onMain; },
                                           [this](std::function<void()> work) { posted.push_back(std::move(work)); },
                                           [this](const std::string& line) { lines.push_back(line); }, devLog});
        return *made;
    }
    // Runs the queued work in posting order, then hands out the lines and leaves both lists empty,
    // so each call returns just what was written since the one before.
    std::vector<std::string> drain() {
        for (auto& work : posted) work();
        posted.clear();
        return std::exchange(lines, {});
    }

    BenchSwitches switches;
    std::uint64_t now = 1000 * second;
    bool onMain = true;
    std::vector<std::function<void()>> posted;
    std::vector<std::string> lines;
    // Declared last and so destroyed first: its services reach back into the members above through
    // this.
    std::unique_ptr<NavTrace> made;
};

TEST(NavTraceRules, BucketsPercentilesAndSiteLabels) {
    // Bucket 0 ends below 16 µs and each later bound doubles: 1 starts at 16 µs, 2 at 32 µs, 11 at
    // 16 µs × 1024 = 16.384 ms. The last bucket has no upper end, so 5 s falls there too.
    struct Bucket {
        double seconds;
        std::size_t bucket;
    } buckets[] = {{0, 0}, {0.0000159, 0}, {0.000016, 1}, {0.000031, 1}, {0.000032, 2}, {0.0163, 10},
                   {0.016384, 11}, {5, 11}};
    for (const auto& row : buckets) EXPECT_EQ(NavTrace::bucketIndex(row.seconds), row.bucket) << row.seconds;

    // With an even count the median is the upper of the two middle values, 3 and not 2 or 2.5. An
    // empty list gives 0, not an error.
    EXPECT_EQ(NavTrace::percentile({1, 2, 3, 4}, 0.5), 3);
    EXPECT_EQ(NavTrace::percentile({1, 2, 3, 4}, 0.95), 4);
    EXPECT_EQ(NavTrace::percentile({}, 0.5), 0);
    EXPECT_EQ(NavTrace::percentile({7}, 0.95), 7);

    // The label loses "SLSBridged" in front and "Operation" behind when the name has them; a plain
    // SLS name stays whole. "@m" marks the main thread, "@o" any other.
    EXPECT_EQ(NavTrace::siteLabel({"SLSBridgedSpaceDestroyOperation", NavTrace::Kind::ws, true}), "SpaceDestroy@m");
    EXPECT_EQ(NavTrace::siteLabel({"SLSCopySpacesForWindows", NavTrace::Kind::ws, false}),
              "SLSCopySpacesForWindows@o");
}

TEST_F(NavTraceTest, SitesAreKeptPerNameAndThreadWithTheirFirstKind) {
    trace().beginPress();
    trace().record("AXWindows", NavTrace::Kind::ax, true, 0.002);
    trace().record("AXWindows", NavTrace::Kind::ax, false, 0.001);
    // Same name and thread as the first call but another kind: it joins that site, which stays ax.
    trace().record("AXWindows", NavTrace::Kind::ws, true, 0.004);
    const auto sites = trace().state().sites;
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_TRUE(sites[0].main);
    EXPECT_EQ(sites[0].kind, NavTrace::Kind::ax);
    EXPECT_EQ(sites[0].calls, 2);
    // 2 ms and 4 ms of main-thread calls add up to 6 ms; the 1 ms call off main went to the second
    // site.
    EXPECT_DOUBLE_EQ(sites[0].total, 0.006);
    EXPECT_DOUBLE_EQ(sites[0].worst, 0.004);
    // 2 ms lies in the bucket from 1.024 ms and 4 ms in the one from 2.048 ms, so each holds one
    // call.
    EXPECT_EQ(sites[0].hist[NavTrace::bucketIndex(0.002)], 1);
    EXPECT_EQ(sites[0].hist[NavTrace::bucketIndex(0.004)], 1);
    EXPECT_EQ(sites[0].pressCount, 2);
    EXPECT_FALSE(sites[1].main);
    EXPECT_EQ(sites[1].pressCount, 0) << "only main-thread calls count for a press";
}

TEST_F(NavTraceTest, PressLines) {
    trace().beginPress();
    now += 1 * ms;
    trace().commit(3);
    EXPECT_EQ(drain(), std::vector<std::string>{"NAVTRACE press toCommitMs=1.00ms hosts=3 ws(m)=0/0.00ms "
                                                "ax(m)=0/0.00ms held(m)=0.00ms top=[]"});

    // Seven sites for at most six places, ties in site order; a span is held time, not a site of the top.
    trace().beginPress();
    // The ws calls make 3 + 1 = 4 ms, the ax calls 1 + 3 + 2 + 1 + 0.5 = 7.5 ms, and the span's 4
    // ms appears only as held. AXString, the shortest at 0.5 ms, is the seventh site and drops out
    // of the top.
    const struct {
        const char* name;
        NavTrace::Kind kind;
        double seconds;
    } calls[] = {{"AXRaise", NavTrace::Kind::ax, 0.001},         {"SLSDisableUpdate", NavTrace::Kind::ws, 0.003},
                 {"AXSetSize", NavTrace::Kind::ax, 0.003},       {"UpdatesHeld", NavTrace::Kind::span, 0.004},
                 {"AXSetPosition", NavTrace::Kind::ax, 0.002},   {"SLSSpaceGetType", NavTrace::Kind::ws, 0.001},
                 {"AXBool", NavTrace::Kind::ax, 0.001},          {"AXString", NavTrace::Kind::ax, 0.0005}};
    for (const auto& call : calls) trace().record(call.name, call.kind, true, call.seconds);
    trace().record("AXWindows", NavTrace::Kind::ax, false, 0.009);  // off main: not the press's
    now += 2 * ms;
    // Starting a press while one is open closes the open one with an "uncommittedMs" line, here 2
    // ms after its start, and with no host count.
    trace().beginPress();  // the first is left uncommitted
    now += 500'000;
    trace().record("UpdatesHeld", NavTrace::Kind::span, true, 0.0025);
    trace().commit(2);
    EXPECT_EQ(drain(), (std::vector<std::string>{
                           "NAVTRACE press uncommittedMs=2.00ms hosts=- ws(m)=2/4.00ms ax(m)=5/7.50ms "
                           "held(m)=4.00ms top=[SLSDisableUpdate@m:1/3.00 AXSetSize@m:1/3.00 AXSetPosition@m:1/2.00 "
                           "AXRaise@m:1/1.00 SLSSpaceGetType@m:1/1.00 AXBool@m:1/1.00]",
                           "NAVTRACE press toCommitMs=0.50ms hosts=2 ws(m)=0/0.00ms ax(m)=0/0.00ms held(m)=2.50ms "
                           "top=[]"}));

    // A commit with no press open counts for the glide and writes nothing.
    trace().commit(9);
    EXPECT_TRUE(drain().empty());
    // presses counts the glide's commits: those with 3, 2 and 9 hosts. The uncommitted press is
    // not among them.
    EXPECT_EQ(trace().state().presses, 3);
    EXPECT_EQ(trace().state().hostsMax, 9);
}

TEST_F(NavTraceTest, AScriptedGlideLine) {
    trace().beginPress();
    // These three calls come before the commit, so they belong to the press line alone. The glide
    // line later shows no SLSDisableUpdate, because that site has no call after the commit.
    trace().record("SLSBridgedSpaceSetTransformOperation", NavTrace::Kind::ws, true, 0.002);
    trace().record("SLSDisableUpdate", NavTrace::Kind::ws, true, 0.001);
    trace().record("AXSetPosition", NavTrace::Kind::ax, false, 0.003);
    now += 5 * ms;
    trace().commit(3);
    // The glide's sites count from its opening commit.
    for (double seconds : {0.00002, 0.00004, 0.00004})
        trace().record("SLSBridgedSpaceSetTransformOperation", NavTrace::Kind::ws, true, seconds);
    trace().record("AXSetPosition", NavTrace::Kind::ax, false, 0.001);
    for (int i = 0; i < 10; ++i) {
        // Ticks come at 10, 26, … 154 ms after the press. The first also marks the first write: 10
        // ms from the key and 5 ms from the commit, hence k2w1Ms=10.0 and c2w1Ms=5.0.
        now = 1000 * second + 10 * ms + static_cast<std::uint64_t>(i) * 16 * ms;
        // Batches of 1 to 9 ms and one of 20 ms: the median is the sixth, 6 ms, and only the 20 ms
        // batch exceeds its 16 ms interval, so overBudget is 1.
        const double batch = i == 9 ? 0.020 : 0.001 * (i + 1);
        // Five ticks of 2 writes and five of 3 make 25. The key-to-write sample counts to the
        // start of the batch: 10 ms less the first batch's 1 ms is 9.00.
        trace().noteTick(2 + i % 2, batch, 0.0001, i == 0 ? 0.015 : 0.016);
        if (i == 0) trace().markFirstWrite();
        if (i == 4) trace().noteStall(60);
    }
    now = 1000 * second + 200 * ms;
    trace().endGlide(10);
    const auto out = drain();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "NAVTRACE press toCommitMs=5.00ms hosts=3 ws(m)=2/3.00ms ax(m)=0/0.00ms held(m)=0.00ms "
                      "top=[SpaceSetTransform@m:1/2.00 SLSDisableUpdate@m:1/1.00]");
    // The glide lasts from the commit at 5 ms to the end at 200 ms, 195 ms. Sites go by total
    // time, and h= names each bucket by its upper bound in µs: 20 µs is under 32, the two 40 µs
    // calls under 64.
    EXPECT_EQ(out[1],
              "NAVTRACE glide durMs=195.0 presses=1 hosts=3 ticks=10 reportedTicks=10 writes=25 maxWrites=3 "
              "k2w1Ms=10.0 c2w1Ms=5.0 k2wMs=9.00/9.00 batchMs=6.00/20.00/20.00 lockMs=1.00/0.10 "
              "intervalMs=15.00-16.00 overBudget=1 stalls=1/60ms ws(m)=3/0.10ms ws(o)=0/0.00ms ax(m)=0/0.00ms "
              "ax(o)=1/1.00ms sites=[AXSetPosition@o n=1 tot=1.00 max=1.000 h=1024:1; SpaceSetTransform@m n=3 "
              "tot=0.10 max=0.040 h=32:1,64:2]");
}

TEST_F(NavTraceTest, GlidesWithoutWritesPressesOrTicks) {
    // No write at all: both first-write figures absent and every ring empty.
    trace().beginPress();
    trace().commit(1);
    trace().endGlide(0);
    auto out = drain();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[1].find(" k2w1Ms=- c2w1Ms=- k2wMs=0.00/0.00 batchMs=0.00/0.00/0.00 lockMs=0.00/0.00 "
                          "intervalMs=0.00-0.00 overBudget=0 stalls=0/0ms"),
              std::string::npos)
        << out[1];

    // Opened by a commit with no press: no key-to-first-write even after a write.
    now += 5 * second;
    trace().commit(1);
    now += 4 * ms;
    trace().noteTick(1, 0.001, 0, 0.016);
    trace().markFirstWrite();
    trace().endGlide(1);
    out = drain();
    // Only the glide line: with no press begun, the commit has no press line to write.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find(" k2w1Ms=- c2w1Ms=4.0 "), std::string::npos) << out[0];

    // With no glide open, ticks, first writes and stalls are ignored, and nothing ends.
    trace().noteTick(4, 0.001, 0, 0.016);
    trace().markFirstWrite();
    trace().noteStall(80);
    trace().endGlide(1);
    EXPECT_TRUE(drain().empty());
    // The closed glide's counts stay readable: its one tick is still there, and the calls after
    // the end added nothing.
    EXPECT_EQ(trace().state().ticks, 1);
    EXPECT_EQ(trace().state().stalls, 0);
}

TEST_F(NavTraceTest, ALateCommitRestartsTheGlideWithoutALine) {
    trace().commit(4);
    trace().record("AXRaise", NavTrace::Kind::ax, true, 0.001);
    // Batches run through 0 to 6 ms against an interval of 2 ms, so 3, 4, 5 and 6 are over and an
    // equal 2 is not. 157 full rounds give 628; the one tick left over has a batch of 0.
    for (int i = 0; i < 1100; ++i) trace().noteTick(1, 0.001 * (i % 7), 0.0001, 0.002);
    auto state = trace().state();
    EXPECT_EQ(state.overBudget, 1100 / 7 * 4) << "a tick whose interval is below its batch";
    EXPECT_EQ(state.batch.samples().size(), NavTrace::ringSize) << "the latest samples of 1100";
    // The ring drops old samples, but its count goes on past its size.
    EXPECT_EQ(state.interval.count, 1100u);

    // 1.2 s after the opening commit the next one starts a new glide instead of extending the
    // first.
    now += 1200 * ms;
    trace().commit(2);
    state = trace().state();
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(state.ticks, 0);
    EXPECT_EQ(state.presses, 1);
    EXPECT_EQ(state.hostsMax, 2);
    EXPECT_EQ(state.overBudget, 0);
    EXPECT_TRUE(state.batch.samples().empty());
    // The site stays in the list with its counts set back to zero.
    EXPECT_EQ(state.sites[0].calls, 0);
    EXPECT_EQ(state.sites[0].hist, (std::array<int, NavTrace::bucketCount>{}));
}

TEST_F(NavTraceTest, KeyToWriteSamplesBelongToTheirGlide) {
    // Glides off: commits but no ticks and no end. Presses left waiting for a
    // write do not become samples of a later glide.
    for (int press = 0; press < 50; ++press) {
        now += 1500 * ms;
        trace().beginPress();
        now += 1 * ms;
        trace().commit(1);
    }
    // Just this last press shares a glide with the tick below, so one sample is expected, not 51.
    now += 1500 * ms;
    trace().beginPress();
    now += 1 * ms;
    trace().commit(1);
    // The press began 1 ms into this tick's 4 ms batch: a negative sample, not a wrapped one.
    now += 2 * ms;
    trace().noteTick(1, 0.004, 0, 0.016);
    const auto samples = trace().state().keyToWrite.samples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0], -1.0, 1e-9);
}

TEST_F(NavTraceTest, WithoutDeveloperLoggingNothingIsBuiltButCountingGoesOn) {
    // This has to be the fixture's first trace call, or the trace would be built with developer
    // logging on.
    trace(false).beginPress();
    trace().record("AXRaise", NavTrace::Kind::ax, true, 0.001);
    trace().commit(2);
    trace().noteTick(1, 0.001, 0, 0.016);
    trace().endGlide(1);
    // The press and the glide each still post their work; it just writes no line when run.
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(trace().state().ticks, 1);
    EXPECT_EQ(trace().state().sites[0].pressCount, 1);

    // "navtrace" off: presses, commits and ticks do nothing.
    switches.set(BenchSwitch::navtrace, false);
    trace().beginPress();
    trace().commit(5);
    trace().noteTick(1, 0.001, 0, 0.016);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(trace().state().glideOpen);
    EXPECT_EQ(trace().state().hostsMax, 2);
}

}  // namespace
}  // namespace kestrune
