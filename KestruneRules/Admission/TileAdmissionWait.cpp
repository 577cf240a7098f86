/*
 * Admits a window once the wanted desktop is the sole one it is on, and waits only while every
 * other one belongs to the drag.
 */
#include "KestruneRules/Admission/TileAdmissionWait.hpp"

#include <algorithm>

namespace kestrune {

TileAdmissionWait::Verdict TileAdmissionWait::verdict(
    std::optional<std::span<const std::uint64_t>> membership, std::uint64_t want,
    const std::set<std::uint64_t>& dragSpaces) {
    if (!membership || std::find(membership->begin(), membership->end(), want) == membership->end())
        return Verdict::refused;
    bool anyOther = false;
    for (const std::uint64_t space : *membership) {
        if (space == want) continue;
        anyOther = true;
        if (!dragSpaces.contains(space)) return Verdict::refused;
    }
    // Wanted 7: {7} is admitted, {7, 9} waits if 9 is a drag desktop.
    return anyOther ? Verdict::wait : Verdict::admitted;
}

}  // namespace kestrune
