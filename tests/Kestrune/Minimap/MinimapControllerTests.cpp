/*
 * Follows the minimap panels of several displays through showing, closing and disabling. An update
 * creates or refreshes a display's slot, a wake shows it if the display is enabled, and closing
 * for the session hides it until a wake or the always-show setting brings it back. The fixture
 * builds the controller on the program's context, so settings written to the configuration store
 * are the ones the controller reads, and log lines can be checked afterwards.
 */
#include "Kestrune/Minimap/MinimapController.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

namespace kestrune {
namespace {

constexpr const char* left = "AAAA1111";
constexpr const char* right = "BBBB2222";

// A controller with the program's configuration store and logger.
struct Minimaps : ProgramOnWorld {
    explicit Minimaps(const std::string& config = "") : ProgramOnWorld(axClientScenario, config) {
        // Built in the constructor body because context belongs to the base, which is complete by
        // then. As a member of the derived type, this pointer is also released before the base is
        // torn down.
        controller = onLane([&] { return std::make_shared<MinimapController>(*context); });
    }
    template <class F>
    auto run(F f) {
        // Sends the work through onLane, as the construction was, and hands back the result of f,
        // which the always-show table compares directly.
        return onLane([&] { return f(*controller); });
    }
    std::shared_ptr<MinimapController> controller;
};

// The space number marks a state so that a test can tell which update arrived last. The key names
// the left display even when the state is given to another one; the slot is chosen by the second
// argument of update.
MinimapState showing(SpaceId space) {
    MinimapState state;
    state.spaceKey = SpaceKey{left, space};
    return state;
}

TEST(MinimapController, SlotsKeepTheLastStateAndStayClosedForTheSession) {
    Minimaps program;
    program.run([](MinimapController& minimap) {
        EXPECT_FALSE(minimap.isShown(left)) << "no slot yet";
        minimap.update(showing(1), left);
        EXPECT_FALSE(minimap.isShown(left)) << "hidden until its display is woken";
        minimap.wakeIfEnabled(left);
        minimap.update(showing(2), left);
        EXPECT_TRUE(minimap.isShown(left));
        // The extra parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments.
        EXPECT_EQ(minimap.slots().at(left)->model->state().spaceKey, (SpaceKey{left, 2}));

        minimap.closeForSession(left);
        minimap.update(showing(3), left);
        EXPECT_FALSE(minimap.isShown(left)) << "a closed panel stays closed";
        EXPECT_EQ(minimap.slots().at(left)->model->state().spaceKey, (SpaceKey{left, 3}));
        minimap.wakeIfEnabled(left);
        EXPECT_TRUE(minimap.isShown(left));

        // No slot exists for this display yet, so the wake is remembered. The first update then
        // creates the slot, shows it at once and uses up the remembered wake.
        minimap.wakeIfEnabled(right);
        EXPECT_EQ(minimap.pendingWake(), std::set<std::string>{right});
        minimap.update(showing(4), right);
        EXPECT_TRUE(minimap.isShown(right));
        EXPECT_TRUE(minimap.pendingWake().empty());

        // The set names the displays to keep. The left panel was showing until now, so it is the
        // removal of its slot that makes isShown false.
        minimap.pruneSlots({right});
        EXPECT_EQ(minimap.slots().size(), 1u);
        EXPECT_FALSE(minimap.isShown(left));
        EXPECT_TRUE(minimap.anyShown());
        return true;
    });
    EXPECT_TRUE(program.logged("minimap: session close AAAA1111"));
}

// Covers isDormant: true only for a slot that exists, is hidden and is not kept visible by
// always-show. A missing slot therefore answers false, not true.
TEST(MinimapController, AlwaysShowAnswersWhetherAHiddenMinimapStaysHidden) {
    struct Row {
        const char* shows;
        std::string config;
        bool makeSlot;
        bool close;
        bool answer;
    };
    const Row rows[] = {
        {"no slot", "", false, false, false},
        {"new, not woken", "", true, false, true},
        {"hidden, setting unset", "", true, true, true},
        {"hidden, setting false", "[minimap]\nalways-show = false\n", true, true, true},
        {"hidden, kept visible", "[minimap]\nalways-show = true\n", true, true, false},
    };
    for (const Row& row : rows) {
        // A new program for each row, so neither slots nor settings carry over.
        Minimaps program(row.config);
        EXPECT_EQ(program.run([&](MinimapController& minimap) {
                      if (row.makeSlot) minimap.update(showing(1), left);
                      if (row.close) {
                          // Closing is tested from the shown state, so the panel has to be woken
                          // first; this also gives the check that a shown panel is not dormant.
                          minimap.wakeIfEnabled(left);
                          EXPECT_FALSE(minimap.isDormant(left)) << "shown";
                          minimap.closeForSession(left);
                      }
                      return minimap.isDormant(left);
                  }),
                  row.answer)
            << row.shows;
    }
}

TEST(MinimapController, ThePerDisplaySettingIsWrittenReadAndApplied) {
    Minimaps program(std::string("[displays.\"") + right + "\"]\nminimap-enabled = false\n");
    program.run([&](MinimapController& minimap) {
        minimap.update(showing(1), left);
        minimap.update(showing(2), right);
        EXPECT_FALSE(minimap.isShown(right)) << "explicitly disabled in the file";
        // The wake is what puts the setting to the test, since a new slot is hidden until it is
        // woken in any case.
        minimap.wakeIfEnabled(right);
        EXPECT_FALSE(minimap.isShown(right));

        minimap.setMinimapEnabled(false, left);
        EXPECT_FALSE(minimap.isShown(left));
        auto read = ConfigKeyPath::get(program.context->configStore().config,
                                       std::string("displays.") + left + ".minimap-enabled");
        // The value must be found before it is looked at; && stops at an empty result.
        EXPECT_TRUE(read && read->explicit_ && read->value.boolValue() == false);
        minimap.update(showing(3), left);
        EXPECT_FALSE(minimap.isShown(left));

        minimap.setMinimapEnabled(true, left);
        EXPECT_FALSE(minimap.isShown(left)) << "enabling shows it at the next wake";
        minimap.wakeIfEnabled(left);
        EXPECT_TRUE(minimap.isShown(left));
        return true;
    });
    EXPECT_TRUE(program.logged("minimap: display AAAA1111 enabled=false"));

    // A later change of the file closes the panel on the next pass.
    program.run([&](MinimapController& minimap) {
        minimap.wakeIfEnabled(left);
        // Writes to the store without going through the controller, so the panel is still showing
        // on the next line. Only closeDisabledDisplays compares the open panels with the setting.
        program.context->configStore().set(std::string("displays.") + left + ".minimap-enabled", JSONValue(false));
        EXPECT_TRUE(minimap.isShown(left));
        minimap.closeDisabledDisplays();
        EXPECT_FALSE(minimap.isShown(left));
        return true;
    });
}

// Re-applying shows every enabled panel once; only always-show reopens one
// closed for the session, and a disabled display stays closed either way.
TEST(MinimapController, ApplyingAlwaysShowFadesInEnabledPanels) {
    const struct {
        const char* config;
        bool closedShown;
    } rows[] = {{"", false}, {"[minimap]\nalways-show = false\n", false}, {"[minimap]\nalways-show = true\n", true}};
    constexpr const char* closed = "CCCC3333";
    for (const auto& row : rows) {
        Minimaps program(row.config);
        program.run([&](MinimapController& minimap) {
            // Left was hidden while disabled and is enabled again.
            minimap.setMinimapEnabled(false, left);
            minimap.update(showing(1), left);
            // Enabled through the store alone, which shows nothing by itself. The left panel has
            // never been woken, so applyAlwaysShow must be what shows it.
            program.context->configStore().set(std::string("displays.") + left + ".minimap-enabled", JSONValue(true));
            minimap.update(showing(2), right);
            minimap.setMinimapEnabled(false, right);
            minimap.update(showing(3), closed);
            minimap.wakeIfEnabled(closed);
            minimap.closeForSession(closed);

            minimap.applyAlwaysShow();
            EXPECT_TRUE(minimap.isShown(left)) << row.config;
            EXPECT_FALSE(minimap.isShown(right)) << row.config;
            EXPECT_EQ(minimap.isShown(closed), row.closedShown) << row.config;
            // Reopening must also clear the session mark: with always-show true the panel is shown
            // and the mark is false, in the other two rows it is the reverse.
            EXPECT_EQ(minimap.slots().at(closed)->sessionClosed, !row.closedShown) << row.config;
            return true;
        });
        EXPECT_TRUE(program.logged("minimap: fade in AAAA1111")) << row.config;
    }
}

// With no context there is no store to read or write, yet enabling and waking must still work.
TEST(MinimapController, WithoutAConfigurationEveryDisplayIsEnabled) {
    MinimapController minimap;
    minimap.update(showing(1), left);
    minimap.setMinimapEnabled(true, left);
    minimap.wakeIfEnabled(left);
    EXPECT_TRUE(minimap.isShown(left));
    EXPECT_TRUE(minimap.isDormant(left) == false);
}

}  // namespace
}  // namespace kestrune
