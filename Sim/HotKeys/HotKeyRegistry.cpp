/*
 * Keeps the hot keys and handlers of all processes behind one mutex. A registration lives in
 * byRef_, while byChord_ lists the references that hold each chord, so both maps must change
 * together under the same lock. A chord's entry is dropped once its last reference goes.
 * References come from a rising counter and are not reused, which also gives the age order of the
 * listings.
 */
#include "Sim/HotKeys/HotKeyRegistry.hpp"

#include <algorithm>

namespace kestrune::sim {

HandlerId HotKeyRegistry::addHandler(Pid owner, std::vector<HandlerEventType> types, HotKeys::Handler handler) {
    std::lock_guard lock(mutex_);
    const HandlerId id{nextHandler_++};
    handlers_[owner].push_back({id, std::move(types), std::move(handler)});
    return id;
}

std::vector<HotKeys::Handler> HotKeyRegistry::handlers(Pid owner, std::uint32_t eventClass,
                                                       std::uint32_t kind) const {
    std::lock_guard lock(mutex_);
    std::vector<HotKeys::Handler> out;
    auto found = handlers_.find(owner);
    if (found == handlers_.end()) return out;
    // Entries are appended on installation, so walking backwards gives the newest first. The
    // handlers are copied out, so a caller can run them after the lock is released.
    for (auto entry = found->second.rbegin(); entry != found->second.rend(); ++entry) {
        const bool wants = std::ranges::any_of(
            entry->types, [&](const HandlerEventType& type) { return type.eventClass == eventClass && type.eventKind == kind; });
        if (wants) out.push_back(entry->handler);
    }
    return out;
}

RegisterResult HotKeyRegistry::add(Pid owner, HotKeyChord chord, HotKeyID id, bool exclusive, std::int32_t clash,
                                   const std::set<HotKeyChord>& taken) {
    std::lock_guard lock(mutex_);
    if (taken.count(chord)) return {clash, std::nullopt};
    auto& refs = byChord_[chord];
    // Two shared registrations of a chord can coexist, even from one owner. Once a shared one
    // exists an exclusive request gets the clash status, and the reverse holds too.
    const bool held = std::ranges::any_of(refs, [&](std::uint64_t ref) { return byRef_.at(ref).exclusive; });
    if (held || (exclusive && !refs.empty())) {
        if (refs.empty()) byChord_.erase(chord);
        return {clash, std::nullopt};
    }
    const HotKeyRef ref{nextRef_++};
    byRef_.emplace(ref.value, HotKeyRegistration{owner, ref, chord, id, exclusive});
    refs.push_back(ref.value);
    return {noErr, ref};
}

OSStatus HotKeyRegistry::remove(Pid owner, HotKeyRef ref) {
    std::lock_guard lock(mutex_);
    auto found = byRef_.find(ref.value);
    // Another process's reference gets the same status as an unknown one, and its registration
    // stays.
    if (found == byRef_.end() || found->second.owner != owner) return eventHotKeyInvalidErr;
    // No check for a missing entry is needed, as add() lists every reference under its chord.
    auto chord = byChord_.find(found->second.chord);
    std::erase(chord->second, ref.value);
    if (chord->second.empty()) byChord_.erase(chord);
    byRef_.erase(found);
    return noErr;
}

std::vector<HotKeyRegistration> HotKeyRegistry::holding(HotKeyChord chord) const {
    std::lock_guard lock(mutex_);
    std::vector<HotKeyRegistration> out;
    auto found = byChord_.find(chord);
    if (found == byChord_.end()) return out;
    for (std::uint64_t ref : found->second) out.push_back(byRef_.at(ref));
    return out;
}

std::vector<HotKeyRegistration> HotKeyRegistry::all() const {
    std::lock_guard lock(mutex_);
    std::vector<HotKeyRegistration> out;
    // The map is ordered by reference, hence oldest first.
    for (const auto& [ref, registration] : byRef_) out.push_back(registration);
    return out;
}

void HotKeyRegistry::endProcess(Pid owner) {
    std::lock_guard lock(mutex_);
    handlers_.erase(owner);
    for (auto it = byRef_.begin(); it != byRef_.end();) {
        if (it->second.owner != owner) {
            ++it;
            continue;
        }
        auto chord = byChord_.find(it->second.chord);
        // The chord list is cleaned first, because the chord is read from the registration erased
        // below.
        std::erase(chord->second, it->first);
        if (chord->second.empty()) byChord_.erase(chord);
        it = byRef_.erase(it);
    }
}

}  // namespace kestrune::sim
