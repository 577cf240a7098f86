/*
 * Runs the host-all pass against a simulated world and checks what it leaves behind: host records,
 * container translations, pointer zones, log lines and the calls made to the system. Most tests
 * call refresh() to realise the strip of windows 11 to 14, mark the journal with journalSize(),
 * take one step and count the entries from that mark on. Steps sent through now() run only the
 * work due at once, so world.advance() is needed wherever later work should finish or be counted.
 * Hosts, held ownership answers and cooldowns live on one WindowManager, so the steps inside a
 * test build on each other and their order matters.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/TileHosting/HostAllPass.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// The host-all pass: a desktop realised through tile hosts, or natively, and
// how each pass ends.

namespace kestrune {
namespace {

/// The windows the published pointer zones name.
std::set<WindowNumber> zonedWindows(const WindowManager& wm) {
    // Edge zones, title zones and chord windows are kept in three separate containers, so a check
    // that a window has no zone left has to look through all of them. The set folds a window with
    // several zones into one entry.
    std::set<WindowNumber> out;
    for (const auto& zone : wm.tileHosting.edgeZones) out.insert(zone.wid);
    for (const auto& zone : wm.tileHosting.titleZones) out.insert(zone.wid);
    for (const auto& [wid, rect] : wm.tileHosting.edgeChordWindows) out.insert(wid);
    return out;
}

/// Journalled calls from `first` on whose text holds `part`.
std::size_t countCalls(HostedStripProgram& program, std::size_t first, std::string_view part) {
    // Callers take `first` just before the step they measure, so that the refresh before it is not
    // counted; a `first` at or beyond the end gives 0. The match is a plain substring, so a part
    // that ends in a quote or a comma is stricter than one that does not.
    std::size_t n = 0;
    const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
    for (std::size_t i = first; i < entries.size(); ++i)
        if (entries[i].text().find(part) != std::string::npos) ++n;
    return n;
}

/// One scroll tick's apply, and only the work due now.
void scrollBy(HostedStripProgram& program, double delta) {
    // The delta adds to the current offset, so two calls with 300 leave the strip 600 further on.
    // Window 13 starts at x 2016: it is seen at 1716 after one call, still beyond the 1600 wide
    // display, and at 1416 after two. A delta of 0 repeats the same tick.
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        canvas->setScrollOffset(canvas->scrollOffset() + delta);
        wm.applyLayout(*canvas, display, {}, true, false, std::nullopt);
        return true;
    });
}

// Runs one pass on Space 1 and returns the reasons it recorded. They are cleared first, so the
// list belongs to this pass alone, and an empty list means it recorded none. The canvas is fetched
// by its key and not through currentCanvas, so Space 1 can be handed in even while another desktop
// is current.
std::vector<std::string> passReasons(HostedStripProgram& program, bool continuous = false) {
    return program.run([&](WindowManager& wm) {
        wm.glidePass.glidePassReasons.clear();
        auto canvas = wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        wm.hostAll(*canvas, display, {display}, {}, std::nullopt, continuous, false);
        return wm.glidePass.glidePassReasons;
    });
}

// Two answers are compared for each window: the host record the program keeps and the Spaces the
// bridge reports. Their agreement shows that the window sits in the very container the record
// names.
TEST(HostAllPass, TheFirstHostedStripGivesEachWindowItsOwnAdmittedContainer) {
    HostedStripProgram program;
    program.refresh();
    const auto display = program.display();
    for (WindowNumber window : {11, 12, 13, 14}) {
        SCOPED_TRACE(window);
        const auto host = program.host(window);
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->admitted);
        EXPECT_FALSE(host->hidden);
        EXPECT_TRUE(display.visibleFrame.contains(host->native)) << "the native frame stays inside";
        const auto spaces = program.run([&](WindowManager& wm) {
            return wm.context().spaceMover().bridgedSpacesForWindow(window);
        });
        if (window == 11) {
            // The focused window is on its home Desktop too: its desktop copy.
            auto both = spaces.value_or(std::vector<SpaceId>{});
            // Sorted because the expected list is written in ascending order: 1 for the home
            // Desktop, then the container, which is 3 for window 11. A failed read becomes an
            // empty list and fails the comparison instead of being dereferenced.
            std::sort(both.begin(), both.end());
            EXPECT_EQ(both, (std::vector<SpaceId>{1, host->space}));
        } else {
            EXPECT_EQ(spaces, std::optional(std::vector<SpaceId>{host->space})) << "alone in its own container";
        }
        EXPECT_TRUE(program.run([&](WindowManager& wm) {
            return wm.ownedTileHostLedger().homes().count(host->name) != 0;
        })) << "the ledger holds its name";
    }
    // The four windows are counted in fullPath and again in fresh, and the other counts stay 0: on
    // a first pass there is no earlier host to translate, release or resize.
    EXPECT_TRUE(program.logged("HOSTALL windows=4 transformOnly=0 fullPath=4 fresh=4 released=0 sized=0 origined=0"));
    // Columns beyond the display are translated there too.
    EXPECT_EQ(program.world.picture(),
              "display 1 space 1\n"
              "window 11 400,25 800x975 space 3 clip 0,0 1600x1000\n"
              "window 12 1208,25 800x975 space 4 clip 0,0 1600x1000\n");
}

TEST(HostAllPass, AScrollTickMovesContainersOnlyAndAnIdenticalTickChangesNothing) {
    HostedStripProgram program;
    program.refresh();
    std::size_t first = program.journalSize();
    // Windows 11 and 12 go from 400 and 1208 to 100 and 908, which makes the two translations. 13
    // and 14 have their places at 1716 and 2524, past the right edge at 1600, so their containers
    // keep the identity transform.
    scrollBy(program, 300);
    EXPECT_EQ(countCalls(program, first, "SLSBridgedSpaceSetTransformOperation, initWith"), 2u)
        << "one translation per hosted window in view";
    for (WindowNumber window : {13, 14})
        EXPECT_TRUE(program.run([&](WindowManager& wm) {
            return wm.context().spaceMover().isIdentityIssued(wm.model.tileHosts.at(window).space);
        })) << window << " stays behind its empty clip";
    EXPECT_EQ(countCalls(program, first, "ax.setAttribute"), 0u) << "no window moved natively";
    EXPECT_EQ(countCalls(program, first, "\"AXPosition\""), 0u) << "no frame written or read back";
    EXPECT_EQ(countCalls(program, first, "\"AXSize\""), 0u);
    // With no event since the refresh, the tick decides native full-screen
    // ownership on the refresh's answers: no "AXFullScreen" read, no
    // messaging time-out. The one Accessibility call is the window-number
    // check of the focused window's desktop copy, revoked as its host moves.
    const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
    for (std::size_t i = first; i < entries.size(); ++i)
        if (entries[i].method.rfind("ax.", 0) == 0 && entries[i].method != "ax.windowNumber")
            ADD_FAILURE() << "a tick asked Accessibility: " << entries[i].text();
    EXPECT_EQ(countCalls(program, first, "ax.windowNumber"), 1u);
    EXPECT_EQ(program.world.picture(),
              "display 1 space 1\n"
              "window 11 100,25 800x975 space 3 clip 0,0 1600x1000\n"
              "window 12 908,25 800x975 space 4 clip 0,0 1600x1000\n");

    // The tick ran only the work due at once, so the clock is moved on to let its later work
    // finish. Otherwise a presentation that belongs to the first tick could fall between the two
    // size readings and be taken for the second one's.
    program.world.advance(1);
    const std::size_t presented = program.world.presentationLog().size();
    first = program.journalSize();
    scrollBy(program, 0);
    EXPECT_EQ(program.world.presentationLog().size(), presented) << "an identical tick shows nothing new";
    EXPECT_EQ(countCalls(program, first, "ax.setAttribute"), 0u);
}

/// The logical translation kept for a host behind its empty clip; none when it is not pinned.
std::optional<AffineTransform> pinnedTranslation(HostedStripProgram& program, WindowNumber window) {
    // The pin is found by the container's Space, not by the window number. An entry whose
    // identityIssued is false is treated like a missing one, so a result means the container has
    // been given the identity transform and its real translation is only remembered.
    return program.run([&](WindowManager& wm) {
        SpaceMover& mover = wm.context().spaceMover();
        const SpaceId space = wm.model.tileHosts.at(window).space;
        // The return type is spelled out because the branches return std::nullopt and a transform,
        // from which a lambda cannot deduce one type. The transform is copied out, so nothing
        // refers to the registry once withRegistry has returned.
        return mover.withRegistry([&](TileTransforms& registry) -> std::optional<AffineTransform> {
            const auto pin = registry.pinned.find(space);
            if (pin == registry.pinned.end() || !pin->second.identityIssued) return std::nullopt;
            return pin->second.logical;
        });
    });
}

TEST(HostAllPass, AHostParkedOutOfViewFollowsATickInPlaceAndShowsWhereTheStripHasItOnceInView) {
    HostedStripProgram program;
    program.refresh();
    const auto before = program.host(13);
    ASSERT_TRUE(before && pinnedTranslation(program, 13)) << "beyond the display, behind its empty clip";
    scrollBy(program, 300);
    // Still out of view: only where it is seen moves, and its pin's logical
    // translation with it; nothing else in its record changes.
    TileHost expected = *before;
    // Only x changes, from 2016 to 1716. The whole record is compared next, so any other field the
    // tick touched would fail the test.
    expected.presented.origin.x -= 300;
    EXPECT_EQ(program.host(13), expected);
    // The pin holds the translation with the opposite sign to the way the window appears to move.
    // A window native at x 800 and seen at 1716, for example, has a tx of 916 and a pinned
    // translation of -916. Both numbers come from the record, so the check does not depend on
    // where the native frame was put.
    const double tx = expected.presented.minX() - expected.native.minX();
    const double ty = expected.presented.minY() - expected.native.minY();
    EXPECT_EQ(pinnedTranslation(program, 13), AffineTransform::translation(-tx, -ty));
    // A full pass at the same offset finds the record as it would have left it.
    program.apply(false);
    // A full pass that did more than the tick, such as choosing another native frame for the
    // parked window, would show up here as a changed record.
    EXPECT_EQ(program.host(13), expected);
    EXPECT_TRUE(pinnedTranslation(program, 13));

    const std::size_t first = program.journalSize();
    scrollBy(program, 300);
    // The strip has now moved 600 in all. Window 13 is seen at 1416, with 184 of its 800 points
    // inside the display, so its empty clip has to go; 14 is at 2224 and stays pinned.
    EXPECT_FALSE(pinnedTranslation(program, 13)) << "in view again: restored and translated";
    EXPECT_TRUE(pinnedTranslation(program, 14));
    EXPECT_EQ(countCalls(program, first, "ax.setAttribute"), 0u);
    const std::string picture = program.world.picture();
    // The Space number comes from the record taken before both ticks, so a match also shows that
    // the window is still in its first container.
    EXPECT_NE(picture.find("window 13 1416,25 800x975 space " + std::to_string(before->space) + " clip 0,0 1600x1000"),
              std::string::npos)
        << picture;
}

TEST(HostAllPass, AFullPassMovesAHostThatStaysParkedOutOfViewByItsTranslationAlone) {
    HostedStripProgram program;
    program.refresh();
    const auto before = program.host(13);
    ASSERT_TRUE(before && pinnedTranslation(program, 13));
    const std::size_t first = program.journalSize();
    // The offset changes as in a tick, but the two flags given to applyLayout are swapped, which
    // makes this the full pass. Record and pin are expected to end up as a tick leaves them: both
    // routes must treat a parked host alike.
    program.now([](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        canvas->setScrollOffset(canvas->scrollOffset() + 300);
        wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
        return true;
    });
    TileHost expected = *before;
    expected.presented.origin.x -= 300;
    EXPECT_EQ(program.host(13), expected);
    const double tx = expected.presented.minX() - expected.native.minX();
    const double ty = expected.presented.minY() - expected.native.minY();
    EXPECT_EQ(pinnedTranslation(program, 13), AffineTransform::translation(-tx, -ty));
    EXPECT_TRUE(pinnedTranslation(program, 14));
    // The comma after the Space number closes the match, so a call for Space 50 is not taken for
    // one for Space 5. The new translation of a parked host is kept in the registry alone and is
    // not sent to its container.
    for (WindowNumber parked : {13, 14})
        EXPECT_EQ(countCalls(program, first,
                             "initWithSpaceID:transform:options:, " + std::to_string(program.host(parked)->space) + ","),
                  0u)
            << parked << " keeps its container's transform behind the empty clip";
    EXPECT_EQ(program.world.picture(),
              "display 1 space 1\n"
              "window 11 100,25 800x975 space 3 clip 0,0 1600x1000\n"
              "window 12 908,25 800x975 space 4 clip 0,0 1600x1000\n");
}

TEST(HostAllPass, AParkedHostTheSystemFocusesLeavesItsEmptyClipAtTheNextTickThoughStillOutOfView) {
    HostedStripProgram program;
    program.refresh();
    ASSERT_TRUE(pinnedTranslation(program, 14));
    program.now([](WindowManager& wm) {
        // The focus is written straight into the state with no focus event, so this field is what
        // the tick has to go by. Afterwards 14 is seen at 2524 and 13 at 1716, both past the edge
        // at 1600, yet 14 alone loses its pin.
        wm.focus.lastObservedSystemFocus = FocusWindowIdentity{14, 501};
        return true;
    });
    scrollBy(program, 300);
    EXPECT_FALSE(pinnedTranslation(program, 14)) << "the focus is never kept behind an empty clip";
    const auto host = program.host(14);
    ASSERT_TRUE(host);
    // The window is still outside its clip, so coming into view cannot be what ended the pin.
    EXPECT_FALSE(host->presented.intersects(host->clip));
    EXPECT_TRUE(pinnedTranslation(program, 13));
}

TEST(HostAllPass, ADragReflowDecidesOwnershipOnTheHeldAnswersAndElseReadsEachWindowOnce) {
    HostedStripProgram program;
    program.refresh();
    // The count is taken before the clock moves, so it covers the request and the work due at
    // once.
    const auto reflow = [&] {
        const std::size_t first = program.journalSize();
        program.now([](WindowManager& wm) {
            wm.requestDragReflow(SpaceKey{hostDisplay, 1}, std::nullopt);
            return true;
        });
        return countCalls(program, first, "AXFullScreen\"");
    };
    EXPECT_EQ(reflow(), 0u) << "nothing happened since the refresh: its answers serve";
    program.world.advance(0.1);
    // A notification may tell of a window that changed Space or full screen.
    program.now([](WindowManager& wm) {
        // After this no held answer may be used. The count of 4 that follows also shows that the
        // reflow keeps what it has just read, since placing the same four windows later in the
        // pass adds no further reads.
        wm.tileHosting.passOwnershipReads.invalidate();
        return true;
    });
    EXPECT_EQ(reflow(), 4u) << "each window once, not again where it is placed";
    program.world.advance(0.1);
    EXPECT_EQ(reflow(), 0u) << "the reflow's own answers serve the next";
}

TEST(HostAllPass, ADragReflowReadsAgainOnlyTheWindowsWhoseOwnNotificationCame) {
    HostedStripProgram program;
    program.refresh();
    const auto reflow = [&] {
        const std::size_t first = program.journalSize();
        program.now([](WindowManager& wm) {
            wm.requestDragReflow(SpaceKey{hostDisplay, 1}, std::nullopt);
            return true;
        });
        // The clock moves before the count here, so work the reflow put off by up to 0.1 seconds
        // is counted with it.
        program.world.advance(0.1);
        return countCalls(program, first, "AXFullScreen\"");
    };
    const auto resized = [&](WindowNumber window) {
        program.now([&](WindowManager& wm) {
            for (const auto& each : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (each->windowID == window)
                    wm.handleWindowEvent(AXEvent{AXEvent::WindowResized{501, each->element}});
            return true;
        });
        program.world.advance(0.1);
    };
    EXPECT_EQ(reflow(), 0u);
    // A move or resize tells of its own window alone, and its own check reads
    // the window again for the passes that follow.
    const std::size_t first = program.journalSize();
    // The mark spans the resize and the reflow after it. The one read comes from handling the
    // resize; the reflow adds 0, because 11 has just been read again and the answers for 12, 13
    // and 14 were not dropped.
    resized(11);
    EXPECT_EQ(reflow(), 0u);
    EXPECT_EQ(countCalls(program, first, "AXFullScreen\""), 1u) << "11 alone is read again, once";
    // The window a resize tells of went into full screen: the reflow finds it there.
    ASSERT_TRUE(program.world.setFullScreen(13, true));
    // The resize drops the held answer of window 13. If that answer survived, 13 would still pass
    // for an ordinary window and nativeFullscreenSuspended would stay false. The number of reads
    // is not checked here, just the outcome.
    resized(13);
    reflow();
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (window->windowID == 13) return window->nativeFullscreenSuspended;
        return false;
    }));
}

TEST(HostAllPass, ARealisedNavigationDecidesOwnershipOnTheHeldAnswersUntilANotification) {
    HostedStripProgram program;
    program.refresh();
    // Past the refresh's main-queue turn: a full pass would read again.
    program.world.advance(1);
    // Each call scrolls a further 300, so there is a new layout to realise every time and a count
    // of 0 cannot come from a pass that had nothing to do.
    const auto realise = [&] {
        const std::size_t first = program.journalSize();
        program.now([](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            canvas->setScrollOffset(canvas->scrollOffset() + 300);
            wm.realizeNative(*canvas, display, false);
            return true;
        });
        program.world.advance(0.1);
        return countCalls(program, first, "AXFullScreen\"");
    };
    EXPECT_EQ(realise(), 0u) << "nothing happened since the refresh: its answers serve";
    program.now([](WindowManager& wm) {
        wm.tileHosting.passOwnershipReads.invalidate();
        return true;
    });
    EXPECT_EQ(realise(), 4u) << "after a notification each window is read once";
    EXPECT_EQ(realise(), 0u) << "the realisation's own answers serve the next";
    // Any other full pass outside the upkeep's turn still reads.
    const std::size_t first = program.journalSize();
    // The answers that just served a realisation are still held, yet this pass reads all four
    // windows again: whether they may be reused in a later turn depends on the kind of pass, not
    // on the age of the answers.
    program.apply(false);
    EXPECT_EQ(countCalls(program, first, "AXFullScreen\""), 4u);
}

TEST(HostAllPass, ADesktopCopyRepairTakesThePassSpacesUntilTheProgramSendsAMove) {
    HostedStripProgram program;
    program.refresh();
    program.world.advance(1);
    // Counts how often the body asks the bridge for a window's Spaces. The method is tested as
    // well as the text, so an entry of another method that merely mentions the operation does not
    // count.
    const auto spacesReads = [&](auto&& body) {
        const std::size_t first = program.journalSize();
        program.now([&](WindowManager& wm) {
            body(wm);
            return true;
        });
        std::size_t reads = 0;
        const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].method == "bridge.performSync" &&
                entries[i].text().find("SLSBridgedCopySpacesForWindowsOperation") != std::string::npos)
                ++reads;
        return reads;
    };
    // Asks about window 12 alone, which makes at most one read. Whether that read appears on top
    // of the upkeep's four tells if the held answer for 12 was still good.
    const auto repair = [](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (window->windowID == 12) wm.updateNativeFullscreenOwnership(*window, false, true);
    };
    // The pass's upkeep reads each window once; its placements' repairs take those answers.
    EXPECT_EQ(spacesReads([](WindowManager& wm) {
                  wm.tileHosting.passOwnershipReads.invalidate();
                  auto [canvas, display] = *wm.currentCanvas(hostDisplay);
                  wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
              }),
              4u);
    // A pass kept open as the upkeep keeps it.
    const auto upkeep = [](WindowManager& wm) {
        // Clearing first drops the answers of the blocks before, so the four windows are read
        // afresh. The flag must be true while they are read for the answers to be held, and it is
        // put back before a repair runs, so a repair's own read is not held for the next one.
        TileHostingState& state = wm.tileHosting;
        state.passOwnershipReads.clear();
        state.keepingOwnershipReads = true;
        for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            wm.updateNativeFullscreenOwnership(*window, false, false);
        state.keepingOwnershipReads = false;
    };
    EXPECT_EQ(spacesReads([&](WindowManager& wm) {
                  upkeep(wm);
                  repair(wm);
              }),
              4u)
        << "the repair reads nothing of its own";
    // Any operation that can move a window between Spaces, even one that moves nothing.
    EXPECT_EQ(spacesReads([&](WindowManager& wm) {
                  upkeep(wm);
                  // Four reads by the upkeep and one by each of the two repairs make 6. If the
                  // first repair's answer were kept, the total would be 5.
                  wm.context().spaceMover().removeWindowsFromSpaces(12, 2);
                  repair(wm);
                  repair(wm);
              }),
              6u)
        << "the answers kept before it no longer serve: each repair reads";
    // A send that names its windows moves those alone; one that names none may move any.
    EXPECT_EQ(spacesReads([&](WindowManager& wm) {
                  upkeep(wm);
                  // The send names 11 and the repair is for 12, so the total stays at the upkeep's
                  // 4.
                  wm.context().spaceMover().removeWindowsFromSpaces(11, 2);
                  repair(wm);
              }),
              4u)
        << "another window's send leaves the answer standing";
    EXPECT_EQ(spacesReads([&](WindowManager& wm) {
                  upkeep(wm);
                  // With no window named, 12 cannot be ruled out, so its answer goes as well: 4
                  // reads and 1 more make 5.
                  wm.context().spaceMover().destroySpace(987654);
                  repair(wm);
              }),
              5u)
        << "a send naming no window lets every answer go";
    // A send moves windows between Spaces, never into or out of full screen.
    const std::size_t first = program.journalSize();
    program.now([&](WindowManager& wm) {
        // The same send that ends the Spaces answer for 12 leaves its full-screen answer in place:
        // the two are held side by side but dropped for different reasons.
        upkeep(wm);
        wm.context().spaceMover().removeWindowsFromSpaces(12, 2);
        repair(wm);
        return true;
    });
    EXPECT_EQ(countCalls(program, first, "AXFullScreen\""), 4u) << "the repair takes the kept full-screen answer";
}

TEST(HostAllPass, ADesktopInCooldownIsLaidOutNativelyWithOneLinePerSecond) {
    HostedStripProgram program;
    program.refresh();
    program.run([](WindowManager& wm) {
        const double now = wm.context().host().processInfo().uptime();
        // The first number is the uptime at which the pause ends. At 3.4 seconds ahead, both
        // passes below fall inside it.
        wm.tileHosting.tileHostCooldown[SpaceKey{hostDisplay, 1}] = {now + 3.4, 2};
        return true;
    });
    EXPECT_EQ(passReasons(program), std::vector<std::string>{"hosting-cooldown"});
    // Half a second later the pass is refused again and still returns its reason, but the log line
    // is held back because less than a second has gone by since the first. The one line printed
    // therefore says 3.4s.
    program.world.advance(0.5);
    EXPECT_EQ(passReasons(program), std::vector<std::string>{"hosting-cooldown"});
    EXPECT_EQ(program.loggedCount("glide: skipped space=1 reason=hosting-cooldown"), 1u);
    EXPECT_TRUE(program.logged("glide: skipped space=1 reason=hosting-cooldown remaining=3.4s"));
}

TEST(HostAllPass, ADesktopPausedWhileHostedTakesThePointerZonesOfTheHostsItReleases) {
    HostedStripProgram program;
    program.refresh();
    // Only this pass's own work: a later refresh would publish the zones anyway.
    program.now([&](WindowManager& wm) {
        EXPECT_FALSE(zonedWindows(wm).empty()) << "the hosted strip's";
        const double now = wm.context().host().processInfo().uptime();
        wm.tileHosting.tileHostCooldown[SpaceKey{hostDisplay, 1}] = {now + 2, 2};
        auto canvas = wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
        wm.hostAll(*canvas, display, {display}, {}, std::nullopt, false, false);
        // An empty set is accepted too. The rule is that a zone still published names a host that
        // is admitted and not hidden, not that any zone must remain.
        for (const WindowNumber wid : zonedWindows(wm)) {
            const auto host = wm.model.tileHosts.host(wid);
            EXPECT_TRUE(host && host->admitted && !host->hidden) << "window " << wid;
        }
        return true;
    });
}

TEST(HostAllPass, FloatingTheWholeStripLeavesNoPointerZoneOnAFloat) {
    // The last tile floated leaves nothing to place, so no placement publishes the zones again:
    // one window at a time, and all four in one batch.
    for (const bool batch : {false, true}) {
        // Each mode needs a fresh program, as a round ends with no tile left to float.
        HostedStripProgram program;
        program.refresh();
        const std::vector<std::vector<WindowNumber>> turns =
            batch ? std::vector<std::vector<WindowNumber>>{{11, 12, 13, 14}}
                  : std::vector<std::vector<WindowNumber>>{{11}, {12}, {13}, {14}};
        // Zones are checked after every turn and not just at the end. After 11 floats, for
        // example, zones for 12, 13 and 14 may remain while those windows are hosted, but one for
        // 11 fails.
        for (const auto& turn : turns) {
            program.now([&](WindowManager& wm) {
                auto canvas = wm.model.canvases.at(SpaceKey{hostDisplay, 1});
                const auto display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
                std::vector<std::shared_ptr<ManagedWindow>> windows;
                for (const auto& window : canvas->windows)
                    if (std::find(turn.begin(), turn.end(), window->windowID) != turn.end()) windows.push_back(window);
                if (batch)
                    EXPECT_EQ(wm.setFloatingBatch(windows, true, *canvas, display), 4);
                else
                    EXPECT_TRUE(wm.setFloating(*windows.at(0), true, *canvas, display, false));
                for (const WindowNumber wid : zonedWindows(wm)) {
                    const auto host = wm.model.tileHosts.host(wid);
                    EXPECT_TRUE(host && host->admitted) << "window " << wid << (batch ? " (batch)" : "");
                }
                return true;
            });
        }
    }
}

TEST(HostAllPass, AWindowSentToAnotherDisplayTakesItsPointerZonesWithIt) {
    std::string scenario = hostedStripScenario;
    const std::string second = R"("current": 1 },
    { "id": 2, "uuid": "OOOOOOOO-8888", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [5],
      "current": 5 } ],)";
    // The end of the display list is found by its text and replaced by the same entry end plus a
    // second display, placed at x 1600 right beside the first. The scenario must contain that
    // exact text: find would otherwise return npos and replace would throw std::out_of_range.
    scenario.replace(scenario.find(R"("current": 1 } ],)"), std::string(R"("current": 1 } ],)").size(), second);
    HostedStripProgram program(scenario);
    program.refresh();
    program.now([&](WindowManager& wm) {
        EXPECT_TRUE(zonedWindows(wm).contains(11)) << "the hosted tile's";
        EXPECT_TRUE(wm.sendToDisplay(11, "OOOOOOOO-8888"));
        EXPECT_FALSE(zonedWindows(wm).contains(11)) << "its host is released before any pass lays a desktop out";
        return true;
    });
}

TEST(HostAllPass, SpacesThatAreNotUserDesktopsOrNotCurrentAreLeftAlone) {
    HostedStripProgram program;
    program.refresh();
    program.world.switchDesktop(2);
    // Marked after the switch, so the switch's own calls are left out. The second pattern below is
    // contained in the first, so equal counts mean that no other bridged operation was sent.
    std::size_t first = program.journalSize();
    EXPECT_EQ(passReasons(program), std::vector<std::string>{"not-current-desktop"});
    // Only the full-screen ownership reads each window's Spaces; nothing is changed.
    EXPECT_EQ(countCalls(program, first, "SLSBridged"), countCalls(program, first, "SLSBridgedCopySpacesForWindows"));
}

TEST(HostAllPass, AnExpiredPauseEndsWithTheFirstHostedPassAndAdmittedWindowsLoseTheirBackOff) {
    HostedStripProgram program;
    program.refresh();
    program.run([](WindowManager& wm) {
        const double now = wm.context().host().processInfo().uptime();
        // The pause ends at the present uptime and the window's back-off ended a second ago, so
        // neither may hold the pass up. Both entries must be erased, not merely ignored, which is
        // why the check below looks for the keys.
        wm.tileHosting.tileHostCooldown[SpaceKey{hostDisplay, 1}] = {now, 2};
        wm.tileHosting.tileWindowCooldown[11] = {now - 1, 2};
        return true;
    });
    EXPECT_TRUE(passReasons(program).empty());
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.tileHosting.tileHostCooldown.count(SpaceKey{hostDisplay, 1}));
        EXPECT_FALSE(wm.tileHosting.tileWindowCooldown.count(11));
        return true;
    });
}

TEST(HostAllPass, AContinuousPassGrantsAndRevokesNoDesktopCopy) {
    HostedStripProgram program;
    program.refresh();
    ASSERT_TRUE(program.host(11)->desktopCopy) << "the focused window's";
    // The copy is taken away by hand so that a pass has something to grant. The two passes that
    // follow differ in the continuous flag alone, and the second one gives the copy back.
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.revokeDesktopCopy(11, "test"); }));
    passReasons(program, true);
    EXPECT_FALSE(program.host(11)->desktopCopy) << "a continuous pass grants nothing";
    passReasons(program, false);
    EXPECT_TRUE(program.host(11)->desktopCopy);
}

TEST(HostAllPass, TheEndOfAPassPrintsTheReasonsTranslationsWereNotGlided) {
    HostedStripProgram program;
    // An empty canvas is enough, because finishHostPass is called directly and takes its reasons
    // from the counts in the state.
    const auto canvas = program.canvasWith({});
    program.run([&](WindowManager& wm) {
        wm.glidePass.glidePassReasons.clear();
        wm.finishHostPass(*canvas, false);
        EXPECT_TRUE(wm.glidePass.glidePassReasons.empty()) << "no counts, no reasons";
        // The counts are given in the opposite order to the one expected: the reasons come out by
        // name, not-admitted before not-allowed. The counts are emptied afterwards, so the next
        // pass starts from nothing.
        wm.tileHosting.tileHostPathCounts = {{"not-allowed", 2}, {"not-admitted", 1}};
        wm.finishHostPass(*canvas, false);
        EXPECT_EQ(wm.glidePass.glidePassReasons, (std::vector<std::string>{"skip:not-admitted", "skip:not-allowed"}));
        EXPECT_TRUE(wm.tileHosting.tileHostPathCounts.empty());
        return true;
    });
    EXPECT_EQ(program.loggedCount("glide: skipped space=1 not-admitted=1 not-allowed=2"), 1u);
    // One line in total shows that both reasons share it and that the first finish, which had no
    // counts, printed nothing.
    EXPECT_EQ(program.loggedCount("glide: skipped"), 1u);
}

TEST(HostAllPass, OwedEdgeZonesArePublishedOnlyByAPassThatDeferredThem) {
    HostedStripProgram program;
    const auto canvas = program.canvasWith({});
    int published = 0;
    program.run([&](WindowManager& wm) {
        // A stale zone, so that a publication shows as a change.
        wm.tileHosting.edgeChordWindows = {{99, Rect{0, 0, 10, 10}}};
        wm.collaborators.onEdgeZonesChanged = [&](const auto&, const auto&, const auto&, const auto&) { ++published; };
        wm.tileHosting.deferredEdgeZones = true;
        // With false the owed publication stays for the pass that deferred it; with true it is
        // made and the debt is cleared. The callback therefore runs once over the two calls.
        wm.finishHostPass(*canvas, false);
        EXPECT_EQ(wm.tileHosting.deferredEdgeZones, std::optional(true));
        wm.finishHostPass(*canvas, true);
        EXPECT_FALSE(wm.tileHosting.deferredEdgeZones);
        return true;
    });
    EXPECT_EQ(published, 1);
}

}  // namespace
}  // namespace kestrune
