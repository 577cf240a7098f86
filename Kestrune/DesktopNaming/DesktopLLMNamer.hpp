#pragma once

// Asks the on-device language model to name one desktop from the text digest
// of its windows, and to describe what the desktop is used for. Each call is
// a fresh session with the fixed instructions and one prompt; nothing is
// kept between calls. What the model answers is never used unchecked: the
// name is normalised and may be refused, the descriptions are cleaned and
// merged. Every operation answers none on any failure and never throws; the
// model works while the calling task is suspended. Main thread.

#include "Kestrune/DesktopNaming/LLMDesktopName.hpp"
#include "Platform/Queue/Task.hpp"

#include <optional>
#include <set>
#include <string>

namespace kestrune {

class ProcessContext;

class DesktopLLMNamer {
public:
    struct Suggestion {
        /// One or two words, cleaned.
        std::string name;
        /// "project" or "activity".
        std::string kind;
        /// The model's, unchanged.
        double confidence = 0;
        /// The cleaned summary and overview; may be empty.
        std::string description;
        friend bool operator==(const Suggestion&, const Suggestion&) = default;
    };

    explicit DesktopLLMNamer(ProcessContext& context) : context_(context) {}

    /// One guided generation: none while the model is unavailable (nothing
    /// logged), or with one WARN when the response fails or cannot be decoded.
    Task<std::optional<LLMDesktopName>> generate(std::string prompt);
    /// The name cleaned and checked; none when it is refused. The caller asks
    /// only from macOS 26.
    Task<std::optional<Suggestion>> suggest(std::string prompt, std::set<std::string> appNames);
    /// The description alone; none before macOS 26 (the model is not asked)
    /// or when it cleans to nothing.
    Task<std::optional<std::string>> describe(std::string prompt);

    /// The session's instructions: six blocks separated by empty lines.
    static const char* const instructions;

private:
    ProcessContext& context_;
};

}  // namespace kestrune
