#pragma once

// The platform's default on-device language model (FoundationModels'
// SystemLanguageModel.default and a LanguageModelSession of one call): its
// availability, and one guided generation: the session's instructions, the
// prompt, the JSON schema of the answer (included in the prompt) and the
// generation options, answered with the generated content's JSON text or the
// error the session threw. The answer arrives on the caller's main queue some
// time later; an answer that cannot come never arrives. Main thread.

#include "KestruneRules/Support/Result.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

/// SystemLanguageModel.Availability: available, or unavailable with the
/// reason's case name ("deviceNotEligible", "appleIntelligenceNotEnabled",
/// "modelNotReady").
struct LMAvailability {
    bool available = false;
    std::string reason;
    friend bool operator==(const LMAvailability&, const LMAvailability&) = default;
};

/// The error a response threw: its case name (a generation error's, such as
/// "decodingFailure", "guardrailViolation" or "exceededContextWindowSize")
/// and its textual description.
struct LMError {
    std::string kind;
    std::string description;
    friend bool operator==(const LMError&, const LMError&) = default;
};

/// GenerationOptions; none leaves a setting to the framework.
struct LMGenerationOptions {
    /// Made by the initializer taking `samplingMode` (macOS 27 and later)
    /// rather than the one taking `sampling`.
    bool usesSamplingMode = true;
    /// "greedy" or "random".
    std::optional<std::string> samplingMode;
    std::optional<double> temperature;
    std::optional<std::int64_t> maximumResponseTokens;
    friend bool operator==(const LMGenerationOptions&, const LMGenerationOptions&) = default;
};

struct LMRequest {
    std::string instructions;
    std::string prompt;
    /// The answer's generation schema as JSON text.
    std::string schemaJSON;
    bool includeSchemaInPrompt = true;
    LMGenerationOptions options;
    friend bool operator==(const LMRequest&, const LMRequest&) = default;
};

class LanguageModel {
public:
    /// The generated content as JSON text, or the error thrown.
    using Reply = std::function<void(Result<std::string, LMError>)>;

    virtual ~LanguageModel() = default;
    virtual LMAvailability availability() = 0;
    /// respond(to:generating:includeSchemaInPrompt:options:) on a new session
    /// with `request.instructions` and no tools; `reply` runs on `queue`.
    virtual void respond(const LMRequest& request, MainQueue& queue, Reply reply) = 0;
};

}  // namespace kestrune
