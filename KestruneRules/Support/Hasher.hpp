#pragma once

// A hash of values fed one after the other, for signatures compared within
// one run only (never stored). FNV-1a over the bytes; a string is fed with its
// length first, so ("ab", "c") and ("a", "bc") differ.

#include <cstdint>
#include <string_view>

namespace kestrune {

class Hasher {
public:
    void combine(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(value >> (8 * i)));
    }
    void combine(bool value) { byte(value ? 1 : 0); }
    void combine(std::string_view text) {
        combine(static_cast<std::uint64_t>(text.size()));
        for (char c : text) byte(static_cast<unsigned char>(c));
    }
    std::int64_t finalize() const { return static_cast<std::int64_t>(state_); }

private:
    void byte(unsigned char b) {
        state_ ^= b;
        state_ *= 0x100000001b3ULL;
    }
    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace kestrune
