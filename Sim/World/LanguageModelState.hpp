#pragma once

// The simulated Mac's on-device language model: a deterministic stand-in.
// Scripted rules answer requests whose prompt holds their text; with none
// matching, the model echoes the rule-based name the prompt carries.

#include "Platform/LanguageModel/LanguageModel.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune::sim {

/// One scripted answer: the first rule whose `contains` is in the prompt
/// answers with generated content (`answerJSON`), text that is no content
/// (`raw`) or an error, after `latency` seconds.
struct LanguageModelRule {
    std::string contains;
    std::optional<std::string> answerJSON;
    std::optional<std::string> raw;
    std::optional<LMError> error;
    double latency = 0;
    friend bool operator==(const LanguageModelRule&, const LanguageModelRule&) = default;
};

struct LanguageModelState {
    /// "available" or the unavailability's reason; none: available from
    /// macOS 26, "deviceNotEligible" before.
    std::optional<std::string> availability;
    std::vector<LanguageModelRule> rules;
    friend bool operator==(const LanguageModelState&, const LanguageModelState&) = default;
};

}  // namespace kestrune::sim
