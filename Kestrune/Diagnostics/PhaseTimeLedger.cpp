#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"

#include <cstdio>

namespace kestrune {

void PhaseTimeLedger::recordPhaseTime(std::string_view label, double start, double now) {
    add(label, (now - start) * 1000.0);
}

void PhaseTimeLedger::add(std::string_view label, double value) {
    auto it = ledger_.find(label);
    if (it == ledger_.end()) it = ledger_.emplace(std::string(label), 0.0).first;
    it->second += value;
}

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
    return out;
}

void PhaseTimeLedger::set(std::string_view label, double value) {
    if (auto found = ledger_.find(label); found != ledger_.end()) found->second = value;
    else ledger_.emplace(std::string(label), value);
}

}  // namespace kestrune
