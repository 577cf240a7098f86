/*
 * Numbers one display's desktops in the order given.
 */
#include "KestruneRules/Membership/DesktopList.hpp"

namespace kestrune {

std::vector<DesktopList::Entry> DesktopList::entries(
    std::span<const std::uint64_t> spaceIDs,
    const std::map<std::uint64_t, std::int64_t>& globalNumbers,
    std::optional<std::uint64_t> current) {
    std::vector<Entry> result;
    result.reserve(spaceIDs.size());
    std::int64_t index = 0;
    for (const std::uint64_t space : spaceIDs) {
        ++index;
        const auto it = globalNumbers.find(space);
        // A third desktop with global number 7 gets index 3 and number 7; without one, both are 3.
        // An absent current marks no entry.
        result.push_back(Entry{index, it == globalNumbers.end() ? index : it->second, current == space});
    }
    return result;
}

}  // namespace kestrune
