/*
 * Registers a hot key for the store's bindings that are not reserved and leads a hot-key event
 * back to its command by a numeric id. registerAll rebuilds the whole set; a change of the
 * reserved chords can instead touch just the chords that changed, in effectiveReservedDidChange.
 * Both paths update refs_ and the process-wide commandsByHotKeyID together, because deliver finds
 * the command in the latter. Without the store that start brings, neither path registers a chord.
 */
#include "Kestrune/HotkeyManager/HotkeyManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/HotkeyManager/HotkeyProcessState.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

HotkeyManager::HotkeyManager(ProcessContext& process) : process_(process), state_(process.hotkeys()) {}

void HotkeyManager::start(std::shared_ptr<KeybindingStore> store,
                          std::function<void(const CommandIdentity&)> onCommand) {
    store_ = std::move(store);
    state_.onCommand = std::move(onCommand);
    if (!state_.handlerInstalled) {
        state_.handlerInstalled = true;
        // The handler stays installed for the process, so it captures the process context and not
        // this manager. A second start replaces the callback and the store but finds the flag set
        // and installs nothing.
        ProcessContext* process = &process_;
        process_.host().hotKeys().installHandler(
            {{eventClassKeyboard, hotKeyEventKind::pressed}, {eventClassKeyboard, hotKeyEventKind::released}},
            [process](const HotKeyEvent& event) { return handleHotKeyEvent(*process, event); });
    }
    registerAll();
}

uint32_t HotkeyManager::hotKeyID(const CommandIdentity& command, const KeyChord& chord) {
    // The separators keep pairs apart: key code 1 with modifiers 23 ends in "|1|23", key code 12
    // with modifiers 3 in "|12|3".
    return state_.hotKeyIDs.id(command.id() + "|" + std::to_string(chord.keyCode) + "|" +
                               std::to_string(chord.modifiers));
}

void HotkeyManager::unregisterRef(HotKeyRef ref) { process_.host().hotKeys().unregisterHotKey(ref); }

void HotkeyManager::registerAll() {
    if (!store_) return;
    // The refs go back before refs_ is cleared, since the map holds the handles needed to
    // unregister. The held keys are emptied as well: deliver declines a release whose id is no
    // longer mapped.
    for (const auto& [id, ref] : refs_) unregisterRef(ref);
    refs_.clear();
    state_.commandsByHotKeyID.clear();
    failures_.clear();
    state_.heldKeys.reset();

    if (isSuspended || isRecordingShortcut) {
        process_.logger().log(LogLevel::info, "hotkeys: suspended, none registered");
        return;
    }

    size_t attempts = 0;
    size_t successes = 0;
    for (const auto& [command, chords] : store_->allBindings()) {
        for (const auto& chord : chords) {
            // A reserved chord is no attempt: with 10 chords, 2 of them reserved and 1 refused,
            // the log says "registered 7/8".
            if (effectiveReserved_.contains(chord)) continue;
            ++attempts;
            if (registerChord(command, chord)) ++successes;
        }
    }
    std::string line = "registered " + std::to_string(successes) + "/" + std::to_string(attempts) +
                       " global hotkeys across " + std::to_string(CommandIdentity::all().size()) + " actions";
    if (!effectiveReserved_.empty()) line += " (" + std::to_string(effectiveReserved_.size()) + " chord(s) reserved)";
    if (!failures_.empty()) line += " — " + std::to_string(failures_.size()) + " conflict(s)";
    process_.logger().log(LogLevel::info, line);
}

bool HotkeyManager::registerChord(const CommandIdentity& command, const KeyChord& chord) {
    const uint32_t id = hotKeyID(command, chord);
    const auto result =
        process_.host().hotKeys().registerHotKey(chord.keyCode, chord.modifiers, HotKeyID{signature, id}, true);
    if (result.status == noErr && result.ref) {
        refs_[id] = *result.ref;
        state_.commandsByHotKeyID.insert_or_assign(id, command);
        return true;
    }
    failures_.push_back({command, chord});
    process_.logger().log(LogLevel::warn, "hotkey registration failed for " + command.displayTitle() + " [" +
                                              chord.displayString() + "] (status " +
                                              std::to_string(result.status) + ")");
    return false;
}

void HotkeyManager::updateEffectiveReserved() {
    std::set<KeyChord> both = reserved;
    both.insert(switcherReserved.begin(), switcherReserved.end());
    setEffectiveReserved(std::move(both));
}

void HotkeyManager::setEffectiveReserved(std::set<KeyChord> value) {
    // The new set is in place before the comparison runs, because effectiveReservedDidChange reads
    // it from the member.
    const std::set<KeyChord> old = std::exchange(effectiveReserved_, std::move(value));
    effectiveReservedDidChange(old);
}

void HotkeyManager::effectiveReservedDidChange(const std::set<KeyChord>& old) {
    std::set<KeyChord> changed;
    // Gives the chords in exactly one of the sets: {A, B} to {B, C} yields {A, C}. Both ranges
    // must be sorted alike, as two sets of one type are.
    std::set_symmetric_difference(old.begin(), old.end(), effectiveReserved_.begin(), effectiveReserved_.end(),
                                  std::inserter(changed, changed.end()));
    if (changed.empty() || !store_) return;

    const auto bindings = store_->allBindings();
    const bool touchesBinding = std::any_of(bindings.begin(), bindings.end(), [&](const auto& binding) {
        return std::any_of(binding.second.begin(), binding.second.end(),
                           [&](const KeyChord& c) { return changed.contains(c); });
    });
    if (!touchesBinding) return;

    // registerAll also covers the suspended case: it drops everything and stops before
    // registering.
    if (!process_.benchSwitches().isOn(BenchSwitch::hotkeyreserve) || isSuspended || isRecordingShortcut) {
        registerAll();
        return;
    }

    size_t stoodDown = 0;
    size_t restored = 0;
    for (const auto& [command, chords] : bindings) {
        for (const auto& chord : chords) {
            if (!changed.contains(chord)) continue;
            const uint32_t id = hotKeyID(command, chord);
            // The old failure goes first, because registerChord adds it again if the chord is
            // still refused, and a chord standing down is not a conflict.
            std::erase(failures_, Failure{command, chord});
            if (effectiveReserved_.contains(chord)) {
                if (const auto it = refs_.find(id); it != refs_.end()) {
                    const HotKeyRef ref = it->second;
                    refs_.erase(it);
                    unregisterRef(ref);
                    state_.commandsByHotKeyID.erase(id);
                    ++stoodDown;
                }
            } else if (!refs_.contains(id) && registerChord(command, chord)) {
                ++restored;
            }
        }
    }
    process_.logger().log(LogLevel::info, "hotkeys: reserved " + std::to_string(effectiveReserved_.size()) +
                                              " chord(s): stood down " + std::to_string(stoodDown) +
                                              ", restored " + std::to_string(restored));
}

OSStatus HotkeyManager::handleHotKeyEvent(ProcessContext& process, const HotKeyEvent& event) {
    if (!event.id || event.id->signature != signature) return eventNotHandledErr;
    // The wait between the event and its handling: one stamped 100.00 and handled at 100.05 has an
    // age of 0.05.
    const double age = process.host().hotKeys().currentEventTime() - event.time;
    const bool released = event.kind == hotKeyEventKind::released;
    return deliver(process.hotkeys(), event.id->id, released, age);
}

OSStatus HotkeyManager::deliver(HotkeyProcessState& state, uint32_t id, bool released, double age) {
    const auto it = state.commandsByHotKeyID.find(id);
    if (it == state.commandsByHotKeyID.end()) return eventNotHandledErr;
    // A copy, because the callback may lead to registerAll, which clears the map and would leave
    // the iterator dangling.
    const CommandIdentity command = it->second;
    if (released) {
        state.heldKeys.release(command.id());
        return noErr;
    }
    state.heldKeys.press(command.id());
    state.pendingHotKeyAge = age;
    if (state.onCommand) state.onCommand(command);
    state.pendingHotKeyAge.reset();
    return noErr;
}

}  // namespace kestrune
