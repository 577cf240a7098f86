#pragma once

// The journal's compact form of an entry: its fields packed as bytes, counts,
// numbers and codes as variable-length integers, the time, pid and method only
// when they differ from the entry before. A value is written in place
// when it is short, else kept once in the journal's JournalValues and written
// as its number there. An element keeps its pid and id (what the journal
// writes), not which object it was.

#include "Sim/World/Journal.hpp"
#include "Sim/World/JournalValues.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kestrune::sim {

/// Writes `call` at the start of `out`, after the entry whose header is
/// `last` (none for the first), which then becomes the call's: the bytes
/// written, or 0 when it does not fit (its long values are kept in `values`
/// either way).
std::size_t encodeJournalEntry(const JournalRecord& call, std::optional<JournalHeader>& last, JournalValues& values,
                               std::span<char> out);
/// The entry whose bytes begin `in`, which then starts after them; entries
/// are read in the order written, `last` as for writing.
JournalEntry decodeJournalEntry(std::string_view& in, std::optional<JournalHeader>& last,
                                const JournalValues& values);

}  // namespace kestrune::sim
