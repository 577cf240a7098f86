#include "Sim/World/Journal.hpp"

#include "Sim/World/LineText.hpp"

namespace kestrune::sim {

std::string JournalEntry::text() const {
    std::string out = numberText(time) + " pid " + std::to_string(pid) + " " + method + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) out += (i ? ", " : "") + arguments[i];
    out += ") -> " + result;
    if (seconds != 0) out += " took " + numberText(seconds);
    if (fault) out += " fault " + *fault;
    return out;
}

void Journal::record(JournalEntry entry) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<JournalEntry> Journal::entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::vector<JournalEntry> Journal::entries(Pid pid) const {
    std::lock_guard lock(mutex_);
    std::vector<JournalEntry> out;
    for (const auto& entry : entries_)
        if (entry.pid == pid) out.push_back(entry);
    return out;
}

std::string Journal::text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& entry : entries_) out += entry.text() + "\n";
    return out;
}

}  // namespace kestrune::sim
