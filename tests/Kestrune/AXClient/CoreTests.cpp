/*
 * Checks the accessibility client's per-process bookkeeping and call tracing: the element cached
 * for a pid, one-time writes, what forgetting a pid clears, and when a call is labelled or timed.
 * Each test builds its own World, runs client work on the program's main lane through onLane, then
 * judges it by the journal of simulated calls and the client's tables. Journal sizes taken between
 * steps separate one step's calls from those of the step before.
 */
#include "AXClientFixture.hpp"

namespace kestrune {
namespace {

TEST(AXClientCore, InitSetsTheProcessWideTimeoutThroughTheSystemWideElement) {
    ProgramOnWorld program(axClientScenario);
    program.onLane([&] { return &program.client(); });
    // Comparing the list with a vector of its own first entry passes only if exactly one call was
    // made; with no call, at(0) throws and the test fails.
    EXPECT_EQ(program.calls("ax.setMessagingTimeout"),
              std::vector<std::string>{program.calls("ax.setMessagingTimeout").at(0)});
    const std::string call = program.calls("ax.setMessagingTimeout").at(0);
    // Pid 0 with element 0 is the system-wide element, and the closing 1 is the timeout passed for
    // it.
    EXPECT_NE(call.find("element(0, 0), 1)"), std::string::npos) << call;
    // Made once: a second use makes no new client.
    const std::size_t before = program.journalSize();
    program.onLane([&] { return &program.client(); });
    EXPECT_EQ(program.journalSize(), before);
}

TEST(AXClientCore, AnApplicationElementIsMadeOncePerPidWithAShortTimeout) {
    ProgramOnWorld program(axClientScenario);
    program.onLane([&] { return &program.client(); });
    // Taken after the client exists, so its own system-wide timeout call is not among those
    // counted below.
    const std::size_t start = program.journalSize();
    auto [first, second, other] = program.onLane([&] {
        AXClient& client = program.client();
        AXElement a = client.appElement(501);
        AXElement b = client.appElement(501);
        return std::tuple(a, b, client.appElement(502));
    });
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.sameObject(second));
    EXPECT_NE(first, other);
    auto timeouts = program.calls("ax.setMessagingTimeout", start);
    // Three requests for two pids give two timeout calls: the second request for 501 comes from
    // the cache and sets nothing.
    ASSERT_EQ(timeouts.size(), 2u);
    EXPECT_NE(timeouts[0].find("element(501, 0), 0.25)"), std::string::npos) << timeouts[0];
}

TEST(AXClientCore, ManualAccessibilityIsWrittenOnceUntilTheProcessIsForgotten) {
    ProgramOnWorld program(axClientScenario);
    // The first write fails; the pid is recorded before it, so it is not repeated.
    program.addFault(axFault("ax.setAttribute", {{"attribute", "AXManualAccessibility"}}, "error:-25204", 1));
    program.onLane([&] {
        AXClient& client = program.client();
        client.enableManualAccessibility(501);
        client.enableManualAccessibility(501);
        return true;
    });
    EXPECT_EQ(program.calls("ax.setAttribute").size(), 1u);
    program.onLane([&] {
        // Forgetting the pid drops the record of the write, so the next enable writes again. The
        // injected error was good for one call, so this second write gets through with result 0.
        program.client().forget(501);
        program.client().enableManualAccessibility(501);
        return true;
    });
    auto writes = program.calls("ax.setAttribute");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[1].find("\"AXManualAccessibility\", true) -> 0"), std::string::npos) << writes[1];
}

TEST(AXClientCore, ForgetDropsEveryEntryOfTheProcessAndAnOwedRestoreUntried) {
    ProgramOnWorld program(axClientScenario, "");
    // No repeat count is given, so the error is not used up by a first write.
    program.addFault(axFault("ax.setAttribute", {{"attribute", "AXEnhancedUserInterface"}}, "error:-25204"));
    program.onLane([&] {
        AXClient& client = program.client();
        client.noteOwedEUIRestore(501);
        client.enableManualAccessibility(501);
        client.raiseBackoff.note(501, true, 0);
        return true;
    });
    // The entry has to exist here; otherwise the empty tables checked after forget would prove
    // nothing.
    ASSERT_EQ(program.client().euiSuppression().count(501), 1u);
    const std::size_t before = program.journalSize();
    program.onLane([&] {
        AXClient& client = program.client();
        client.forget(501);
        // With the entry forgotten the retry has nothing to work on, which the journal shows
        // below: no attribute write after `before`.
        client.retryOwedEUIRestores();
        return true;
    });
    AXClient& client = program.client();
    EXPECT_TRUE(client.euiSuppression().empty());
    EXPECT_TRUE(client.webAXEnabled().empty());
    EXPECT_TRUE(client.appElements().empty());
    EXPECT_FALSE(client.raiseBackoff.isWaiting(501, 0));
    EXPECT_TRUE(program.calls("ax.setAttribute", before).empty());
}

TEST(AXClientCore, TracingFollowsTheBenchSwitches) {
    ProgramOnWorld program(axClientScenario);
    ProcessContext& context = *program.context;
    // A second process reads the label stack while the traced read waits on a slow application.
    sim::LocalHost watcher(program.world);
    program.addFault(axFault("ax.copyMultipleAttributes", {}, "latency:0.1"));
    // Makes one batched read that takes 0.1 virtual seconds and returns the labels seen halfway
    // through it. The watcher's timer must be set before onLane, because onLane is what moves the
    // World's time: at 0.05 the read is still waiting, so its label is on the stack if one was
    // pushed.
    const auto traceRead = [&](bool benchlog, bool navtrace) {
        context.benchSwitches().set(BenchSwitch::benchlog, benchlog);
        context.benchSwitches().set(BenchSwitch::navtrace, navtrace);
        std::vector<std::string> during;
        watcher.mainQueue().after(0.05, [&] { during = context.operationLabels().snapshot(); });
        program.onLane([&] {
            AXClient& client = program.client();
            return client.copyMultipleAttributes(client.appElement(501), attributeNames({"AXTitle"})).size();
        });
        return during;
    };

    EXPECT_TRUE(traceRead(false, false).empty());
    EXPECT_TRUE(context.navTrace().sites().empty());

    // The benchlog switch alone pushes a label, the traced name behind an "ax:" prefix, but
    // records no timing site.
    EXPECT_EQ(traceRead(true, false), std::vector<std::string>{"ax:AXCopyMultiple"});
    EXPECT_TRUE(context.operationLabels().snapshot().empty());  // popped after the call
    EXPECT_TRUE(context.navTrace().sites().empty());

    // Both on: timed and labelled, so a stall during a traced call names it.
    EXPECT_EQ(traceRead(true, true), std::vector<std::string>{"ax:AXCopyMultiple"});
    EXPECT_TRUE(context.operationLabels().snapshot().empty());
    auto sites = context.navTrace().sites();
    // Of the three reads only the last ran with navtrace on, hence one site with one call whose
    // total is the 0.1 second latency.
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].name, "AXCopyMultiple");
    EXPECT_EQ(sites[0].kind, NavTrace::Kind::ax);
    EXPECT_TRUE(sites[0].main);
    EXPECT_EQ(sites[0].calls, 1);
    EXPECT_NEAR(sites[0].total, 0.1, 1e-9);
}

TEST(AXClientCore, OffTheMainThreadBenchlogPushesNoLabel) {
    ProgramOnWorld program(axClientScenario);
    ProcessContext& context = *program.context;
    // The client is made on the lane first, so the direct call from the test thread below finds it
    // ready.
    program.onLane([&] { return &program.client(); });
    context.benchSwitches().set(BenchSwitch::benchlog, true);
    std::vector<std::string> during;
    // The test thread is not the program's main thread.
    program.client().traced("AXString", [&] {
        during = context.operationLabels().snapshot();
        return 0;
    });
    EXPECT_TRUE(during.empty());
    // The same call on the program's lane does get its label, so the empty result above comes from
    // the thread and not from the switch.
    program.onLane([&] {
        return program.client().traced("AXString", [&] {
            during = context.operationLabels().snapshot();
            return 0;
        });
    });
    EXPECT_EQ(during, std::vector<std::string>{"ax:AXString"});
}

}  // namespace
}  // namespace kestrune
