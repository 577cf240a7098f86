#pragma once

// What every hot-key manager of one process shares: the command callback, the
// installed handler, which command each registered id stands for, the ids
// handed out so far, the held keys and the age of the event being delivered.
// A member of the process's context; main thread only.

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/HeldKeyTracker.hpp"
#include "KestruneRules/Chords/StableIDs.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace kestrune {

struct HotkeyProcessState {
    std::function<void(const CommandIdentity&)> onCommand;
    bool handlerInstalled = false;
    std::map<uint32_t, CommandIdentity> commandsByHotKeyID;
    StableIDs hotKeyIDs{1};
    HeldKeyTracker heldKeys;
    /// Seconds the hot-key event waited; set only while `onCommand` runs.
    std::optional<double> pendingHotKeyAge;
};

}  // namespace kestrune
