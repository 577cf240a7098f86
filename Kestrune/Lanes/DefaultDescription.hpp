#pragma once

// The default printed forms log lines use for lists, `["a", "b"]` and
// `[1, 2]`; a desktop key's is `describeSpaceKey` (LayoutEngine/StackFitting).
// Texts are quoted with `"`, `\` and control characters escaped.

#include "KestruneRules/Lanes/LaneID.hpp"

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// The text in double quotes, escaped.
std::string quotedDescription(std::string_view text);
std::string defaultDescription(std::span<const std::string> texts);
/// The lanes' identifiers as a list of texts.
std::string defaultDescription(std::span<const LaneID> lanes);

template <std::integral Number>
std::string defaultDescription(std::span<const Number> numbers) {
    std::string out = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(numbers[i]);
    }
    return out + "]";
}

template <std::integral Number>
std::string defaultDescription(const std::vector<Number>& numbers) {
    return defaultDescription(std::span<const Number>(numbers));
}

}  // namespace kestrune
