/*
 * Tests how the client chooses applications to scan, reads and classifies their windows, and
 * reports focus, minimised and modal state. Each test builds its own program on a simulated world,
 * injects faults where needed and makes its queries on the program's lane. Where the point is that
 * a call is not made, the test notes the journal's size and counts the calls added after it.
 * Throughout, a failed read has to stay distinct from a real answer such as "none" or "false".
 */
#include "AXClientFixture.hpp"

namespace kestrune {
namespace {

using Kind = WindowAdmission::WindowKind;
using Outcome = AXClient::FocusedWindow::Outcome;

// Keeps the order of the scan, so comparing the result also checks that regular applications come
// before accessories.
std::vector<Pid> pidsOf(const std::vector<RunningApp>& apps) {
    std::vector<Pid> out;
    for (const auto& app : apps) out.push_back(app.pid);
    return out;
}

// Only the pid is set, which is enough for the client to find the application's windows.
RunningApp appWithPid(Pid pid) {
    RunningApp app;
    app.pid = pid;
    return app;
}

TEST(AXClientCandidates, RegularAppsThenAccessoriesOwningADiscoverableWindow) {
    ProgramOnWorld program(axClientScenario);
    program.context->benchSwitches().set(BenchSwitch::benchlog, true);
    auto scan = program.onLane([&] { return program.client().candidateApplications(); });
    EXPECT_EQ(pidsOf(scan.apps), (std::vector<Pid>{501, 502}));  // the helper's window is 40 x 40
    // Window 31 is missing here yet present in the layer and owner maps below, since those record
    // windows whether or not they are large enough to be discoverable.
    EXPECT_EQ(scan.discoverableWindows, (std::set<WindowNumber>{11, 12, 21}));
    EXPECT_EQ(scan.layerByWindow, (std::map<WindowNumber, std::int64_t>{{11, 0}, {12, 0}, {21, 0}, {31, 0}}));
    EXPECT_EQ(scan.ownerByWindow, (std::map<WindowNumber, Pid>{{11, 501}, {12, 501}, {21, 502}, {31, 503}}));
    EXPECT_EQ(scan.alphaByWindow.at(21), 1.0);
    EXPECT_EQ(program.client().lastAccessoryCandidatePids(), std::set<Pid>{502});
    EXPECT_TRUE(program.context->operationLabels().snapshot().empty());  // "scan apps" popped

    // A known bundle qualifies without a window.
    program.client().knownManageableBundles.insert("com.example.helper");
    scan = program.onLane([&] { return program.client().candidateApplications(); });
    EXPECT_EQ(pidsOf(scan.apps), (std::vector<Pid>{501, 502, 503}));

    // Without a window list the previous accessory candidates serve.
    program.client().knownManageableBundles.clear();
    program.addFault(axFault("graphics.windowList", {}, "notArray"));
    scan = program.onLane([&] { return program.client().candidateApplications(); });
    EXPECT_EQ(pidsOf(scan.apps), (std::vector<Pid>{501, 502}));
    // Absent, not an empty set: the scan could not tell which windows are discoverable, which
    // differs from finding none.
    EXPECT_FALSE(scan.discoverableWindows);
    EXPECT_TRUE(scan.layerByWindow.empty());
}

TEST(AXClientCandidates, AnEntryWithoutBoundsCountsButIsNeverDiscoverable) {
    ProgramOnWorld program(axClientScenario);
    program.addFault(axFault("graphics.windowListEntry", {{"key", "kCGWindowBounds"}, {"window", "21"}}, "missing"));
    auto scan = program.onLane([&] { return program.client().candidateApplications(); });
    // Window 21 was the only thing that qualified 502, so without its bounds the application drops
    // out, while the window's owner and layer are still recorded.
    EXPECT_EQ(pidsOf(scan.apps), std::vector<Pid>{501});
    EXPECT_EQ(scan.discoverableWindows, (std::set<WindowNumber>{11, 12}));
    EXPECT_EQ(scan.ownerByWindow.at(21), 502);
    EXPECT_EQ(scan.layerByWindow.at(21), 0);
}

// Turning accessories off outranks a known bundle too: 503 qualifies by its bundle in the second
// round and not in the first, where the remembered candidates are empty as well.
TEST(AXClientCandidates, AnExplicitFalseTurnsAccessoryApplicationsOff) {
    for (const char* config : {"[layout]\nmanage-accessory-windows = false\n", "[layout]\nmanage-accessory-windows = true\n"}) {
        ProgramOnWorld program(axClientScenario, config);
        program.client().knownManageableBundles.insert("com.example.helper");
        auto scan = program.onLane([&] { return program.client().candidateApplications(); });
        const bool off = std::string_view(config).find("false") != std::string_view::npos;
        EXPECT_EQ(pidsOf(scan.apps), (off ? std::vector<Pid>{501} : std::vector<Pid>{501, 502, 503})) << config;
        EXPECT_EQ(program.client().lastAccessoryCandidatePids(), (off ? std::set<Pid>{} : std::set<Pid>{502}));
    }
}

TEST(AXClientWindowLists, ASlowApplicationBacksOffByDoublingToTheCap) {
    ProgramOnWorld program(axClientScenario);
    // Every read of its list times out, five times; then it answers.
    program.addFault(axFault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXWindows"}}, "latency:0.3", 5));
    // The client is first obtained on the lane, and the reference is then kept for the state that
    // is inspected between reads.
    AXClient& client = *program.onLane([&] { return &program.client(); });
    const auto read = [&] { return program.onLane([&] { return client.appWindows(501, true).has_value(); }); };

    std::vector<double> waits;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Noted before the read because the timed-out read itself takes simulated time, and the
        // wait is counted from its start.
        const double start = program.world.now();
        EXPECT_FALSE(read());
        const AXClient::SlowApp slow = client.slowApps().at(501);
        waits.push_back(slow.backoff);
        EXPECT_DOUBLE_EQ(slow.until, start + slow.backoff);  // counted from the start of the read
        const auto retry = program.onLane([&] { return client.nextSlowAppRetry(); });
        // Once the wait has reached the 4 s cap no retry is offered any more, though the entry
        // remains and a read after `until` is still tried.
        EXPECT_EQ(retry, (slow.backoff < 4.0 ? std::optional(slow.until) : std::nullopt));
        // Before `until`, no Accessibility call at all.
        const std::size_t before = program.journalSize();
        // Refused from the recorded entry alone. As it makes no call, it also uses up none of the
        // five injected timeouts, which keeps the loop at one timeout per attempt.
        EXPECT_FALSE(read());
        EXPECT_TRUE(program.calls("ax.copyAttribute", before).empty());
        // Moves on by what is left of the wait, not by the full back-off, since part of it passed
        // during the read. Reading is allowed again at `until` exactly.
        program.world.advance(slow.until - program.world.now());
    }
    EXPECT_EQ(waits, (std::vector<double>{0.5, 1, 2, 4, 4}));
    EXPECT_TRUE(read());
    // One successful read removes the entry, so a later timeout is not judged by the old wait.
    EXPECT_TRUE(client.slowApps().empty());

    // Without an entry the next read probes with 0.05 s, then goes back to 0.25 s.
    const std::size_t before = program.journalSize();
    EXPECT_TRUE(read());
    auto timeouts = program.calls("ax.setMessagingTimeout", before);
    ASSERT_EQ(timeouts.size(), 2u);
    EXPECT_NE(timeouts[0].find("element(501, 0), 0.05)"), std::string::npos) << timeouts[0];
    EXPECT_NE(timeouts[1].find("element(501, 0), 0.25)"), std::string::npos) << timeouts[1];
}

TEST(AXClientWindowLists, WithoutTheBackOffNothingIsRecordedOrProbed) {
    // Each round disables the back-off in one way only: first by the bench switch with the
    // argument true, then by the argument with the switch left alone. Either is enough.
    for (bool switchOff : {true, false}) {
        ProgramOnWorld program(axClientScenario);
        program.addFault(axFault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXWindows"}}, "latency:0.3"));
        if (switchOff) program.context->benchSwitches().set(BenchSwitch::axenumfast, false);
        // Obtains the client before the journal is marked, so that calls made by its first use are
        // not counted below.
        program.onLane([&] { return &program.client(); });
        const std::size_t before = program.journalSize();
        EXPECT_FALSE(program.onLane([&] { return program.client().appWindows(501, switchOff).has_value(); }));
        EXPECT_TRUE(program.client().slowApps().empty());
        EXPECT_EQ(program.calls("ax.setMessagingTimeout", before).size(), 1u);  // only the element's 0.25 s
    }
}

TEST(AXClientWindowLists, ClassificationKeepsStandardAndAuxiliaryWindows) {
    ProgramOnWorld program(axClientScenario);
    // With no filter given the windows come back without their numbers; the later call, which has
    // one, returns 12 along with its element.
    auto windows = program.onLane([&] { return program.client().classifiedWindows(appWithPid(501), {}, true); });
    ASSERT_TRUE(windows);
    EXPECT_EQ(*windows, (std::vector<AXClient::ClassifiedWindow>{{AXElement{501, 7, 0}, Kind::standard, std::nullopt},
                                                                   {AXElement{501, 8, 0}, Kind::auxiliary, std::nullopt}}));
    auto standard = program.onLane([&] { return program.client().standardWindows(appWithPid(501)); });
    EXPECT_EQ(standard, (std::vector<AXElement>{AXElement{501, 7, 0}}));

    // A known window is skipped before its role is read; the others carry their numbers.
    program.onLane([&] { return &program.client(); });
    const std::size_t before = program.journalSize();
    windows = program.onLane([&] {
        return program.client().classifiedWindows(appWithPid(501), [](const AXElement&, WindowNumber n) { return n == 11; },
                                                  false);
    });
    ASSERT_TRUE(windows);
    EXPECT_EQ(*windows, (std::vector<AXClient::ClassifiedWindow>{{AXElement{501, 8, 0}, Kind::auxiliary, 12}}));
    // One call for two windows: the filter matched 11 before its attributes were read, so only
    // window 12 cost a read.
    EXPECT_EQ(program.calls("ax.copyMultipleAttributes", before).size(), 1u);
}

TEST(AXClientWindowLists, OneUnreadableWindowMakesTheListAbsentAndAnUnknownOneIsLeftOut) {
    ProgramOnWorld program(axClientScenario);
    program.addFault(axFault("ax.copyAttribute", {{"window", "12"}, {"attribute", "AXSubrole"}}, "missing"));
    // The readable window 11 is not returned by itself, because a shortened list would look as if
    // the other window had gone. "AXUnknown" below is an answer that could be read, so there only
    // that window is left out.
    EXPECT_FALSE(program.onLane([&] { return program.client().classifiedWindows(appWithPid(501), {}, true); }));

    ProgramOnWorld unknown(axClientScenario);
    unknown.addFault(axFault("ax.copyAttribute", {{"window", "12"}, {"attribute", "AXSubrole"}}, R"(value:"AXUnknown")"));
    auto windows = unknown.onLane([&] { return unknown.client().classifiedWindows(appWithPid(501), {}, true); });
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ(windows->front().element, (AXElement{501, 7, 0}));
}

TEST(AXClientWindowLists, AWindowIsFoundByItsNumber) {
    ProgramOnWorld program(axClientScenario);
    EXPECT_EQ(program.onLane([&] { return program.client().windowElement(501, 12); }), (AXElement{501, 8, 0}));
    // Window 21 exists but belongs to 502, and the search covers just the windows of the given
    // application.
    EXPECT_EQ(program.onLane([&] { return program.client().windowElement(501, 21); }), std::nullopt);
}

TEST(AXClientFocus, FocusedWindowHasThreeOutcomes) {
    // A missing value and a value that is text instead of an element both count as no focused
    // window. Only the last two effects give `unreadable`, so a caller can tell an absent focus
    // from a failed read. A null effect means that no fault is injected.
    struct Row {
        const char* effect;
        AXClient::FocusedWindow expected;
    } rows[] = {
        {nullptr, {Outcome::window, AXElement{501, 7, 0}}},
        {"missing", {Outcome::none, std::nullopt}},
        {"error:-25205", {Outcome::none, std::nullopt}},
        {R"(value:"notes.md")", {Outcome::none, std::nullopt}},
        {"error:-25204", {Outcome::unreadable, std::nullopt}},
        {"error:-25202", {Outcome::unreadable, std::nullopt}},
    };
    for (const auto& row : rows) {
        ProgramOnWorld program(axClientScenario);
        if (row.effect) program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXFocusedWindow"}}, row.effect));
        EXPECT_EQ(program.onLane([&] { return program.client().focusedWindow(501); }), row.expected)
            << (row.effect ? row.effect : "none");
    }
    ProgramOnWorld program(axClientScenario);
    auto frontmost = program.onLane([&] { return program.client().frontmostFocusedWindow(); });
    ASSERT_TRUE(frontmost);
    EXPECT_EQ(frontmost->application.pid, 501);
    EXPECT_EQ(frontmost->window, (AXElement{501, 7, 0}));
}

TEST(AXClientFocus, AnAuxiliaryFocusedWindowCountsOnlyWhenManagedOrWithoutANumber) {
    ProgramOnWorld program(axClientScenario);
    const AXElement dialog{501, 8, 0};
    AXClient& client = *program.onLane([&] { return &program.client(); });
    // Window 7 is a standard one and passes although no `isManagedWindow` has been set; the dialog
    // fails in the same state.
    EXPECT_TRUE(program.onLane([&] { return client.isManageableWindowElement(AXElement{501, 7, 0}); }));
    EXPECT_FALSE(program.onLane([&] { return client.isManageableWindowElement(dialog); }));
    client.isManagedWindow = [](WindowNumber n) { return n == 12; };
    EXPECT_TRUE(program.onLane([&] { return client.isManageableWindowElement(dialog); }));
    client.isManagedWindow = [](WindowNumber) { return false; };
    // The callback now denies every number, so the acceptance below can only come from the number
    // being 0, which counts as having none.
    program.addFault(axFault("ax.windowNumber", {}, "value:0"));
    EXPECT_TRUE(program.onLane([&] { return client.isManageableWindowElement(dialog); }));
}

TEST(AXClientFocus, MinimisedAndModalStates) {
    using Minimized = AXClient::MinimizedState;
    // The second minimised member is true only where the state was really read. The first effect
    // thus gives {false, false}: not minimised, but not from a read value. A missing attribute
    // leaves the minimised state unknown and yet means not modal, while a value of the wrong type
    // leaves both unknown.
    struct Row {
        const char* effect;
        Minimized minimized;
        std::optional<bool> modal;
    } rows[] = {
        {nullptr, {false, true}, false},
        {"error:-25202", {false, false}, std::nullopt},  // the window is gone
        {"error:-25204", {std::nullopt, false}, std::nullopt},
        {"missing", {std::nullopt, false}, false},
        {"error:-25205", {std::nullopt, false}, false},
        {"wrongType", {std::nullopt, false}, std::nullopt},
    };
    for (const auto& row : rows) {
        ProgramOnWorld program(axClientScenario);
        // The fault names no attribute, so the same one meets both the minimised and the modal
        // read of window 11.
        if (row.effect) program.addFault(axFault("ax.copyAttribute", {{"window", "11"}}, row.effect));
        const AXElement notes{501, 7, 0};
        EXPECT_EQ(program.onLane([&] { return program.client().minimizedState(notes); }), row.minimized)
            << (row.effect ? row.effect : "none");
        EXPECT_EQ(program.onLane([&] { return program.client().modalState(notes); }), row.modal)
            << (row.effect ? row.effect : "none");
    }
    // The rows above show the shared scenario's window as neither minimised nor modal, so the true
    // answers need a window of their own that is both.
    constexpr const char* scenario = R"({ "format": 1,
      "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
      "apps": [ { "pid": 501, "windows": [ { "id": 11, "element": 7, "frame": [40, 60, 900, 700], "minimized": true,
                                             "modal": true } ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
    ProgramOnWorld program(scenario);
    EXPECT_EQ(program.onLane([&] { return program.client().minimizedState(AXElement{501, 7, 0}); }),
              (Minimized{true, true}));
    EXPECT_EQ(program.onLane([&] { return program.client().modalState(AXElement{501, 7, 0}); }), true);
}

}  // namespace
}  // namespace kestrune
