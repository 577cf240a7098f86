/*
 * Drives the detector for Mission Control opening and closing against a simulated World and checks
 * what it reports, logs and leaves registered. A test builds a program for one major system
 * version, starts the overlay on the main lane, moves the World with gestures, keys and time, and
 * then reads the reports that the overlay's callback collected. Before 27 the Dock's accessibility
 * notifications are the detector and a poll of the window list is the fallback; from 27 the poll
 * is the detector. Code that changes the overlay goes through `soon`, so that it runs on the lane
 * the overlay works on.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "tests/Kestrune/SpaceCreator/MissionControlFixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// `trusted` is the JSON list of bundles with Accessibility trust, so "[]" gives an untrusted
// program. `top` is raw JSON for the scenario's top level; the caller that passes it ends the text
// with a comma.
struct DetectorProgram : ProgramOnWorld {
    explicit DetectorProgram(int major, const std::string& config = "",
                             const std::map<std::string, std::string>& environment = {},
                             const std::string& top = "", const char* trusted = R"(["org.kestrune.Kestrune"])")
        : ProgramOnWorld(missionControlScenario(major, top, trusted), config, environment) {}
    /// Runs `fn` on the main lane without running the World to idle: the poll repeats for ever.
    template <class F>
    auto soon(F fn) {
        // The optional is both the result and the sign that the lane ran. A `void` result would
        // not fit in it, which is why callers with nothing to answer return true.
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        // A lane that stays stuck ends the test with an exception here, before the empty optional
        // could be read.
        if (!world.advanceUntil([&] { return result.has_value(); }, 60)) throw std::runtime_error("the lane did not run");
        return *result;
    }
    // The overlay is destroyed on its own lane while the host and the World in the base are still
    // alive; the base goes after this body.
    ~DetectorProgram() {
        soon([&] {
            overlay.reset();
            return true;
        });
    }
    /// Detection as other features ask for it; `fast` as with tile hosting usable.
    void start(bool fast = false, bool requested = true) {
        // The callback and both flags are set before the first refresh, because that refresh can
        // already find an overview open and report it.
        soon([&] {
            overlay = std::make_unique<MissionControlLabelOverlay>(*context);
            overlay->onMissionControlOpenChanged = [this](bool open) { reports.push_back(open); };
            overlay->detectorRequested = requested;
            overlay->fastTilePolling = fast;
            overlay->refreshObservation();
            return true;
        });
    }
    void refresh() {
        soon([&] {
            overlay->refreshObservation();
            return true;
        });
    }
    // The same gesture opens and closes, so calls come in pairs. Half a second lets the Dock's
    // notifications arrive; tests that depend on the poll advance further where they need it.
    void toggle(bool appExpose = false) {
        if (appExpose) world.appExposeAwake();
        else world.exposeAwake();
        world.advance(0.5);
    }
    std::string summary() {
        return soon([&] { return MissionControlLabelOverlay::shieldWindowSummary(*context); });
    }
    // Answers 0 when no Dock runs. Terminated entries are skipped so that a Dock that was quit is
    // not taken for its successor.
    Pid dockPid() {
        for (const auto& app : world.state().apps)
            if (!app.terminated && app.bundle == "com.apple.dock") return app.pid;
        return 0;
    }
    std::unique_ptr<MissionControlLabelOverlay> overlay;
    // One entry for each callback, true for open. Repeated values stay visible, so a close
    // reported twice would fail the comparison.
    std::vector<bool> reports;
};

// A null owner or an empty optional leaves the key out altogether. That differs from an empty
// string: at 26 a window without a name is the shield, while one named "" is not.
PlistDictionary shieldCandidate(const char* owner, std::optional<PlistValue> layer, std::optional<std::string> name) {
    PlistDictionary entry;
    if (owner) entry["kCGWindowOwnerName"] = PlistValue(owner);
    if (layer) entry["kCGWindowLayer"] = *layer;
    if (name) entry["kCGWindowName"] = PlistValue(*name);
    return entry;
}

TEST(MissionControlShield, TheShieldIsTheDocksBefore27AndTheWindowManagersFrom27) {
    struct Case {
        int major;
        const char* owner;
        std::optional<PlistValue> layer;
        std::optional<std::string> name;
        bool expected;
    };
    // The layer has to be an integer: signed and unsigned 18 both match, but the text "18", 18.5
    // and even 18.0 do not. Owner and layer must match as a pair for the version, so Dock with 19
    // fails at 27 just as WindowManager with 19 fails at 26. The name may be absent in both
    // versions, and at 27 it may also be ExposeShieldWindow.
    const std::vector<Case> cases{
        {26, "Dock", PlistValue(18), std::nullopt, true},
        {26, "Dock", PlistValue(std::uint64_t{18}), std::nullopt, true},
        {26, "Dock", PlistValue(18), "", false},
        {26, "Dock", PlistValue("18"), std::nullopt, false},
        {26, "Dock", PlistValue(18.5), std::nullopt, false},
        {26, "Dock", PlistValue(18.0), std::nullopt, false},
        {26, nullptr, PlistValue(18), std::nullopt, false},
        {26, "WindowManager", PlistValue(19), std::nullopt, false},
        {27, "WindowManager", PlistValue(19), std::nullopt, true},
        {27, "WindowManager", PlistValue(19), "ExposeShieldWindow", true},
        {27, "WindowManager", PlistValue(19), "Other", false},
        {27, "WindowManager", PlistValue(18), std::nullopt, false},
        {27, "Dock", PlistValue(19), std::nullopt, false},
        {27, "Dock", PlistValue(18), std::nullopt, false},
    };
    // Two programs serve all cases, since the check takes just the process info and the dictionary
    // and needs no overview on screen.
    DetectorProgram p26(26), p27(27);
    for (const Case& c : cases) {
        DetectorProgram& p = c.major < 27 ? p26 : p27;
        EXPECT_EQ(MissionControlLabelOverlay::isExposeShieldWindow(p.host->processInfo(),
                                                                   shieldCandidate(c.owner, c.layer, c.name)),
                  c.expected)
            << c.major << " " << (c.owner ? c.owner : "no owner") << " name=" << c.name.value_or("none");
    }
}

TEST(MissionControlShield, TheSummaryDescribesTheFirstShieldInOneLine) {
    DetectorProgram p(26);
    EXPECT_EQ(p.summary(), "none");
    p.toggle();
    EXPECT_EQ(p.summary(), "owner=Dock pid=90 layer=18 wid=2147483392 name=nil bounds=0,0,1440,900");
    // A null window list has its own answer, so a failed read cannot be mistaken for "none", which
    // means the list was read and held no shield.
    p.addFault(axFault("graphics.windowList", {}, "null"));
    EXPECT_EQ(p.summary(), "unreadable");
}

TEST(MissionControlDetection, Before27TheDocksNotificationsReportOpenAndClose) {
    DetectorProgram p(26);
    p.start();
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: observing Dock pid 90 for Mission Control open/close"));
    // One observer carries all four registrations, and with them in place no poll is needed while
    // the overview is closed.
    EXPECT_EQ(p.calls("ax.createObserver").size(), 1u);
    EXPECT_EQ(p.calls("ax.addNotification").size(), 4u);
    EXPECT_FALSE(p.overlay->isPolling());
    p.toggle();
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: Dock notification AXExposeShowAllWindows"));
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: Mission Control OPENED (events so far 0)"));
    EXPECT_TRUE(p.overlay->isPolling()) << "without chips a 0.1 s poll runs while it is open";
    p.toggle();
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false})) << "the poll and the exit report one close";
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: Dock notification AXExposeExit"));
    EXPECT_EQ(p.loggedCount("MissionControlLabelOverlay: Mission Control CLOSED"), 1u);
    EXPECT_FALSE(p.overlay->isPolling()) << "the open poll ends with the close";
    // The generation moves with each report: one open and one close make 2, and the two further
    // opens below make 4.
    EXPECT_EQ(p.overlay->generation, 2);

    // Every other notification counts as an open, also when already open.
    p.soon([&] {
        p.overlay->dockNotification("AXExposeShowAllWindows");
        p.overlay->dockNotification("AXExposeShowFrontWindows");
        return true;
    });
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(p.overlay->generation, 4);
}

TEST(MissionControlDetection, RefusedRegistrationsFallBackToTheContinuousPoll) {
    DetectorProgram p(26);
    // The faults have to be in place before `start`, because the registrations are made in its
    // refresh. With every name refused, the observer is dropped as well.
    for (const char* name : MissionControlLabelOverlay::dockNotifications)
        p.addFault(axFault("ax.addNotification", {{"notification", name}}, "error:-25204"));
    p.start();
    EXPECT_EQ(p.loggedCount("MissionControlLabelOverlay: no AXExpose* notifications registered on Dock — using poll fallback"), 1u);
    EXPECT_FALSE(p.overlay->observer);
    EXPECT_TRUE(p.overlay->isPolling() && p.overlay->fallbackContinuous);
    p.toggle();
    // No notification comes here, so time must pass for a poll tick to see the shield.
    p.world.advance(1);
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));
    p.toggle();
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
    EXPECT_TRUE(p.overlay->isPolling()) << "the poll is the detector";

    DetectorProgram registered(26);
    // One name is refused outright and one answers -25209, while the other two register normally.
    // A partial refusal keeps the observer and does not turn on the poll.
    registered.addFault(axFault("ax.addNotification", {{"notification", "AXExposeExit"}}, "error:-25209"));
    registered.addFault(axFault("ax.addNotification", {{"notification", "AXExposeShowDesktop"}}, "error:-25204"));
    registered.start();
    EXPECT_TRUE(registered.overlay->observer) << "-25209 counts as registered";
    EXPECT_FALSE(registered.overlay->isPolling());
}

TEST(MissionControlDetection, ADockThatIsMissingOrRelaunchedIsObservedWhenItLaunches) {
    DetectorProgram p(26);
    const Pid first = p.dockPid();
    // The Dock is gone before the overlay starts, so the first attempt finds nothing to observe
    // and the launch of a new Dock has to trigger the next one.
    p.world.quit(first);
    p.world.advance(0.1);
    p.start();
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: Dock not running — will retry on its launch"));
    EXPECT_FALSE(p.overlay->observer);
    sim::AppState dock;
    dock.bundle = "com.apple.dock";
    dock.name = "Dock";
    p.world.launch(dock);
    p.world.advance(0.1);
    ASSERT_TRUE(p.overlay->observer);
    EXPECT_EQ(p.overlay->observedDock, p.dockPid());

    // killall Dock: one observer at a time, on the new pid, and the next open is seen through it.
    for (int relaunch = 0; relaunch < 2; ++relaunch) {
        // The pid is read before the kill to compare with the relaunched Dock's. A second round
        // shows that the launch is still watched after the first relaunch was handled.
        const Pid before = p.dockPid();
        p.world.launchTool(p.host->pid(), "/usr/bin/killall", {"Dock"});
        p.world.advance(0.1);
        EXPECT_NE(p.dockPid(), before);
        EXPECT_EQ(p.overlay->observedDock, p.dockPid());
        EXPECT_TRUE(p.world.axObservers().registered(before, 0, "AXExposeExit").empty()) << "the old pid's is gone";
        EXPECT_EQ(p.world.axObservers().registered(p.dockPid(), 0, "AXExposeExit").size(), 1u);
    }
    p.toggle();
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));

    DetectorProgram refused(26);
    // The fault is tied to pid 90, the Dock's pid in this scenario, so creating the observer
    // itself fails rather than a registration on it.
    refused.addFault(axFault("ax.createObserver", {{"app", "90"}}, "error:-25204"));
    refused.start();
    EXPECT_TRUE(refused.logged("MissionControlLabelOverlay: AXObserverCreate(Dock) failed"));
}

TEST(MissionControlDetection, UntrustedNothingIsObservedAndEveryRefreshWarns) {
    DetectorProgram p(26, "", {}, "", "[]");
    p.start();
    p.refresh();
    // One warning comes from `start` and one from `refresh`; the message is not limited to the
    // first time.
    EXPECT_EQ(p.loggedCount("MissionControlLabelOverlay: not Accessibility-trusted — chips disabled until granted"), 2u);
    EXPECT_TRUE(p.calls("ax.createObserver").empty());
    EXPECT_FALSE(p.overlay->isPolling());
}

TEST(MissionControlDetection, From27ThePollIsTheDetectorAndNotification1327ReChecks) {
    DetectorProgram p(27);
    p.start(true);
    EXPECT_TRUE(p.calls("ax.createObserver").empty());
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: using CGWindowList poll fallback for MC detection"));
    // The second refresh must find the registration already made, so the line below is still
    // logged once.
    p.refresh();
    EXPECT_EQ(p.loggedCount("MissionControlLabelOverlay: SkyLight event 1327 re-check registered — 300 ms poll is the detector"), 1u);
    p.toggle();
    p.world.advance(1);
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: Mission Control OPENED (events so far 1)"));
    // Key 53 closes the overview. The World then advances by 1 ms, far less than the 300 ms poll
    // interval, so this close can only have been seen through event 1327.
    p.world.keyDown(53);
    p.world.advance(0.001);
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: SkyLight event 1327 #2 backdrop=false"));
    EXPECT_TRUE(p.overlay->isPolling()) << "the poll stays on as the detector";

    // With both symbol names missing the event cannot be registered, and the poll is left to
    // detect alone.
    DetectorProgram missing(27, "", {}, R"("symbols": {"missing": ["SLSRegisterNotifyProc", "CGSRegisterNotifyProc"]},)");
    missing.start(true);
    EXPECT_TRUE(missing.logged("MissionControlLabelOverlay: SkyLight event 1327 re-check UNAVAILABLE — 300 ms poll is the detector"));
}

TEST(MissionControlDetection, AnIdleClosedTickOrOneBeforeTheQuietDeadlineReadsNoWindowList) {
    DetectorProgram p(27);
    p.start(true);
    // Counts the window list reads made by a single poll tick. The last read is put half a second
    // back each time, so that the calls differ only in the idle switch and the deadline.
    const auto reads = [&](bool idleSwitch, double quietFor) {
        return p.soon([&] {
            p.context->benchSwitches().set(BenchSwitch::mcpollidle, idleSwitch);
            const double now = p.host->processInfo().uptime();
            p.overlay->lastBackdropRead = now - 0.5;
            p.context->deadlines().missionControlPollQuietUntil = now + quietFor;
            const std::size_t before = p.calls("graphics.windowList").size();
            p.overlay->pollBackdrop();
            return p.calls("graphics.windowList").size() - before;
        });
    };
    // The World stays idle for all three calls. The first skips the read because of the idle
    // switch, the second because the deadline is a second ahead; in the third the switch is off
    // and a deadline equal to now counts as passed.
    p.world.setIdle(3);
    EXPECT_EQ(reads(true, 0), 0u);
    EXPECT_EQ(reads(false, 1), 0u) << "before the quiet-until deadline";
    EXPECT_EQ(reads(false, 0), 1u);

    p.toggle();
    // The overview really closes here, but the list cannot be read. The detector keeps its last
    // state instead of taking a missing list for a closed overview.
    p.addFault(axFault("graphics.windowList", {}, "null"));
    p.world.keyDown(53);
    p.world.advance(1);
    EXPECT_EQ(p.reports, (std::vector<bool>{true})) << "an unreadable list changes nothing";
}

TEST(MissionControlDetection, TheLabelsSettingSetsEnabledAndAnyOtherValueCountsAsOn) {
    struct Case {
        const char* config;
        bool enabled;
    };
    // The text "no" is not a boolean and falls back to on, as does a missing key; only a real
    // false switches the labels off.
    for (const Case& c : {Case{"[desktops]\nmission-control-labels = false\n", false},
                          Case{"[desktops]\nmission-control-labels = true\n", true},
                          Case{"[desktops]\nmission-control-labels = \"no\"\n", true}, Case{"", true}}) {
        DetectorProgram p(26, c.config);
        // No other feature requests the detector, so the labels setting alone decides whether it
        // runs.
        p.start(false, false);
        p.soon([&] {
            // A placed chip is faked so that switching off has something to clear; with the labels
            // on it must survive.
            p.overlay->chipSpace = 2;
            p.overlay->placedChipNames = {"Mail"};
            p.overlay->applyConfiguration();
            return true;
        });
        EXPECT_EQ(p.overlay->enabled, c.enabled) << c.config;
        EXPECT_EQ(p.overlay->placedChipNames.empty(), !c.enabled) << c.config;
        EXPECT_EQ(static_cast<bool>(p.overlay->observer), c.enabled) << c.config;
        EXPECT_EQ(p.context->missionControlDetectorActive, c.enabled) << c.config;
    }
}

TEST(MissionControlDetection, SwitchedOffWhileOpenItReportsOneCloseAndStopsEverything) {
    DetectorProgram p(26);
    p.start();
    p.toggle();
    ASSERT_EQ(p.reports, (std::vector<bool>{true}));
    p.soon([&] {
        p.overlay->detectorRequested = false;
        p.overlay->refreshObservation();
        // The second refresh finds everything already stopped and must not report another close.
        p.overlay->refreshObservation();
        return true;
    });
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(p.overlay->isPolling());
    EXPECT_FALSE(p.overlay->observer);
    EXPECT_FALSE(p.overlay->observingDockLaunch());
    EXPECT_FALSE(p.context->missionControlDetectorActive);
}

TEST(MissionControlDetection, AnOverviewAlreadyShowingIsPickedUp) {
    DetectorProgram p(27);
    // The overview opens before the overlay exists, so it can be found only by looking at the
    // current state, not through a change.
    p.toggle();
    p.start(true);
    EXPECT_EQ(p.reports, (std::vector<bool>{true}));
}

TEST(MissionControlDetection, TheProbeLogsTheModeTheBackdropAndTheHandlerEntry) {
    const std::map<std::string, std::string> probe{{"KESTRUNE_JQX246_MC_PROBE", "1"}};
    DetectorProgram p(26, "", probe);
    p.start();
    // App Exposé arrives as AXExposeShowFrontWindows, and the probe takes its mode from that
    // notification.
    p.toggle(true);
    EXPECT_TRUE(p.logged("JQX246-MC probe expose-mode=app-expose uptimeMs="));
    EXPECT_TRUE(p.logged(" notification=AXExposeShowFrontWindows"));
    EXPECT_TRUE(p.logged("JQX246-MC probe handler-entry uptimeMs="));

    // At 27 no Dock notification is observed, so the probe's line comes from a poll tick that
    // finds the backdrop.
    DetectorProgram polled(27, "", probe);
    polled.start(true);
    polled.toggle();
    polled.world.advance(1);
    EXPECT_TRUE(polled.logged("JQX246-MC probe backdrop-positive uptimeMs="));
}

}  // namespace
}  // namespace kestrune
