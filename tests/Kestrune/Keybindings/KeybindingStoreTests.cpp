/*
 * Drives a keybinding store over a config store, checking both the chords it answers with and the
 * texts it leaves in the configuration. A command uses its override if it has one and the preset's
 * chords otherwise. Edits also save a snapshot in the custom table, which applying a built-in
 * preset keeps and restoring brings back. Counting the change callback tells effective changes
 * from silent ones. Each test that uses the stores calls open first, since it creates them.
 */
#include "../Store/StoreFixture.hpp"

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "KestruneControl/Commands/ChordString.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune {
namespace {

class KeybindingStoreTest : public testing::StoreFixture {
protected:
    // Opens both stores, over a written file if text is given. The callback is attached after
    // creation, so the count starts at zero whatever the initial load did.
    std::shared_ptr<KeybindingStore> open(const std::string& text = "") {
        if (!text.empty()) writeConfig(text);
        config = makeStore();
        bindings = KeybindingStore::create(config);
        bindings->onChange = [this] { ++changes; };
        return bindings;
    }
    // The text must parse, because the result is dereferenced at once. Tests of bad chords put raw
    // texts in a table instead.
    static KeyChord chord(const char* text) { return *ChordString::parse(text); }
    static CommandIdentity command(const char* id) { return *CommandIdentity::fromID(id); }

    std::shared_ptr<ConfigStore> config;
    std::shared_ptr<KeybindingStore> bindings;
    int changes = 0;
};

TEST_F(KeybindingStoreTest, FreshConfigurationUsesTheDefaultPreset) {
    open();
    EXPECT_EQ(bindings->activePreset(), (ChordPresetChoice{ChordModifierBase::commandOption, ChordKeyLayout::arrows}));
    EXPECT_TRUE(bindings->overrides().empty());
    EXPECT_FALSE(bindings->hasCustomSnapshot());
    for (const auto& [identity, chords] : bindings->allBindings()) EXPECT_EQ(chords, bindings->presetChords(identity));
    EXPECT_TRUE(bindings->matchesBuiltInPreset());
}

TEST_F(KeybindingStoreTest, AddRemoveAndSetChords) {
    open();
    auto scrollLeft = command("scrollLeft");
    auto before = bindings->effectiveChords(scrollLeft);
    ASSERT_FALSE(before.empty());
    // Adding a chord the command already has changes nothing: no callback, and nothing to save.
    bindings->addChord(before[0], scrollLeft);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(config->isDirty());

    bindings->addChord(chord("cmd-alt-ctrl-j"), scrollLeft);
    EXPECT_EQ(changes, 1);
    // An override holds the command's full list, not the difference: the preset's chords stay in
    // front and the new one goes last.
    auto expected = before;
    expected.push_back(chord("cmd-alt-ctrl-j"));
    EXPECT_EQ(bindings->effectiveChords(scrollLeft), expected);
    EXPECT_TRUE(bindings->isCustomized(scrollLeft));
    const auto& section = *config->config.keybindings;
    // Written in the canonical form, whatever form the chord was given in.
    EXPECT_EQ(section.overrides->at("scrollLeft").back(), "ctrl-alt-cmd-j");
    EXPECT_EQ(section.custom->at("scrollLeft").back(), "ctrl-alt-cmd-j");
    EXPECT_TRUE(bindings->hasCustomSnapshot());
    EXPECT_FALSE(bindings->matchesBuiltInPreset());

    // Without the added chord the list equals the preset's again, so the entry is dropped. It was
    // the last one, so the overrides table goes with it.
    bindings->removeChord(chord("cmd-alt-ctrl-j"), scrollLeft);
    EXPECT_FALSE(bindings->isCustomized(scrollLeft));
    EXPECT_FALSE(config->config.keybindings->overrides);

    // An empty list is a real override that unbinds the command. A missing entry would fall back
    // to the preset instead.
    bindings->setChords({}, scrollLeft);
    EXPECT_TRUE(bindings->effectiveChords(scrollLeft).empty());
    EXPECT_EQ(config->config.keybindings->overrides->at("scrollLeft"), std::vector<std::string>{});
}

TEST_F(KeybindingStoreTest, PresetsKeepTheUsersOwnBindings) {
    open();
    bindings->addChord(chord("cmd-alt-ctrl-j"), command("scrollLeft"));
    bindings->applyPreset(ChordModifierBase::option, ChordKeyLayout::homeRow);
    const auto& section = *config->config.keybindings;
    EXPECT_EQ(section.presetBase, PresetBaseToken::option);
    EXPECT_EQ(section.presetLayout, PresetLayoutToken::homeRow);
    // The snapshot keeps the pair the edits were made under, not the one just picked, so a restore
    // can bring back both the chords and the style.
    EXPECT_EQ(section.customPresetBase, PresetBaseToken::commandOption);
    EXPECT_EQ(section.customPresetLayout, PresetLayoutToken::arrows);
    // This preset writes an entry for every command, yet none counts as customized. What matters
    // is whether the chords differ from the preset's, not whether an override exists.
    EXPECT_EQ(section.overrides->size(), CommandIdentity::all().size());
    for (const auto& identity : CommandIdentity::all()) EXPECT_FALSE(bindings->isCustomized(identity)) << identity.id();
    // Applying the option + home-row preset is recognised as a built-in preset,
    // so switching again keeps the saved custom bindings.
    EXPECT_TRUE(bindings->matchesBuiltInPreset());
    bindings->applyPreset(ChordModifierBase::hyper, ChordKeyLayout::vim);
    EXPECT_EQ(config->config.keybindings->custom->at("scrollLeft").back(), "ctrl-alt-cmd-j");

    auto restored = bindings->restoreCustomPreset();
    EXPECT_EQ(restored, (ChordPresetChoice{ChordModifierBase::commandOption, ChordKeyLayout::arrows}));
    EXPECT_EQ(bindings->effectiveChords(command("scrollLeft")).back(), chord("cmd-alt-ctrl-j"));
    EXPECT_EQ(config->config.keybindings->presetBase, PresetBaseToken::commandOption);
}

TEST_F(KeybindingStoreTest, BindingsMigratedFromAnOlderFileMatchABuiltInPreset) {
    // A file that names no preset keeps the built-in chords it always had.
    open("config-version = 2\n");
    // A fresh configuration gets Command + Option with arrows, but this file gets Option with the
    // home row, and its table is filled in to match.
    EXPECT_EQ(bindings->activePreset(), (ChordPresetChoice{ChordModifierBase::option, ChordKeyLayout::homeRow}));
    EXPECT_FALSE(bindings->overrides().empty());
    EXPECT_TRUE(bindings->matchesBuiltInPreset());
}

TEST_F(KeybindingStoreTest, RestoreWithoutSnapshotOnABuiltInPresetDoesNothing) {
    open();
    // With a built-in table there is no user work to save, so no snapshot is made and the empty
    // result says that nothing was restored.
    EXPECT_EQ(bindings->restoreCustomPreset(), std::nullopt);
    EXPECT_FALSE(config->isDirty());
    EXPECT_EQ(changes, 0);
}

TEST_F(KeybindingStoreTest, ForeignAndOddEntriesSurviveWrites) {
    open("config-version = 2\n[keybindings]\npreset-base = \"command-option\"\npreset-layout = \"arrows\"\n"
         "[keybindings.overrides]\n\"futureCommand\" = [\"cmd-alt-q\"]\n\"gotoSpace.+3\" = [\"cmd-alt-ctrl-3\"]\n");
    EXPECT_TRUE(bindings->overrides().contains("gotoSpace.+3"));
    EXPECT_FALSE(bindings->overrides().contains("futureCommand"));
    // Overrides are matched by the text of the ID, so the entry with the plus sign does not bind
    // the command whose ID lacks it.
    EXPECT_NE(bindings->effectiveChords(command("gotoSpace.3")), std::vector<KeyChord>{chord("cmd-alt-ctrl-3")});

    // An edit writes the whole table back, which is the step where entries the store does not
    // understand could be lost.
    bindings->addChord(chord("cmd-alt-ctrl-j"), command("scrollLeft"));
    // Queued work has to run before the file is read at the end.
    queue.runUntilIdle();
    const auto& section = *config->config.keybindings;
    // Unknown ids keep their texts; an accepted but odd id is written back
    // under its own text.
    EXPECT_EQ(section.overrides->at("futureCommand"), std::vector<std::string>{"cmd-alt-q"});
    // This chord was reordered into canonical form, while the unknown command's text above kept
    // its cmd-alt order, which shows that it was carried over unparsed.
    EXPECT_EQ(section.overrides->at("gotoSpace.+3"), std::vector<std::string>{"ctrl-alt-cmd-3"});
    EXPECT_EQ(section.custom->at("futureCommand"), std::vector<std::string>{"cmd-alt-q"});
    EXPECT_NE(readFile(configPath).find("futureCommand"), std::string::npos);
}

TEST_F(KeybindingStoreTest, UnparseableChordsAreDroppedAndCanUnbind) {
    open();
    // A lone modifier is no chord, so scrollRight ends with an empty list and is unbound. The bad
    // text for scrollLeft is dropped but its neighbour stays, and the unknown command disappears
    // from the decoded result.
    ChordMap table{{"scrollRight", {"cmd"}},
                   {"scrollLeft", {"nonsense", "alt-cmd-s"}},
                   {"futureCommand", {"cmd-alt-q"}},
                   {"gotoSpace.+3", {"cmd-3"}}};
    ChordBindings expected{{"gotoSpace.+3", {chord("cmd-3")}},
                           {"scrollLeft", {chord("alt-cmd-s")}},
                           {"scrollRight", {}}};
    EXPECT_EQ(KeybindingStore::decodeBindings(table), expected);

    // The table is put into the config behind the store's back, so the store sees it only after
    // the explicit reload below.
    config->config.keybindings.emplace().overrides = table;
    bindings->reloadFromConfig();
    EXPECT_EQ(bindings->overrides(), expected);
    EXPECT_TRUE(bindings->effectiveChords(command("scrollRight")).empty());
    // One reload gives one callback, although the table touches several commands.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(config->isDirty());
}

TEST_F(KeybindingStoreTest, RestoreWithoutSnapshotSavesTheUsersBindings) {
    open("config-version = 2\n[keybindings]\npreset-base = \"hyper\"\npreset-layout = \"vim\"\n"
         "[keybindings.overrides]\nscrollLeft = [\"ctrl-alt-cmd-j\"]\n");
    ASSERT_FALSE(bindings->hasCustomSnapshot());
    // The single override differs from the Hyper and vim preset, so the table counts as the user's
    // own. This is what separates this case from a restore on a built-in preset.
    ASSERT_FALSE(bindings->matchesBuiltInPreset());
    // With no snapshot to go back to, the current table and pair become the snapshot. The chords
    // in effect stay the same, so the callback is not called.
    EXPECT_EQ(bindings->restoreCustomPreset(), (ChordPresetChoice{ChordModifierBase::hyper, ChordKeyLayout::vim}));
    EXPECT_TRUE(bindings->hasCustomSnapshot());
    const auto& section = *config->config.keybindings;
    EXPECT_EQ(section.custom->at("scrollLeft"), std::vector<std::string>{"ctrl-alt-cmd-j"});
    EXPECT_EQ(section.customPresetBase, PresetBaseToken::hyper);
    EXPECT_EQ(section.customPresetLayout, PresetLayoutToken::vim);
    EXPECT_EQ(changes, 0);
}

TEST_F(KeybindingStoreTest, ReloadCallsOnChangeOnlyForEffectiveChanges) {
    open("config-version = 2\n");
    // Only the snapshot is added here. It is read in, but no command's chords change, so the count
    // stays at zero.
    writeConfig("config-version = 2\n[keybindings.custom]\nscrollLeft = [\"cmd-alt-ctrl-j\"]\n");
    // Reloading the config store is enough: the bindings follow without a call to their own
    // reload.
    ASSERT_TRUE(config->reload().applied);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(bindings->hasCustomSnapshot());
    EXPECT_EQ(bindings->customSnapshot().at("scrollLeft"), std::vector<KeyChord>{chord("cmd-alt-ctrl-j")});

    writeConfig("config-version = 2\n[keybindings]\npreset-base = \"hyper\"\n"
                "[keybindings.custom]\nscrollLeft = [\"cmd-alt-ctrl-j\"]\n");
    ASSERT_TRUE(config->reload().applied);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bindings->activePreset().base, ChordModifierBase::hyper);
    // Reading the same file again is not a change, so the count stays at 1.
    ASSERT_TRUE(config->reload().applied);
    EXPECT_EQ(changes, 1);

    // The override and the snapshot spell one chord in two ways, and both parse to the same value.
    // Only the override affects what scrollLeft answers to.
    writeConfig("config-version = 2\n[keybindings]\npreset-base = \"hyper\"\n"
                "[keybindings.overrides]\nscrollLeft = [\"ctrl-alt-cmd-j\"]\n"
                "[keybindings.custom]\nscrollLeft = [\"cmd-alt-ctrl-j\"]\n");
    ASSERT_TRUE(config->reload().applied);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(bindings->effectiveChords(command("scrollLeft")), std::vector<KeyChord>{chord("ctrl-alt-cmd-j")});
    // Bindings that came from the file are not written back.
    EXPECT_FALSE(config->isDirty());
}

}  // namespace
}  // namespace kestrune
