#pragma once

// Keys for jump targets by where they sit: the three letter rows of the
// keyboard are laid over a desktop's lanes, one key per target, or two keys
// typed in turn when a row runs short. Knows nothing of keyboard layouts: the
// caller says which key indices are usable.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace kestrune {

struct SpatialJump {
    /// ANSI virtual key codes, three rows of ten, left to right: Q…P, A…;, Z…/.
    static constexpr std::array<int, 30> keyCodes{12, 13, 14, 15, 17, 16, 32, 34, 31, 35,  //
                                                  0,  1,  2,  3,  5,  4,  38, 40, 37, 41,  //
                                                  6,  7,  8,  9,  11, 45, 46, 43, 47, 44};

    /// One key, by key index.
    struct Direct {
        int key = 0;
        friend bool operator==(const Direct&, const Direct&) = default;
    };
    /// Two keys typed one after the other.
    struct Pair {
        int first = 0;
        int second = 0;
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    using Address = std::variant<Direct, Pair>;

    struct Entry {
        uint32_t id = 0;
        Address address;
        /// From the auxiliary list rather than a lane.
        bool auxiliary = false;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    struct Map {
        /// Lane targets lane by lane, then auxiliary ones; unaddressed targets have no entry.
        std::vector<Entry> entries;

        std::optional<uint32_t> target(int direct) const;
        std::optional<uint32_t> target(int first, int second) const;

        friend bool operator==(const Map&, const Map&) = default;
    };

    /// Addresses for the lanes' targets (on-screen order, lanes in row order) and then
    /// the auxiliary ones; only indices in `available` within 0…29 are used.
    static Map map(const std::vector<std::vector<uint32_t>>& lanes, const std::vector<uint32_t>& auxiliary,
                   const std::set<int>& available);
};

}  // namespace kestrune
