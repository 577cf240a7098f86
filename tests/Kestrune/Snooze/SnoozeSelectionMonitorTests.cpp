/*
 * Feeds hand-made input events to a window selection monitor on a simulated desktop and checks
 * which windows it reports, and when. MonitorProgram brings the monitor up with a known window in
 * front and collects its reports. The tests send key, modifier or mouse events on the program's
 * lane, then move the World's clock forward so that the monitor's delayed checks can run. A
 * selection is reported from those later checks, so a test has to advance time before it looks at
 * the reports.
 */
#include "tests/Kestrune/Snooze/SnoozeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {
namespace {

constexpr AXElement photoElement{502, 3, 0};

MonitorEvent key(std::uint16_t code, std::uint64_t flags) {
    MonitorEvent event;
    event.type = eventType::keyDown;
    event.keyCode = code;
    event.modifierFlags = flags;
    return event;
}
MonitorEvent flags(std::uint64_t held) {
    MonitorEvent event;
    event.type = eventType::flagsChanged;
    event.modifierFlags = held;
    return event;
}
MonitorEvent press(Point at) {
    MonitorEvent event;
    event.type = eventType::leftMouseDown;
    event.location = at;
    return event;
}

// A monitor of its own on the program, started, with every report kept.
struct MonitorProgram : SnoozeProgram {
    MonitorProgram() {
        // The callback is in place before start, so a report made during start-up would be kept
        // too.
        run([&] {
            monitor = std::make_unique<WindowSnoozeSelectionMonitor>(*context);
            monitor->onSelection = [this](const AXElement& window) { reports.push_back(window); };
            monitor->start();
        });
        // Each test begins with app 501 active and its window 11 focused. That is the "window
        // before" against which later switches and clicks are judged.
        world.activate(501);
        world.setFocusedWindow(501, 11);
        world.advance(0.5);
    }
    ~MonitorProgram() {
        // Reset by hand so that the monitor ends on the lane where it was made. Members are
        // destroyed in reverse order, so without this `reports` would go before the monitor whose
        // callback writes to it.
        run([&] { monitor.reset(); });
    }
    void send(const MonitorEvent& event) {
        run([&] { monitor->handle(event); });
    }
    std::unique_ptr<WindowSnoozeSelectionMonitor> monitor;
    std::vector<AXElement> reports;
};

constexpr std::uint64_t command = modifierFlag::command;

TEST(SnoozeSelectionMonitor, commandTabReportsTheWindowLeftInFrontOnceItHolds) {
    MonitorProgram p;
    ASSERT_TRUE(p.monitor->running());
    p.send(key(48, command));
    EXPECT_TRUE(p.logged("snooze selection: observed Command-Tab"));
    p.send(key(48, command | modifierFlag::shift));
    p.world.activate(502);
    // An event with no modifiers held is the release of Command, and this is what commits the
    // switch.
    p.send(flags(0));
    EXPECT_TRUE(p.logged("snooze selection: Command-Tab committed"));
    p.world.advance(0.1);
    EXPECT_TRUE(p.reports.empty()) << "one check sees the front, the next sees it hold";
    p.world.advance(0.1);
    EXPECT_EQ(p.reports, std::vector{photoElement});
    p.world.advance(2);
    EXPECT_EQ(p.reports.size(), 1u);
}

TEST(SnoozeSelectionMonitor, backToTheWindowFocusedBeforeReportsItAfterTheRetries) {
    MonitorProgram p;
    p.send(key(48, command));
    p.send(flags(0));
    // Focus never leaves window 11, so there is no change to notice. The monitor keeps checking
    // and accepts the old window only between 0.85 and 0.95 s after the release.
    p.world.advance(0.85);
    EXPECT_TRUE(p.reports.empty());
    p.world.advance(0.1);
    EXPECT_EQ(p.reports, std::vector{notesElement});
}

TEST(SnoozeSelectionMonitor, escapeAndUnchangedClicksAndStopsReportNothing) {
    MonitorProgram p;
    p.send(key(48, command));
    p.send(key(53, command));
    EXPECT_TRUE(p.logged("snooze selection: Command-Tab cancelled"));
    EXPECT_FALSE(p.monitor->commandTabActive());
    // The release still arrives after Escape, but must not commit a switch that was already
    // cancelled.
    p.send(flags(0));
    p.world.advance(2);
    EXPECT_TRUE(p.reports.empty());

    // A click on the bare desktop that leaves the focused window as it was.
    p.send(press(Point{1400, 880}));
    p.world.advance(2);
    EXPECT_TRUE(p.reports.empty());

    // A check pending when the monitor stops does nothing.
    p.send(key(48, command));
    p.world.activate(502);
    p.send(flags(0));
    // App 502 really did come to the front, so the pending check would have had something to
    // report. Only the stop keeps it quiet.
    p.run([&] { p.monitor->stop(); });
    p.world.advance(2);
    EXPECT_TRUE(p.reports.empty());
    EXPECT_FALSE(p.monitor->running());
}

TEST(SnoozeSelectionMonitor, aClickedWindowIsReportedOnceFocusedAndTheTimeoutIsPutBack) {
    MonitorProgram p;
    // Taken before the click, so that timeouts set during start-up are not counted.
    const std::size_t before = p.journalSize();
    p.send(press(Point{45, 65}));
    p.world.advance(0.3);
    p.world.stealFocus(501, 11);
    p.world.advance(0.2);
    EXPECT_EQ(p.reports, std::vector{notesElement});
    std::vector<std::string> timeouts;
    for (const auto& call : p.calls("ax.setMessagingTimeout", before)) timeouts.push_back(call);
    ASSERT_GE(timeouts.size(), 2u);
    // The order matters: the short timeout of 0.25 comes first, and the later call puts the usual
    // one back.
    EXPECT_NE(timeouts[0].find("0.25"), std::string::npos) << timeouts[0];
    EXPECT_NE(timeouts[1].find("1"), std::string::npos) << timeouts[1];
}

TEST(SnoozeSelectionMonitor, aRefusedMonitorIsLoggedAndNotTrustedStaysSilent) {
    SnoozeProgram p;
    // A plain SnoozeProgram is used because the fault must be in force before the monitor starts,
    // and MonitorProgram starts its own in the constructor.
    p.addFault(axFault("graphics.addMonitor", {{"scope", "global"}}, "null"));
    std::unique_ptr<WindowSnoozeSelectionMonitor> monitor;
    p.run([&] {
        monitor = std::make_unique<WindowSnoozeSelectionMonitor>(*p.context);
        monitor->start();
    });
    EXPECT_FALSE(monitor->running());
    EXPECT_TRUE(p.logged("WARN  snooze selection: global input observer unavailable"));
    p.run([&] { monitor.reset(); });
}

}  // namespace
}  // namespace kestrune
