#pragma once

// System-wide hot keys for every bound (command, chord) pair of the keybinding
// store, and the way back from a pressed hot key to its command. Chords that
// the switcher or the zoom overview claim for a while stand down and come back
// when released. Main thread only.

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "Platform/HotKeys/HotKeys.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kestrune {

class ProcessContext;
struct HotkeyProcessState;

class HotkeyManager {
public:
    /// "TKVH": the command family's hot-key signature.
    static constexpr uint32_t signature = fourCharCode("TKVH");

    struct Failure {
        CommandIdentity command;
        KeyChord chord;
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    explicit HotkeyManager(ProcessContext& process);
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    /// Takes the store and the command callback, installs the process's handler
    /// once, and registers every binding.
    void start(std::shared_ptr<KeybindingStore> store, std::function<void(const CommandIdentity&)> onCommand);
    /// Drops every hot key and registers the current bindings again.
    void registerAll();
    /// `effectiveReserved` = `reserved` ∪ `switcherReserved`; stands down or restores what changed.
    void updateEffectiveReserved();
    /// Registers one pair (the `register` of the hot-key manager; the word is taken in C++).
    bool registerChord(const CommandIdentity& command, const KeyChord& chord);

    /// The pair's id for this process, the same for the whole run.
    uint32_t hotKeyID(const CommandIdentity& command, const KeyChord& chord);

    /// The installed handler: declines events without an id or of another family.
    static OSStatus handleHotKeyEvent(ProcessContext& process, const HotKeyEvent& event);
    /// A press reaches the command callback; a release only the held keys.
    static OSStatus deliver(HotkeyProcessState& state, uint32_t id, bool released, double age);

    const std::map<uint32_t, HotKeyRef>& refs() const { return refs_; }
    const std::shared_ptr<KeybindingStore>& store() const { return store_; }
    const std::vector<Failure>& failures() const { return failures_; }
    const std::set<KeyChord>& effectiveReserved() const { return effectiveReserved_; }

    /// Set by the application shell, which then re-registers or updates the reservation.
    bool isSuspended = false;
    bool isRecordingShortcut = false;
    std::set<KeyChord> switcherReserved;
    std::set<KeyChord> reserved;

private:
    void setEffectiveReserved(std::set<KeyChord> value);
    void effectiveReservedDidChange(const std::set<KeyChord>& old);
    void unregisterRef(HotKeyRef ref);

    ProcessContext& process_;
    HotkeyProcessState& state_;
    std::map<uint32_t, HotKeyRef> refs_;
    std::shared_ptr<KeybindingStore> store_;
    std::vector<Failure> failures_;
    std::set<KeyChord> effectiveReserved_;
};

}  // namespace kestrune
