#pragma once

// Every platform call a client makes, in the order made: when (the World's
// uptime as the call began), who, what with which arguments, what came back,
// how long it took and which fault hit it. Arguments and results are already
// one-line texts (quotedText() strings, plistText() values), so a title holding a
// line break never breaks a line of text().
//
// Safe from any thread.

#include "Platform/Host/Identifiers.hpp"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::sim {

struct JournalEntry {
    double time = 0;
    Pid pid = 0;
    std::string method;
    std::vector<std::string> arguments;
    std::string result;
    /// Simulated seconds the call took.
    double seconds = 0;
    /// The effect of the fault that hit the call.
    std::optional<std::string> fault;

    /// "1000.5 pid 812 defaults.value("com.apple.dock", "autohide") -> true",
    /// then " took 0.25" and " fault latency:0.25" when they apply.
    std::string text() const;
    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

class Journal {
public:
    /// Off, calls are not recorded (benchmarks compare the two). On by default.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    void record(JournalEntry entry);
    std::vector<JournalEntry> entries() const;
    /// One client's calls.
    std::vector<JournalEntry> entries(Pid pid) const;
    /// Every entry's text, one a line.
    std::string text() const;

private:
    std::atomic<bool> enabled_{true};
    mutable std::mutex mutex_;
    // A deque: recording never moves the entries already kept.
    std::deque<JournalEntry> entries_;
};

}  // namespace kestrune::sim
