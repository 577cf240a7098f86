#pragma once

// Word-valued enumerations: an enum class whose cases each carry one exact
// text (the word the configuration file and the control socket use).
//
// An enumeration opts in by specialising `RawTokenSpelling` with the words of
// its cases in declaration order; the cases must be numbered 0, 1, 2, ... so
// that a case's underlying value indexes its word.
//
//   enum class Edge { bottom, top };
//   template <> struct RawTokenSpelling<Edge> {
//       static constexpr std::array<std::string_view, 2> words{"bottom", "top"};
//   };
//
// Matching is exact: case-sensitive, no trimming, no other spelling.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kestrune {

template <class T>
struct RawTokenSpelling;

template <class T>
concept RawToken = std::is_enum_v<T> && requires { RawTokenSpelling<T>::words; };

/// The case's word.
template <RawToken T>
constexpr std::string_view rawValue(T token) {
    return RawTokenSpelling<T>::words[static_cast<std::size_t>(token)];
}

/// The case whose word equals `text` exactly, or nothing.
template <RawToken T>
constexpr std::optional<T> fromRawValue(std::string_view text) {
    const auto& words = RawTokenSpelling<T>::words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == text) return static_cast<T>(i);
    }
    return std::nullopt;
}

/// Every case in declaration order.
template <RawToken T>
constexpr auto allCases() {
    constexpr std::size_t n = RawTokenSpelling<T>::words.size();
    std::array<T, n> cases{};
    for (std::size_t i = 0; i < n; ++i) cases[i] = static_cast<T>(i);
    return cases;
}

/// Every case's word in declaration order.
template <RawToken T>
std::vector<std::string> allRawValues() {
    const auto& words = RawTokenSpelling<T>::words;
    return {words.begin(), words.end()};
}

}  // namespace kestrune
