#pragma once

// The desktop name deriver's answer.

#include "KestruneRules/Tokens/RawToken.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct DesktopNameDecision {
    enum class Kind {
        /// A project the user works on.
        project,
        /// A name to be offered, not applied.
        suggestion,
        /// A name after the kind of work, from the application categories.
        activity,
    };
    Kind kind = Kind::activity;
    std::string name;
    /// Not clamped: a strong project can score above 100.
    std::int64_t confidence = 0;
    /// Further names the user may pick instead.
    std::vector<std::string> suggestions;
    /// The rule that decided.
    std::string reason;
    /// The application whose window gave the project name.
    std::optional<std::string> provenanceBundleID;
    friend bool operator==(const DesktopNameDecision&, const DesktopNameDecision&) = default;
};

template <>
struct RawTokenSpelling<DesktopNameDecision::Kind> {
    static constexpr std::array<std::string_view, 3> words{"project", "suggestion", "activity"};
};

}  // namespace kestrune
