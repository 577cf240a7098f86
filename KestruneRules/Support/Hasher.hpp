#pragma once

// A hash of values fed one after the other, for signatures compared within
// one run only (never stored). A value goes in as a 64-bit word: a rotate, an
// exclusive or and a multiply by an odd constant, for a given word a
// one-to-one map of the state, so changing any single value always changes
// the hash. Texts go in as their length, then their bytes as words (longer
// ones sixteen bytes a step, folded by a wide multiply; the last word
// overlapping the one before), so ("ab", "c") and ("a", "bc") differ; numbers
// as their bit patterns with −0 taken as +0; an optional as a presence word,
// then its value. Signatures are taken on every refresh, so a value costs a
// few instructions.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace kestrune {

class Hasher {
public:
    void unsignedInteger(std::uint64_t value) { state_ = (std::rotl(state_, 5) ^ value) * 0x9e3779b97f4a7c15ULL; }
    void integer(std::int64_t value) { unsignedInteger(static_cast<std::uint64_t>(value)); }
    void boolean(bool value) { unsignedInteger(value ? 1 : 0); }
    void number(double value) {
        // Adding +0 turns −0 into +0 and keeps every other value: the two zeros draw alike.
        unsignedInteger(std::bit_cast<std::uint64_t>(value + 0.0));
    }
    void text(std::string_view value) {
        const std::size_t size = value.size();
        unsignedInteger(size);
        const char* at = value.data();
        if (size > 16) {
            // Sixteen bytes a step, folded by one wide multiply, in a local state
            // the text's own bytes cannot alias.
            std::uint64_t state = state_;
            const char* const end = at + size;
            for (; end - at > 16; at += 16) state = fold(load<std::uint64_t>(at) ^ state, load<std::uint64_t>(at + 8) ^ 0xa0761d6478bd642fULL);
            // The last sixteen bytes, overlapping the step before: the length fed
            // first makes that unambiguous.
            state_ = fold(load<std::uint64_t>(end - 16) ^ state, load<std::uint64_t>(end - 8) ^ 0xe7037ed1a0b428dbULL);
        } else if (size >= 8) {
            unsignedInteger(load<std::uint64_t>(at));
            unsignedInteger(load<std::uint64_t>(at + size - 8));
        } else if (size >= 4) {
            unsignedInteger(load<std::uint32_t>(at) | std::uint64_t{load<std::uint32_t>(at + size - 4)} << 32);
        } else if (size > 0) {
            const auto byteAt = [at](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
            unsignedInteger(byteAt(0) | byteAt(size / 2) << 8 | byteAt(size - 1) << 16);
        }
    }

    /// A presence word, then the value through `feed` when present.
    template <class T, class Feed>
    void optional(const std::optional<T>& value, Feed feed) {
        boolean(value.has_value());
        if (value) feed(*value);
    }
    template <class Text>
    void optionalText(const std::optional<Text>& value) {
        optional(value, [this](std::string_view held) { text(held); });
    }

    std::int64_t finish() const {
        // Spread the last words' bits over the whole result.
        std::uint64_t mixed = state_ ^ (state_ >> 31);
        mixed *= 0xbf58476d1ce4e5b9ULL;
        return static_cast<std::int64_t>(mixed ^ (mixed >> 29));
    }

private:
    // The high and low halves of the full product, exclusive-ored.
    static std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }

    template <class Word>
    static Word load(const char* at) {
        Word word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace kestrune
