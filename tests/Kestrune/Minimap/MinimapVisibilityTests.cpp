/*
 * Drives a MinimapController on the virtual clock and checks when its panels appear, hold, fade
 * and leave. The tests wake a display, call the model's hover, press and drag handlers or flip one
 * of the controller's switches, then move the clock and read the result. Two readings must be kept
 * apart: `shown` turns false as soon as a fade-out starts, while `onScreen` stays true until that
 * fade has ended. Where calls are counted, a journal mark taken first leaves out those made during
 * set-up.
 */
#include "tests/Kestrune/Minimap/MinimapScene.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune {
namespace minimap_visibility_tests {
namespace {

using namespace minimap_scene;

TEST(MinimapVisibility, APanelFadesOutAfterTheFadeDelayAndLeavesTheScreenAtTheEndOfTheFade) {
    const struct {
        const char* shows;
        std::string config;
        double delay;
    } rows[] = {
        {"missing", "", 2},
        {"0 is raised to 0.1", "[minimap]\nfade-delay = 0\n", 0.1},
        {"an integer", "[minimap]\nfade-delay = 3\n", 3},
        {"a real", "[minimap]\nfade-delay = 1.5\n", 1.5},
        {"a string takes the fallback", "[minimap]\nfade-delay = \"3\"\n", 2},
    };
    // Each row gets a scene of its own, since the config is given when the scene is made and the
    // clock must start afresh.
    for (const auto& row : rows) {
        MinimapScene scene(row.config);
        EXPECT_FALSE(scene.onScreen(primary)) << "a new slot waits for a wake: " << row.shows;
        scene.wake(primary);
        EXPECT_TRUE(scene.onScreen(primary)) << row.shows;
        EXPECT_TRUE(scene.logged("minimap: fade in 37D8832A")) << row.shows;
        // The two advances bracket the deadline by 0.01 s on each side. With a delay of 2 the
        // panel is read at 1.99, still shown, and at 2.01, already fading.
        scene.advance(row.delay - 0.01);
        EXPECT_TRUE(scene.shown(primary)) << row.shows;
        // The fade-in takes 0.1 s, so in the row with a 0.1 s delay the panel is read at 0.09 s,
        // before it is fully opaque.
        if (row.delay > 0.1) {
            EXPECT_EQ(scene.alpha(primary), 1) << "faded in: " << row.shows;
        }
        scene.advance(0.02);
        EXPECT_FALSE(scene.shown(primary)) << row.shows;
        EXPECT_TRUE(scene.logged("minimap: fade out 37D8832A")) << row.shows;
        EXPECT_TRUE(scene.onScreen(primary)) << "still fading: " << row.shows;
        // The 0.45 s fade began 0.01 s ago, so this step ends 0.01 s past its end.
        scene.advance(0.45);
        EXPECT_FALSE(scene.onScreen(primary)) << "ordered out at the end of the fade: " << row.shows;
        EXPECT_FALSE(scene.onScreen(studio)) << "never woken: " << row.shows;
    }
}

TEST(MinimapVisibility, TheFadesAnimateThePresentedOpacity) {
    MinimapScene scene;
    // Taken before the wake, so the list of fades holds what the wake itself started.
    const std::size_t mark = scene.journalSize();
    scene.wake(primary);
    const auto fades = scene.calls("panel.animateAlpha", mark);
    ASSERT_EQ(fades.size(), 1u);
    // The journal line ends with the target opacity and the duration: to 1 in 0.1 s. The fade-out
    // below is recorded in the same form, to 0 in 0.45 s.
    EXPECT_NE(fades[0].find(", 1, 0.1"), std::string::npos) << fades[0];
    EXPECT_NEAR(scene.alpha(primary), 0, 1e-9) << "from 0";
    // Half of the 0.1 s fade-in.
    scene.advance(0.05);
    EXPECT_NEAR(scene.alpha(primary), 0.5, 0.02);
    // 0.05 + 1.95 reaches the 2 s delay, where the fade-out starts; 0.225 more is half of its 0.45
    // s.
    scene.advance(1.95 + 0.225);
    EXPECT_NEAR(scene.alpha(primary), 0.5, 0.02) << "half-way through the 0.45 s fade-out";
    EXPECT_NE(scene.calls("panel.animateAlpha", mark).back().find(", 0, 0.45"), std::string::npos);
}

TEST(MinimapVisibility, AlwaysShowArmsNoFadeAndReopensAPanelClosedForTheSession) {
    MinimapScene scene("[minimap]\nalways-show = true\n");
    EXPECT_TRUE(scene.shown(primary)) << "a new slot shows at once";
    EXPECT_TRUE(scene.shown(studio));
    // Far beyond the default 2 s delay, so a fade timer armed by mistake would have hidden the
    // panel by now.
    scene.advance(30);
    EXPECT_TRUE(scene.onScreen(primary));
    scene.at([](MinimapController& minimap) {
        minimap.closeForSession(primary);
        return true;
    });
    EXPECT_TRUE(scene.logged("minimap: session close 37D8832A"));
    scene.advance(1);
    EXPECT_FALSE(scene.onScreen(primary));
    // The slot outlives a session close and only carries this flag, which is why applyAlwaysShow
    // can clear it and bring the same panel back.
    EXPECT_TRUE(scene.slot(primary).sessionClosed);
    scene.at([](MinimapController& minimap) {
        minimap.applyAlwaysShow();
        return true;
    });
    EXPECT_TRUE(scene.onScreen(primary));
    EXPECT_FALSE(scene.slot(primary).sessionClosed);

    // The string "true" counts as off: nothing shows until a wake, and that fades.
    MinimapScene text("[minimap]\nalways-show = \"true\"\n");
    EXPECT_FALSE(text.shown(primary));
    text.wake(primary);
    // The 2 s delay and the 0.45 s fade end at 2.45 s, so by 2.5 s the panel has left the screen.
    text.advance(2.5);
    EXPECT_FALSE(text.onScreen(primary));
}

TEST(MinimapVisibility, HoverAndInteractionHoldAPanelAndTheirEndArmsAFullDelay) {
    MinimapScene scene;
    scene.wake(primary);
    scene.wake(studio);
    MinimapModel& model = *scene.slot(primary).model;
    // Both displays were woken at 0 and the pointer comes onto primary at 1 s. When the timers run
    // out at 2 s, primary is held and studio fades.
    scene.advance(1);
    scene.at([&](MinimapController&) {
        model.onHoverChange(true);
        return true;
    });
    scene.advance(5);
    EXPECT_TRUE(scene.shown(primary)) << "the timer found the pointer on the panel";
    EXPECT_FALSE(scene.shown(studio));
    scene.at([&](MinimapController&) {
        model.onHoverChange(false);
        return true;
    });
    // The pointer left at 6 s, which arms a new delay until 8 s: still shown at 7.9, fading at
    // 8.1.
    scene.advance(1.9);
    EXPECT_TRUE(scene.shown(primary)) << "a full delay from leaving";
    scene.advance(0.2);
    EXPECT_FALSE(scene.shown(primary));

    // A press holds the panel and brings a fading one back; the last end tells the gesture is over.
    std::vector<bool> gestures;
    scene.at([&](MinimapController& minimap) {
        minimap.callbacks.onGestureActive = [&](bool active) { gestures.push_back(active); };
        // At 8.1 s primary is 0.1 s into its fade-out, and studio left the screen long ago. A
        // press has to hold the one and bring back the other.
        model.onInteractionBegan();
        scene.slot(studio).model->onInteractionBegan();
        return true;
    });
    EXPECT_TRUE(scene.shown(primary)) << "the fade-out under way is cancelled";
    EXPECT_TRUE(scene.logged("minimap: cancel fade 37D8832A"));
    scene.advance(10);
    EXPECT_TRUE(scene.onScreen(primary));
    EXPECT_TRUE(scene.onScreen(studio));
    scene.at([&](MinimapController&) {
        model.onInteractionEnded();
        return true;
    });
    // Each start reports true, but the first end reports nothing because studio's press is still
    // down. False comes once, with the last end.
    EXPECT_EQ(gestures, (std::vector<bool>{true, true})) << "one display still interacting";
    scene.at([&](MinimapController&) {
        scene.slot(studio).model->onInteractionEnded();
        return true;
    });
    EXPECT_EQ(gestures, (std::vector<bool>{true, true, false}));
    scene.advance(2.1);
    EXPECT_FALSE(scene.shown(primary));
    EXPECT_FALSE(scene.shown(studio));
}

TEST(MinimapVisibility, AFadeOutReversesFromWhereItStandsAndAWakeRestartsItFromNothing) {
    MinimapScene scene;
    scene.wake(primary);
    // The fade-out starts at 2 s and is half done 0.225 s later.
    scene.advance(2 + 0.225);
    const double midway = scene.alpha(primary);
    EXPECT_NEAR(midway, 0.5, 0.02);
    scene.at([&](MinimapController&) {
        scene.slot(primary).model->onHoverChange(true);
        return true;
    });
    // Hover resumes from the opacity presented at that moment; starting again from 0 would make
    // the panel blink.
    EXPECT_NEAR(scene.alpha(primary), midway, 1e-9) << "no flash to 0";
    scene.advance(0.05);
    EXPECT_GT(scene.alpha(primary), midway);
    // This passes 2.45 s, when the cancelled fade-out would have ended. If its completion still
    // acted, it would order out a panel that is shown again.
    scene.advance(1);
    EXPECT_TRUE(scene.onScreen(primary)) << "the stale end of the fade-out orders nothing out";
    EXPECT_EQ(scene.alpha(primary), 1);

    // Left, it fades again; a wake in the middle starts at 0.
    scene.at([&](MinimapController&) {
        scene.slot(primary).model->onHoverChange(false);
        return true;
    });
    scene.advance(2 + 0.225);
    EXPECT_FALSE(scene.shown(primary));
    // Unlike the hover above, a wake during a fade-out counts as a new showing and fades in from
    // 0. The half second that follows again runs past the old fade's end.
    scene.wake(primary);
    EXPECT_NEAR(scene.alpha(primary), 0, 1e-9);
    scene.advance(0.5);
    EXPECT_TRUE(scene.onScreen(primary));
    EXPECT_EQ(scene.alpha(primary), 1);
}

TEST(MinimapVisibility, AWakeOfAShownPanelNudgesAtMostEveryFiveSeconds) {
    // The long delay keeps primary shown throughout, so its later wakes find a panel already
    // there.
    MinimapScene scene("[minimap]\nfade-delay = 60\n");
    int nudges = 0;
    scene.at([&](MinimapController& minimap) {
        minimap.callbacks.onNudge = [&] { ++nudges; };
        return true;
    });
    scene.wake(primary);
    EXPECT_EQ(nudges, 1) << "newly shown";
    scene.advance(3);
    // This wake comes 3 s after the first nudge, inside the five seconds, so it adds none.
    scene.wake(primary);
    EXPECT_EQ(nudges, 1);
    scene.advance(6);
    scene.wake(primary);
    EXPECT_EQ(nudges, 2) << "6 s after the last nudge";
    // Studio has not been shown before, so it nudges although primary did so at this very instant:
    // the interval does not hold back a new showing.
    scene.wake(studio);
    EXPECT_EQ(nudges, 3) << "a panel newly shown always nudges";
}

TEST(MinimapVisibility, AQuickJumpSessionOnTheDisplayHoldsItsMinimap) {
    MinimapScene scene;
    bool running = true;
    scene.at([&](MinimapController& minimap) {
        // Asked for the space a session is running on; nullopt means there is none. `running` is
        // captured by reference, so the test ends the session later by changing it, without
        // telling the controller.
        minimap.quickJumpFrozenKey = [&]() -> std::optional<SpaceKey> {
            if (!running) return std::nullopt;
            return SpaceKey{primary, 3};
        };
        return true;
    });
    scene.wake(primary);
    scene.wake(studio);
    scene.advance(4.1);
    EXPECT_TRUE(scene.shown(primary)) << "re-armed at 2 s and 4 s";
    EXPECT_FALSE(scene.shown(studio)) << "the session runs on the other display";
    // Ending the session hides nothing by itself. The timer re-armed at 4 s runs out at 6 s, so
    // the panel is still shown at 5.9 and fading at 6.1.
    running = false;
    scene.advance(1.8);
    EXPECT_TRUE(scene.shown(primary));
    scene.advance(0.2);
    EXPECT_FALSE(scene.shown(primary)) << "faded at the first timer after the session";
}

TEST(MinimapVisibility, DisablingADisplayRemovesItsPanelAtOnceAndAbandonsAPanelDrag) {
    MinimapScene scene;
    scene.wake(primary);
    // Stops half-way through the 0.1 s fade-in, so the opacity of 1 checked below has to be put
    // back by the disabling.
    scene.advance(0.05);
    const std::string anchorKey = std::string("displays.") + primary + ".minimap-anchor";
    const std::string enabledKey = std::string("displays.") + primary + ".minimap-enabled";
    scene.at([&](MinimapController& minimap) {
        // The press starts a panel drag and moves it 20 points before the display is disabled, all
        // in one step, so the drag is still open when the panel goes.
        minimap.handleMouseDown(eventType::leftMouseDown, 0, {500, 60});
        scene.slot(primary).model->onDragMouse({520, 60});
        minimap.setMinimapEnabled(false, primary);
        return true;
    });
    EXPECT_TRUE(scene.logged("minimap: display 37D8832A enabled=false"));
    EXPECT_FALSE(scene.onScreen(primary));
    EXPECT_EQ(scene.panel(primary).window.alpha, 1) << "opacity back to 1";
    const auto written = ConfigKeyPath::get(scene.context->configStore().config, enabledKey);
    // `explicit_` tells a value written into the config from a default, so this shows that
    // disabling stored the key.
    ASSERT_TRUE(written && written->explicit_);
    EXPECT_EQ(written->value.boolValue(), false);
    const Rect left = scene.frame(primary);
    // The mouse is still down as far as the model knows, so its move and its end arrive late.
    // Neither may move the frame or store an anchor.
    scene.at([&](MinimapController&) {
        scene.slot(primary).model->onDragMouse({600, 60});
        scene.slot(primary).model->onDragEnd();
        return true;
    });
    EXPECT_EQ(scene.frame(primary), left) << "the rest of the press cannot move the panel";
    const auto anchor = ConfigKeyPath::get(scene.context->configStore().config, anchorKey);
    EXPECT_FALSE(anchor && anchor->explicit_) << "no anchor stored";
    scene.wake(primary);
    EXPECT_FALSE(scene.shown(primary)) << "a disabled display does not wake";

    scene.at([](MinimapController& minimap) {
        minimap.setMinimapEnabled(true, primary);
        return true;
    });
    EXPECT_EQ(ConfigKeyPath::get(scene.context->configStore().config, enabledKey)->value.boolValue(), true);
    EXPECT_FALSE(scene.shown(primary)) << "enabling waits for the next wake";
    scene.wake(primary);
    EXPECT_TRUE(scene.shown(primary));

    // Closing the disabled displays: only keys explicitly false.
    scene.wake(studio);
    scene.at([&](MinimapController& minimap) {
        // Written straight to the config, so the controller does not act until
        // closeDisabledDisplays reads it. Primary's key is explicitly true by now and its panel
        // stays.
        scene.context->configStore().set(std::string("displays.") + studio + ".minimap-enabled", JSONValue(false));
        minimap.closeDisabledDisplays();
        return true;
    });
    EXPECT_TRUE(scene.shown(primary));
    EXPECT_FALSE(scene.onScreen(studio));
}

TEST(MinimapVisibility, GestureHidingRunsOnceForTheSameValueAndSuspensionEveryTime) {
    MinimapScene scene("[minimap]\nalways-show = true\n");
    int told = 0;
    // Set after both panels were shown, so the count starts with the hiding below.
    scene.at([&](MinimapController& minimap) {
        minimap.callbacks.onShownDisplaysChanged = [&](const std::set<std::string>&) { ++told; };
        return true;
    });
    std::size_t mark = scene.journalSize();
    // The second call brings the same value and must do nothing: one flush and one report for the
    // pair, though two panels go.
    scene.at([](MinimapController& minimap) {
        minimap.setGestureHidden(true);
        minimap.setGestureHidden(true);
        return true;
    });
    EXPECT_FALSE(scene.onScreen(primary));
    EXPECT_FALSE(scene.onScreen(studio));
    EXPECT_EQ(scene.calls("panel.flush", mark).size(), 1u);
    EXPECT_EQ(told, 1);
    const auto behaviours = scene.calls("panel.set", mark);
    // Two panels with two changes each: the animation is set to none (2) and then put back (0).
    // The size is asserted because the first entries are indexed next.
    ASSERT_EQ(behaviours.size(), 4u) << "set to none and restored, per panel";
    EXPECT_NE(behaviours[0].find("animationBehavior, 2"), std::string::npos) << behaviours[0];
    EXPECT_NE(behaviours[1].find("animationBehavior, 0"), std::string::npos) << behaviours[1];
    scene.wake(primary);
    EXPECT_FALSE(scene.shown(primary)) << "nothing shows while hidden";
    scene.at([](MinimapController& minimap) {
        minimap.setGestureHidden(false);
        return true;
    });
    EXPECT_TRUE(scene.shown(primary)) << "always-show is applied again";
    EXPECT_TRUE(scene.shown(studio));

    told = 0;
    mark = scene.journalSize();
    // Here the repeated call does its work again: two reports, and two panels ordered out twice
    // make four calls, the last two on panels already gone.
    scene.at([](MinimapController& minimap) {
        minimap.setSuspended(true);
        minimap.setSuspended(true);
        return true;
    });
    EXPECT_EQ(told, 2) << "suspension hides every time";
    EXPECT_EQ(scene.calls("panel.orderOut", mark).size(), 4u);
    scene.at([](MinimapController& minimap) {
        minimap.setSuspended(false);
        return true;
    });
    // Always-show is on, yet nothing comes back, whereas lifting the gesture hiding showed both
    // panels at once.
    EXPECT_FALSE(scene.shown(primary)) << "lifting it shows nothing by itself";
}

TEST(MinimapVisibility, WakesWithoutASlotWaitAndClosingWithoutOneStillHidesTheCard) {
    MinimapScene scene("", false);
    // With no state published there is no slot to show, so the controller remembers the display in
    // pendingWake until update makes one.
    scene.wake(primary);
    EXPECT_EQ(scene.controller->pendingWake().count(primary), 1u);
    scene.at([](MinimapController& minimap) {
        minimap.previewController.owningUUID = primary;
        // Closing a display without a slot still clears the preview card, and it leaves the
        // remembered wake in place: the update two steps on shows the panel because of it.
        minimap.closeForSession(primary);
        EXPECT_FALSE(minimap.previewController.owningUUID) << "the card goes without a slot";
        minimap.update(MinimapState{}, primary);
        minimap.update(MinimapState{}, studio);
        return true;
    });
    EXPECT_TRUE(scene.shown(primary)) << "the remembered wake shows the new slot";
    EXPECT_FALSE(scene.shown(studio));
    EXPECT_TRUE(scene.controller->pendingWake().empty());

    // Closed for the session, the pointer does not bring it back; the show command does.
    scene.at([](MinimapController& minimap) {
        minimap.closeForSession(primary);
        minimap.slots().at(primary)->model->onHoverChange(true);
        return true;
    });
    EXPECT_FALSE(scene.shown(primary));
}

// The lanes are left at their defaults, since the tip tests depend only on whether lanes are on
// and how many there are.
MinimapState withLanes(bool lanesOn, std::size_t lanes) {
    MinimapState state;
    state.spaceKey = SpaceKey{primary, 3};
    state.lanesEnabled = lanesOn;
    state.lanes.resize(lanes);
    return state;
}

TEST(MinimapVisibility, TheStripNamingTipIsOfferedOnceWhileStripsShow) {
    const struct {
        const char* shows;
        bool lanesOn;
        std::size_t lanes;
        bool collapsed, alreadyShown;
        bool offered;
    } rows[] = {
        {"lanes on with a lane", true, 1, false, false, true},
        {"lanes off", false, 1, false, false, false},
        {"no lane", true, 0, false, false, false},
        {"collapsed", true, 1, true, false, false},
        {"shown once before", true, 1, false, true, false},
    };
    for (const auto& row : rows) {
        // A new scene for each row keeps a flag stored in the defaults by one row from reaching
        // the next.
        MinimapScene scene;
        scene.at([&](MinimapController& minimap) {
            if (row.alreadyShown)
                scene.host->defaults().userDefaults().standard()->setBool("minimapStripNamingTipShown", true);
            if (row.collapsed) minimap.setCollapsed(true, primary);
            // Publishing a state that qualifies is not enough: the tip stays off while the panel
            // is hidden and is decided at the wake.
            minimap.update(withLanes(row.lanesOn, row.lanes), primary);
            EXPECT_FALSE(minimap.slots().at(primary)->model->showStripNamingTip()) << "hidden: " << row.shows;
            minimap.wakeIfEnabled(primary);
            EXPECT_EQ(minimap.slots().at(primary)->model->showStripNamingTip(), row.offered) << row.shows;
            return true;
        });
    }

    // Displayed: never again, the other tips go, and it goes itself 5 s later (a fade-out would take it too).
    MinimapScene scene("[minimap]\nfade-delay = 60\n");
    scene.at([&](MinimapController& minimap) {
        // The number 1 is stored instead of a Boolean. It does not count as already shown, so both
        // displays are still offered the tip.
        scene.host->defaults().userDefaults().standard()->setObject("minimapStripNamingTipShown", PlistValue(1));
        minimap.update(withLanes(true, 1), primary);
        minimap.update(withLanes(true, 2), studio);
        minimap.wakeIfEnabled(primary);
        minimap.wakeIfEnabled(studio);
        EXPECT_TRUE(minimap.slots().at(studio)->model->showStripNamingTip()) << "a flag that is no Boolean reads false";
        // Reporting the tip as displayed on primary does three things: it takes the tip from
        // studio, stores the flag as a real true, and starts the 5 s after which primary's own tip
        // goes.
        minimap.slots().at(primary)->model->onStripNamingTipDisplayed();
        EXPECT_FALSE(minimap.slots().at(studio)->model->showStripNamingTip());
        EXPECT_TRUE(minimap.slots().at(primary)->model->showStripNamingTip());
        return true;
    });
    EXPECT_TRUE(scene.host->defaults().userDefaults().standard()->boolForKey("minimapStripNamingTipShown"));
    // 4.9 s and then 5.1 s bracket that limit. The 60 s fade delay keeps a fade-out from removing
    // the tip first.
    scene.advance(4.9);
    EXPECT_TRUE(scene.slot(primary).model->showStripNamingTip());
    scene.advance(0.2);
    EXPECT_FALSE(scene.slot(primary).model->showStripNamingTip());
    scene.at([&](MinimapController& minimap) {
        // Three lanes with lanes on would qualify for the tip, so only the stored flag can be
        // holding it back.
        minimap.update(withLanes(true, 3), primary);
        minimap.wakeIfEnabled(primary);
        EXPECT_FALSE(minimap.slots().at(primary)->model->showStripNamingTip()) << "no later state offers it";
        return true;
    });
}

}  // namespace
}  // namespace minimap_visibility_tests
}  // namespace kestrune
