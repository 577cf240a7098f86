/*
 * Picks, for one window, the rule that decides each setting. The public functions choose a field
 * and hand it to resolve, which filters the rules and ranks the rest by how specific they are.
 * Each field is resolved on its own, so one window may take its width from one rule and its
 * floating from another.
 */
#include "KestruneRules/AppRules/RuleResolver.hpp"

namespace kestrune {

namespace {

template <class T>
using Field = std::optional<T> AppRule::*;

// A rule without a bundle id passes for any window, even one whose application has none; a rule
// with one needs an exact match.
bool passesApplication(const AppRule& rule, const RuleResolver::BundleID& bundleID) {
    if (rule.matchesNoWindow()) return false;
    if (!rule.bundleID) return true;
    return bundleID && *bundleID == *rule.bundleID;
}

template <class T>
std::optional<T> resolve(const RuleResolver::Rules& rules, Field<T> field, const RuleResolver::BundleID& bundleID,
                         std::string_view title, bool withoutTitleRulesOnly, const TitlePattern::Overrun& onOverrun) {
    const AppRule* winner = nullptr;
    std::string winnerID;
    // Below the lowest score, so a rule with neither bundle id nor title can still win.
    int best = -1;
    for (const AppRule& rule : rules) {
        // Presence is what counts: a rule setting the flag to false competes like one setting it
        // to true.
        if (!rule.isEnabled || !(rule.*field)) continue;
        if (!passesApplication(rule, bundleID)) continue;
        if (rule.titleRegex) {
            if (withoutTitleRulesOnly) continue;
            const auto pattern = TitlePattern::compile(*rule.titleRegex);
            // A pattern that does not compile drops its rule instead of matching everything.
            if (!pattern || !pattern->search(title, onOverrun)) continue;
        }
        // Scores are 0 for neither, 1 for application, 2 for title and 3 for both, so a title rule
        // setting false beats an application rule setting true.
        const int score = (rule.bundleID ? 1 : 0) + (rule.titleRegex ? 2 : 0);
        const std::string id = rule.id.uuidString();
        // Ties go to the lowest id text, which keeps the result independent of list order.
        if (score > best || (score == best && id < winnerID)) {
            winner = &rule;
            winnerID = id;
            best = score;
        }
    }
    if (!winner) return std::nullopt;
    return *(winner->*field);
}

}  // namespace

std::optional<double> RuleResolver::resolvedWidthFraction(const Rules& rules, const BundleID& bundleID,
                                                          std::string_view title, const TitlePattern::Overrun& onOverrun) {
    return resolve<double>(rules, &AppRule::widthFraction, bundleID, title, false, onOverrun);
}

std::optional<bool> RuleResolver::resolvedIsFloating(const Rules& rules, const BundleID& bundleID,
                                                     std::string_view title, const TitlePattern::Overrun& onOverrun) {
    return resolve<bool>(rules, &AppRule::isFloating, bundleID, title, false, onOverrun);
}

std::optional<bool> RuleResolver::resolvedIsIgnored(const Rules& rules, const BundleID& bundleID,
                                                    std::string_view title, const TitlePattern::Overrun& onOverrun) {
    return resolve<bool>(rules, &AppRule::isIgnored, bundleID, title, false, onOverrun);
}

std::optional<bool> RuleResolver::resolvedIsIgnored(const Rules& rules, const BundleID& bundleID,
                                                    const std::optional<std::string>& title,
                                                    const TitlePattern::Overrun& onOverrun) {
    if (title) return resolvedIsIgnored(rules, bundleID, std::string_view(*title), onOverrun);
    // With the title unknown, a title rule might yet decide, so no answer is given even if an
    // application rule would supply one.
    if (hasTitleSensitiveIgnore(rules, bundleID)) return std::nullopt;
    // Title rules are skipped by the flag, so the title argument is never searched.
    return resolve<bool>(rules, &AppRule::isIgnored, bundleID, "", true, onOverrun);
}

// Applies the same filters as resolve, short of the title search itself. An isIgnored of false
// counts too, since it could outrank a broader true.
bool RuleResolver::hasTitleSensitiveIgnore(const Rules& rules, const BundleID& bundleID) {
    for (const AppRule& rule : rules) {
        if (rule.isEnabled && rule.isIgnored && rule.titleRegex && passesApplication(rule, bundleID) &&
            TitlePattern::compiles(*rule.titleRegex)) {
            return true;
        }
    }
    return false;
}

}  // namespace kestrune
