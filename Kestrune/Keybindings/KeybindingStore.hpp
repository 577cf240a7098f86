#pragma once

// The user's key bindings while the program runs: the active chord preset,
// per-command overrides and a saved custom snapshot, kept in the
// configuration's keybindings section. Main thread only.

#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/KeybindingDefaults.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

using ChordBindings = std::map<std::string, std::vector<KeyChord>>;

class KeybindingStore : public std::enable_shared_from_this<KeybindingStore> {
public:
    /// Reads the section and registers the reload handler.
    static std::shared_ptr<KeybindingStore> create(std::shared_ptr<ConfigStore> config);

    std::function<void()> onChange;
    /// Called before each change of the observed state (overrides, snapshot).
    std::vector<std::function<void()>> willChange;

    const ChordBindings& overrides() const { return overrides_; }
    /// Every assignment writes the overrides back (unless applying a reload)
    /// and calls onChange.
    void setOverrides(ChordBindings overrides);
    const ChordBindings& customSnapshot() const { return customSnapshot_; }
    bool hasCustomSnapshot() const { return hasCustomSnapshot_; }
    ChordPresetChoice activePreset() const { return activePreset_; }

    std::vector<KeyChord> presetChords(const CommandIdentity& command) const;
    std::vector<KeyChord> effectiveChords(const CommandIdentity& command) const;
    std::vector<std::pair<CommandIdentity, std::vector<KeyChord>>> allBindings() const;

    void addChord(const KeyChord& chord, const CommandIdentity& command);
    void removeChord(const KeyChord& chord, const CommandIdentity& command);
    void setChords(std::vector<KeyChord> chords, const CommandIdentity& command);
    bool isCustomized(const CommandIdentity& command) const;
    std::map<KeyChord, std::vector<std::string>> conflicts() const;

    /// The custom snapshot as it stands, in the store and in the configuration.
    struct SnapshotMark {
        ChordBindings bindings;
        bool exists = false;
        std::optional<ChordMap> custom;
        std::optional<PresetBaseToken> base;
        std::optional<PresetLayoutToken> layout;
    };
    SnapshotMark snapshotMark() const;
    /// Puts back what a change that did not hold replaced: each command's
    /// override entry as it was (none: no entry) and the snapshot as marked,
    /// stored in one go; onChange once.
    void restore(const std::map<std::string, std::optional<std::vector<KeyChord>>>& entries, SnapshotMark mark);

    void applyPreset(ChordModifierBase base, ChordKeyLayout layout);
    std::optional<ChordPresetChoice> restoreCustomPreset();
    bool matchesBuiltInPreset() const;
    void saveCustomSnapshot();
    void reloadFromConfig();

    /// Table of chord texts -> chords of known commands (texts that do not
    /// parse dropped; ids no command accepts skipped).
    static ChordBindings decodeBindings(const std::optional<ChordMap>& table);

    explicit KeybindingStore(std::shared_ptr<ConfigStore> config);

private:
    void overridesDidChange();
    void persistBindings();
    ChordPresetChoice configuredPreset() const;
    ChordPresetChoice customPreset() const;
    void announce();

    std::shared_ptr<ConfigStore> config_;
    ChordBindings overrides_;
    ChordBindings customSnapshot_;
    bool hasCustomSnapshot_ = false;
    bool isApplyingReload_ = false;
    ChordPresetChoice activePreset_;
};

}  // namespace kestrune
