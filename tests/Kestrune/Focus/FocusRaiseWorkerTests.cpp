/*
 * Drives the focus-raise worker in simulated time and checks which Accessibility calls it makes,
 * which completions run and on which queue. Submissions go through the main queue, so nothing
 * starts until the test runs or advances the world. The worker's steps are then read back from the
 * world's journal, filtered by lane, while completions collect in a vector and the worker's
 * snapshot shows its bookkeeping. Because each editor call takes 0.1 s, advancing by a fraction of
 * that stops the world in the middle of a known call.
 */
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/Focus/FocusRaiseWorker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The focus-raise worker on its own lane of a simulated Mac whose editor takes
// 0.1 s to answer each call: newest wins, completions run once, on main.

namespace kestrune {
namespace {

// The tests' times rest on the 0.1 s latency: call n of a raise that starts at 0 runs from (n - 1)
// × 0.1 to n × 0.1. Changing it shifts every point at which a test submits, cancels or takes a
// snapshot. The second application never answers, so only a messaging timeout ends a call to it.
constexpr const char* slowEditor = R"({ "format": 1, "os": { "major": 15 },
  "displays": [ { "id": 1, "uuid": "AAAA", "frame": [0, 0, 1440, 900], "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "latency": 0.1,
      "windows": [
        { "id": 11, "element": 7, "title": "one", "frame": [40, 60, 600, 500] },
        { "id": 12, "element": 8, "title": "two", "frame": [80, 80, 600, 500] },
        { "id": 13, "element": 9, "title": "three", "frame": [120, 100, 600, 500] } ] },
    { "pid": 502, "bundle": "com.example.hung", "name": "Hung", "hung": true,
      "windows": [ { "id": 21, "element": 3, "title": "busy", "frame": [200, 200, 500, 400] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Must equal the lane name the worker's journal entries carry; with another name raiseCalls
// returns an empty list.
constexpr const char* raiseLane = "org.kestrune.Kestrune.focus-raise";

// One completion as the test saw it. Whole vectors are compared, so an extra, missing or reordered
// completion fails just as a wrong queue does.
struct Delivered {
    std::uint64_t id = 0;
    bool onMain = false;
    friend bool operator==(const Delivered&, const Delivered&) = default;
};

class WorkerProgram : public ProgramOnWorld {
public:
    WorkerProgram() : ProgramOnWorld(slowEditor) {}

    FocusRaiseWorker& worker() { return context->focusRaiseWorker(); }
    /// Posts a submission of `window` (element id) of the editor to main; the id comes back in `ids`.
    void submitLater(std::uint64_t element, WindowNumber window, bool frontmost = false, Pid pid = 501) {
        // Only queues the work: `ids` gains its entry when the world next runs the main queue, and
        // submissions posted together run in the order they were posted.
        host->mainQueue().async([this, element, window, frontmost, pid] { ids.push_back(submit(element, window, frontmost, pid)); });
    }
    std::uint64_t submit(std::uint64_t element, WindowNumber window, bool frontmost = false, Pid pid = 501) {
        // The activity goes in with id 0; the id that counts is the one submit returns, which the
        // tests expect to start at 1 and rise by one. Element 0 stands for the application itself,
        // the target of the "AXFrontmost" calls.
        return worker().submit(FocusRaiseActivity{0, window, pid, 1, world.now()},
                               FocusRaiseHandles{AXElement{pid, element, 0}, AXElement{pid, 0, 0}, frontmost},
                               [this](const FocusRaiseResult& result) {
                                   // Asks the queue at the moment of completion, since afterwards
                                   // nothing would tell which thread ran it.
                                   delivered.push_back({result.id, host->mainQueue().isCurrent()});
                               });
    }
    /// The worker's Accessibility calls from journal entry `first` on: "method attribute element-id".
    std::vector<std::string> raiseCalls(std::size_t first = 0) const {
        std::vector<std::string> out;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            // The same process makes Accessibility calls on other lanes too; only those on the
            // worker's lane belong to a raise.
            if (entry.lane != raiseLane || entry.method.substr(0, 3) != "ax.") continue;
            // Setting a timeout is no step of the raise, so the expected lists leave it out.
            if (entry.method == "ax.setMessagingTimeout") continue;
            out.push_back(std::string(entry.method) + " " + entry.arguments.at(1).text() + " " +
                          entry.arguments.at(0).text());
        }
        return out;
    }

    std::vector<std::uint64_t> ids;
    std::vector<Delivered> delivered;
};

// The three window steps come first, in a fixed order. Only a request to make the application
// frontmost adds a read of "AXFrontmost", and only a false answer adds the write.
TEST(FocusRaiseWorker, RaisesOnItsOwnLaneInOrderAndMakesTheAppFrontmostOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool setAppFrontmost;
        /// What the read of "AXFrontmost" answers: the raise itself brings the app forward.
        bool readsFrontmost;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> window{"ax.setAttribute \"AXMain\" element(501, 7)",
                                          "ax.setAttribute \"AXFocused\" element(501, 7)",
                                          "ax.performAction \"AXRaise\" element(501, 7)"};
    auto with = [&](std::vector<std::string> more) {
        auto all = window;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<Case> cases{
        {"window only", false, false, window},
        {"app made frontmost after reading false", true, false,
         with({"ax.copyAttribute \"AXFrontmost\" element(501, 0)", "ax.setAttribute \"AXFrontmost\" element(501, 0)"})},
        {"app frontmost already", true, true, with({"ax.copyAttribute \"AXFrontmost\" element(501, 0)"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerProgram program;
        // Left alone, the read would answer true after the raise and the write would never be
        // reached, so the fault forces false. The window-only case installs it as well, but makes
        // no such read.
        if (!c.readsFrontmost)
            program.addFault({"ax.copyAttribute", {{"attribute", "AXFrontmost"}},
                              sim::FaultEffect::answer(PlistValue(false)), {}, 0, {}});
        // Taken before the submission, so calls made while the program started are not counted as
        // the raise's.
        const std::size_t first = program.journalSize();
        program.submitLater(7, 11, c.setAppFrontmost);
        program.world.runUntilIdle();
        EXPECT_EQ(program.ids, std::vector<std::uint64_t>{1});
        EXPECT_EQ(program.raiseCalls(first), c.calls);
        EXPECT_EQ(program.delivered, (std::vector<Delivered>{{1, true}}));
        const auto state = program.worker().snapshot();
        EXPECT_FALSE(state.running);
        EXPECT_EQ(state.deliveredThrough, 1u);
    }
}

// A: running; B and C submitted during A's first call. B is dropped without
// running or completing, A stops after the call in progress, C runs whole.
TEST(FocusRaiseWorker, TheNewestRequestWinsAndOnlyItsCompletionRuns) {
    WorkerProgram program;
    const std::size_t first = program.journalSize();
    program.submitLater(7, 11);
    // A's first call runs from 0 to 0.1 s. B and C arrive at 0.05, and the snapshot is taken at
    // 0.07, still inside that call.
    program.world.advance(0.05);
    program.submitLater(8, 12);
    program.submitLater(9, 13);
    program.world.advance(0.02);
    const auto during = program.worker().snapshot();
    ASSERT_TRUE(during.active);
    EXPECT_EQ(during.active->windowID, 11u);
    ASSERT_TRUE(during.pending);
    EXPECT_EQ(during.pending->windowID, 13u) << "the newer submission replaced the waiting one";
    program.world.runUntilIdle();

    EXPECT_EQ(program.ids, (std::vector<std::uint64_t>{1, 2, 3}));
    // Element 7 appears once because A finishes the call in progress and goes no further; element
    // 8, B's window, never appears.
    EXPECT_EQ(program.raiseCalls(first), (std::vector<std::string>{
                                             "ax.setAttribute \"AXMain\" element(501, 7)",
                                             "ax.setAttribute \"AXMain\" element(501, 9)",
                                             "ax.setAttribute \"AXFocused\" element(501, 9)",
                                             "ax.performAction \"AXRaise\" element(501, 9)",
                                         }));
    EXPECT_EQ(program.delivered, (std::vector<Delivered>{{3, true}}));
    const auto after = program.worker().snapshot();
    ASSERT_TRUE(after.latestResult);
    EXPECT_EQ(after.latestResult->id, 3u);
    EXPECT_FALSE(after.latestResult->cancelled);
    // A high-water mark, not a count: it reaches 3 although only one completion ran.
    EXPECT_EQ(after.deliveredThrough, 3u);
}

// The calls run from 0 to 0.1 and 0.1 to 0.2 s, so a cancel at 0.15 lets "AXFocused" finish and
// stops before "AXRaise".
TEST(FocusRaiseWorker, ACancelStopsTheRaiseAtItsNextStepAndItsCompletionNeverRuns) {
    WorkerProgram program;
    const std::size_t first = program.journalSize();
    program.submitLater(7, 11, true);
    program.world.advance(0.15);  // inside the second call
    program.host->mainQueue().async([&] { program.worker().cancel(); });
    program.world.runUntilIdle();
    EXPECT_EQ(program.raiseCalls(first), (std::vector<std::string>{"ax.setAttribute \"AXMain\" element(501, 7)",
                                                                   "ax.setAttribute \"AXFocused\" element(501, 7)"}));
    EXPECT_TRUE(program.delivered.empty());
    const auto state = program.worker().snapshot();
    // The cancel takes an id of its own, 2, above the raise's 1. That keeps the raise's result,
    // which comes in later, from replacing the cancelled one.
    EXPECT_EQ(state.latestID, 2u);
    ASSERT_TRUE(state.latestResult);
    EXPECT_EQ(state.latestResult->id, 2u) << "the raise's own, older result is not the latest";
    EXPECT_TRUE(state.latestResult->cancelled);
    EXPECT_FALSE(state.latestCompletionID);
    EXPECT_FALSE(state.running);
}

// wait(through:) lets the worker's lane run and delivers the owed completion
// on the waiting thread; the hop that arrives later runs nothing.
TEST(FocusRaiseWorker, WaitingDeliversOnceAndAnIdleOrZeroWaitReturnsAtOnce) {
    WorkerProgram program;
    std::vector<std::string> seen;
    double waited = -1;
    // All of this runs inside one block on the main queue, so a completion posted back to main
    // cannot run before the block ends. The wait has to run it itself.
    program.host->mainQueue().async([&] {
        const double start = program.world.now();
        // Sits inside the measured time: if a wait for id 0 took any, the total below would exceed
        // 0.4 s.
        program.worker().wait(0);
        const std::uint64_t id = program.submit(7, 11, true);
        program.worker().wait(id);
        waited = program.world.now() - start;
        // Records the count before the block returns, which proves the completion ran during the
        // wait and not after it.
        seen.push_back("returned with " + std::to_string(program.delivered.size()));
        const double idleStart = program.world.now();
        // The latest id has been delivered by now, so there is nothing to wait for and the clock
        // must not move.
        program.worker().wait(program.worker().latestID());
        seen.push_back(program.world.now() == idleStart ? "idle wait took no time" : "idle wait waited");
    });
    program.world.runUntilIdle();
    EXPECT_NEAR(waited, 0.4, 1e-6) << "four calls of 0.1 s: the raised app reads frontmost";
    EXPECT_EQ(seen, (std::vector<std::string>{"returned with 1", "idle wait took no time"}));
    // Checked once the world is idle, when the late hop has also run: still one delivery, and on
    // main because the waiting thread was main.
    EXPECT_EQ(program.delivered, (std::vector<Delivered>{{1, true}}));
}

// No deadline of its own: a hung application's calls time out one by one.
TEST(FocusRaiseWorker, AWaitOnAHungApplicationEndsWithItsTimeouts) {
    WorkerProgram program;
    double waited = -1;
    program.host->mainQueue().async([&] {
        // Bounds each call to the hung application at 1 s; without a timeout the wait below would
        // depend on whatever default applies.
        program.host->accessibility().setMessagingTimeout(AXElement{502, 3, 0}, 1.0);
        const double start = program.world.now();
        program.worker().wait(program.submit(3, 21, false, 502));
        waited = program.world.now() - start;
    });
    program.world.runUntilIdle();
    // Three window steps of 1 s each, with no frontmost read since none was asked for. A total of
    // 3 s rather than 1 shows that a step that times out does not end the raise.
    EXPECT_NEAR(waited, 3.0, 1e-6);
    ASSERT_EQ(program.delivered.size(), 1u) << "a failed raise completes uncancelled";
}

}  // namespace
}  // namespace kestrune
