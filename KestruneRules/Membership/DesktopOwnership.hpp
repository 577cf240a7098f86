#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

/// Which display owns a space, or that the space is gone, or that this cannot
/// be told yet.
struct DesktopOwnership {
    struct Owned {
        std::string displayUUID;
        friend bool operator==(const Owned&, const Owned&) = default;
    };
    /// Every display's list is known and none holds the space.
    struct Gone {
        friend bool operator==(const Gone&, const Gone&) = default;
    };
    /// The space is in no list, but some list is empty, so that proves nothing.
    struct Unknown {
        friend bool operator==(const Unknown&, const Unknown&) = default;
    };

    /// One display's desktops, in the caller's display order.
    struct DisplayDesktops {
        std::string displayUUID;
        std::vector<std::uint64_t> desktops;
    };

    std::variant<Owned, Gone, Unknown> value;

    static DesktopOwnership owned(std::string displayUUID) { return {Owned{std::move(displayUUID)}}; }
    static DesktopOwnership gone() { return {Gone{}}; }
    static DesktopOwnership unknown() { return {Unknown{}}; }

    /// A space listed under two displays goes to `preferring` when that display
    /// lists it, else to the first display in list order that does.
    static DesktopOwnership resolve(std::uint64_t space, std::span<const DisplayDesktops> lists,
                                    std::optional<std::string_view> preferring);

    friend bool operator==(const DesktopOwnership&, const DesktopOwnership&) = default;
};

}  // namespace kestrune
