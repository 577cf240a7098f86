/*
 * Checks how key presses become stored shortcuts, first in the plain key conversion, then in a
 * recorder inside a bare view host, and last in a window on a simulated desktop with a main menu.
 * In the bare host the test moves the focus itself and hands events to the focus chain. In the
 * window the recorder asks for focus on a later turn, so the world has to run until idle before
 * focus or ring can be checked. Both scenes log the recorder's callbacks as strings, which lets a
 * test compare the whole sequence.
 */
#include "Kestrune/ShortcutRecorder/RecorderKeys.hpp"
#include "Kestrune/ShortcutRecorder/ShortcutRecorder.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewPaintRecord.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace modifierFlag;

// The expected modifiers are Carbon bits: command 256, shift 512, option 2048, control 4096, so
// shift with command gives 768. Caps lock, numeric pad and help are dropped. The function flag is
// reported apart as fnHeld, and not for keys that carry it by themselves: key 0 with the flag
// gives true, keys 123 and 96 give false.
TEST(RecorderKeys, ModifiersAndTheFnRule) {
    const struct {
        std::uint32_t key;
        std::uint64_t flags;
        RecorderCapture expected;
    } cases[] = {
        {0, shift | command, {{0, 768}, false}},
        {0, control | option, {{0, 4096 + 2048}, false}},
        {0, function, {{0, 0}, true}},
        {123, 0, {{123, 0}, false}},
        {123, function, {{123, 0}, false}},
        {96, function, {{96, 0}, false}},
        {96, 0, {{96, 0}, false}},
        {0, capsLock | command, {{0, 256}, false}},
        {1, numericPad | help | option, {{1, 2048}, false}},
        {0, deviceIndependentMask & ~function, {{0, 256 + 512 + 2048 + 4096}, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecorderKeys::capture(c.key, c.flags), c.expected) << c.key << " " << c.flags;
    }
    // The loop below can't notice an entry that has gone from the list, so the count is checked as
    // well.
    EXPECT_EQ(RecorderKeys::functionFlaggedKeys().size(), 30u);
    for (const std::uint16_t key : RecorderKeys::functionFlaggedKeys())
        EXPECT_FALSE(RecorderKeys::capture(key, function).fnHeld) << key;
}

// A recorder in a view host without a window. The order of the members matters: the host takes the
// text system and the focus chain takes the host, so each must exist before the one that uses it.
// The closures capture this, so a scene must not be copied or moved.
struct RecorderScene {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    ViewFocusChain focus{host};
    ShortcutRecorder recorder;
    bool shown = true;
    ViewEnvironment environment;
    std::vector<std::string> calls;

    RecorderScene() {
        recorder.id = "recorder";
        recorder.label = "Shortcut for Scroll Right";
        recorder.onCapture = [this](const KeyChord& chord, bool fn) {
            calls.push_back("capture " + std::to_string(chord.keyCode) + " " + std::to_string(chord.modifiers) +
                            (fn ? " fn" : ""));
        };
        recorder.onCancel = [this] { calls.push_back("cancel"); };
        // The closure reads shown, recorder and environment when it runs, so a test changes those
        // members first and then calls rebuild().
        host.setRoot([this] {
            ViewNode root;
            root.kind = ViewNode::Kind::vstack;
            root.id = "root";
            if (shown) root.children.push_back(recorder.node(environment));
            return root;
        });
        focus.follow();
        // A chain of no window: the recorder's own request makes nothing, the test focuses it.
        EXPECT_FALSE(focus.focused());
        focus.focus(std::string("recorder"));
    }
    ViewProbe probe() { return ViewProbe(host, &focus); }
    // follow() comes after the host's rebuild so that the chain works from the new tree. After
    // this pair of calls a recorder that was disabled or removed has lost the focus.
    void rebuild() {
        host.rebuild();
        focus.follow();
    }
};

// Key 53 is Escape, which goes to onCancel with or without modifiers and isn't recorded as a
// chord. A repeated key down is reported like the first one, and a key up adds nothing to the log.
TEST(ShortcutRecorder, EscapeCancelsWithAnyModifiersAndRepeatsReportEachTime) {
    RecorderScene scene;
    ASSERT_EQ(scene.focus.focused(), std::optional<std::string>("recorder"));
    EXPECT_TRUE(scene.probe().press(53, command | shift));
    EXPECT_TRUE(scene.probe().press(53));
    PanelEvent repeat;
    repeat.kind = PanelEvent::Kind::keyDown;
    repeat.keyCode = 3;
    repeat.modifierFlags = option;
    EXPECT_TRUE(scene.focus.handleKey(repeat));
    repeat.isRepeat = true;
    EXPECT_TRUE(scene.focus.handleKey(repeat));
    // Option with command is 2048 + 256 = 2304. The log shows no " fn" although the function flag
    // is set, as key 124 is one that carries the flag by itself.
    EXPECT_TRUE(scene.probe().press(124, option | command | function)) << "a chord with Command comes as a key down after the key equivalent";
    PanelEvent up = repeat;
    up.kind = PanelEvent::Kind::keyUp;
    scene.focus.handleKey(up);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"cancel", "cancel", "capture 3 2048", "capture 3 2048",
                                                     "capture 124 2304"}));
}

TEST(ShortcutRecorder, ADisabledRecorderTakesNoFocusAndNoKeyAndGivesFocusUp) {
    RecorderScene scene;
    ASSERT_TRUE(scene.focus.focused());
    scene.recorder.enabled = false;
    scene.rebuild();
    EXPECT_FALSE(scene.focus.focused()) << "disabled while focused, it gives the focus up at once";
    EXPECT_FALSE(scene.focus.focus(std::string("recorder")));
    EXPECT_FALSE(scene.probe().press(53));
    EXPECT_FALSE(scene.probe().press(0, command));
    PanelEvent escape;
    escape.kind = PanelEvent::Kind::keyDown;
    escape.keyCode = 53;
    // Calling the recorder directly goes round the focus chain, so this shows that the recorder
    // itself refuses keys while disabled, and not merely that the event never reached it.
    EXPECT_FALSE(scene.recorder.key(escape));
    EXPECT_TRUE(scene.calls.empty());
    scene.recorder.enabled = true;
    // The recorder's own flag is on again, so from here the environment alone disables it.
    scene.environment = scene.environment.disabled();
    scene.rebuild();
    EXPECT_FALSE(scene.focus.focused()) << "a disabled enclosing view disables it too";
    scene.environment = ViewEnvironment{};
    scene.rebuild();
    EXPECT_TRUE(scene.focus.focus(std::string("recorder"))) << "enabled again, it accepts the focus";
    scene.shown = false;
    scene.rebuild();
    EXPECT_FALSE(scene.focus.focused());
    EXPECT_FALSE(scene.focus.focus(std::string("recorder"))) << "removed, it cannot take focus";
}

TEST(ShortcutRecorder, DrawsTheAccentOutlineAndThePromptCentredAndReadsAsATextField) {
    for (const bool contrast : {false, true}) {
        RecorderScene scene;
        scene.environment.increasedContrast = contrast;
        scene.rebuild();
        const ViewColor accent = scene.environment.accent.current();
        const auto record = scene.host.shownRecord();
        const ViewPaint* outline = nullptr;
        const ViewPaint* prompt = nullptr;
        for (const auto& paint : record) {
            if (paint.id == "recorder.outline") outline = &paint;
            if (paint.id == "recorder.prompt") prompt = &paint;
            // The recorder's own node must paint no background; the fill belongs to the separate
            // outline node.
            EXPECT_TRUE(paint.id != "recorder" || paint.backgrounds.empty());
        }
        ASSERT_TRUE(outline && prompt);
        EXPECT_EQ(outline->frame, (Rect{1, 1, 182, 20})) << "the bounds inset by 1";
        ASSERT_EQ(outline->backgrounds.size(), 1u);
        const ViewShape& shape = outline->backgrounds.front();
        EXPECT_EQ(shape.kind, ShapeKind::roundedRect);
        EXPECT_EQ(shape.cornerRadius, 5);
        // Increased contrast raises the fill from 0.12 to 0.22 and the stroke from 1 to 1.5. The
        // factor multiplies the accent's own alpha, so a translucent accent gives an even fainter
        // fill.
        EXPECT_DOUBLE_EQ(shape.fill->alpha, accent.alpha * (contrast ? 0.22 : 0.12));
        EXPECT_EQ(shape.stroke, accent);
        EXPECT_EQ(shape.strokeWidth, contrast ? 1.5 : 1.0);
        ASSERT_TRUE(prompt->text);
        EXPECT_EQ(prompt->text->runs.front(), (TextRun{ShortcutRecorder::editorPrompt, 11, FontWeight::medium}));
        const TextMetrics measured = scene.text.measure(*prompt->text);
        // The field is 184 by 22, and the prompt is centred by halving the space its measured size
        // leaves free: a text 100 wide would start at x = 42.
        EXPECT_DOUBLE_EQ(prompt->frame.origin.x, (184 - measured.width) * 0.5);
        EXPECT_DOUBLE_EQ(prompt->frame.origin.y, (22 - measured.height) * 0.5);
        if (!contrast) {
            EXPECT_EQ(prompt->foreground, accent);
        }
        for (const auto& paint : record) {
            EXPECT_FALSE(paint.text && paint.text->runs.front().text.find("Scroll Right") != std::string::npos)
                << "the label is never drawn";
        }
    }
    RecorderScene scene;
    const auto* field = scene.host.find("recorder");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->node->accessibility.role, "AXTextField");
    EXPECT_EQ(field->node->accessibility.label, "Shortcut for Scroll Right");
    EXPECT_EQ(field->node->accessibility.value, "Type shortcut…  ⎋ to cancel");
    EXPECT_EQ(std::string(ShortcutRecorder::initialLabel), "Shortcut");
    // Focus and captures leave the drawing as it was.
    const auto before = scene.host.shownRecord();
    scene.probe().press(0, option);
    scene.focus.focus(std::nullopt);
    scene.rebuild();
    EXPECT_EQ(scene.host.shownRecord(), before);
}

constexpr const char* recorderScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1]}],
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [1]}]}]})";

/// A recorder in a window of the program, the process frontmost with an
/// Edit menu, keys pressed in the World.
struct RecorderWindow : testing::DisplayWorld {
    std::unique_ptr<ViewWindowHost> window;
    std::unique_ptr<ViewWindowHost> other;
    std::vector<std::string> calls;
    bool recorderShown = true;
    bool recorderEnabled = true;

    // The process is made frontmost and the window key, because the focus ring shows only in the
    // key window. The recorder's request for focus is a task for a later turn, so the constructor
    // runs the world until idle, and a test starts with the recorder focused.
    RecorderWindow() : DisplayWorld(recorderScenario) {
        run([&] {
            MenuItemDescription undo;
            undo.title = "Undo";
            undo.action = "undo:";
            undo.keyEquivalent = "z";
            MenuItemDescription redo = undo;
            redo.title = "Redo";
            // Redo is copied from Undo and so has the same key equivalent; the added shift bit
            // alone sets the two chords apart.
            redo.keyEquivalentModifierMask |= MenuItemDescription::shiftModifier;
            MenuItemDescription copy;
            copy.title = "Copy";
            copy.action = "copy:";
            copy.keyEquivalent = "c";
            MenuItemDescription edit;
            edit.title = "Edit";
            edit.submenu = {undo, redo, copy};
            host->panels().setMainMenu(MenuDescription{{edit}});
            PanelOptions options{"Recorder", {100, 600, 240, 60}};
            options.titled = true;
            // The builder reads recorderShown and recorderEnabled through this when it runs, so a
            // test sets the flags and then rebuilds the window.
            window = std::make_unique<ViewWindowHost>(*context, options, [this](const ViewEnvironment& environment) {
                ShortcutRecorder recorder;
                recorder.id = "recorder";
                recorder.onCapture = [this](const KeyChord& chord, bool) {
                    calls.push_back("capture " + std::to_string(chord.keyCode) + " " + std::to_string(chord.modifiers));
                };
                recorder.onCancel = [this] { calls.push_back("cancel"); };
                recorder.enabled = recorderEnabled;
                ViewNode root;
                root.kind = ViewNode::Kind::vstack;
                if (recorderShown) root.children.push_back(recorder.node(environment));
                return root;
            });
            PanelOptions second{"Other", {400, 600, 100, 60}};
            second.titled = true;
            other = std::make_unique<ViewWindowHost>(*context, second, [](const ViewEnvironment&) { return ViewNode{}; });
            host->workspace().activate(host->pid(), 0);
            host->panels().makeKey(window->panel());
            host->panels().orderFront(window->panel());
            return true;
        });
        world.runUntilIdle();
    }
    // Members are destroyed in reverse order of declaration, so without these resets the window
    // would outlive calls and the two flags, which its builder uses through this. The windows are
    // released inside run(), just as they were made.
    ~RecorderWindow() {
        run([&] {
            window.reset();
            other.reset();
            return true;
        });
    }
    // Takes a fresh paint record and returns the ring in it, or null when no ring is drawn. The
    // pointer leads into shown, so the next call to ring() makes it invalid.
    const ViewPaint* ring() {
        return run([&]() -> const ViewPaint* {
            shown = window->view().shownRecord();
            for (const auto& paint : shown)
                if (paint.id == ViewFocusChain::focusRingID("recorder")) return &paint;
            return nullptr;
        });
    }
    std::vector<ViewPaint> shown;
};

// Two states are kept apart here: being first responder, which survives the loss of key status,
// and showing the ring, which needs key status too. Taking key status away and giving it back
// hides and restores the ring with no new call to focus().
TEST(ShortcutRecorderInAWindow, TheFocusRingShowsOnlyWhileItIsTheKeyWindowsFirstResponder) {
    RecorderWindow scene;
    ASSERT_EQ(scene.run([&] { return scene.window->focusChain().focused(); }), std::optional<std::string>("recorder"));
    const ViewPaint* ring = scene.ring();
    ASSERT_NE(ring, nullptr) << "focused in the key window";
    const ViewPaint* field = nullptr;
    for (const auto& paint : scene.shown)
        if (paint.id == "recorder") field = &paint;
    ASSERT_NE(field, nullptr);
    const Rect bounds = field->frame;
    // The ring lies 3 outside the field on all four sides, so each dimension grows by 6: a field
    // of 184 by 22 gets a ring of 190 by 28.
    EXPECT_EQ(ring->frame, (Rect{bounds.minX() - 3, bounds.minY() - 3, bounds.width() + 6, bounds.height() + 6}))
        << "around the bounds, not the rounded outline";
    ASSERT_EQ(ring->overlays.size(), 1u);
    const ViewColor accent = scene.run([&] { return ViewPalette::of(scene.window->environment()).accent; });
    EXPECT_EQ(ring->overlays.front().stroke, withOpacity(accent, 0.5));
    EXPECT_EQ(ring->overlays.front().strokeWidth, 3);
    EXPECT_TRUE(scene.run([&] { return scene.window->focusChain().isAccessibilityFocused("recorder"); }));

    // Another window of the process takes key status: focus stays, the ring goes.
    scene.run([&] {
        scene.host->panels().makeKey(scene.other->panel());
        return true;
    });
    scene.world.runUntilIdle();
    // This call refills scene.shown, so ring and field from above must not be used after it.
    EXPECT_EQ(scene.ring(), nullptr);
    EXPECT_TRUE(scene.run([&] { return scene.window->focusChain().isAccessibilityFocused("recorder"); }))
        << "losing key status keeps the first responder";
    scene.run([&] {
        scene.host->panels().makeKey(scene.window->panel());
        return true;
    });
    scene.world.runUntilIdle();
    EXPECT_NE(scene.ring(), nullptr);

    // The program takes the focus away: the ring goes on the next turn, and so does the focused value.
    scene.run([&] {
        scene.window->focusChain().focus(std::nullopt);
        return true;
    });
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.ring(), nullptr);
    EXPECT_FALSE(scene.run([&] { return scene.window->focusChain().isAccessibilityFocused("recorder"); }));
    RecorderScene bare;
    ASSERT_TRUE(bare.focus.focused());
    EXPECT_FALSE(bare.focus.isAccessibilityFocused("recorder")) << "a chain of no window";
}

// The request for focus is a queued task that goes by the state when it runs, not when it was
// queued. Rebuilds that must fall on one turn are therefore put inside a single run(), and
// runUntilIdle() then gives the task its turn.
TEST(ShortcutRecorderInAWindow, ItAsksForFocusOnALaterTurnAndTakesItOnlyIfStillShownAndEnabled) {
    RecorderWindow scene;
    const auto focused = [&] { return scene.run([&] { return scene.window->focusChain().focused(); }); };
    const auto rebuild = [&](bool shown, bool enabled) {
        scene.recorderShown = shown;
        scene.recorderEnabled = enabled;
        scene.window->rebuild();
    };
    const std::optional<std::string> recorder("recorder");
    ASSERT_EQ(focused(), recorder) << "put into its window, it takes the focus";

    // Enabled again: the focus comes on a later turn, not at once.
    scene.run([&] {
        rebuild(true, false);
        EXPECT_FALSE(scene.window->focusChain().focused()) << "disabled while focused: given up at once";
        return true;
    });
    scene.world.runUntilIdle();
    scene.run([&] {
        rebuild(true, true);
        EXPECT_FALSE(scene.window->focusChain().focused()) << "not on the turn it is enabled";
        return true;
    });
    scene.world.runUntilIdle();
    EXPECT_EQ(focused(), recorder);

    // Removed, or disabled, before its task runs: it does not take the focus.
    const struct {
        const char* name;
        bool shownAfter;
        bool enabledAfter;
    } cases[] = {{"removed", false, true}, {"disabled", true, false}};
    for (const auto& c : cases) {
        // The recorder is removed first and the world left to settle, so that the next rebuild
        // puts it in anew and queues a fresh request.
        scene.run([&] {
            rebuild(false, true);
            return true;
        });
        scene.world.runUntilIdle();
        scene.run([&] {
            // The first rebuild queues the request; the second removes or disables the recorder
            // before the task gets its turn.
            rebuild(true, true);
            rebuild(c.shownAfter, c.enabledAfter);
            return true;
        });
        scene.world.runUntilIdle();
        EXPECT_FALSE(focused()) << c.name;
        scene.run([&] {
            rebuild(true, true);
            return true;
        });
        scene.world.runUntilIdle();
        EXPECT_EQ(focused(), recorder) << c.name << ": shown and enabled again, it asks again";
    }

    // A window let go before the task runs: the task holds it weakly.
    scene.run([&] {
        PanelOptions options{"Gone", {100, 300, 240, 60}};
        auto gone = std::make_unique<ViewWindowHost>(*scene.context, options, [](const ViewEnvironment& environment) {
            ShortcutRecorder field;
            field.id = "recorder";
            return field.node(environment);
        });
        // The window goes on the same turn it was built, so a request it queued finds nothing to
        // focus. The first window must keep its own focus.
        gone.reset();
        return true;
    });
    scene.world.runUntilIdle();
    EXPECT_EQ(focused(), recorder);
}

// Presses go through the world, so the menu looks first and the recorder gets what no item claims.
// An item matches on key and modifiers together: ⌘Z and ⇧⌘Z are taken, but ⌥⌘Z is not and arrives
// as 256 + 2048 = 2304. Control with option makes 4096 + 2048 = 6144, and Escape cancels even with
// command held.
TEST(ShortcutRecorderInAWindow, TheMainMenusKeyEquivalentsComeFirstAndAKeyBuildsNothingAgain) {
    RecorderWindow scene;
    constexpr std::uint32_t carbonCommand = 256, carbonShift = 512, carbonOption = 2048, carbonControl = 4096;
    // The count is taken once the fixture has settled, so builds from opening the window and
    // taking the focus don't count against the keys.
    const auto builds = scene.run([&] { return scene.window->view().builds(); });
    scene.world.pressKey(6, carbonCommand);                // ⌘Z: Undo
    scene.world.pressKey(6, carbonCommand | carbonShift);  // ⇧⌘Z: Redo
    scene.world.pressKey(8, carbonCommand);                // ⌘C: Copy
    scene.world.runUntilIdle();
    EXPECT_TRUE(scene.calls.empty()) << "the Edit menu takes its chords";
    scene.world.pressKey(6, carbonCommand | carbonOption);  // ⌥⌘Z: no item's
    scene.world.pressKey(124, carbonControl | carbonOption);
    scene.world.pressKey(8, carbonControl);  // ⌃C: Copy's key, not its modifiers
    scene.world.pressKey(53, carbonCommand);
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"capture 6 2304", "capture 124 6144", "capture 8 4096", "cancel"}));
    EXPECT_EQ(scene.run([&] { return scene.window->view().builds(); }), builds)
        << "the recorder's drawing follows no key: its owner builds what its callbacks change";
}

}  // namespace
}  // namespace kestrune
