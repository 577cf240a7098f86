#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kestrune {

void PhaseTimeLedger::recordPhaseTime(std::string_view label, double start, double now) {
    add(label, (now - start) * 1000.0);
}

PhaseTimeLedger::Ledger::iterator PhaseTimeLedger::entry(std::string_view label) {
    // Labels are short and mostly of different lengths: the length and the
    // first byte turn most of the recent ones away without a call.
    const std::size_t size = label.size();
    for (std::size_t i = 0; i < recentCount_; ++i) {
        const std::string& name = recent_[i]->first;
        if (name.size() != size) continue;
        if (size == 0 || (name[0] == label[0] && std::memcmp(name.data(), label.data(), size) == 0))
            return recent_[i];
    }
    auto it = ledger_.find(label);
    if (it == ledger_.end()) it = ledger_.emplace(std::string(label), 0.0).first;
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
    ledger_.clear();
    recentCount_ = 0;
    recentNext_ = 0;
    return out;
}

void PhaseTimeLedger::set(std::string_view label, double value) { entry(label)->second = value; }

}  // namespace kestrune
