#pragma once

// What the app rules say about one window: its width, whether it floats,
// whether it is ignored. The most specific passing rule wins (title rule for
// one application, title rule for all, application rule, rule for all); equal
// scores go to the rule whose identifier text sorts first, not to list order.
// Nothing is cached: title patterns are compiled per question.

#include "KestruneRules/AppRules/AppRule.hpp"
#include "KestruneRules/SmartStrips/TitlePattern.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct RuleResolver {
    using Rules = std::vector<AppRule>;
    using BundleID = std::optional<std::string>;

    static std::optional<double> resolvedWidthFraction(const Rules& rules, const BundleID& bundleID,
                                                       std::string_view title, const TitlePattern::Overrun& onOverrun = {});
    static std::optional<bool> resolvedIsFloating(const Rules& rules, const BundleID& bundleID, std::string_view title,
                                                  const TitlePattern::Overrun& onOverrun = {});
    static std::optional<bool> resolvedIsIgnored(const Rules& rules, const BundleID& bundleID, std::string_view title,
                                                 const TitlePattern::Overrun& onOverrun = {});
    /// Absent also when the answer depends on a title that is not known yet.
    static std::optional<bool> resolvedIsIgnored(const Rules& rules, const BundleID& bundleID,
                                                 const std::optional<std::string>& title,
                                                 const TitlePattern::Overrun& onOverrun = {});
    static bool hasTitleSensitiveIgnore(const Rules& rules, const BundleID& bundleID);
    static bool isValidRegex(std::string_view pattern) { return TitlePattern::compiles(pattern); }
};

}  // namespace kestrune
