#pragma once

// Readings of one window-server window description: a field counts only when
// it is of the kind the platform gives it (numbers whole where they must be,
// window numbers within 32 bits); anything else is absent.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace kestrune::windowListFields {

inline const PlistValue* field(const PlistDictionary& entry, std::string_view key) {
    auto found = entry.find(key);
    return found == entry.end() ? nullptr : &found->second;
}

/// A whole number (signed or unsigned kind) as a signed 64-bit value.
inline std::optional<std::int64_t> wholeNumber(const PlistValue* value) {
    if (!value) return std::nullopt;
    if (const auto* whole = value->asInteger()) return *whole;
    if (const auto* positive = value->asUnsigned();
        positive && *positive <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(*positive);
    return std::nullopt;
}

/// Any number as a double.
inline std::optional<double> realNumber(const PlistValue* value) {
    if (!value) return std::nullopt;
    if (const auto* real = value->asReal()) return *real;
    if (auto whole = wholeNumber(value)) return static_cast<double>(*whole);
    return std::nullopt;
}

inline std::optional<WindowNumber> windowNumber(const PlistValue* value) {
    auto whole = wholeNumber(value);
    if (!whole || *whole < 0 || *whole > std::numeric_limits<WindowNumber>::max()) return std::nullopt;
    return static_cast<WindowNumber>(*whole);
}

inline std::optional<Pid> pid(const PlistValue* value) {
    auto whole = wholeNumber(value);
    if (!whole || *whole < std::numeric_limits<Pid>::min() || *whole > std::numeric_limits<Pid>::max())
        return std::nullopt;
    return static_cast<Pid>(*whole);
}

/// The entry's bounds when all four numbers are there and finite.
inline std::optional<Rect> finiteBounds(const PlistDictionary& entry) {
    const PlistValue* value = field(entry, "kCGWindowBounds");
    const PlistDictionary* bounds = value ? value->asDictionary() : nullptr;
    if (!bounds) return std::nullopt;
    double values[4];
    const char* keys[4] = {"X", "Y", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        const auto number = realNumber(field(*bounds, keys[i]));
        if (!number || !std::isfinite(*number)) return std::nullopt;
        values[i] = *number;
    }
    return Rect{values[0], values[1], values[2], values[3]};
}

}  // namespace kestrune::windowListFields
