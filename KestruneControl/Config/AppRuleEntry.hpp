#pragma once

// Translation between the file's [[rules]] entries and the app rules the
// program applies. Pure; the rules store calls it.

#include "KestruneControl/Config/RuleEntry.hpp"
#include "KestruneRules/AppRules/AppRule.hpp"

#include <optional>
#include <vector>

namespace kestrune {

struct AppRuleEntry {
    /// The rule an entry describes, with the given identity. An absent
    /// "enabled" means enabled; preserved keys travel as unknown fields (a kept
    /// "bundle-id" or "title-regex" makes the rule match no window).
    static AppRule rule(const RuleEntry& entry, UUID id);

    /// The entry written back for a rule: every field the rule sets, and
    /// "enabled" always, except when an unreadable "enabled" is kept among the
    /// unknown fields (writing both would lose the user's value or repeat the key).
    static RuleEntry entry(const AppRule& rule);

    /// The rule list for a configuration's rule entries, with fresh identities:
    /// the seeded defaults when there is no list, none for an empty list.
    static std::vector<AppRule> rules(const std::optional<std::vector<RuleEntry>>& entries);

    /// The entries for a rule list; an empty list stays a present, empty list.
    static std::vector<RuleEntry> entries(const std::vector<AppRule>& rules);
};

}  // namespace kestrune
