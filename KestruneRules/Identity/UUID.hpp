#pragma once

// A 128-bit universally unique identifier. Its text form is the platform's:
// 8-4-4-4-12 upper-case hexadecimal digits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    /// A fresh random (version 4) identifier.
    static UUID random();
    /// Reads the 8-4-4-4-12 hexadecimal form, in either letter case; nothing otherwise.
    static std::optional<UUID> parse(std::string_view text);
    /// Upper-case 8-4-4-4-12 text.
    std::string uuidString() const;

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::UUID> {
    std::size_t operator()(const kestrune::UUID& u) const noexcept {
        std::size_t h = 0;
        for (std::uint8_t b : u.bytes) h = h * 131 + b;
        return h;
    }
};
