#pragma once

// The "Title matches (regex)" cell of a rules row: the pattern field and
// its validity mark. The pattern is stored at every keystroke, valid or not
// (absent when empty); the mark only compiles it, never matches, and the
// answer is kept per pattern text.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/AppRules/AppRule.hpp"

#include <optional>
#include <string>
#include <unordered_map>

namespace kestrune {

/// Whether title patterns compile, remembered by their text.
class PatternValidity {
public:
    /// Absent and empty patterns are valid.
    bool isValid(const std::optional<std::string>& pattern);
    std::size_t compiles() const { return compiles_; }

private:
    std::unordered_map<std::string, bool> known_;
    std::size_t compiles_ = 0;
};

struct TitleRegexField {
    static constexpr const char* placeholder = "any title";
    static constexpr const char* validHelp = "Valid pattern";
    static constexpr const char* invalidHelp = "Invalid regular expression";
    static constexpr double spacing = 4;
    static constexpr double markSize = 13;

    std::string id;
    ViewBinding<AppRule> rule;
    PatternValidity* validity = nullptr;
    double width = 160;

    std::string fieldID() const { return id + ".field"; }
    std::string markID() const { return id + ".mark"; }
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
