#pragma once

// Every process's hot-key handlers and registrations, kept by the World.
// Found by chord in logarithmic time, so delivery does not grow with the
// number of registrations.

#include "Platform/HotKeys/HotKeys.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace kestrune::sim {

/// A chord: a key code and Carbon modifier bits.
using HotKeyChord = std::pair<std::uint32_t, std::uint32_t>;

struct HotKeyRegistration {
    Pid owner = 0;
    HotKeyRef ref;
    HotKeyChord chord;
    HotKeyID id;
    bool exclusive = false;
    friend bool operator==(const HotKeyRegistration&, const HotKeyRegistration&) = default;
};

class HotKeyRegistry {
public:
    HandlerId addHandler(Pid owner, std::vector<HandlerEventType> types, HotKeys::Handler handler);
    /// The owner's handlers for events of this class and kind, newest first.
    std::vector<HotKeys::Handler> handlers(Pid owner, std::uint32_t eventClass, std::uint32_t kind) const;

    /// Registers a chord. It is refused with `clash` when another application
    /// holds it (`taken`), or when it or a registration already there is
    /// exclusive (choice: a shared chord never sits beside an exclusive one).
    RegisterResult add(Pid owner, HotKeyChord chord, HotKeyID id, bool exclusive, std::int32_t clash,
                       const std::set<HotKeyChord>& taken);
    /// eventHotKeyInvalidErr for a reference the owner does not hold (choice).
    OSStatus remove(Pid owner, HotKeyRef ref);
    /// The registrations that hold a chord, oldest first.
    std::vector<HotKeyRegistration> holding(HotKeyChord chord) const;
    /// Every registration, oldest first.
    std::vector<HotKeyRegistration> all() const;
    /// A process that ended takes its handlers and registrations with it.
    void endProcess(Pid owner);

private:
    struct HandlerEntry {
        HandlerId id;
        std::vector<HandlerEventType> types;
        HotKeys::Handler handler;
    };
    mutable std::mutex mutex_;
    std::map<Pid, std::vector<HandlerEntry>> handlers_;
    std::map<std::uint64_t, HotKeyRegistration> byRef_;
    std::map<HotKeyChord, std::vector<std::uint64_t>> byChord_;
    std::uint64_t nextHandler_ = 1;
    std::uint64_t nextRef_ = 1;
};

}  // namespace kestrune::sim
