/*
 * Drives the Keyboard tab through a whole Settings window and checks the view tree it builds. The
 * tests work in turns: one run block changes the store or the pane's state, settle lets the queued
 * turns rebuild the tree, and the next block looks nodes up with a fresh probe. Rows are found by
 * the id from firstRow, with a suffix such as ".add" or ".recorder" for their parts. Clicks and
 * keys that depend on focus go through keys(), which carries the window's focus chain.
 */
#include "tests/Kestrune/KeybindingEditorView/KeybindingEditorScene.hpp"

#include "Kestrune/KeybindingEditorView/KeybindingFooter.hpp"
#include "Kestrune/Views/ViewDisclosureGroup.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrune::testing {
namespace {

using namespace modifierFlag;

// These bits belong to a stored KeyChord. Simulated key presses take the modifierFlag values
// (control, option, function) instead, so the two sets must not be mixed.
constexpr std::uint32_t optionCommand = KeyModifiers::optionBit | KeyModifiers::commandBit;
constexpr std::uint32_t controlOption = KeyModifiers::controlBit | KeyModifiers::optionBit;
// What the command-option style with arrows binds to Scroll Left and Scroll Right. The scene names
// that style in its config and clears the overrides, so both chords are in effect when a test
// starts.
const KeyChord scrollLeftDefault{123, optionCommand};
const KeyChord scrollRightDefault{124, optionCommand};

// Takes rows through four states in one scene: the style's own chords, no chord at all, a command
// that is not available yet, and a customized one that is then reset.
TEST(KeybindingEditor, RowsShowChipsUnboundTheAddButtonAndResetExactlyWhenCustomized) {
    KeyboardPaneScene scene;
    const std::string right = firstRow("scrollRight");
    scene.run([&] {
        scene.keybindings->setChords({}, command("toggleZoomOverview"));
        return true;
    });
    scene.settle();
    scene.run([&] {
        ViewProbe probe = scene.probe();
        EXPECT_NE(probe.byID(KeybindingEditorView::chipID(right, scrollRightDefault)), nullptr);
        const PlacedNode* add = probe.byID(right + ".add");
        // The null check returns from the lambda by hand: gtest's ASSERT macros need a void
        // function, and an EXPECT would go on to dereference the null pointer.
        if (!add) {
            ADD_FAILURE() << "no add button";
            return false;
        }
        EXPECT_EQ(add->node->helpText, "Record an additional shortcut");
        EXPECT_EQ(add->node->accessibility.label, "Add a shortcut for Scroll Right");
        EXPECT_EQ(probe.byID(right + ".reset"), nullptr);
        EXPECT_EQ(probe.text(right + ".title"), "Scroll Right");
        EXPECT_EQ(probe.byID(right + ".title")->frame.width() <= 188, true);
        // A command no style binds says so.
        const std::string zoom = firstRow("toggleZoomOverview");
        EXPECT_EQ(probe.text(zoom + ".unbound"), "unbound");
        const TextRun& unbound = probe.byID(zoom + ".unbound")->node->text->runs.front();
        EXPECT_TRUE(unbound.italic && unbound.size == 11) << "italic 11";
        EXPECT_NE(probe.byID(zoom + ".add"), nullptr);
        // Coming soon: no chips, no buttons, one element, whatever the store holds.
        scene.keybindings->setChords({KeyChord{5, optionCommand}}, command("cycleStackPresetUp"));
        return true;
    });
    scene.settle();
    scene.run([&] {
        ViewProbe probe = scene.probe();
        const std::string soon = firstRow("cycleStackPresetUp");
        EXPECT_EQ(probe.text(soon + ".soon"), "Coming soon");
        EXPECT_EQ(probe.byID(soon + ".add"), nullptr);
        EXPECT_EQ(probe.byID(soon + ".reset"), nullptr);
        EXPECT_EQ(probe.byID(KeybindingEditorView::chipID(soon, KeyChord{5, optionCommand})), nullptr);
        EXPECT_FALSE(probe.byID(soon)->node->accessibility.childrenKept);
        // The style's chords in another order differ.
        scene.keybindings->setChords({KeyChord{1, optionCommand}, scrollLeftDefault}, command("scrollLeft"));
        return true;
    });
    scene.settle();
    const std::string left = firstRow("scrollLeft");
    scene.run([&] {
        ViewProbe probe = scene.probe();
        const PlacedNode* reset = probe.byID(left + ".reset");
        if (!reset) {
            ADD_FAILURE() << "no Reset on a customized command";
            return false;
        }
        EXPECT_EQ(reset->node->helpText, "Restore the default shortcut(s)");
        // This time the style's chord comes first and the extra one after it, so a comparison that
        // looked at the first chord alone would miss the change.
        scene.keybindings->setChords({scrollLeftDefault, KeyChord{1, optionCommand}}, command("scrollLeft"));
        return true;
    });
    scene.settle();
    scene.run([&] {
        EXPECT_NE(scene.probe().byID(left + ".reset"), nullptr) << "a chord added after the style's is custom too";
        // Zeroed here because the setChords calls above went through the same onChange counter;
        // from this point just the click on Reset is counted.
        scene.storeChanges = 0;
        EXPECT_TRUE(scene.probe().click(left + ".reset"));
        EXPECT_EQ(scene.storeChanges, 1) << "one store, one change callback";
        // Reset takes the command's entry out of the overrides instead of storing the default
        // chords there, while the custom snapshot survives it.
        EXPECT_FALSE(scene.keybindings->overrides().contains("scrollLeft"));
        EXPECT_TRUE(scene.keybindings->hasCustomSnapshot());
        return true;
    });
    scene.settle();
    EXPECT_EQ(scene.run([&] { return scene.probe().byID(left + ".reset"); }), nullptr);
}

// Follows two recordings: one that ends by taking a chord, and one that is cut off by a change of
// tab. The hook log shows when the hot keys stand down and come back.
TEST(KeybindingEditor, RecordingOpensInOneRowStandsHotKeysDownAndEndsWithTheTab) {
    KeyboardPaneScene scene;
    const std::string right = firstRow("scrollRight");
    const std::string left = firstRow("scrollLeft");
    scene.run([&] { return scene.keys().click(right + ".add"); });
    scene.settle();
    scene.run([&] {
        ViewProbe probe = scene.probe();
        EXPECT_EQ(scene.pane().state.recordingID, std::optional<std::string>("scrollRight"));
        const PlacedNode* recorder = probe.byID(right + ".recorder");
        if (!recorder) {
            ADD_FAILURE() << "no recorder";
            return false;
        }
        EXPECT_EQ(recorder->frame.size, (Size{184, 22}));
        EXPECT_EQ(recorder->node->accessibility.label, "Shortcut for Scroll Right");
        EXPECT_EQ(recorder->node->accessibility.value, "Type shortcut…  ⎋ to cancel");
        EXPECT_NE(probe.byID(KeybindingEditorView::chipID(right, scrollRightDefault)), nullptr) << "chips stay";
        EXPECT_EQ(probe.byID(right + ".add"), nullptr);
        EXPECT_NE(probe.byID(left + ".add"), nullptr);
        // Comparing the whole list also proves that no "recording off" and no other hook slipped
        // in while the recorder opened.
        EXPECT_EQ(scene.log->calls, (std::vector<std::string>{"recording on"}));
        // The recorder has the focus without being clicked. The key press below depends on it,
        // since keys reach the view through the focus chain.
        EXPECT_EQ(scene.controller->hosting().focusChain().focused(), std::optional<std::string>(right + ".recorder"));
        // The recorder takes the chord: Control+Option+Right, bound at once.
        EXPECT_TRUE(scene.keys().press(124, control | option | function));
        return true;
    });
    scene.settle();
    scene.run([&] {
        const auto chords = scene.keybindings->effectiveChords(command("scrollRight"));
        // The press carried the function flag as well, yet the stored chord holds Control and
        // Option alone. A new chord goes to the end of the list, hence back().
        EXPECT_EQ(chords.back(), (KeyChord{124, controlOption}));
        EXPECT_NE(scene.probe().byID(KeybindingEditorView::chipID(right, KeyChord{124, controlOption})), nullptr);
        EXPECT_EQ(scene.probe().byID(right + ".recorder"), nullptr);
        EXPECT_EQ(std::count(scene.log->calls.begin(), scene.log->calls.end(), "recording on"), 1);
        EXPECT_EQ(scene.log->calls.back(), "recording off") << "the hot keys are back";
        scene.pane().beginRecording(command("scrollLeft"));
        // Both notes are set after beginRecording, because starting a recording drops an old
        // refusal. Leaving the tab should then clear the warning and keep the refusal.
        scene.pane().state.warning = "kept?";
        scene.pane().state.refusal = "stays";
        scene.model().setTab(PreferencesWindowController::Tab::layout);
        return true;
    });
    scene.settle();
    scene.run([&] {
        const auto& state = scene.pane().state;
        EXPECT_FALSE(state.recordingID) << "another tab ends the recording";
        EXPECT_FALSE(state.warning);
        EXPECT_EQ(state.refusal, std::optional<std::string>("stays"));
        EXPECT_EQ(scene.log->calls.back(), "recording off");
        // Hidden but alive: nothing of it takes a click, a key or the focus.
        const std::string holder = PreferencesRootView::paneID(PreferencesRootView::Pane::keyboard);
        EXPECT_FALSE(scene.probe().hitTestable(holder));
        // The search text is left here to be found again after the return to the tab. The
        // recording is started while the pane is hidden, to show that its recorder still gets
        // neither focus nor keys.
        scene.pane().state.search = "desk";
        scene.pane().beginRecording(command("scrollLeft"));
        return true;
    });
    scene.settle();
    scene.run([&] {
        EXPECT_FALSE(scene.controller->hosting().focusChain().focus(left + ".recorder"));
        EXPECT_FALSE(scene.keys().press(0, option));
        // The recording begun on the hidden pane is ended by hand, so the tab comes back without
        // an open recorder.
        scene.pane().cancelRecording();
        scene.model().setTab(PreferencesWindowController::Tab::keyboard);
        return true;
    });
    scene.settle();
    EXPECT_EQ(scene.run([&] { return scene.pane().state.search; }), "desk") << "its view state is there again";
}

// Checks that a search opens the groups without overwriting which ones the user had open, and that
// toggles made during the search count afterwards.
TEST(KeybindingEditor, GroupsOpenAsExpandedSaysOrAllWhileSearching) {
    KeyboardPaneScene scene;
    // A group's header has an id of its own, derived from the group's node id. Its value reads "1"
    // when open and "0" when closed.
    const auto header = [](const char* group) {
        return ViewDisclosureGroup::headerID(KeybindingEditorView::groupNodeID(group));
    };
    scene.run([&] {
        ViewProbe probe = scene.probe();
        EXPECT_EQ(probe.value(header("strip")), "1");
        EXPECT_EQ(probe.value(header("displays")), "0");
        EXPECT_EQ(probe.value(header("focusWindow")), "0");
        EXPECT_EQ(probe.byID(firstRow("focusMonitorLeft")), nullptr) << "a closed group's rows are not built";
        // The search text is written straight into the state, so onStateChange has to be called by
        // hand to have the tree rebuilt.
        scene.pane().state.search = "  \t";
        scene.pane().onStateChange();
        return true;
    });
    scene.settle();
    scene.run([&] {
        EXPECT_EQ(scene.probe().value(header("displays")), "1") << "blanks open every group";
        // While the blanks are in the field every group shows open, so these toggles become
        // visible only once the search is cleared: strip goes from open to closed, displays from
        // closed to open.
        scene.pane().setGroupExpanded("strip", false);
        scene.pane().state.search.clear();
        scene.pane().setGroupExpanded("displays", true);
        return true;
    });
    scene.settle();
    scene.run([&] {
        EXPECT_EQ(scene.probe().value(header("strip")), "0") << "toggled during the search";
        EXPECT_EQ(scene.probe().value(header("displays")), "1");
        // A group nobody toggled falls back to its starting state, which is open for this one.
        EXPECT_EQ(scene.probe().value(header("strips")), "1");
        return true;
    });
}

}  // namespace
}  // namespace kestrune::testing
