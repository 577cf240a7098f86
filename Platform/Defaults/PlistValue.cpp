/*
 * Gives up a value's content to a new owner and reads values leniently as a bool or an integer.
 * Each reading tries the kinds in turn and converts the one it finds. The integer readings return
 * nothing when the exact number cannot be represented, while the bool reading falls back to false.
 */
#include "Platform/Defaults/PlistValue.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kestrune {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

// Unshared content is moved straight out. Shared content is moved only when this was the last
// holder; otherwise it is copied, so the other holders keep theirs intact.
PlistValue::Storage PlistValue::take() && {
    if (!shared_) return std::move(storage_);
    const std::shared_ptr<const Storage> held = std::move(shared_);
    // Made non-const by share(): its only holder may give the content up.
    if (held.use_count() == 1) return std::move(const_cast<Storage&>(*held));
    return *held;
}

// Text counts as true when, trimmed and in any case, it is "yes" or "true", or when it begins with
// a non-zero integer. So " YES " and "1abc" are true, while "0", "y" and a number too large for 64
// bits are false. NaN is false as well.
bool PlistValue::boolReading() const {
    if (auto b = asBool()) return *b;
    if (auto i = asInteger()) return *i != 0;
    if (auto u = asUnsigned()) return *u != 0;
    if (auto r = asReal()) return *r != 0 && !std::isnan(*r);
    if (auto s = asString()) {
        auto text = lowered(trimmed(*s));
        if (text == "yes" || text == "true") return true;
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc{} && end != text.data() && value != 0;
    }
    return false;
}

// Unlike boolReading, the number must fill the whole trimmed text: " 42 " gives 42, "42px" gives
// nothing. A real must be whole, so 3.0 gives 3 and 2.5 nothing.
std::optional<std::int64_t> PlistValue::integerReading() const {
    if (auto i = asInteger()) return *i;
    if (auto u = asUnsigned()) {
        if (*u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(*u);
        return std::nullopt;
    }
    // The range is tested before the cast, because converting a real that does not fit is
    // undefined.
    if (auto r = asReal()) {
        // 2^63 is exactly representable; anything at or above it is out of range.
        if (std::isfinite(*r) && std::trunc(*r) == *r && *r >= -9223372036854775808.0 && *r < 9223372036854775808.0)
            return static_cast<std::int64_t>(*r);
        return std::nullopt;
    }
    if (auto s = asString()) {
        auto text = trimmed(*s);
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc{} && end == text.data() + text.size() && !text.empty()) return value;
    }
    return std::nullopt;
}

// Follows integerReading with the range moved to 0 up to 2^64 - 1. Negative numbers give nothing,
// and so does the text "-5", since from_chars accepts no minus sign for an unsigned type.
std::optional<std::uint64_t> PlistValue::unsignedReading() const {
    if (auto u = asUnsigned()) return *u;
    if (auto i = asInteger()) {
        if (*i >= 0) return static_cast<std::uint64_t>(*i);
        return std::nullopt;
    }
    if (auto r = asReal()) {
        // 2^64 is exactly representable; anything at or above it is out of range.
        if (std::isfinite(*r) && std::trunc(*r) == *r && *r >= 0 && *r < 18446744073709551616.0)
            return static_cast<std::uint64_t>(*r);
        return std::nullopt;
    }
    if (auto s = asString()) {
        auto text = trimmed(*s);
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc{} && end == text.data() + text.size() && !text.empty()) return value;
    }
    return std::nullopt;
}

}  // namespace kestrune
