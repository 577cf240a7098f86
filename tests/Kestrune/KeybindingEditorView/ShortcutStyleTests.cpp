/*
 * Checks the shortcut style controls at three depths: the pure choice rules, the view tree a
 * picker builds, and the whole settings pane in a scene with a keybinding store behind it. The
 * scene tests alternate run blocks, which touch the pane and the store, with settle calls, and the
 * effect of a click is read only after a settle. Widgets are found by identifiers built from the
 * pane's ID or the picker's own, so a renamed suffix breaks the lookups here.
 */
#include "tests/Kestrune/KeybindingEditorView/KeybindingEditorScene.hpp"

#include "Kestrune/ChordStylePicker/ChordStylePicker.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

#include <gtest/gtest.h>

namespace kestrune::testing {
namespace {

using Base = ChordModifierBase;
using Layout = ChordKeyLayout;

const std::string pickerID = std::string(KeybindingEditorView::paneID) + ".style.picker";
const std::string customID = std::string(KeybindingEditorView::paneID) + ".style.custom";
const std::string resetAllID = std::string(KeybindingEditorView::paneID) + ".style.resetAll";

TEST(ChordStyleChoice, OptionNeverGoesWithArrowsAndPicksAreWrittenAsTheyCome) {
    using ChordStyleChoice::chooseBase;
    using ChordStyleChoice::chooseLayout;
    // No value means the pick is refused: Option cannot be chosen while the layout is arrows. The
    // way out stays open, since a pair of Option and arrows that already exists may still move to
    // Hyper.
    EXPECT_EQ(chooseBase(Base::commandOption, Layout::arrows, Base::option), std::nullopt);
    EXPECT_EQ(chooseBase(Base::option, Layout::arrows, Base::hyper), Base::hyper);
    for (const Layout l : {Layout::homeRow, Layout::vim, Layout::gaming})
        EXPECT_EQ(chooseBase(Base::hyper, l, Base::option), Base::option);
    EXPECT_EQ(chooseBase(Base::hyper, Layout::vim, Base::hyper), Base::hyper) << "the selected chip writes again";
    // Arrows picked over an Option base bring a replacement base with them. In the next two cases
    // the second field is empty, which leaves the base as it is.
    EXPECT_EQ(chooseLayout(Base::option, Layout::arrows), (ChordStyleChoice::LayoutPick{Layout::arrows, Base::commandOption}));
    EXPECT_EQ(chooseLayout(Base::hyper, Layout::arrows), (ChordStyleChoice::LayoutPick{Layout::arrows, std::nullopt}));
    EXPECT_EQ(chooseLayout(Base::option, Layout::vim), (ChordStyleChoice::LayoutPick{Layout::vim, std::nullopt}));

    EXPECT_EQ(ChordStyleChoice::baseChipText(Base::option), "⌥");
    EXPECT_EQ(ChordStyleChoice::baseChipText(Base::commandOption), "⌥⌘");
    EXPECT_EQ(ChordStyleChoice::baseChipText(Base::hyper), "Hyper ⌃⌥⌘");
    // A preview is a pair of chords sharing the base's modifiers. The two display strings are
    // joined so that one comparison covers both.
    const auto homeRow = ChordStyleChoice::preview(Base::option, Layout::homeRow);
    EXPECT_EQ(homeRow.first.displayString() + homeRow.second.displayString(), "⌥S⌥F");
    const auto vim = ChordStyleChoice::preview(Base::hyper, Layout::vim);
    EXPECT_EQ(vim.first.displayString() + vim.second.displayString(), "⌃⌥⌘H⌃⌥⌘L");

    // The first argument suppresses the count, even with 5 changes. When it is false, zero gives
    // the bare label, one the singular and three the plural.
    EXPECT_EQ(KeybindingEditorView::customChipText(true, 5), "Custom");
    EXPECT_EQ(KeybindingEditorView::customChipText(false, 0), "Custom");
    EXPECT_EQ(KeybindingEditorView::customChipText(false, 1), "Custom (you changed 1 shortcut)");
    EXPECT_EQ(KeybindingEditorView::customChipText(false, 3), "Custom (you changed 3 shortcuts)");
}

TEST(ChordStylePicker, ChipsTooltipsTheWarningAndTheStyleName) {
    // The last three columns are expectations. The warning goes with an Option base in either
    // layout, the dimmed Option chip goes with arrows, and of these rows only Command + Option
    // with arrows shows a style name.
    const struct {
        Base base;
        Layout layout;
        bool warning;
        bool optionDimmed;
        bool styleName;
    } cases[] = {
        {Base::option, Layout::homeRow, true, false, false},
        {Base::commandOption, Layout::arrows, false, true, true},
        {Base::option, Layout::arrows, true, true, false},
        {Base::hyper, Layout::gaming, false, false, false},
    };
    for (const auto& c : cases) {
        Base base = c.base;
        Layout layout = c.layout;
        ChordStylePicker picker;
        picker.base = ViewBinding<Base>::of(base);
        picker.layout = ViewBinding<Layout>::of(layout);
        const ViewNode tree = picker.node(ViewEnvironment{});
        // The map points into the tree, so the tree has to stay alive while the map is read. If
        // two nodes share an ID, the one visited later wins.
        std::map<std::string, const ViewNode*> byID;
        // The lambda calls itself, so it needs a named std::function rather than auto.
        std::function<void(const ViewNode&)> walk = [&](const ViewNode& node) {
            byID[node.id] = &node;
            for (const auto& child : node.children) walk(child);
        };
        walk(tree);
        EXPECT_EQ(byID.contains(picker.id + ".warning"), c.warning);
        EXPECT_EQ(byID.contains(picker.id + ".styleName"), c.styleName);
        // Looking up a missing ID inserts a null pointer, and the assertion below stops there
        // instead of dereferencing it.
        const ViewNode* option = byID[ChordStylePicker::baseChipID(picker.id, Base::option)];
        ASSERT_TRUE(option);
        EXPECT_EQ(option->opacity, c.optionDimmed ? 0.4 : 1);
        EXPECT_EQ(option->disabled, c.optionDimmed);
        EXPECT_EQ(option->helpText, c.optionDimmed ? ChordStylePicker::unavailableTooltip : "Option");
        EXPECT_EQ(option->accessibility.label, "Option");
        // Selection does not depend on being available: in the third row the Option chip is both
        // dimmed and selected.
        EXPECT_EQ(option->accessibility.traits.contains(AccessibilityTrait::selected), c.base == Base::option);
        EXPECT_EQ(byID[ChordStylePicker::layoutChipID(picker.id, Layout::arrows)]->helpText, "Arrow keys (← / →)");
        EXPECT_EQ(byID[ChordStylePicker::baseChipID(picker.id, Base::hyper)]->accessibility.label, "Hyper");
        // The dimmed rows already use arrows, so only the first and last rows have a layout change
        // to try.
        if (!c.optionDimmed) {
            // A click on Arrows moves an Option base to Command + Option, layout first.
            std::vector<std::string> writes;
            // These bindings replace the first pair and log each write, which makes the order of
            // the writes visible as well as their result.
            picker.base = {[&] { return base; }, [&](Base b) { writes.push_back("base"); base = b; }};
            picker.layout = {[&] { return layout; }, [&](Layout l) { writes.push_back("layout"); layout = l; }};
            const ViewNode fresh = picker.node(ViewEnvironment{});
            // Walking the new tree replaces the map's entries by ID. Without it the tap would
            // reach a node built with the earlier bindings, and nothing would be logged.
            walk(fresh);
            byID[ChordStylePicker::layoutChipID(picker.id, Layout::arrows)]->onTap();
            EXPECT_EQ(layout, Layout::arrows);
            EXPECT_EQ(base, c.base == Base::option ? Base::commandOption : c.base);
            // The Option row logs layout and then base, while the Hyper row logs layout alone
            // because its base already goes with arrows.
            EXPECT_EQ(writes, c.base == Base::option ? (std::vector<std::string>{"layout", "base"})
                                                     : (std::vector<std::string>{"layout"}));
        }
    }
}

TEST(ShortcutStyle, PickingAStyleAppliesItOnceAndSavesACustomTableFirst) {
    KeyboardPaneScene scene;
    scene.run([&] {
        scene.keybindings->setChords({KeyChord{40, 6400}}, command("toggleMinimap"));
        return true;
    });
    scene.settle();
    scene.run([&] {
        EXPECT_EQ(scene.probe().text(customID), "Custom (you changed 1 shortcut)");
        EXPECT_TRUE(scene.probe().click(ChordStylePicker::baseChipID(pickerID, Base::hyper)));
        return true;
    });
    scene.settle();
    scene.run([&] {
        const ChordPresetChoice active = scene.keybindings->activePreset();
        EXPECT_EQ(active, (ChordPresetChoice{Base::hyper, Layout::arrows}));
        // Applying a style replaces the whole table, so the chord set above no longer counts as a
        // change even though its command was edited.
        for (const auto& command : CommandIdentity::all())
            EXPECT_FALSE(scene.keybindings->isCustomized(command)) << command.id();
        EXPECT_EQ(scene.probe().text(customID), "Custom");
        EXPECT_TRUE(scene.probe().enabled(customID)) << "a snapshot exists";
        // The edited chord now lives on only in the snapshot, which is what the click on Custom
        // brings back.
        EXPECT_EQ(scene.keybindings->customSnapshot().at("toggleMinimap"), (std::vector<KeyChord>{{40, 6400}}));
        // Restoring moves the picker to the snapshot's pair and applies no style over it.
        EXPECT_TRUE(scene.probe().click(customID));
        return true;
    });
    scene.settle();
    scene.run([&] {
        const auto& state = scene.pane().state;
        EXPECT_EQ(state.presetBase, Base::commandOption);
        EXPECT_EQ(state.presetLayout, Layout::arrows);
        EXPECT_FALSE(state.suppressPresetApply) << "set back on the next turn";
        // The chord survives only because moving the picker did not apply a style; applying one
        // would have put the preset's chord back.
        EXPECT_EQ(scene.keybindings->effectiveChords(command("toggleMinimap")), (std::vector<KeyChord>{{40, 6400}}));
        return true;
    });
    // The configuration reaches the disk later than the change in the store, so the simulated
    // clock moves on before the file is read.
    scene.world.advance(1);
    const std::string file = scene.configFile();
    // The Hyper pick would have left another base here, so this text shows that the restore was
    // saved too.
    EXPECT_NE(file.find("preset-base = \"command-option\""), std::string::npos) << file;
}

TEST(ShortcutStyle, TheCustomButtonResetAllAndTheSwitches) {
    // The test keeps a share of the log to read the hook calls made through the scene.
    std::shared_ptr<KeyboardHookLog> log = std::make_shared<KeyboardHookLog>();
    KeyboardPaneScene scene(namedStyleConfig, log);
    scene.run([&] {
        ViewProbe probe = scene.probe();
        EXPECT_FALSE(probe.enabled(customID)) << "no snapshot and a built-in table";
        EXPECT_EQ(probe.byID(customID)->node->opacity, 0.45);
        EXPECT_EQ(probe.byID(customID)->node->helpText, "Edit a shortcut to create a Custom snapshot");
        EXPECT_FALSE(probe.enabled(resetAllID)) << "no overrides";
        scene.keybindings->setChords({KeyChord{50, 6400}}, command("toggleMinimap"));
        scene.keybindings->setChords({KeyChord{42, 6400}}, command("toggleBorder"));
        scene.keybindings->setChords({KeyChord{44, 6400}}, command("toggleLimelight"));
        return true;
    });
    scene.settle();
    scene.run([&] {
        ViewProbe probe = scene.probe();
        EXPECT_EQ(probe.text(customID), "Custom (you changed 3 shortcuts)");
        EXPECT_EQ(probe.byID(customID)->node->helpText, "Restore your saved custom shortcuts");
        EXPECT_TRUE(probe.enabled(resetAllID));
        // The three overrides are still there, so only the recording can account for the disabled
        // button in the next block.
        scene.pane().beginRecording(command("scrollLeft"));
        return true;
    });
    scene.settle();
    scene.run([&] {
        EXPECT_FALSE(scene.probe().enabled(resetAllID)) << "not while recording";
        scene.pane().cancelRecording();
        // A warning is planted by hand so that the reset can be seen to clear it.
        scene.pane().state.warning = "w";
        scene.pane().resetAll();
        EXPECT_FALSE(scene.pane().state.warning);
        for (const auto& command : CommandIdentity::all())
            EXPECT_FALSE(scene.keybindings->isCustomized(command)) << command.id();
        // Resetting removes the overrides but leaves the snapshot, so the user's chords can still
        // be restored.
        EXPECT_EQ(scene.keybindings->customSnapshot().at("toggleBorder"), (std::vector<KeyChord>{{42, 6400}}));
        // Calls from the earlier steps are dropped, because the log is compared as a whole list
        // below.
        log->calls.clear();
        return true;
    });
    scene.settle();
    // The switches: Quick Jump only when it differs from the stored value, the keys' panel on every change.
    const std::string quickJump = std::string(KeybindingEditorView::paneID) + ".style.quickJump";
    const std::string keysPanel = std::string(KeybindingEditorView::paneID) + ".style.showShortcutKeys";
    scene.run([&] { return scene.probe().click(quickJump); });
    scene.settle();
    scene.run([&] { return scene.probe().click(keysPanel); });
    scene.settle();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"quickJump off", "shortcutKeys on"}));
    // Elsewhere the style and the two keys change: the picker follows without applying, the keys' hook hears it.
    log->calls.clear();
    scene.run([&] {
        ConfigStore& config = scene.context->configStore();
        config.set("keybindings.preset-base", JSONValue(std::string("hyper")));
        config.set("general.show-shortcut-keys", JSONValue(false));
        // The click above already turned this off, so the same value is set again and no quick
        // jump call may appear in the log.
        config.set("general.quick-jump-enabled", JSONValue(false));
        return true;
    });
    scene.settle();
    scene.run([&] {
        const auto& state = scene.pane().state;
        EXPECT_EQ(state.presetBase, Base::hyper);
        EXPECT_FALSE(state.quickJump);
        EXPECT_EQ(scene.keybindings->activePreset().base, Base::commandOption) << "no style applied";
        return true;
    });
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shortcutKeys off"}));
}

}  // namespace
}  // namespace kestrune::testing
