#pragma once

// The journal's compact form of an entry: its fields packed as bytes, counts,
// numbers and codes as variable-length integers. A value is written in place
// when it is short, else kept once in the journal's JournalValues and written
// as its number there. An element keeps its pid and id (what the journal
// writes), not which object it was.

#include "Sim/World/Journal.hpp"
#include "Sim/World/JournalValues.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace kestrune::sim {

/// Writes `call` at the start of `out`: the bytes written, or 0 when it does
/// not fit (its long values are kept in `values` either way).
std::size_t encodeJournalEntry(const JournalRecord& call, JournalValues& values, std::span<char> out);
/// The entry whose bytes begin `in`, which then starts after them.
JournalEntry decodeJournalEntry(std::string_view& in, const JournalValues& values);

}  // namespace kestrune::sim
