/*
 * Checks what one toggle of the minimap does to its panels, to the per-display enabled key and to
 * the scheduled refresh of the desktop lists. The main test is a table: each row sets up panels,
 * runs the command with the clock held, and compares a Panel snapshot of both displays. Hiding can
 * happen in two ways, closing for the session or writing the key as false, and the always-show
 * setting decides between them. The other tests cover a panel that is shown again and then fades,
 * and a toggle that has nothing to act on.
 */
#include "tests/Kestrune/SettingsRelayout/SettingsRelayoutFixture.hpp"
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

// The dotted path used to look the key up; disabledIn writes the same setting as configuration
// text, with the display's id in quotes.
std::string enabledKey(const char* display) { return std::string("displays.") + display + ".minimap-enabled"; }
std::string disabledIn(const char* display) {
    return std::string("[displays.\"") + display + "\"]\nminimap-enabled = false\n";
}

// One display's minimap after the toggle.
struct Panel {
    bool shown = false;
    /// The per-display key when set explicitly.
    std::optional<bool> enabled;
    // True when a wake is noted for a display whose panel does not exist yet.
    bool pending = false;
    friend bool operator==(const Panel&, const Panel&) = default;
};

// Lets GoogleTest print a readable panel when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Panel& panel) {
    return out << "{shown=" << panel.shown << " enabled="
               << (panel.enabled ? (*panel.enabled ? "true" : "false") : "unset") << " pending=" << panel.pending << "}";
}

// The pointer is on display A. Each row starts with slots for the displays
// it names, A's perhaps closed for the session, and toggles once. A key
// written asks for the desktop lists 0.45 s later.
TEST(ToggleMinimap, TheDecisionOnThePointersDisplayFollowsAlwaysShowAndTheEnableScope) {
    const std::string alwaysShow = "[minimap]\nalways-show = true\n";
    const std::string scopeAll = "[minimap]\nenable-scope = \"all\"\n";
    const std::string both = "[minimap]\nalways-show = true\nenable-scope = \"all\"\n";
    // closed and disabled both mean a hidden panel. They differ in the key: unset after closing
    // for the session, explicitly false after disabling.
    const Panel shown{true, std::nullopt, false};
    const Panel closed{false, std::nullopt, false};
    const Panel disabled{false, false, false};
    const Panel enabled{true, true, false};
    // In the last row A is enabled and B already disabled. Had each display flipped its own state,
    // B would come out enabled; instead A's decision to disable is applied to both.
    const struct {
        const char* what;
        std::string config;
        bool slots, closedA;
        Panel a, b;
        bool writes;
    } rows[] = {
        {"shown: closed for the session", "", true, false, closed, shown, false},
        {"closed for the session: shown again", "", true, true, shown, shown, false},
        {"no panel yet: opens once made", "", false, false, {false, std::nullopt, true}, {}, false},
        {"explicitly disabled: enabled and woken", disabledIn(relayoutDisplayA), true, false, enabled, shown, true},
        {"always-show, enabled: disabled", alwaysShow, true, false, disabled, shown, true},
        {"always-show, disabled: enabled", alwaysShow + disabledIn(relayoutDisplayA), true, false, enabled, shown,
         true},
        {"scope all: both closed", scopeAll, true, false, closed, closed, false},
        {"scope all with always-show: B follows A's decision", both + disabledIn(relayoutDisplayB), true, false,
         disabled, disabled, true},
    };
    for (const auto& row : rows) {
        RelayoutProgram program(row.config);
        const auto minimap = program.attachMinimap();
        // Held at one instant: the panels shown would fade out on a run to idleness.
        std::optional<double> contentWait;
        Panel a, b;
        program.now([&](WindowManager& wm) {
            if (row.slots) {
                minimap->update(MinimapState{}, relayoutDisplayA);
                minimap->update(MinimapState{}, relayoutDisplayB);
                // New panels are hidden until woken.
                minimap->wakeIfEnabled(relayoutDisplayA);
                minimap->wakeIfEnabled(relayoutDisplayB);
            }
            if (row.closedA) minimap->closeForSession(relayoutDisplayA);
            // Work may already be scheduled from start-up, so only a change of this value counts
            // as a refresh asked for by the toggle.
            const auto before = wm.model.contentWork;
            EXPECT_TRUE(wm.performCommand(K::toggleMinimap, CommandOrigin::hotkey));
            if (wm.model.contentWork != before)
                contentWait = wm.model.contentWork->deadline() - wm.context().host().processInfo().uptime();
            const auto panel = [&](const char* display) {
                const auto read = ConfigKeyPath::get(wm.context().configStore().config, enabledKey(display));
                // A default value can be read too, so anything not set explicitly is reported as
                // unset.
                const std::optional<bool> value =
                    read && read->explicit_ ? read->value.boolValue() : std::optional<bool>();
                return Panel{minimap->isShown(display), value, minimap->pendingWake().count(display) != 0};
            };
            a = panel(relayoutDisplayA);
            b = panel(relayoutDisplayB);
        });
        EXPECT_EQ(a, row.a) << row.what;
        EXPECT_EQ(b, row.b) << row.what;
        if (row.writes) {
            ASSERT_TRUE(contentWait) << row.what;
            EXPECT_NEAR(*contentWait, 0.45, 1e-9) << row.what;
        } else {
            // The optional is empty, meaning no new refresh was scheduled at all.
            EXPECT_FALSE(contentWait) << row.what;
        }
    }
}

TEST(ToggleMinimap, ShownAgainAfterClosingItIsNoLongerClosedSoThePointerBringsItsFadeBack) {
    RelayoutProgram program;
    const auto minimap = program.attachMinimap();
    program.now([&](WindowManager& wm) {
        minimap->update(MinimapState{}, relayoutDisplayA);
        minimap->wakeIfEnabled(relayoutDisplayA);
        minimap->closeForSession(relayoutDisplayA);
        wm.toggleMinimap();
        EXPECT_TRUE(minimap->isShown(relayoutDisplayA));
    });
    // Long enough for the fade to begin, while the panel's slot still exists for the hover below.
    program.world.advance(2.2);
    bool shown = false;
    program.now([&](WindowManager&) {
        EXPECT_FALSE(minimap->isShown(relayoutDisplayA)) << "fading out";
        // The state is read in the same held instant as the hover, so no time passes in which the
        // panel could change again.
        minimap->slots().at(relayoutDisplayA)->model->onHoverChange(true);
        shown = minimap->isShown(relayoutDisplayA);
    });
    EXPECT_TRUE(shown) << "the pointer reverses the fade";
}

TEST(ToggleMinimap, WithoutADisplayOrAMinimapNothingHappens) {
    // The scenario lists no displays, so the pointer is on none and the attached controller must
    // stay untouched.
    ManagerProgram noDisplays("", {}, R"({ "format": 1, "trust": { "accessibility": ["org.kestrune.Kestrune"] } })");
    auto minimap = std::make_shared<MinimapController>();
    noDisplays.run([&](WindowManager& wm) {
        wm.collaborators.minimap = minimap;
        wm.toggleMinimap();
        return true;
    });
    EXPECT_TRUE(minimap->pendingWake().empty());
    EXPECT_TRUE(minimap->slots().empty());

    // The reverse case: displays exist, but attachMinimap is not called.
    RelayoutProgram program;
    program.run([](WindowManager& wm) {
        wm.toggleMinimap();
        return true;
    });
    // Tests that the key is absent, not that it is false: an explicit false would make the
    // optional non-empty and fail.
    EXPECT_FALSE(program.explicitValue(enabledKey(relayoutDisplayA)));
}

}  // namespace
}  // namespace kestrune
