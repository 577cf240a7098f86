/*
 * Sums numbers under text labels and hands them out once as a single line. Both add and set go
 * through entry, which tries a small cache of map iterators before searching the map.
 */
#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"

#include "KestruneRules/Support/SameBytes.hpp"

#include <algorithm>
#include <cstdio>

namespace kestrune {

void PhaseTimeLedger::recordPhaseTime(std::string_view label, double start, double now) {
    add(label, (now - start) * 1000.0);
}

PhaseTimeLedger::Ledger::iterator PhaseTimeLedger::entry(std::string_view label) {
    // Labels are short and mostly of different lengths: compared in place.
    for (std::size_t i = 0; i < recentCount_; ++i)
        if (sameBytes(recent_[i]->first, label)) return recent_[i];
    auto it = ledger_.find(label);
    if (it == ledger_.end()) it = ledger_.emplace(std::string(label), 0.0).first;
    // Slots are refilled in turn, so a ninth label replaces the first; a cache hit does not change
    // that order.
    recent_[recentNext_] = it;
    recentNext_ = (recentNext_ + 1) % recent_.size();
    recentCount_ = std::min(recentCount_ + 1, recent_.size());
    return it;
}

void PhaseTimeLedger::add(std::string_view label, double value) { entry(label)->second += value; }

std::string PhaseTimeLedger::takePhaseTimeSummary() {
    std::string out;
    for (const auto& [label, value] : ledger_) {
        char number[64];
        std::snprintf(number, sizeof number, "%.1f", value);
        if (!out.empty()) out += ' ';
        out += label;
        out += '=';
        out += number;
    }
    // Clearing the map invalidates the cached iterators, so the count must go to 0 with it or
    // entry would read through them.
    ledger_.clear();
    recentCount_ = 0;
    recentNext_ = 0;
    return out;
}

void PhaseTimeLedger::set(std::string_view label, double value) { entry(label)->second = value; }

}  // namespace kestrune
