#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kestrune {

template <class Word>
[[gnu::always_inline]] inline bool sameWordAt(const char* p, const char* q, std::size_t at) {
    Word x = 0;
    Word y = 0;
    std::memcpy(&x, p + at, sizeof x);
    std::memcpy(&y, q + at, sizeof y);
    return x == y;
}

/// Equal bytes, compared in place a word at a time, with no call: for the
/// short names a pass compares many times over, mostly equal (lane names,
/// display identifiers), where a call to the library's compare costs more
/// than the compare. A tail shorter than a word is compared as the last
/// word, overlapping the one before, as the library's compare does.
[[gnu::always_inline]] inline bool sameBytes(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (size >= sizeof(std::uint64_t)) {
        std::size_t at = 0;
        for (; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t))
            if (!sameWordAt<std::uint64_t>(p, q, at)) return false;
        return at == size || sameWordAt<std::uint64_t>(p, q, size - sizeof(std::uint64_t));
    }
    if (size >= sizeof(std::uint32_t))
        return sameWordAt<std::uint32_t>(p, q, 0) && sameWordAt<std::uint32_t>(p, q, size - sizeof(std::uint32_t));
    for (std::size_t at = 0; at < size; ++at)
        if (p[at] != q[at]) return false;
    return true;
}

}  // namespace kestrune
