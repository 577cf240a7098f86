/*
 * These tests follow a key chord from the keyboard pane through the keybindings to the hot keys
 * registered in the World, and back from a simulated key press to the command it runs. The first
 * two work on a bare launched program, while the later ones share a fixture that opens the
 * Keyboard tab and wraps clicking, recording and pressing. The delegate's state is mostly read on
 * the program's lane, whereas key presses and registrations go through the World directly. After
 * each input the World has to advance before the result is looked at.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/ChordStylePicker/ChordStylePicker.hpp"
#include "Kestrune/KeybindingEditorView/KeybindingEditorView.hpp"
#include "Kestrune/Overlays/GhostKeysController.hpp"
#include "Kestrune/Preferences/PreferencesRootView.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

// The keyboard pane in a launched program: a chord recorded in the Settings
// window is stored, registered as a hot key in the World and runs its command;
// while the recorder is open the program's hot keys are stood down. A chord
// another process holds is rolled back with its note; "Use Here" and a style
// picked in the pane change what a press in the World runs; the shortcut-keys
// switch shows and hides its panel.

namespace kestrune {
namespace {

constexpr std::uint32_t endToEndControlOption = KeyModifiers::controlBit | KeyModifiers::optionBit;
// This is the modifier pair of the style in force at launch: with the right arrow it is Scroll
// Right's chord until another style is picked.
constexpr std::uint32_t endToEndOptionCommand = KeyModifiers::optionBit | KeyModifiers::commandBit;
// Hyper is control, option and command together, without shift.
constexpr std::uint32_t endToEndHyper = endToEndControlOption | KeyModifiers::commandBit;
const std::string endToEndPicker = std::string(KeybindingEditorView::paneID) + ".style.picker";

// A row's identifier depends on the group that lists the command, so the first group taking it
// decides. A command in no group gives an empty string, which matches no row. The id has to be a
// known one, since the lookup is dereferenced unchecked.
std::string rowOf(const char* id) {
    const auto command = *CommandIdentity::fromID(id);
    for (const auto& group : KeybindingGroups::table())
        if (group.takes(command)) return KeybindingEditorView::rowID(group.id, command);
    return {};
}

TEST(KeyboardPaneEndToEnd, ARecordedChordIsStoredRegisteredAndRunsItsCommand) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    const auto scrollRight = *CommandIdentity::fromID("scrollRight");
    // Key code 124 is the right arrow, so this is the same key as Scroll Right's launch chord with
    // other modifiers, and the two can be told apart in the registry.
    const KeyChord added{124, endToEndControlOption};
    program.onLaneNow([&] {
        program.delegate->preferences().show(PreferencesWindowController::Tab::keyboard, std::nullopt);
        return true;
    });
    program.world.advance(0.05);
    program.onLaneNow([&] {
        ViewWindowHost& window = program.delegate->preferences().hosting();
        return ViewProbe(window.view(), &window.focusChain()).click(rowOf("scrollRight") + ".add");
    });
    program.world.advance(0.05);
    EXPECT_TRUE(program.onLaneNow([&] { return program.delegate->hotkeys->isRecordingShortcut; }));
    // The chord looked up is Scroll Right's own from launch. While the recorder is open nobody
    // holds it, so typing it would reach the recorder instead of scrolling.
    EXPECT_TRUE(program.world.hotKeys().holding({124, endToEndOptionCommand}).empty()) << "stood down";
    program.world.pressKey(124, endToEndControlOption);
    program.world.advance(0.05);
    const auto chords = program.onLaneNow([&] { return program.delegate->keybindings->effectiveChords(scrollRight); });
    ASSERT_FALSE(chords.empty());
    // A recorded chord is added after those the command already has, hence the look at the last
    // one.
    EXPECT_EQ(chords.back(), added);
    EXPECT_FALSE(program.onLaneNow([&] { return program.delegate->hotkeys->isRecordingShortcut; }));
    // Exactly one holder is expected, and it has to be this process: a second entry would mean
    // that the chord was registered twice.
    const auto holding = program.world.hotKeys().holding({added.keyCode, added.modifiers});
    ASSERT_EQ(holding.size(), 1u) << "the hot-key manager registered it";
    EXPECT_EQ(holding.front().owner, program.host->pid());
    // The chip's identifier is built from both row and chord, so finding it proves that this chord
    // is drawn on this command's row.
    EXPECT_NE(program.onLaneNow([&] {
                  ViewWindowHost& window = program.delegate->preferences().hosting();
                  return ViewProbe(window.view()).byID(KeybindingEditorView::chipID(rowOf("scrollRight"), added));
              }),
              nullptr)
        << "the row shows the new chip";
}

TEST(KeyboardPaneEndToEnd, WhileRecordingAnotherCommandsChordReachesTheRecorder) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    program.onLaneNow([&] {
        program.delegate->preferences().show(PreferencesWindowController::Tab::keyboard, std::nullopt);
        // Recording is opened by a direct call here, since this test is about where the key press
        // goes and not about the button.
        program.delegate->preferences().rootView().keyboardPane().beginRecording(
            *CommandIdentity::fromID("moveWindowLeft"));
        return true;
    });
    program.world.advance(0.05);
    // Only texts added after this point are searched below, so anything logged during launch
    // cannot count as the command having run.
    const std::size_t steps = program.stepTexts().size();
    program.world.pressKey(124, endToEndOptionCommand);
    program.world.advance(0.05);
    const auto texts = program.stepTexts();
    EXPECT_TRUE(std::none_of(texts.begin() + static_cast<std::ptrdiff_t>(steps), texts.end(),
                             [](const std::string& text) { return text.find("scrollRight") != std::string::npos; }));
    const auto& pane = program.delegate->preferences().rootView().keyboardPane();
    const auto pending = program.onLaneNow([&] { return pane.state.pending; });
    // The chord is not bound at once: it waits in the pane's state as a question until the user
    // answers.
    ASSERT_TRUE(pending) << "the recorder took the chord: it is scrollRight's, so the pane asks";
    EXPECT_EQ(pending->message, "⌥⌘→ is used by Scroll Right. Use it here instead?");
}

/// A launched program with its Settings window on the Keyboard tab.
struct KeyboardPaneProgram : DelegateProgram {
    KeyboardPaneProgram() {
        create();
        finishLaunching();
        onLaneNow([&] {
            delegate->preferences().show(PreferencesWindowController::Tab::keyboard, std::nullopt);
            return true;
        });
        world.advance(0.05);
    }
    KeybindingEditorView& pane() { return delegate->preferences().rootView().keyboardPane(); }
    // The answer is the probe's own, taken before the World advances; by the time the call
    // returns, the effects of the click have had time to land.
    bool click(const std::string& id) {
        const bool clicked = onLaneNow([&] {
            ViewWindowHost& window = delegate->preferences().hosting();
            return ViewProbe(window.view(), &window.focusChain()).click(id);
        });
        world.advance(0.05);
        return clicked;
    }
    bool shows(const std::string& id) {
        return onLaneNow([&] {
            ViewWindowHost& window = delegate->preferences().hosting();
            return ViewProbe(window.view()).byID(id) != nullptr;
        });
    }
    /// The chord typed into the recorder open on `command`'s row.
    void record(const char* command, const KeyChord& chord) {
        // The pause between opening the recorder and typing matters: with the hot keys stood down,
        // even a chord already in use is typed into the recorder instead of running its command.
        onLaneNow([&] {
            pane().beginRecording(*CommandIdentity::fromID(command));
            return true;
        });
        world.advance(0.05);
        world.pressKey(chord.keyCode, chord.modifiers);
        world.advance(0.05);
    }
    std::vector<KeyChord> chords(const char* command) {
        return onLaneNow([&] { return delegate->keybindings->effectiveChords(*CommandIdentity::fromID(command)); });
    }
    // A registration counts only when this program owns it, so a chord held by some other process
    // gives false.
    bool registered(const KeyChord& chord) {
        const auto holding = world.hotKeys().holding({chord.keyCode, chord.modifiers});
        return std::any_of(holding.begin(), holding.end(),
                           [&](const auto& registration) { return registration.owner == host->pid(); });
    }
    /// Whether a press of `chord` in the World ran `command` through the dispatcher.
    bool pressRuns(const KeyChord& chord, const char* command) {
        // The dispatcher's log line carries the command's display title. Lines are counted before
        // and after the press, because an earlier run of the same command would satisfy a plain
        // search.
        const std::string line = "command: " + CommandIdentity::fromID(command)->displayTitle();
        const std::size_t before = logLines(line).size();
        world.pressKey(chord.keyCode, chord.modifiers);
        world.advance(0.1);
        return logLines(line).size() > before;
    }
    // Reads the file on disk and not the store in memory, so a recent change shows up only once it
    // has been written. A file that cannot be opened reads as empty text.
    std::string config() {
        std::ifstream file(root + "/config.toml");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST(KeyboardPaneEndToEnd, AChordAnotherProcessHoldsIsRolledBackAndAFreeOneIsBoundAndRuns) {
    const KeyChord taken{40, endToEndHyper}, free{38, endToEndHyper};
    KeyboardPaneProgram program;
    // Marks the chord as held elsewhere, so the program's own attempt to register it is refused.
    // It has to be in place before the capture below.
    program.world.state().hotKeysTaken.insert({taken.keyCode, taken.modifiers});
    const auto before = program.chords("toggleSwitcher");

    // The World hands a press of a chord another process holds to that
    // process, so the recorder gets it as it reports a typed chord.
    program.onLaneNow([&] {
        const auto command = *CommandIdentity::fromID("toggleSwitcher");
        program.pane().beginRecording(command);
        // Opening the recorder and handing it the chord happen in one turn on the lane, with
        // nothing else running in between.
        program.pane().handleCapture(taken, false, command);
        return true;
    });
    program.world.advance(0.05);
    // The list has to match the one from before the attempt, so neither the refused chord nor a
    // loss of an old one is left behind.
    EXPECT_EQ(program.chords("toggleSwitcher"), before);
    EXPECT_FALSE(program.registered(taken)) << "no stray registration";
    EXPECT_EQ(program.onLaneNow([&] { return program.pane().state.refusal; }),
              std::optional<std::string>("macOS didn't let Kestrune use ⌃⌥⌘K. Try another shortcut."));

    // The same command is recorded again straight after the refusal, which shows that a refused
    // chord does not leave the pane stuck.
    program.record("toggleSwitcher", free);
    const auto after = program.chords("toggleSwitcher");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), free);
    EXPECT_TRUE(program.registered(free));
    EXPECT_FALSE(program.onLaneNow([&] { return program.pane().state.refusal.has_value(); }))
        << "the next typed chord clears the note";
    EXPECT_TRUE(program.pressRuns(free, "toggleSwitcher"));
}

TEST(KeyboardPaneEndToEnd, UseHereUnderOptionHomeRowMovesTheChordAndItsOwnerShowsReset) {
    using Layout = ChordKeyLayout;
    using Base = ChordModifierBase;
    KeyboardPaneProgram program;
    // Option is unavailable with Arrows: the layout first.
    ASSERT_TRUE(program.click(ChordStylePicker::layoutChipID(endToEndPicker, Layout::homeRow)));
    ASSERT_TRUE(program.click(ChordStylePicker::baseChipID(endToEndPicker, Base::option)));
    // Key code 1 is S, which is Scroll Left's key in the home row layout; with the option base its
    // whole chord is ⌥S.
    const KeyChord optionS{1, KeyModifiers::optionBit};
    ASSERT_EQ(program.chords("scrollLeft"), std::vector<KeyChord>{optionS});
    // The chord comes from the picked style and not from a change to this row, so there is nothing
    // to reset yet.
    EXPECT_FALSE(program.shows(rowOf("scrollLeft") + ".reset"));

    program.record("scrollRight", optionS);
    ASSERT_EQ(program.onLaneNow([&] { return program.pane().state.pending.has_value(); }), true);
    EXPECT_EQ(program.onLaneNow([&] { return program.pane().state.pending->message; }),
              "⌥S is used by Scroll Left. Use it here instead?");
    // The footer's primary button answers the pending question with yes.
    ASSERT_TRUE(program.click(std::string(KeybindingEditorView::footerID) + ".primary"));

    // The chord moves and is not shared: its former owner is left with none, and that departure
    // from the style is what brings up the reset button checked at the end.
    EXPECT_TRUE(program.chords("scrollLeft").empty());
    const auto right = program.chords("scrollRight");
    // Scroll Right may keep other chords, so this asks only that the moved one is among them.
    EXPECT_NE(std::find(right.begin(), right.end(), optionS), right.end());
    EXPECT_TRUE(program.registered(optionS));
    EXPECT_TRUE(program.pressRuns(optionS, "scrollRight"));
    EXPECT_TRUE(program.shows(rowOf("scrollLeft") + ".reset"));
}

TEST(KeyboardPaneEndToEnd, PickingHyperArrowsRegistersItsChordsAndStoresTheStyle) {
    KeyboardPaneProgram program;
    // Only the base is picked; the layout stays on arrows, which the stored config confirms below.
    ASSERT_TRUE(program.click(ChordStylePicker::baseChipID(endToEndPicker, ChordModifierBase::hyper)));
    const KeyChord left{123, endToEndHyper}, right{124, endToEndHyper};
    EXPECT_TRUE(program.registered(left));
    EXPECT_TRUE(program.registered(right));
    EXPECT_FALSE(program.registered({124, endToEndOptionCommand})) << "the old style's chord is let go";
    EXPECT_TRUE(program.pressRuns(right, "scrollRight"));
    // The config file is written some time after the change, so the World advances a second before
    // the file is read.
    program.world.advance(1);
    const std::string config = program.config();
    EXPECT_NE(config.find("preset-base = \"hyper\""), std::string::npos) << config;
    EXPECT_NE(config.find("preset-layout = \"arrows\""), std::string::npos) << config;
}

TEST(KeyboardPaneEndToEnd, TheShortcutKeysSwitchShowsAndHidesItsPanel) {
    KeyboardPaneProgram program;
    const std::string toggle = std::string(KeybindingEditorView::paneID) + ".style.showShortcutKeys";
    const auto panelShown = [&] {
        // Before the panel is first made there is no window number, and zero stands in for it. A
        // panel that exists but is hidden also counts as not shown.
        const WindowNumber number = program.onLaneNow([&] {
            const HUDPanel* panel = program.delegate->ghostKeys->panel();
            return panel ? program.host->panels().windowNumber(panel->id()) : WindowNumber{0};
        });
        const auto& panels = program.world.state().panels;
        const auto found = panels.find(number);
        return found != panels.end() && found->second.visible;
    };
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(program.click(toggle));
    EXPECT_TRUE(panelShown());
    ASSERT_TRUE(program.click(toggle));
    EXPECT_FALSE(panelShown());
}

}  // namespace
}  // namespace kestrune
