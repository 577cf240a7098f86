#pragma once

// The language model's structured answer when it names a desktop: what it
// calls the desktop, whether that is a project or an activity, how sure it
// is, and two texts describing the desktop's windows. Its generation schema
// is what the model is told to fill; its decoding reads the model's content
// back and refuses anything of another shape.

#include "KestruneRules/Support/Result.hpp"
#include "Platform/LanguageModel/LanguageModel.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <string>
#include <string_view>

namespace kestrune {

enum class LLMDesktopKind { project, activity };

/// "project" or "activity".
std::string_view toString(LLMDesktopKind kind);

struct LLMDesktopName {
    std::string name;
    LLMDesktopKind kind = LLMDesktopKind::project;
    /// Passed through as the model gave it: no range is enforced.
    double confidence = 0;
    std::string summary;
    std::string overview;
    friend bool operator==(const LLMDesktopName&, const LLMDesktopName&) = default;

    /// The object schema of the five properties, in order, with their guides.
    static const std::string& schemaJSON();
    /// Reads generated content. A kind other than the two text forms fails
    /// with "Unexpected value "X" for LLMDesktopKind" (from macOS 27 as a
    /// content parsing error, before as a decoding failure); a missing or
    /// mistyped property, or content that is no object, is a decoding
    /// failure naming what is wrong. A repeated property: the later wins.
    static Result<LLMDesktopName, LMError> decode(std::string_view contentJSON, OSVersion os);
};

}  // namespace kestrune
