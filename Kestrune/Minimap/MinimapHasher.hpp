#pragma once

// The hash a minimap picture is told apart by: 64-bit FNV-1a over the values
// fed, texts as their length then their UTF-8 bytes, numbers as their 8-byte
// patterns (−0 as +0), an optional as a presence byte then its value.
// Hashes are compared within one run only.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

class MinimapHasher {
public:
    void bytes(const void* data, std::size_t size);
    void byte(std::uint8_t value) { bytes(&value, 1); }
    void boolean(bool value) { byte(value ? 1 : 0); }
    void integer(std::int64_t value) { bytes(&value, sizeof value); }
    void unsignedInteger(std::uint64_t value) { bytes(&value, sizeof value); }
    void number(double value);
    void text(std::string_view value);

    /// A presence byte, then the value through `feed` when present.
    template <class T, class Feed>
    void optional(const std::optional<T>& value, Feed feed) {
        boolean(value.has_value());
        if (value) feed(*value);
    }
    void optionalText(const std::optional<std::string_view>& value) {
        optional(value, [this](std::string_view held) { text(held); });
    }

    std::int64_t finish() const { return static_cast<std::int64_t>(state_); }

private:
    std::uint64_t state_ = 14695981039346656037ULL;
};

}  // namespace kestrune
