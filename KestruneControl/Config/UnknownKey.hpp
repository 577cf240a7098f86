#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

/// Keys of one table that the reader kept without using them: key text ->
/// the value's text as a TOML literal, written back on every rewrite.
using PreservedKeys = std::map<std::string, std::string>;

/// A key of config.toml that the reader kept without understanding it.
struct UnknownKey {
    std::vector<std::string> components;  // table and key names, unquoted
    std::string valueLiteral;             // the value as a TOML literal

    UnknownKey(std::vector<std::string> components, std::string valueLiteral)
        : components(std::move(components)), valueLiteral(std::move(valueLiteral)) {}

    /// The components joined with "." for display only: a component that itself
    /// holds a dot is not marked, so `components` is what identifies the key.
    std::string path() const {
        std::string out;
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (i) out += '.';
            out += components[i];
        }
        return out;
    }

    friend bool operator==(const UnknownKey&, const UnknownKey&) = default;
};

}  // namespace kestrune
