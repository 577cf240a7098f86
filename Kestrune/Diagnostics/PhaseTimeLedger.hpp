#pragma once

// The phase-time ledger: milliseconds spent per phase label (layout apply,
// placement reads, tile-host placement), summed until the navigation report
// takes them. A member of the process context. Main thread only.

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace kestrune {

class PhaseTimeLedger {
public:
    PhaseTimeLedger() = default;
    // It keeps iterators into its own map.
    PhaseTimeLedger(const PhaseTimeLedger&) = delete;
    PhaseTimeLedger& operator=(const PhaseTimeLedger&) = delete;

    /// Adds (now − start) × 1000 to the label's entry, made at 0.
    void recordPhaseTime(std::string_view label, double start, double now);
    /// Adds a value as it is (the "atomic.err" entry counts rather than times).
    void add(std::string_view label, double value);
    /// Sets the label's entry to a value ("navhold", "atomic.err").
    void set(std::string_view label, double value);
    /// "label=%.1f" per entry, ascending by label, joined by blanks; empties the ledger.
    std::string takePhaseTimeSummary();

    const std::map<std::string, double, std::less<>>& phaseTimeLedger() const { return ledger_; }

private:
    using Ledger = std::map<std::string, double, std::less<>>;
    /// The entry of the label, made at 0 when absent.
    Ledger::iterator entry(std::string_view label);

    Ledger ledger_;
    // A pass records a few labels many times over (a hosted scroll tick
    // about six): the last entries used are looked at before the map. Map iterators stay valid until the entry goes.
    std::array<Ledger::iterator, 8> recent_{};
    std::size_t recentCount_ = 0;
    std::size_t recentNext_ = 0;
};

}  // namespace kestrune
