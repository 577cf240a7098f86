#pragma once

// The window menu's float and ignore toggles, for an application or for one
// window by its exact title. Returns the new rule list; the caller stores it.

#include "KestruneRules/AppRules/AppRule.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct RuleOverride {
    enum class Dimension { float_, ignore };

    /// Where a new rule's identifier comes from (fresh random ones by default).
    using MakeID = std::function<UUID()>;

    /// "^", the title with every pattern metacharacter escaped, "$".
    static std::string exactTitlePattern(std::string_view title);

    static bool isSet(Dimension dimension, const std::vector<AppRule>& rules, std::string_view bundleID,
                      const std::optional<std::string>& titleRegex);

    static std::vector<AppRule> apply(Dimension dimension, bool on, std::vector<AppRule> rules,
                                      std::string_view bundleID, const std::optional<std::string>& titleRegex,
                                      const std::string& displayName, const MakeID& makeID = UUID::random);
};

}  // namespace kestrune
