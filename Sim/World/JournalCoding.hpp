#pragma once

// The journal's compact form of an entry: its fields and values packed as
// bytes, a few dozen a call, with no allocation of their own. Strings are
// copied in, so the bytes stand alone; a method name is kept by reference, as
// methods are static names. An element keeps its pid and id (what the journal
// writes), not which object it was.

#include "Sim/World/Journal.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kestrune::sim {

/// Writes `entry` at the start of `out`: the bytes written, or 0 when it does not fit.
std::size_t encodeJournalEntry(const JournalEntry& entry, std::span<char> out);
/// The entry whose bytes begin `in`.
JournalEntry decodeJournalEntry(std::string_view in);

}  // namespace kestrune::sim
