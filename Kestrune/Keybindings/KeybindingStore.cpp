/*
 * Keeps the key bindings in memory and mirrors them to the configuration's keybindings section.
 * Edits go through `setOverrides`, which announces, stores, persists and then calls `onChange`; a
 * reload takes the same path with `isApplyingReload_` set, so values just read are not written
 * back. Effective chords are worked out on demand from the active preset and the overrides. Ids
 * the catalogue does not know stay out of memory, but `persistBindings` and `saveCustomSnapshot`
 * carry them over when they rebuild a table.
 */
#include "Kestrune/Keybindings/KeybindingStore.hpp"

#include "KestruneControl/Commands/ChordString.hpp"
#include "KestruneRules/Chords/KeybindingResolver.hpp"

#include <algorithm>
#include <set>

namespace kestrune {

namespace {

const std::set<std::string>& knownIDs() {
    // Built on first use and then kept, so later lookups do not walk the catalogue again.
    static const std::set<std::string> ids = [] {
        std::set<std::string> out;
        for (const auto& command : CommandIdentity::all()) out.insert(command.id());
        return out;
    }();
    return ids;
}

std::vector<std::string> overrideTexts(const std::vector<KeyChord>& chords) {
    std::vector<std::string> out;
    for (const auto& chord : chords) out.push_back(ChordString::emit(chord));
    return out;
}

/// Entries of `table` whose ids name no command of the catalogue.
ChordMap foreignEntries(const std::optional<ChordMap>& table) {
    ChordMap out;
    if (!table) return out;
    for (const auto& [id, chords] : *table) {
        // The chord texts are copied unparsed, so a foreign entry goes back into the configuration
        // just as it was read.
        if (!knownIDs().contains(id)) out.emplace(id, chords);
    }
    return out;
}

}  // namespace

KeybindingStore::KeybindingStore(std::shared_ptr<ConfigStore> config) : config_(std::move(config)) {
    const auto& section = config_->config.keybindings;
    activePreset_ = chordPreset(section);
    overrides_ = decodeBindings(section ? section->overrides : std::nullopt);
    customSnapshot_ = decodeBindings(section ? section->custom : std::nullopt);
    // Tested on the raw table, not the decoded one: a table holding only unknown ids counts as a
    // snapshot although `customSnapshot_` is then empty.
    hasCustomSnapshot_ = section && section->custom && !section->custom->empty();
}

std::shared_ptr<KeybindingStore> KeybindingStore::create(std::shared_ptr<ConfigStore> config) {
    auto store = std::make_shared<KeybindingStore>(config);
    std::weak_ptr<KeybindingStore> weak = store;
    // The store owns the configuration and the configuration owns this handler, so a shared
    // pointer captured here would form a cycle and neither would be freed.
    config->reloadHandlers.push_back([weak] {
        if (auto live = weak.lock()) live->reloadFromConfig();
    });
    return store;
}

ChordBindings KeybindingStore::decodeBindings(const std::optional<ChordMap>& table) {
    ChordBindings out;
    if (!table) return out;
    for (const auto& [id, chordTexts] : *table) {
        if (!CommandIdentity::fromID(id)) continue;
        std::vector<KeyChord> chords;
        for (const auto& text : chordTexts) {
            if (auto chord = ChordString::parse(text)) chords.push_back(*chord);
        }
        // A known command whose texts all fail to parse still gets an entry, with an empty list.
        // That differs from having no entry, which is how `setChords` records that a command
        // follows its preset.
        out[id] = std::move(chords);
    }
    return out;
}

// Runs before the change, so an observer that reads the store from here still sees the old values.
void KeybindingStore::announce() {
    for (auto& observer : willChange) {
        if (observer) observer();
    }
}

// The result follows `activePreset_`, so code that switches presets must assign that field before
// calling this.
std::vector<KeyChord> KeybindingStore::presetChords(const CommandIdentity& command) const {
    return ChordPreset::chords(command.presetable(), command.hasDefaultChord(), activePreset_.base,
                               activePreset_.layout);
}

std::vector<KeyChord> KeybindingStore::effectiveChords(const CommandIdentity& command) const {
    return KeybindingResolver::effectiveChords(command.id(), presetChords(command), overrides_);
}

// Gives one pair per command in catalogue order, including commands with no chords. Callers that
// search the list for a chord's first holder depend on that order.
std::vector<std::pair<CommandIdentity, std::vector<KeyChord>>> KeybindingStore::allBindings() const {
    std::vector<std::pair<CommandIdentity, std::vector<KeyChord>>> out;
    for (const auto& command : CommandIdentity::all()) out.emplace_back(command, effectiveChords(command));
    return out;
}

void KeybindingStore::setOverrides(ChordBindings overrides) {
    announce();
    overrides_ = std::move(overrides);
    overridesDidChange();
}

void KeybindingStore::overridesDidChange() {
    // During a reload the configuration is already the source of these values, so only the
    // callback runs.
    if (!isApplyingReload_) persistBindings();
    if (onChange) onChange();
}

void KeybindingStore::persistBindings() {
    KeybindingsSection section = config_->config.keybindings.value_or(KeybindingsSection{});
    // The table starts from the foreign entries alone and is then filled from `overrides_`. A
    // known command whose override was erased therefore disappears from the configuration too.
    ChordMap table = foreignEntries(section.overrides);
    for (const auto& [id, chords] : overrides_) table[id] = overrideTexts(chords);
    // No overrides are stored as an absent table rather than an empty one.
    if (table.empty()) {
        section.overrides.reset();
    } else {
        section.overrides = std::move(table);
    }
    config_->config.keybindings = std::move(section);
    config_->scheduleWrite();
    config_->scheduleSettingsChanged();
}

void KeybindingStore::setChords(std::vector<KeyChord> chords, const CommandIdentity& command) {
    auto next = overrides_;
    // A list equal to the preset's is stored as no entry. The comparison includes order: with a
    // preset of [A, B], setting [B, A] remains an override.
    if (chords == presetChords(command)) {
        next.erase(command.id());
    } else {
        next[command.id()] = std::move(chords);
    }
    setOverrides(std::move(next));
    // Must follow `setOverrides`, since the snapshot is taken from the effective chords and would
    // otherwise record the bindings before the edit.
    saveCustomSnapshot();
}

void KeybindingStore::addChord(const KeyChord& chord, const CommandIdentity& command) {
    auto chords = effectiveChords(command);
    // A chord the command already has ends here, with no write and no callback.
    if (std::find(chords.begin(), chords.end(), chord) != chords.end()) return;
    chords.push_back(chord);
    setChords(std::move(chords), command);
}

void KeybindingStore::removeChord(const KeyChord& chord, const CommandIdentity& command) {
    auto chords = effectiveChords(command);
    // Removing the last chord leaves an empty list. If the preset has chords, `setChords` stores
    // that as an empty override, so the command stays without one instead of returning to the
    // preset.
    std::erase(chords, chord);
    setChords(std::move(chords), command);
}

bool KeybindingStore::isCustomized(const CommandIdentity& command) const {
    // Compares the lists rather than looking for an entry, because `applyPreset` stores entries
    // that equal the preset.
    return effectiveChords(command) != presetChords(command);
}

std::map<KeyChord, std::vector<std::string>> KeybindingStore::conflicts() const {
    std::vector<std::pair<std::string, std::vector<KeyChord>>> bindings;
    for (auto& [command, chords] : allBindings()) bindings.emplace_back(command.id(), std::move(chords));
    return KeybindingResolver::conflicts(bindings);
}

ChordPresetChoice KeybindingStore::configuredPreset() const {
    // The preset the configuration names, read as the settings facade does.
    ChordPresetChoice choice;
    auto read = [&](std::string_view key) -> std::optional<std::string> {
        auto value = ConfigKeyPath::get(config_->config, key);
        // A value not marked explicit counts as absent, so the default in `choice` stands.
        if (!value || !value->explicit_) return std::nullopt;
        return value->value.stringValue();
    };
    // A text that names no known base also keeps the default.
    if (auto base = read("keybindings.preset-base")) choice.base = chordModifierBase(*base).value_or(choice.base);
    if (auto layout = read("keybindings.preset-layout"))
        choice.layout = chordKeyLayout(*layout).value_or(choice.layout);
    return choice;
}

ChordPresetChoice KeybindingStore::customPreset() const {
    // Each half falls back separately: with only a custom base stored, the base comes from the
    // custom keys and the layout from the configured preset.
    ChordPresetChoice choice = configuredPreset();
    auto read = [&](std::string_view key) -> std::optional<std::string> {
        auto value = ConfigKeyPath::get(config_->config, key);
        if (!value || !value->explicit_) return std::nullopt;
        return value->value.stringValue();
    };
    if (auto base = read("keybindings.custom-preset-base")) {
        if (auto named = chordModifierBase(*base)) choice.base = *named;
    }
    if (auto layout = read("keybindings.custom-preset-layout")) {
        if (auto named = chordKeyLayout(*layout)) choice.layout = *named;
    }
    return choice;
}

void KeybindingStore::saveCustomSnapshot() {
    ChordBindings snapshot;
    // Takes the effective chords of every command, not just the overrides, so the snapshot does
    // not depend on which preset is active when it is restored.
    for (const auto& [command, chords] : allBindings()) snapshot[command.id()] = chords;
    // Read from the configuration, which is why `applyPreset` saves the snapshot before it writes
    // the new preset keys.
    ChordPresetChoice inForce = configuredPreset();

    KeybindingsSection section = config_->config.keybindings.value_or(KeybindingsSection{});
    // Later steps win: foreign ids from the old snapshot, then foreign ids from the overrides,
    // then the known commands.
    ChordMap custom = foreignEntries(section.custom);
    for (const auto& [id, chords] : foreignEntries(section.overrides)) custom[id] = chords;
    for (const auto& [id, chords] : snapshot) custom[id] = overrideTexts(chords);
    section.custom = std::move(custom);
    section.customPresetBase = fromRawValue<PresetBaseToken>(configValue(inForce.base));
    section.customPresetLayout = fromRawValue<PresetLayoutToken>(configValue(inForce.layout));
    config_->config.keybindings = std::move(section);
    config_->scheduleWrite();
    config_->scheduleSettingsChanged();

    announce();
    customSnapshot_ = std::move(snapshot);
    hasCustomSnapshot_ = true;
}

// Takes both the memory and the configuration side, so `restore` can put them back together.
// Fields left empty here make `restore` clear the matching configuration fields.
KeybindingStore::SnapshotMark KeybindingStore::snapshotMark() const {
    SnapshotMark mark{customSnapshot_, hasCustomSnapshot_, std::nullopt, std::nullopt, std::nullopt};
    if (const auto& section = config_->config.keybindings) {
        mark.custom = section->custom;
        mark.base = section->customPresetBase;
        mark.layout = section->customPresetLayout;
    }
    return mark;
}

void KeybindingStore::restore(const std::map<std::string, std::optional<std::vector<KeyChord>>>& entries,
                              SnapshotMark mark) {
    announce();
    // Commands not named in `entries` keep their present overrides. The map is edited directly
    // rather than through `setOverrides`, so the overrides and the snapshot share one
    // announcement.
    for (const auto& [id, chords] : entries) {
        if (chords) {
            overrides_[id] = *chords;
        } else {
            overrides_.erase(id);
        }
    }
    // The snapshot fields must be in the section before `overridesDidChange`, because
    // `persistBindings` starts from this section and schedules the write for both.
    KeybindingsSection section = config_->config.keybindings.value_or(KeybindingsSection{});
    section.custom = std::move(mark.custom);
    section.customPresetBase = mark.base;
    section.customPresetLayout = mark.layout;
    config_->config.keybindings = std::move(section);
    customSnapshot_ = std::move(mark.bindings);
    hasCustomSnapshot_ = mark.exists;
    overridesDidChange();
}

bool KeybindingStore::matchesBuiltInPreset() const {
    const auto& commands = CommandIdentity::all();
    std::vector<std::vector<KeyChord>> effective;
    effective.reserve(commands.size());
    // Worked out once, since the same lists are compared with every pair of base and layout below.
    for (const auto& command : commands) effective.push_back(effectiveChords(command));

    for (auto base : allChordModifierBases) {
        for (auto layout : allChordKeyLayouts) {
            bool defaultPair = base == ChordPreset::defaultBase && layout == ChordPreset::defaultLayout;
            bool homeRowPair = base == ChordModifierBase::option && layout == ChordKeyLayout::homeRow;
            bool passes = true;
            // Stops at the first command that differs; a pair matches only if the whole catalogue
            // passes.
            for (std::size_t i = 0; i < commands.size() && passes; ++i) {
                const auto& command = commands[i];
                auto presetList = ChordPreset::chords(command.presetable(), command.hasDefaultChord(), base, layout);
                // For pairs other than the default one, this command may also hold exactly the
                // single chord that `ChordPreset::chord` gives, even where the preset's list
                // differs. With that chord X, [X] passes, but [X, Y] passes only if it equals the
                // list.
                bool switcherAllowance = [&] {
                    if (defaultPair || command.id() != "toggleSwitcher") return false;
                    return effective[i].size() == 1 &&
                           effective[i][0] == ChordPreset::chord(command.presetable(), base, layout);
                }();
                if (homeRowPair) {
                    // Either the built-in chords (bindings migrated from old
                    // files) or the preset's own, so applying this preset is
                    // recognised as a built-in preset.
                    std::vector<KeyChord> builtIn;
                    // A command without a default chord leaves this list empty, so it matches only
                    // when it has no chords in effect.
                    if (command.hasDefaultChord()) builtIn.push_back(command.presetable().defaultChord);
                    passes = effective[i] == builtIn || effective[i] == presetList || switcherAllowance;
                } else {
                    passes = effective[i] == presetList || switcherAllowance;
                }
            }
            if (passes) return true;
        }
    }
    return false;
}

void KeybindingStore::applyPreset(ChordModifierBase base, ChordKeyLayout layout) {
    // Bindings that already match a built-in preset are not saved, so going from one preset to
    // another keeps the user's earlier custom snapshot.
    if (!matchesBuiltInPreset()) saveCustomSnapshot();
    config_->set("keybindings.preset-base", JSONValue(std::string(configValue(base))));
    config_->set("keybindings.preset-layout", JSONValue(std::string(configValue(layout))));
    // Assigned before the loop, which reads the new preset's chords through `presetChords`.
    activePreset_ = {base, layout};
    auto next = overrides_;
    // Each command gets an explicit entry, so earlier overrides are replaced as well.
    for (const auto& command : CommandIdentity::all()) next[command.id()] = presetChords(command);
    setOverrides(std::move(next));
}

std::optional<ChordPresetChoice> KeybindingStore::restoreCustomPreset() {
    if (!hasCustomSnapshot_) {
        // With no snapshot and built-in bindings there is nothing custom to return to. Otherwise
        // the current bindings become the snapshot and stay in force.
        if (matchesBuiltInPreset()) return std::nullopt;
        saveCustomSnapshot();
        return customPreset();
    }
    // Read before the section is changed, as it falls back on the preset keys that are overwritten
    // below.
    ChordPresetChoice custom = customPreset();
    KeybindingsSection section = config_->config.keybindings.value_or(KeybindingsSection{});
    ChordMap saved = section.custom.value_or(ChordMap{});
    ChordBindings restored = decodeBindings(saved);
    if (saved.empty()) {
        section.overrides.reset();
    } else {
        // The raw table is copied rather than the decoded one, so foreign ids and texts that do
        // not parse survive.
        section.overrides = saved;
    }
    section.presetBase = fromRawValue<PresetBaseToken>(configValue(custom.base));
    section.presetLayout = fromRawValue<PresetLayoutToken>(configValue(custom.layout));
    config_->config.keybindings = std::move(section);
    config_->scheduleWrite();
    config_->scheduleSettingsChanged();

    // Keeps `setOverrides` from rebuilding the section just stored. The preset is set inside the
    // same span so that `onChange` sees it together with the restored overrides.
    isApplyingReload_ = true;
    activePreset_ = custom;
    setOverrides(restored);
    isApplyingReload_ = false;

    announce();
    customSnapshot_ = std::move(restored);
    hasCustomSnapshot_ = !saved.empty();
    return custom;
}

void KeybindingStore::reloadFromConfig() {
    const auto& section = config_->config.keybindings;
    auto preset = chordPreset(section);
    auto overrides = decodeBindings(section ? section->overrides : std::nullopt);
    auto custom = decodeBindings(section ? section->custom : std::nullopt);
    bool hasCustom = section && section->custom && !section->custom->empty();
    // A reload that brings nothing new, such as one that reads back the store's own values, ends
    // without an announcement or a callback.
    if (preset == activePreset_ && overrides == overrides_ && custom == customSnapshot_ &&
        hasCustom == hasCustomSnapshot_)
        return;
    isApplyingReload_ = true;
    bool presetChanged = preset != activePreset_;
    activePreset_ = preset;
    if (overrides == overrides_) {
        // A new preset changes the effective chords even when the overrides are equal, so the
        // callback is made here in place of the one in `setOverrides`.
        if (presetChanged && onChange) onChange();
    } else {
        setOverrides(std::move(overrides));
    }
    announce();
    customSnapshot_ = std::move(custom);
    hasCustomSnapshot_ = hasCustom;
    isApplyingReload_ = false;
}

}  // namespace kestrune
