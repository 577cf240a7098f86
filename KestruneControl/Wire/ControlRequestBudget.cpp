/*
 * Keeps a total and a per-connection count that rise together in admit and fall together in
 * complete.
 */
#include "KestruneControl/Wire/ControlRequestBudget.hpp"

namespace kestrune {

bool ControlRequestBudget::admit(uint64_t connection) {
    const auto it = inFlight_.find(connection);
    const int64_t count = it == inFlight_.end() ? 0 : it->second;
    if (count >= maxPerConnection_) return false;
    if (outstanding_ >= maxOutstanding_) return false;
    // Reached only after both limits pass, because operator[] creates the entry that a refusal
    // must not leave behind.
    ++inFlight_[connection];
    ++outstanding_;
    return true;
}

void ControlRequestBudget::complete(uint64_t connection) {
    --outstanding_;
    const auto it = inFlight_.find(connection);
    if (it == inFlight_.end()) return;
    if (it->second >= 2) {
        --it->second;
    } else {
        // The last slot removes the entry, so idle connections take no room in the map.
        inFlight_.erase(it);
    }
}

}  // namespace kestrune
