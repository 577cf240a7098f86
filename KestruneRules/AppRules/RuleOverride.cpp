/*
 * Reads and edits the rule list behind the float and ignore toggles. Both isSet and apply find
 * rules through sameTarget and reach the chosen flag through flagOf, so they agree on which rule a
 * toggle concerns. The list is taken by value and the edited copy returned.
 */
#include "KestruneRules/AppRules/RuleOverride.hpp"

#include <string_view>

namespace kestrune {

namespace {

// A pointer to member lets one code path serve both flags.
std::optional<bool> AppRule::*flagOf(RuleOverride::Dimension dimension) {
    return dimension == RuleOverride::Dimension::float_ ? &AppRule::isFloating : &AppRule::isIgnored;
}

// Title patterns are compared as text, and absent equals only absent, so an application-wide
// toggle leaves title rules alone. Disabled rules are passed over.
bool sameTarget(const AppRule& rule, std::string_view bundleID, const std::optional<std::string>& titleRegex) {
    return rule.isEnabled && rule.bundleID && *rule.bundleID == bundleID && rule.titleRegex == titleRegex;
}

}  // namespace

std::string RuleOverride::exactTitlePattern(std::string_view title) {
    // ICU's metacharacters, escaped the way the platform's escaping does.
    constexpr std::string_view meta = "*?+[(){}^$|\\./";
    std::string out = "^";
    // "Notes (1)" becomes "^Notes \(1\)$". Going byte by byte suits UTF-8, whose multibyte
    // characters contain no ASCII bytes.
    for (char c : title) {
        if (meta.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out + "$";
}

bool RuleOverride::isSet(Dimension dimension, const std::vector<AppRule>& rules, std::string_view bundleID,
                         const std::optional<std::string>& titleRegex) {
    const auto flag = flagOf(dimension);
    for (const AppRule& rule : rules) {
        if (sameTarget(rule, bundleID, titleRegex) && rule.*flag == true) return true;
    }
    return false;
}

std::vector<AppRule> RuleOverride::apply(Dimension dimension, bool on, std::vector<AppRule> rules,
                                         std::string_view bundleID, const std::optional<std::string>& titleRegex,
                                         const std::string& displayName, const MakeID& makeID) {
    const auto flag = flagOf(dimension);
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (!sameTarget(*it, bundleID, titleRegex)) continue;
        // Turning off clears only a true flag; an explicit false is a setting of its own and
        // stays.
        if (!on && (*it).*flag != true) continue;
        (*it).*flag = on ? std::optional<bool>(true) : std::nullopt;
        if (!it->displayName) it->displayName = displayName;
        // Tests presence, not value: a flag set to false still keeps the rule alive.
        const bool setsNothing = !it->widthFraction && !it->isFloating && !it->isIgnored;
        const bool noUnknown = !it->unknownConfigFields || it->unknownConfigFields->empty();
        // The erase invalidates the iterator, so the function has to return right after it.
        if (setsNothing && noUnknown) rules.erase(it);
        return rules;
    }
    if (!on) return rules;
    AppRule rule;
    rule.id = makeID();
    rule.isEnabled = true;
    rule.displayName = displayName;
    rule.bundleID = std::string(bundleID);
    rule.titleRegex = titleRegex;
    rule.*flag = true;
    rules.push_back(std::move(rule));
    return rules;
}

}  // namespace kestrune
