#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace kestrune {

/// Numbers a display's desktops for menus, queries and labels.
struct DesktopList {
    struct Entry {
        std::int64_t index = 0;   // position on its display, from 1
        std::int64_t number = 0;  // global number, or `index` when it has none
        bool isCurrent = false;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static std::vector<Entry> entries(std::span<const std::uint64_t> spaceIDs,
                                      const std::map<std::uint64_t, std::int64_t>& globalNumbers,
                                      std::optional<std::uint64_t> current);
};

}  // namespace kestrune
