/*
 * Finds the display that lists a space, and reports the space gone only when the lists can prove
 * it.
 */
#include "KestruneRules/Membership/DesktopOwnership.hpp"

#include <algorithm>

namespace kestrune {

namespace {

bool lists(const DesktopOwnership::DisplayDesktops& d, std::uint64_t space) {
    return std::find(d.desktops.begin(), d.desktops.end(), space) != d.desktops.end();
}

}  // namespace

DesktopOwnership DesktopOwnership::resolve(std::uint64_t space,
                                           std::span<const DisplayDesktops> displays,
                                           std::optional<std::string_view> preferring) {
    if (preferring) {
        for (const auto& d : displays)
            if (d.displayUUID == *preferring && lists(d, space)) return owned(std::string(*preferring));
    }
    // Also reached when the preferred display does not list the space.
    for (const auto& d : displays)
        if (lists(d, space)) return owned(d.displayUUID);
    // With lists {1, 2} and {}, space 9 is unknown; with {1, 2} and {3} it is gone.
    const bool incomplete =
        displays.empty() ||
        std::any_of(displays.begin(), displays.end(), [](const auto& d) { return d.desktops.empty(); });
    return incomplete ? unknown() : gone();
}

}  // namespace kestrune
