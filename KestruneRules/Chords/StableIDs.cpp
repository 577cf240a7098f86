#include "KestruneRules/Chords/StableIDs.hpp"

namespace kestrune {

uint32_t StableIDs::id(const std::string& key) {
    const auto [it, isNew] = ids.emplace(key, next);
    if (isNew) ++next;  // unsigned: wraps without error
    return it->second;
}

}  // namespace kestrune
