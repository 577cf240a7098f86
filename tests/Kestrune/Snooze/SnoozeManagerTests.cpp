/*
 * Runs a whole window manager on a simulated desktop and checks its snooze calls: when a due
 * window may return, which requests are refused, how the picker opens and closes, and what is left
 * after the process is restarted. The tests share one pattern: build a StartupProgram, start it,
 * let the simulation settle, then act on the manager and read back windows, records, log lines or
 * journalled calls. How a manager call is made matters, because p.run can let simulated time pass
 * while p.now and the helper built on it hold the clock still. The restart tests replace the
 * process objects but keep the simulated world, so windows and stored records carry over.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"
#include "tests/Kestrune/Snooze/PlantedSnooze.hpp"

#include <cmath>

namespace kestrune {
namespace {

// Builds the identity of a live window from the running manager's own services. The id must belong
// to a window the manager already knows, because the lookup result and the captured value are both
// used without a check.
WindowSnoozeIdentity captured(StartupProgram& p, WindowNumber id) {
    return p.run([&](WindowManager& wm) {
        ProcessContext& c = wm.context();
        const WindowSnoozeReference reference{c.host().accessibility(), c.axPrivate(), c.axClient(),
                                              c.host().processInfo(), c.host().graphics()};
        const auto window = wm.locateWindow(id);
        return reference.capture(window->window->element).value();
    });
}

// Walks one identity through the conditions that hold a restore back, changing one thing at a
// time. The text inside deferred names what the restore is waiting for, not the present state:
// with tiling off, the reason reads "tiling is switched on again".
TEST(SnoozeManager, aDueWindowWaitsWhileItsApplicationIsInFrontOrTilingIsOff) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    const auto identity = captured(p, 11);
    // Asks afresh on each call with the identity captured once above, so a different answer can
    // come only from the changed world.
    const auto eligibility = [&] {
        return p.run([&](WindowManager& wm) { return wm.snoozeRestoreEligibility(identity); });
    };
    p.world.activate(editorPid);
    p.world.advance(2);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("its app is no longer in front"));
    p.world.activate(viewerPid);
    p.world.advance(2);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::eligible());
    // Both toggles return true from their lambdas: this assignment yields true, and the one that
    // sets false is negated. Tiling has to be on again before the Desktop checks, or a second
    // reason to wait would be in play.
    p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("tiling is switched on again"));
    p.run([](WindowManager& wm) { return !(wm.tileHosting.tilingPaused = false); });

    // Just after a Desktop switch, and with the window's Desktop not shown.
    p.world.switchDesktop(5);
    // Asked through p.now and not through the eligibility helper, whose p.run may let time pass
    // and so step over the short settling period that is checked here.
    p.now([&](WindowManager& wm) {
        EXPECT_EQ(wm.snoozeRestoreEligibility(identity), WindowSnoozeEligibility::deferred("the Desktop switch settles"));
    });
    // After 1.1 simulated seconds the settling reason is gone, yet the restore still waits, now
    // because Desktop 5 is shown instead of the window's own.
    p.world.advance(1.1);
    EXPECT_EQ(eligibility(), WindowSnoozeEligibility::deferred("its Desktop is showing"));
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Gives the simulated wall clock in the unit that snoozeWindow takes for deadlines. Read it again
// after time has advanced; an earlier value is then in the past.
double secondsNow(StartupProgram& p) { return WindowSnoozeController::seconds(p.world.wallClock()); }

/// `f` on the lane without letting time move (a snooze's timer would let it run to the deadline).
template <class F>
auto at(StartupProgram& p, F f) {
    // The result travels out through an optional because the callable given to p.now returns
    // nothing itself. f must therefore return a value, as std::optional<void> cannot be formed,
    // which is why lambdas run just for their effect end in "return true".
    std::optional<decltype(f(*p.manager))> result;
    p.now([&](WindowManager& wm) { result = f(wm); });
    return std::move(*result);
}

// Takes window 11 through snoozing, listing and unsnoozing, with refused requests in between to
// show that they leave nothing behind.
TEST(SnoozeManager, snoozesAndUnsnoozesManagedWindowsByIdAndRefusesOthers) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    // 1e10 seconds falls in the year 2286, a valid deadline, so the refusal can be due only to the
    // unmanaged window.
    const auto refusal = p.run([](WindowManager& wm) { return wm.snoozeWindow(42, 1e10).error().message; });
    EXPECT_EQ(refusal, "Window 42 is not managed by Kestrune (see `canvas list`).");
    EXPECT_TRUE(p.logged("WARN  snooze refused: wid=42 Window 42 is not managed by Kestrune (see `canvas list`)."));
    EXPECT_EQ(p.run([](WindowManager& wm) { return wm.unsnooze(42).error().message; }), refusal);

    // The half second shows that the reported deadline is cut to whole seconds while the log keeps
    // the fraction. With a clock of 1000.3 the deadline is 2200.5, and the result must report
    // 2200.
    const double deadline = std::floor(secondsNow(p)) + 1200.5;
    const auto result = p.run([&](WindowManager& wm) { return wm.snoozeWindow(11, deadline); });
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->windowID, 11u);
    EXPECT_EQ(result->deadline.time_since_epoch().count(), static_cast<std::int64_t>(deadline));
    EXPECT_TRUE(p.logged("snooze scheduled: wid=11 deadline=" + WindowSnoozeController::secondsText(deadline)));
    EXPECT_TRUE(p.world.anyWindow(11)->minimized);

    // A deadline five seconds back is refused before the window is touched, so window 12 stays
    // unminimised.
    const auto past = p.run([&](WindowManager& wm) { return wm.snoozeWindow(12, secondsNow(p) - 5); });
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().message, "Choose a date and time in the future.");
    EXPECT_FALSE(p.world.anyWindow(12)->minimized);
    // The last second of the year 9999 in UTC is 253402300799, so this deadline lies one second
    // beyond it.
    const auto beyond = p.run([&](WindowManager& wm) { return wm.snoozeWindow(12, 253402300800.0); });
    EXPECT_FALSE(beyond) << "after the year 9999";

    // A single entry proves that the two refused requests for window 12 left no record.
    const auto infos = p.run([](WindowManager& wm) { return wm.snoozeInfos(); });
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].windowID, 11u);
    EXPECT_EQ(infos[0].app, "Editor");
    EXPECT_EQ(infos[0].title, "notes.md");
    EXPECT_EQ(infos[0].phase, "scheduled");
    EXPECT_FALSE(infos[0].quiet);

    const auto back = p.run([](WindowManager& wm) { return wm.unsnooze(11); });
    // Two levels are checked: the outer result says the request was accepted, the inner value is
    // true for a window that was still minimised and has now been brought back.
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back);
    EXPECT_FALSE(p.world.anyWindow(11)->minimized);
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.snoozeInfos(); }).empty());
}

TEST(SnoozeManager, snoozeInfosLeaveOutRestoredRecordsAndUnmanagedWindowsNames) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    // The records are put in and listed within one callback, so no timer can act on them in
    // between.
    const auto infos = p.run([&](WindowManager& wm) {
        plantSnooze(wm, AXElement{501, 1, 0}, false, WindowSnoozePhase::minimizeUnconfirmed);
        plantSnooze(wm, AXElement{501, 2, 0}, true, WindowSnoozePhase::restored);
        // Describes a window the manager does not have, though its pid is the editor's. The
        // listing must still show the record by its id, with no app name or title, instead of
        // borrowing the name from the pid.
        WindowSnoozeRecord gone;
        gone.id = wm.context().host().processInfo().newUUID();
        gone.identity.pid = editorPid;
        gone.identity.windowID = 999;
        gone.deadline = secondsNow(p) + 60;
        gone.phase = WindowSnoozePhase::restoreUnconfirmed;
        // Goes straight into the controller because snoozeWindow would refuse an unmanaged id.
        wm.snoozes().insertForTesting(gone, AXElement{501, 77, 0});
        return wm.snoozeInfos();
    });
    // Three records went in and the restored one is left out, which leaves two.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].windowID, 11u);
    EXPECT_EQ(infos[0].phase, "minimizeUnconfirmed");
    EXPECT_EQ(infos[0].title, "notes.md");
    EXPECT_EQ(infos[1].windowID, 999u);
    EXPECT_EQ(infos[1].phase, "restoreUnconfirmed");
    EXPECT_FALSE(infos[1].app);
    EXPECT_FALSE(infos[1].title);
}

// Opens the picker for a window without a snooze, for one with a snooze, and for one that is gone,
// and compares the date it starts with.
TEST(SnoozeManager, thePickerProposesAFutureDeadlineElseAnHourAndOnlyOneIsOpen) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    const auto proposed = [&] {
        return at(p, [](WindowManager& wm) {
            return WindowSnoozeController::seconds(wm.snoozePicker->pickedDate());
        });
    };
    at(p, [](WindowManager& wm) {
        wm.snoozeSelectedWindow(11);
        return true;
    });
    EXPECT_NEAR(proposed(), secondsNow(p) + 3600, 1);
    // Rounded down to a whole second before a day is added, so the picker's date can be compared
    // to within a millisecond further down.
    const double tomorrow = std::floor(secondsNow(p)) + 86400;
    ASSERT_TRUE(at(p, [&](WindowManager& wm) { return static_cast<bool>(wm.snoozeWindow(11, tomorrow)); }));

    // A weak pointer, so that the test itself does not keep the first picker alive. The shared
    // pointer returned by the helper dies with this statement, and a failed lock later proves that
    // the manager let go too.
    std::weak_ptr<WindowSnoozePicker> first = at(p, [](WindowManager& wm) { return wm.snoozePicker; });
    at(p, [](WindowManager& wm) {
        wm.snoozeSelectedWindow(11);
        return true;
    });
    EXPECT_FALSE(first.lock()) << "the first picker closed and let go";
    EXPECT_NEAR(proposed(), tomorrow, 1e-3);
    EXPECT_TRUE(at(p, [](WindowManager& wm) { return wm.snoozePicker->enabled(); }));

    // A window gone: a disabled picker that says so.
    at(p, [](WindowManager& wm) {
        wm.snoozeSelectedWindow(999);
        return true;
    });
    at(p, [](WindowManager& wm) {
        EXPECT_FALSE(wm.snoozePicker->enabled());
        EXPECT_EQ(wm.snoozePicker->message(), "The selected window is no longer available.");
        // Cancelling empties wm.snoozePicker before the call returns, so nothing after this line
        // may go through that pointer.
        wm.snoozePicker->cancelSnooze();
        EXPECT_FALSE(wm.snoozePicker);
        return true;
    });
}

TEST(SnoozeManager, aConfirmedPickerSnoozesItsWindowAndARefusalStaysInIt) {
    StartupProgram p;
    p.startNow();
    p.world.runUntilIdle();
    at(p, [](WindowManager& wm) {
        wm.snoozeSelectedWindow(12);
        // Feeds the field's text directly. "2h" moves the picker's date to two hours ahead, the
        // 7200 seconds expected below, and the confirmation uses that date.
        wm.snoozePicker->textChanged("2h");
        wm.snoozePicker->confirmSnooze();
        EXPECT_FALSE(wm.snoozePicker) << "closed on success";
        return true;
    });
    // The clock stood still during the callback, so the simulation gets a second before the
    // window's state is read.
    p.world.advance(1);
    EXPECT_TRUE(p.world.anyWindow(12)->minimized);
    const auto infos = at(p, [](WindowManager& wm) { return wm.snoozeInfos(); });
    ASSERT_EQ(infos.size(), 1u);
    // The clock is read a second after the text was entered, so the difference is about one
    // second. The tolerance of 61 would also accept a deadline rounded to the minute.
    EXPECT_NEAR(static_cast<double>(infos[0].deadline.time_since_epoch().count()), secondsNow(p) + 7200, 61);

    at(p, [](WindowManager& wm) {
        wm.snoozeSelectedWindow(11);
        // Sets the date without the text field. The confirmation that follows is refused for it,
        // and the picker must stay open to show why.
        wm.snoozePicker->datePicked(wm.context().host().processInfo().wallClock() - std::chrono::minutes(5));
        wm.snoozePicker->confirmSnooze();
        EXPECT_TRUE(wm.snoozePicker && wm.snoozePicker->isOpen());
        EXPECT_EQ(wm.snoozePicker->message(), "Choose a date and time in the future.");
        EXPECT_EQ(wm.snoozePicker->messageTone(), WindowSnoozePicker::Tone::red);
        return true;
    });
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

/// The program quits in order and a new process of it starts on the same World.
void relaunch(StartupProgram& p) {
    // Torn down from the user to the used: the manager was created from settings and context, so
    // it goes first. References taken from any of the three are dead afterwards.
    p.onLane([&] {
        p.manager.reset();
        p.settings.reset();
        p.context.reset();
        return true;
    });
    // The simulated system is told of an orderly quit while the host object still exists; after
    // the reset there would be nothing left to disconnect.
    p.host->disconnect(sim::ClientEnding::quit);
    p.host.reset();
    p.startProcess();
    // Settings need the new context and host, and the manager needs the settings, so this must
    // follow startProcess and keep its order.
    p.onLane([&] {
        p.settings = std::make_unique<Settings>(p.context->sharedConfigStore(),
                                                p.host->defaults().userDefaults().standard());
        p.manager = WindowManager::create(*p.context, *p.settings);
        return true;
    });
    p.startNow();
}

// Says whether the window is in the strip of that one Desktop. A missing canvas and a window that
// is not tiled both give false.
bool tiledOnDesktopOne(StartupProgram& p, WindowNumber id) {
    return at(p, [&](WindowManager& wm) {
        const auto canvas = wm.model.canvases.find(SpaceKey{"AAAAAAAA-1111", 1});
        if (canvas == wm.model.canvases.end()) return false;
        for (const auto& w : canvas->second->tiledWindows())
            if (w->windowID == id) return true;
        return false;
    });
}

// Returns a copy, so a list taken earlier stays valid and comparable after the controller has
// changed or dropped its records.
std::vector<WindowSnoozeRecord> records(StartupProgram& p) {
    return at(p, [](WindowManager& wm) { return wm.snoozes().records(); });
}

TEST(SnoozeManager, aSnoozedWindowLeavesItsStripComesBackQuietlyAndIsForgottenOnceSelected) {
    StartupProgram p;
    p.startNow();
    p.world.advance(2);
    p.world.state().pointer = Point{800, 500};
    ASSERT_TRUE(tiledOnDesktopOne(p, 11));
    // The deadline is 600 seconds from here. The steps below add 2, 2 and 600, so the last one
    // ends 4 seconds after it.
    const auto snoozed = at(p, [&](WindowManager& wm) { return wm.snoozeWindow(11, secondsNow(p) + 600); });
    ASSERT_TRUE(snoozed) << snoozed.error().message;
    p.world.advance(2);
    EXPECT_TRUE(p.world.anyWindow(11)->minimized);
    EXPECT_FALSE(tiledOnDesktopOne(p, 11)) << "a minimised window leaves its strip";
    ASSERT_EQ(records(p).size(), 1u);
    EXPECT_EQ(records(p)[0].phase, WindowSnoozePhase::scheduled);

    // At the deadline another application is in front and the Desktop shows.
    p.world.activate(viewerPid);
    p.world.advance(2);
    // Remembers the journal's length so that just the calls made around the restore are searched
    // for a raise.
    const std::size_t mark = p.journalSize();
    p.world.advance(600);
    EXPECT_FALSE(p.world.anyWindow(11)->minimized);
    const auto back = records(p);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].phase, WindowSnoozePhase::restored);
    // The restored record is kept on purpose: it marks the window as quiet until the user selects
    // it, which the last part of the test does.
    EXPECT_TRUE(back[0].quietUntilSelected);
    EXPECT_EQ(p.world.state().frontmost, std::optional<Pid>(viewerPid)) << "not raised";
    for (const std::string& call : p.calls("ax.performAction", mark))
        EXPECT_EQ(call.find("AXRaise"), std::string::npos) << call;
    EXPECT_TRUE(tiledOnDesktopOne(p, 11)) << "back in its strip";

    // Focusing it by index is the user's selection: the record goes.
    const std::int64_t index = at(p, [](WindowManager& wm) {
        // Finds the one-based position that focusWindowAtIndex takes: the first tiled window is 1.
        // Zero means not found and is caught by the assertion below.
        const auto canvas = wm.model.canvases.at(SpaceKey{"AAAAAAAA-1111", 1});
        const auto tiled = canvas->tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == 11) return static_cast<std::int64_t>(i + 1);
        return std::int64_t{0};
    });
    ASSERT_GT(index, 0);
    // The activation may have taken the pointer to the viewer's display.
    p.world.state().pointer = Point{800, 500};
    p.now([&](WindowManager& wm) { EXPECT_TRUE(wm.focusWindowAtIndex(index)); });
    p.world.advance(1);
    EXPECT_TRUE(records(p).empty());
    // The id comes from the copy taken before the selection, as the record itself no longer
    // exists.
    EXPECT_TRUE(p.logged("snooze selected: id=" + back[0].id.uuidString() + " wid=11"));
}

// With tiling off the window events are left alone, but a snoozed window
// closed meanwhile still ends its record at once.
TEST(SnoozeManager, aSnoozedWindowClosedWhileTilingIsOffEndsItsRecordAtOnce) {
    StartupProgram p;
    p.startNow();
    p.world.advance(2);
    p.world.state().pointer = Point{800, 500};
    // The deadline is far beyond the 2.2 seconds this test lets pass, so the timer cannot be what
    // ends the record.
    const auto snoozed = at(p, [&](WindowManager& wm) { return wm.snoozeWindow(11, secondsNow(p) + 600); });
    ASSERT_TRUE(snoozed) << snoozed.error().message;
    p.world.advance(2);
    ASSERT_EQ(records(p).size(), 1u);
    p.now([](WindowManager& wm) { wm.tileHosting.tilingPaused = true; });
    p.world.closeWindow(11);
    p.world.advance(0.2);
    EXPECT_TRUE(records(p).empty());
}

TEST(SnoozeManager, aSnoozeOutlivesAQuitAndEndsWithTheLoginSession) {
    StartupProgram p;
    p.startNow();
    p.world.advance(2);
    ASSERT_TRUE(at(p, [&](WindowManager& wm) { return static_cast<bool>(wm.snoozeWindow(11, secondsNow(p) + 600)); }));
    p.world.advance(2);
    ASSERT_TRUE(p.world.anyWindow(11)->minimized);
    // Kept to prove that the next process took up the same record and did not make a new one.
    const UUID id = records(p).at(0).id;

    relaunch(p);
    p.world.advance(2);
    ASSERT_EQ(records(p).size(), 1u) << "the next process finds the record";
    EXPECT_EQ(records(p)[0].id, id);
    EXPECT_TRUE(p.world.anyWindow(11)->minimized) << "a quit leaves the window snoozed";
    // Puts another application in front; with the editor in front the due restore would be put
    // off.
    p.world.activate(viewerPid);
    p.world.advance(600);
    EXPECT_FALSE(p.world.anyWindow(11)->minimized) << "and it is resumed";
    EXPECT_EQ(records(p).at(0).phase, WindowSnoozePhase::restored);

    // Snoozed again, then the user logs out and in: every identity is of another session.
    ASSERT_TRUE(at(p, [&](WindowManager& wm) { return static_cast<bool>(wm.snoozeWindow(12, secondsNow(p) + 600)); }));
    p.world.advance(2);
    ASSERT_TRUE(p.world.anyWindow(12)->minimized);
    // Changed before the restart, so the new process starts in another login session while the
    // stored identities still carry the old one.
    p.world.state().session.sessionUUID = "66666666-7777-8888-9999-000000000000";
    relaunch(p);
    p.world.advance(2);
    // Both records, the restored one of window 11 and the pending one of window 12, are still
    // there after the start. Window 12's goes later, when a check takes it up.
    ASSERT_EQ(records(p).size(), 2u);
    p.world.advance(600);
    const auto left = records(p);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const WindowSnoozeRecord& r) {
        return r.identity.windowID == 12;
    })) << "deleted as invalid at the first check that takes it up";
}

}  // namespace
}  // namespace kestrune
