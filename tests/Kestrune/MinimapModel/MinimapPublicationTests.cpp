/*
 * Checks when a minimap request turns into a publication, and what that publication carries.
 * Requests go through requestMinimapPublish: ordinary ones wait and are merged per display, ticks
 * go out at once, and navigations go out at once and leave a later ordinary request behind. The
 * tests tell these paths apart by MinimapController's publications counter, the onGroupsChanged
 * callback and the pending fields in minimapPublication. Counts are mostly compared with a reading
 * taken just before the request, since setup may publish too. The last tests look at the arrange
 * figures and at displays in full screen.
 */
#include "tests/Kestrune/MinimapModel/MinimapModelProgram.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// Ten requests for one display leave a single pending entry, so the end of the glide brings one
// publication and not ten. The flush flag and the start time of the wait must both be cleared
// afterwards, or the next request would meet the state of a wait that is over.
TEST(MinimapPublication, RequestsDuringAGlideAreCoalescedUntilItEnds) {
    MinimapModelProgram program;
    program.glide(true);
    program.now([](WindowManager& wm) {
        for (int i = 0; i < 10; ++i) MinimapModelProgram::request(wm, displayA);
    });
    // One second has to stay below deferredMinimapLimit; past that limit the request is published
    // even though the glide still runs.
    program.world.advance(1.0);
    EXPECT_EQ(program.minimap->publications, 0) << "held while the glide runs";

    program.glide(false);
    program.world.advance(0.1);
    EXPECT_EQ(program.minimap->publications, 1);
    EXPECT_EQ(program.minimap->shownDesktops.at(displayA), (SpaceKey{displayA, 1}));
    EXPECT_FALSE(program.manager->minimapPublication.deferredMinimapFlushScheduled);
    EXPECT_FALSE(program.manager->minimapPublication.deferredMinimapSince);
}

// The glide is never switched off here, so the limit alone ends the wait. It counts from the first
// request: if the one at 0.7 seconds restarted it, the publication would come 0.7 seconds later
// and miss the upper bound below.
TEST(MinimapPublication, AGlideThatDoesNotEndHoldsRequestsForAtMostOneAndAHalfSeconds) {
    MinimapModelProgram program;
    program.glide(true);
    const double first = program.world.now();
    program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA); });
    program.world.advance(0.7);
    program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA); });
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.minimap->publications > 0; }, 3));
    const double waited = program.world.now() - first;
    EXPECT_GT(waited, WindowManager::deferredMinimapLimit);
    // The flush looks again at intervals, so it can notice the expired limit a little late; two
    // recheck intervals are allowed for that.
    EXPECT_LE(waited, WindowManager::deferredMinimapLimit + 2 * WindowManager::deferredMinimapRecheck);
    program.world.advance(1);
    EXPECT_EQ(program.minimap->publications, 1) << "the second request joined the first";
}

// B is requested before A, so publishing in order of arrival would log B first. No glide is
// active, yet both requests still wait for the flush, which is what allows them to be sorted.
TEST(MinimapPublication, DeferredDisplaysArePublishedInAscendingUUIDOrder) {
    MinimapModelProgram program;
    program.now([](WindowManager& wm) {
        MinimapModelProgram::request(wm, displayB);
        MinimapModelProgram::request(wm, displayA);
    });
    program.world.advance(0.1);
    EXPECT_EQ(program.minimap->publications, 2);
    const auto a = program.logIndex("publishMinimap AAAAAAAA floats=[] focusedFloat=nil");
    const auto b = program.logIndex("publishMinimap BBBBBBBB floats=[] focusedFloat=nil");
    // logIndex gives no value when a line is absent, so both are checked before they are
    // dereferenced.
    ASSERT_TRUE(a && b);
    EXPECT_LT(*a, *b);
}

TEST(MinimapPublication, TheGateDropsWhatCannotBeSeenAndKeepsTheLastModel) {
    struct Row {
        const char* name;
        const char* config;
        bool slotHidden;
        bool transition;
        bool published;
    };
    // The two hidden-panel rows differ in always-show alone, which shows that this setting
    // overrides a hidden panel. The first row shows that a display without a slot is not treated
    // as hidden, as otherwise its first model would never be published.
    for (const Row& row : {
             Row{"no panel slot yet", "", false, false, true},
             Row{"a hidden panel", "[minimap]\nalways-show = false\n", true, false, false},
             Row{"a hidden panel kept visible", "[minimap]\nalways-show = true\n", true, false, true},
             Row{"a desktop transition", "", false, true, false},
             Row{"a disabled display", "[displays.\"AAAAAAAA-1111\"]\nminimap-enabled = false\n", false, false, false},
         }) {
        MinimapModelProgram program(row.config);
        std::optional<MinimapState> before;
        program.run([&](WindowManager& wm) {
            // The update creates the slot and closeForSession then hides it. An empty state is
            // stored as the last model, so that a dropped request can be recognised by that state
            // still being there unchanged.
            if (row.slotHidden) {
                program.minimap->update(MinimapState{}, displayA);
                program.minimap->closeForSession(displayA);
                wm.minimapPublication.lastMinimapState.insert_or_assign(displayA,
                                                                        std::pair{SpaceKey{displayA, 1}, MinimapState{}});
            }
            if (row.transition) holdTransition(wm, displayA);
            return true;
        });
        // Read after the preparation, because the update above may itself count as a publication.
        const int publications = program.minimap->publications;
        int groupsChanged = 0;
        program.run([&](WindowManager& wm) {
            wm.collaborators.onGroupsChanged = [&] { ++groupsChanged; };
            MinimapModelProgram::request(wm, displayA);
            return true;
        });
        EXPECT_EQ(program.minimap->publications - publications, row.published ? 1 : 0) << row.name;
        EXPECT_EQ(groupsChanged, 1) << row.name << ": told whether or not anything is published";
        const auto& last = program.manager->minimapPublication.lastMinimapState;
        if (row.published) {
            ASSERT_TRUE(last.count(displayA)) << row.name;
            EXPECT_EQ(last.at(displayA).second.spaceKey, (SpaceKey{displayA, 1})) << row.name;
        } else if (row.slotHidden) {
            EXPECT_EQ(last.at(displayA).second, MinimapState{}) << row.name << ": the last model stays";
        } else {
            EXPECT_FALSE(last.count(displayA)) << row.name;
        }
    }
}

// The count is checked without advancing the clock, so a tick that was merely queued would fail
// here. The flag shows that no flush is left over to publish a second time.
TEST(MinimapPublication, ATickPublishesAtOnceEvenWhileGlidesRun) {
    MinimapModelProgram program;
    program.glide(true);
    program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA, true); });
    EXPECT_EQ(program.minimap->publications, 1);
    EXPECT_FALSE(program.manager->minimapPublication.deferredMinimapFlushScheduled);
}

// With the switch off, the active glide no longer holds the request back; with it on, the same
// request would wait.
TEST(MinimapPublication, WithoutDeferringAnOrdinaryRequestPublishesAtOnce) {
    MinimapModelProgram program;
    program.context->benchSwitches().set(BenchSwitch::minimapdefer, false);
    program.glide(true);
    program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA); });
    EXPECT_EQ(program.minimap->publications, 1);
}

// A navigation publishes at once from the last model and leaves one full
// republish per display after the glide.
class NavigationRepublish : public ::testing::TestWithParam<std::pair<const char*, double>> {};

// onGroupsChanged serves as the marker, since ordinary requests call it and navigations do not.
// The second navigation comes 0.05 seconds after the first and moves the due time. With a
// 0.3-second glide the first would be due at 0.3 plus the pause, 0.05 seconds too early, and would
// already show at the "not yet due" check.
TEST_P(NavigationRepublish, TwoNavigationsLeaveOneRepublishAfterTheSecondGlide) {
    const auto [config, glideSeconds] = GetParam();
    // Kept on screen past the fade delay: a hidden minimap takes no publication.
    MinimapModelProgram program(std::string(config) + "[minimap]\nalways-show = true\n");
    // A navigation publishes from the last model, so one ordinary publication has to come first.
    program.run([](WindowManager& wm) {
        MinimapModelProgram::request(wm, displayA);
        return true;
    });
    ASSERT_EQ(program.minimap->publications, 1);
    int groupsChanged = 0;
    program.run([&](WindowManager& wm) {
        wm.collaborators.onGroupsChanged = [&] { ++groupsChanged; };
        return true;
    });

    program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA, false, true); });
    EXPECT_EQ(program.minimap->publications, 2) << "the navigation publishes at once";
    program.world.advance(0.05);
    const double second = program.world.now();
    program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA, false, true); });
    EXPECT_EQ(program.minimap->publications, 3);
    EXPECT_EQ(groupsChanged, 0) << "navigations do not tell of group changes";

    const double due = second + glideSeconds + WindowManager::navigationRepublishPause;
    program.world.advance(due - program.world.now() - 0.001);
    EXPECT_EQ(groupsChanged, 0) << "not yet due";
    // The clock stood 0.001 seconds before the due time, so this step carries it 0.001 seconds
    // past.
    program.world.advance(0.002);
    EXPECT_EQ(groupsChanged, 1) << "one ordinary request";
    // Long enough for a second republish to show, had the first navigation left one of its own.
    // The total of 4 is one ordinary publication, two navigations and one republish.
    program.world.advance(1);
    EXPECT_EQ(program.minimap->publications, 4);
    EXPECT_EQ(groupsChanged, 1);
    EXPECT_TRUE(program.manager->minimapPublication.navigationMinimapRepublishes.empty());
}

// With the animation off the glide lasts 0 seconds and the pause alone decides the due time. Each
// text ends in a newline because the test appends a [minimap] section to it.
INSTANTIATE_TEST_SUITE_P(Glides, NavigationRepublish,
                         ::testing::Values(std::pair{"[scrolling]\nnavigation-animation = \"glide\"\n"
                                                     "navigation-animation-seconds = 0.3\n",
                                                     0.3},
                                           std::pair{"[scrolling]\nnavigation-animation = \"off\"\n", 0.0}));

// The last model knows nothing of window 12 as a float, so a navigation cannot reuse its chips and
// is handled like an ordinary request. It then waits for the glide and leaves no navigation
// republish, as the deferred publication is already a full one.
TEST(MinimapPublication, ANavigationAfterTheFloatsChangedTakesTheOrdinaryPath) {
    // Kept on screen past the fade delay: a hidden minimap takes no publication.
    MinimapModelProgram program("[minimap]\nalways-show = true\n");
    program.place(11, 1, displayA);
    program.run([](WindowManager& wm) {
        MinimapModelProgram::request(wm, displayA);
        return true;
    });
    const auto window = program.place(12, 2, displayA);
    program.run([&](WindowManager&) {
        window->setFloating(true);
        return true;
    });
    const int publications = program.minimap->publications;
    // Set before the request: an ordinary one is held during a glide while a quick navigation is
    // not, so an unchanged count shows which path was taken.
    program.glide(true);
    program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA, false, true); });
    EXPECT_EQ(program.minimap->publications, publications) << "deferred, not at once";
    EXPECT_TRUE(program.manager->minimapPublication.navigationMinimapRepublishes.empty());
    program.glide(false);
    program.world.advance(0.1);
    EXPECT_EQ(program.minimap->publications, publications + 1);
}

TEST(MinimapPublication, PublishingEveryDisplayRequestsEachCurrentCanvas) {
    MinimapModelProgram program;
    program.run([](WindowManager& wm) {
        wm.publishAllMinimaps();
        return true;
    });
    EXPECT_EQ(program.minimap->publications, 2) << "no display shows a full-screen Space";
}

// The count is of columns, not windows: a stack is one; a group that an
// arrange would change refuses it, and the model then offers no arrange.
TEST(MinimapPublication, ThePublishedModelCarriesTheArrangeCountAndTheBandsCapacity) {
    // count is what arrangeCount should return; no value means that the arrange is refused.
    struct Row {
        const char* name;
        std::set<std::uint32_t> selected;
        bool stacked;
        bool grouped;
        std::optional<std::int64_t> count;
    };
    for (const Row& row : {
             Row{"nothing selected: every column", {}, false, false, 2},
             Row{"one selected", {11}, false, false, 1},
             Row{"a stack is one column", {}, true, false, 1},
             Row{"a selected group member", {11}, false, true, std::nullopt},
         }) {
        SCOPED_TRACE(row.name);
        // Kept on screen past the fade delay: a hidden minimap takes no publication.
        MinimapModelProgram program("[minimap]\nalways-show = true\n");
        program.refresh();
        // The expected figures are asked of the manager on the prepared canvas, before the
        // request, so the published model can be compared with them.
        const auto [count, band] = program.run([&](WindowManager& wm) {
            auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
            for (const std::uint32_t id : row.selected) canvas->selection.toggle(id);
            if (row.stacked) {
                canvas->lanesEnabled = true;  // stacks stand in strips
                canvas->stackOf[11] = canvas->stackOf[12] = StackID("s");
            }
            if (row.grouped) canvas->groupOf[11] = canvas->groupOf[12] = GroupID("g");
            return std::pair(wm.arrangeCount(*canvas), wm.arrangeBand(info).maxMembers());
        });
        const auto before = program.minimap->publications;
        program.now([](WindowManager& wm) { MinimapModelProgram::request(wm, displayA); });
        program.world.advance(0.1);
        ASSERT_GT(program.minimap->publications, before);
        const auto& model = *program.minimap->slots().at(displayA)->model;
        const auto published = model.arrangeCount;
        const auto capacity = model.arrangeCapacity;
        EXPECT_EQ(count, row.count);
        // The model holds a plain number, so a refused arrange is published as 0.
        EXPECT_EQ(published, row.count.value_or(0));
        EXPECT_EQ(capacity, band);
        EXPECT_GT(capacity, 1) << "a 1600-point display holds several columns of 240";
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// A display that shows a full-screen Space gets a minimap of its Desktops and
// full-screen Spaces alone; one on a Desktop gets none from this.
TEST(MinimapPublication, ADisplayInFullScreenListsItsDesktopsWithoutWindows) {
    struct Case {
        const char* config;
        Axis axis;
    };
    const char* portrait = R"({ "format": 1,
      "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1000, 1600], "menuBar": 25,
                      "desktops": [1, { "id": 3, "type": "fullScreen" }], "current": 3 },
                    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1000, 0, 1600, 1000], "menuBar": 25,
                      "desktops": [2], "current": 2 } ],
      "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
                  "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] } ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
    // The first display is 1000 by 1600 and its current Space 3 is full-screen, so the axis comes
    // out vertical unless the setting turns that off. The second display is on Desktop 2 and must
    // get no slot from this call.
    for (const Case& c : {Case{"", Axis::vertical}, Case{"[minimap]\nvertical-for-portrait = false\n", Axis::horizontal}}) {
        MinimapModelProgram program(c.config, portrait);
        program.run([](WindowManager& wm) {
            wm.buildMinimapState(DisplayInfo::all(wm.context().displayModel()));
            return true;
        });
        const auto& slots = program.minimap->slots();
        ASSERT_EQ(slots.count("AAAAAAAA-1111"), 1u) << c.config;
        EXPECT_EQ(slots.count("BBBBBBBB-2222"), 0u) << "a Desktop is the ordinary publish's";
        const MinimapState& state = slots.at("AAAAAAAA-1111")->model->state();
        // There is no current canvas to describe, hence no space key and no items, although the
        // scenario does have a window.
        EXPECT_FALSE(state.spaceKey);
        EXPECT_TRUE(state.items.empty());
        EXPECT_EQ(state.axis, c.axis) << c.config;
        ASSERT_EQ(state.desktops.size(), 1u);
        EXPECT_EQ(state.desktops[0].spaceID, 1u);
        // Desktop 1 is listed but not current, because the display is showing Space 3.
        EXPECT_FALSE(state.desktops[0].isCurrent);
        ASSERT_EQ(state.fullscreen.size(), 1u);
        EXPECT_EQ(state.fullscreen[0].id, 3u);
    }
}

}  // namespace
}  // namespace kestrune
