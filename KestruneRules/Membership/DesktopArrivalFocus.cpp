/*
 * Picks the focus after a desktop switch by trying rules in order, the first match deciding.
 */
#include "KestruneRules/Membership/DesktopArrivalFocus.hpp"

#include <algorithm>

namespace kestrune {

DesktopArrivalFocus::Action DesktopArrivalFocus::decide(
    std::optional<std::uint32_t> focused, std::optional<std::uint32_t> sourceFocused,
    std::span<const std::uint32_t> arrived, const std::set<std::uint32_t>& managed,
    std::optional<std::uint32_t> remembered, bool userActed) {
    const auto onArrived = [&](std::uint32_t id) {
        return std::find(arrived.begin(), arrived.end(), id) != arrived.end();
    };
    const auto frontmostManaged = [&]() -> Action {
        for (const std::uint32_t id : arrived)
            if (managed.contains(id)) return Focus{id};
        return FloatFallback{};
    };

    if (!focused) return frontmostManaged();
    const bool rememberedUsable = remembered && managed.contains(*remembered) && onArrived(*remembered);
    // Tested before the Keep rule, so the remembered window wins even over a managed window
    // already focused on the arrived desktop.
    if (rememberedUsable && *focused != *remembered && managed.contains(*focused) && !userActed)
        return Focus{*remembered};
    if (onArrived(*focused)) return Keep{};
    // Focus is known to be present here, so two absent values cannot match. Focus that is neither
    // arrived nor left behind is kept.
    if (sourceFocused == focused) return frontmostManaged();
    return Keep{};
}

}  // namespace kestrune
