/*
 * Each pass compares the order with the last recorded one, and a drag or a difference moves the
 * hiding deadline to `now + placeDebounce`.
 */
#include "KestruneRules/Minimap/MCChipSuppressor.hpp"

namespace kestrune {

bool MCChipSuppressor::advance(double now, bool dragActive, const std::vector<std::uint64_t>& order) {
    bool changed = false;
    if (!order.empty()) {
        changed = lastOrder_ && *lastOrder_ != order;
        if (!lastOrder_ || changed) lastOrder_ = order;
    }
    if (dragActive || changed) {
        settleUntil_ = now + placeDebounce;
        return true;
    }
    // Strict, so chips return at the deadline itself.
    return now < settleUntil_;
}

}  // namespace kestrune
