/*
 * Checks what becomes of a chord typed into a recorder: bound at once, turned down with a warning,
 * or held back by a question the user has to answer. beginRecording opens a row, handleCapture
 * judges the chord, and acceptPending or retryPending answers a question; the store, the pane's
 * state and the config file are checked after that. The last two tests cover how the result is
 * shown, in the footer line and on the chips. File contents are read only after the world's clock
 * has advanced, so that pending writes are done.
 */
#include "tests/Kestrune/KeybindingEditorView/KeybindingEditorScene.hpp"

#include "Kestrune/KeybindingEditorView/KeybindingFooter.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <gtest/gtest.h>

namespace kestrune::testing {
namespace {

// Short names for the bits of a stored chord, so the tables below stay readable.
constexpr std::uint32_t cmd = KeyModifiers::commandBit;
constexpr std::uint32_t opt = KeyModifiers::optionBit;
constexpr std::uint32_t ctrl = KeyModifiers::controlBit;
constexpr std::uint32_t shift = KeyModifiers::shiftBit;

// Reads the footer in a run block of its own, so call it from outside such blocks, once the change
// to be shown has been made.
std::string footerText(KeyboardPaneScene& scene) {
    return scene.run([&] { return scene.probe().text(std::string(KeybindingEditorView::footerID) + ".line"); });
}

// Each row types one chord for Scroll Right and names the one answer it must get: a warning, a
// question or a binding.
TEST(ShortcutAddition, EachTypedChordGetsOneAnswer) {
    // The rows also fix the order of the checks. With fn held, even the command's own chord gets
    // the fn warning and not "already has". Shift alone with a letter is too little, while a
    // function key needs no modifier.
    const struct {
        const char* name;
        KeyChord chord;
        bool fn;
        // At most one of warning and question is set in a row; with neither, the chord is bound
        // straight away.
        std::optional<std::string> warning;
        std::optional<std::string> question;
        std::string primary;
        // True when this capture adds the chord. It stays false for the command's own chord, which
        // is in the list already.
        bool bound;
    } cases[] = {
        {"own chord", {124, opt | cmd}, false, "Scroll Right already has ⌥⌘→.", {}, "", false},
        {"fn with its own chord", {124, opt | cmd}, true, "Kestrune shortcuts can't use fn or Globe.", {}, "", false},
        {"fn with a letter", {0, cmd}, true, "Kestrune shortcuts can't use fn or Globe.", {}, "", false},
        {"no modifier", {0, shift}, false, "Add ⌘, ⌥ or ⌃ to the shortcut.", {}, "", false},
        {"function key alone", {96, 0}, false, {}, {}, "", true},
        {"used by", {123, opt | cmd}, false, {}, "⌥⌘← is used by Scroll Left. Use it here instead?", "Use Here", false},
        {"reserved", {12, cmd}, false, {}, "macOS uses ⌘Q for Quit, so Kestrune would take it over.", "Use ⌘Q Anyway",
         false},
        {"option types", {14, opt}, false, {}, "⌥E also types ´ acute accent in text fields. Use it anyway?",
         "Use Anyway", false},
        {"plain accept", {40, ctrl | opt | cmd}, false, {}, {}, "", true},
    };
    // A fresh scene for each row keeps a chord bound by one case from turning into a "used by"
    // question in a later one.
    for (const auto& c : cases) {
        KeyboardPaneScene scene;
        scene.run([&] {
            KeybindingEditorView& pane = scene.pane();
            pane.beginRecording(command("scrollRight"));
            // Set after beginRecording, which would have dropped it; this way it is the capture
            // that has to clear the note.
            pane.state.refusal = "old note";
            pane.handleCapture(c.chord, c.fn, command("scrollRight"));
            const auto& state = pane.state;
            EXPECT_EQ(state.warning, c.warning) << c.name;
            EXPECT_FALSE(state.refusal) << c.name << ": a typed chord drops the note";
            const auto chords = scene.keybindings->effectiveChords(command("scrollRight"));
            // The chord must be in the list if it was just bound or if it is the style's own, key
            // code 124. For "own chord", bound is false and the chord is still found; for
            // "reserved" both parts are false and it must be absent.
            EXPECT_EQ(std::find(chords.begin(), chords.end(), c.chord) != chords.end(), c.bound || c.chord.keyCode == 124)
                << c.name;
            if (c.question) {
                if (!state.pending) {
                    ADD_FAILURE() << c.name << ": no question";
                    return false;
                }
                EXPECT_EQ(state.pending->message, *c.question);
                EXPECT_EQ(state.pending->primary, c.primary);
                EXPECT_EQ(state.pending->secondary, "Try Again");
                EXPECT_FALSE(state.recordingID) << c.name << ": a question closes the recorder";
            } else {
                EXPECT_FALSE(state.pending) << c.name;
                // A bound chord ends the recording. After a warning the recorder stays open, so
                // the user can type another chord at once.
                EXPECT_EQ(state.recordingID.has_value(), !c.bound) << c.name << ": a warning keeps it open";
            }
            return true;
        });
        // Read outside the run block above, since footerText runs one itself. Rows that bind at
        // once have no text to compare.
        if (c.warning || c.question) {
            const std::string shown = footerText(scene);
            EXPECT_EQ(shown, c.warning ? *c.warning : *c.question) << c.name;
        }
    }
}

// Goes through both answers to a question, then through calls that come at the wrong moment and
// must change nothing.
TEST(ShortcutAddition, UseHereMovesTheChordTryAgainReopensAndOrderHidesChecks) {
    KeyboardPaneScene scene;
    scene.run([&] {
        KeybindingEditorView& pane = scene.pane();
        // Taken by another command and reserved by macOS: asked as taken, bound without a second question.
        scene.keybindings->setChords({KeyChord{12, cmd}}, command("toggleMinimap"));
        pane.beginRecording(command("scrollRight"));
        pane.handleCapture(KeyChord{12, cmd}, false, command("scrollRight"));
        // Command+Q would also raise the reserved question, but being taken by another command is
        // asked first.
        EXPECT_EQ(pane.state.pending->message, "⌘Q is used by Toggle Minimap. Use it here instead?");
        // Try Again drops the question and opens the recorder for the same command, so the chord
        // can be typed again without another beginRecording.
        pane.retryPending();
        EXPECT_EQ(pane.state.recordingID, std::optional<std::string>("scrollRight"));
        EXPECT_FALSE(pane.state.pending);
        pane.handleCapture(KeyChord{12, cmd}, false, command("scrollRight"));
        pane.acceptPending();
        EXPECT_FALSE(pane.state.pending);
        // It was the minimap's only chord, so moving it leaves that command with none, while
        // Scroll Right gets it at the end of its list.
        EXPECT_TRUE(scene.keybindings->effectiveChords(command("toggleMinimap")).empty());
        EXPECT_EQ(scene.keybindings->effectiveChords(command("scrollRight")).back(), (KeyChord{12, cmd}));
        // Without a question both answers do nothing.
        const auto overrides = scene.keybindings->overrides();
        pane.acceptPending();
        pane.retryPending();
        EXPECT_EQ(scene.keybindings->overrides(), overrides);
        // Try Again without a question must not open a recorder either, as there is no command to
        // reopen it for.
        EXPECT_FALSE(pane.state.recordingID);
        // Escape keeps a refusal note and drops a warning.
        pane.beginRecording(command("scrollLeft"));
        // Both notes are set after beginRecording, which drops an earlier refusal.
        pane.state.refusal = "note";
        pane.state.warning = "warning";
        pane.cancelRecording();
        EXPECT_EQ(pane.state.refusal, std::optional<std::string>("note"));
        EXPECT_FALSE(pane.state.warning);
        // A recorder of a row that is no longer recording reports nothing.
        pane.beginRecording(command("scrollLeft"));
        pane.handleCapture(KeyChord{40, ctrl | opt | cmd}, false, command("scrollRight"));
        // Scroll Left is recording, so the chord reported for Scroll Right is ignored and the open
        // recorder stays as it is. Had it been accepted, the recording would have ended.
        EXPECT_EQ(pane.state.recordingID, std::optional<std::string>("scrollLeft"));
        return true;
    });
}

// Moving a chord takes it from one command and gives it to another. When the registration is then
// refused, both steps have to be undone, in the store and in the file.
TEST(ShortcutAddition, ARefusedCommitPutsEverythingBackAsItWas) {
    KeyboardPaneScene scene;
    const KeyChord optionS{1, opt};
    // The disputed chord comes first of two, so a roll-back that merely appended it again would
    // give the wrong order and fail.
    const std::vector<KeyChord> leftBefore{optionS, KeyChord{123, ctrl | opt}};
    scene.run([&] {
        scene.keybindings->setChords(leftBefore, command("scrollLeft"));
        // The hook answers by chord alone, for whichever command asks. It is filled after the
        // chords were set.
        scene.log->refused = {optionS};
        return true;
    });
    // Lets the write caused by setChords finish, so that fileBefore holds the state the roll-back
    // must return to.
    scene.world.advance(1);
    const std::string fileBefore = scene.configFile();
    scene.run([&] {
        KeybindingEditorView& pane = scene.pane();
        const auto snapshot = scene.keybindings->customSnapshot();
        const auto overrides = scene.keybindings->overrides();
        pane.beginRecording(command("scrollRight"));
        // Scroll Left holds the chord, so this asks first. Nothing is registered or refused until
        // the question is accepted.
        pane.handleCapture(optionS, false, command("scrollRight"));
        if (!pane.state.pending) {
            ADD_FAILURE() << "no question";
            return false;
        }
        // Starts the count at the accept, leaving out the changes made during the setup.
        scene.storeChanges = 0;
        pane.acceptPending();
        EXPECT_EQ(scene.keybindings->effectiveChords(command("scrollLeft")), leftBefore) << "same chords, same order";
        // Equal chords are not enough: the overrides and the custom snapshot must also be back, or
        // the failed attempt would leave traces in what is stored.
        EXPECT_EQ(scene.keybindings->overrides(), overrides);
        EXPECT_EQ(scene.keybindings->customSnapshot(), snapshot);
        EXPECT_TRUE(scene.keybindings->hasCustomSnapshot());
        EXPECT_EQ(pane.state.refusal, std::optional<std::string>("macOS didn't let Kestrune use ⌥S. Try another shortcut."));
        EXPECT_EQ(scene.storeChanges, 3) << "the removal, the addition and one roll-back";
        return true;
    });
    EXPECT_EQ(footerText(scene), "macOS didn't let Kestrune use ⌥S. Try another shortcut.");
    // The move and its roll-back may still be waiting to be written; reading sooner could compare
    // the old file with itself.
    scene.world.advance(1);
    EXPECT_EQ(scene.configFile(), fileBefore) << "the file ends as it was";
    scene.run([&] {
        scene.pane().beginRecording(command("scrollLeft"));
        EXPECT_FALSE(scene.pane().state.refusal) << "the next recording drops the note";
        return true;
    });
}

// Goes through captures that bind nothing and checks that the file stays the same to the byte. A
// real removal follows, to show that a write keeps entries the store does not know.
TEST(ShortcutAddition, ADeclinedOrRefusedChordWritesNothing) {
    // The config has an override for an unknown command and a table of an unknown name. Both have
    // to survive the rewrite further down.
    KeyboardPaneScene scene(std::string(namedStyleConfig) +
                            "[keybindings.overrides]\nnotACommand = [\"cmd-alt-x\"]\n[madeUp]\nkey = 1\n");
    scene.world.advance(1);
    const std::string before = scene.configFile();
    scene.run([&] {
        KeybindingEditorView& pane = scene.pane();
        pane.beginRecording(command("scrollRight"));
        // The two warnings leave the recorder open, so the captures can follow each other.
        // Command+Q then raises a question, and Try Again and the cancel leave it unbound.
        pane.handleCapture(KeyChord{0, shift}, false, command("scrollRight"));
        pane.handleCapture(KeyChord{0, cmd}, true, command("scrollRight"));
        pane.handleCapture(KeyChord{12, cmd}, false, command("scrollRight"));
        pane.retryPending();
        pane.cancelRecording();
        return true;
    });
    // Gives a write that should not happen the time to show up before the files are compared.
    scene.world.advance(1);
    EXPECT_EQ(scene.configFile(), before);
    // A removal writes the overrides and keeps what the store does not know.
    scene.run([&] {
        scene.pane().removeChord(KeyChord{124, opt | cmd}, command("scrollRight"));
        return true;
    });
    scene.world.advance(1);
    // Only the presence of the two names is checked, since the removal is expected to change the
    // rest of the file.
    const std::string after = scene.configFile();
    EXPECT_NE(after.find("notACommand"), std::string::npos) << after;
    EXPECT_NE(after.find("madeUp"), std::string::npos) << after;
}

// Tests the choice of the footer line by itself, with no scene. The order is question, warning,
// refusal, conflict, Option notice and, with none of them, the hint.
TEST(KeybindingFooter, TheMostUrgentLineShows) {
    using Line = KeybindingFooter::Line;
    const KeybindingPending question{KeyChord{1, opt}, command("scrollLeft"), KeybindingPending::Reserved{}, "q", "p"};
    const std::set<KeyChord> conflicts{KeyChord{1, opt}};
    const std::map<KeyChord, OptionKeyConflict> shadowing{{KeyChord{14, opt}, OptionKeyConflict{}}};
    // Each row switches off the most urgent entry of the row before it, so every line wins once
    // against all those below it.
    const struct {
        bool pending, warning, refusal, conflict, option;
        Line expected;
    } cases[] = {
        {true, true, true, true, true, Line::question},    {false, true, true, true, true, Line::warning},
        {false, false, true, true, true, Line::refusal},   {false, false, false, true, true, Line::conflict},
        {false, false, false, false, true, Line::optionConflict}, {false, false, false, false, false, Line::hint},
    };
    // An entry that is off is passed as nullopt or as an empty container, which is how pick tells
    // that there is nothing to show.
    for (const auto& c : cases) {
        EXPECT_EQ(KeybindingFooter::pick(c.pending ? std::optional(question) : std::nullopt,
                                         c.warning ? std::optional<std::string>("w") : std::nullopt,
                                         c.refusal ? std::optional<std::string>("r") : std::nullopt,
                                         c.conflict ? conflicts : std::set<KeyChord>{},
                                         c.option ? shadowing : std::map<KeyChord, OptionKeyConflict>{}),
                  c.expected);
    }
}

// Sets up chips of each kind in two rows, checks their look and texts, then removes one and
// watches the footer change.
TEST(ChordChip, ConflictsAreOrangeOptionShadowsYellowAndRemoveSaysTheChordInWords) {
    KeyboardPaneScene scene;
    const KeyChord shared{7, opt | cmd};
    const KeyChord optionE{14, opt};
    const KeyChord optionS{1, opt};
    scene.run([&] {
        // Scroll Left and Scroll Right share one chord, and Scroll Left shares Option+S with the
        // minimap. Option+E and Control+Option+Left belong to Scroll Right alone, so one chip
        // merely shadows a typed character and one has no trouble at all.
        scene.keybindings->setChords({shared, optionS}, command("scrollLeft"));
        scene.keybindings->setChords({shared, optionE, KeyChord{123, ctrl | opt}}, command("scrollRight"));
        scene.keybindings->setChords({optionS}, command("toggleMinimap"));
        return true;
    });
    scene.settle();
    // Option+E shadows a character at the same time, but a conflict goes ahead of the Option
    // notice.
    EXPECT_EQ(footerText(scene), KeybindingFooter::conflictText);
    scene.run([&] {
        ViewProbe probe = scene.probe();
        const std::string left = firstRow("scrollLeft");
        const std::string right = firstRow("scrollRight");
        // The shared chord is marked in both rows, not just in the one that got it second.
        for (const auto& row : {left, right}) {
            const PlacedNode* chip = probe.byID(KeybindingEditorView::chipID(row, shared));
            if (!chip) {
                ADD_FAILURE() << row;
                return false;
            }
            EXPECT_EQ(chip->node->helpText, "Also bound to another action");
            EXPECT_EQ(chip->node->backgrounds.front().stroke, (ViewColor{1, 0.58, 0, 1}));
            EXPECT_DOUBLE_EQ(chip->node->backgrounds.front().fill->alpha, 0.15);
        }
        // Conflicting and shadowing: orange, no small mark.
        const std::string both = KeybindingEditorView::chipID(left, optionS);
        EXPECT_EQ(probe.byID(both)->node->helpText, "Also bound to another action");
        EXPECT_EQ(probe.byID(both + ".mark"), nullptr);
        const std::string yellow = KeybindingEditorView::chipID(right, optionE);
        EXPECT_EQ(probe.byID(yellow)->node->helpText, "Shadows macOS ⌥ — you lose “´ acute accent” while typing");
        EXPECT_NE(probe.byID(yellow + ".mark"), nullptr);
        const std::string plain = KeybindingEditorView::chipID(right, KeyChord{123, ctrl | opt});
        EXPECT_EQ(probe.byID(plain)->node->helpText, "");
        // A chip without trouble still has a stroke, with an alpha of 0, so it is invisible rather
        // than absent.
        EXPECT_EQ(probe.byID(plain)->node->backgrounds.front().stroke->alpha, 0);
        EXPECT_EQ(probe.byID(plain)->node->padding, (EdgeInsets{3, 7, 3, 7}));
        const PlacedNode* remove = probe.byID(plain + ".remove");
        EXPECT_EQ(remove->node->accessibility.label, "Remove Control Option Left Arrow from Scroll Right");
        EXPECT_EQ(remove->node->helpText, "Remove this shortcut");
        // Clears the count from the setup, so the click on the remove button must account for
        // exactly one change.
        scene.storeChanges = 0;
        EXPECT_TRUE(probe.click(plain + ".remove"));
        EXPECT_EQ(scene.storeChanges, 1);
        const auto chords = scene.keybindings->effectiveChords(command("scrollRight"));
        // The other two chords stay, in their old order.
        EXPECT_EQ(chords, (std::vector<KeyChord>{shared, optionE}));
        EXPECT_EQ(scene.keybindings->customSnapshot().at("scrollRight"), chords) << "the removal saved a snapshot";
        // Nothing conflicting any more: the Option notice.
        scene.keybindings->setChords({}, command("scrollLeft"));
        // With both commands emptied, the shared chord is left to Scroll Right alone and Option+S
        // to nobody. Option+E is what remains to report.
        scene.keybindings->setChords({}, command("toggleMinimap"));
        return true;
    });
    scene.settle();
    EXPECT_EQ(footerText(scene), KeybindingFooter::optionConflictText);
}

}  // namespace
}  // namespace kestrune::testing
