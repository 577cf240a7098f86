/*
 * Each edit takes the rule by value and returns the changed copy, so nothing is stored until the
 * caller writes the result back. The two predicates at the end decide whether a box may be
 * clicked.
 */
#include "Kestrune/RulesEditorView/RuleEdit.hpp"

#include "Kestrune/Views/ViewOptionalBinding.hpp"

namespace kestrune {

AppRule RuleEdit::enabled(AppRule rule, bool on) {
    rule.isEnabled = on;
    return rule;
}

AppRule RuleEdit::bundleID(AppRule rule, std::string typed) {
    rule.bundleID = ViewOptional::fromText(std::move(typed));
    return rule;
}

AppRule RuleEdit::displayName(AppRule rule, std::optional<std::string> name) {
    rule.displayName = std::move(name);
    return rule;
}

AppRule RuleEdit::titleRegex(AppRule rule, std::string typed) {
    rule.titleRegex = ViewOptional::fromText(std::move(typed));
    return rule;
}

AppRule RuleEdit::floating(AppRule rule, bool checked) {
    rule.isFloating = ViewOptional::fromChecked(checked);
    return rule;
}

AppRule RuleEdit::ignored(AppRule rule, bool checked) {
    rule.isIgnored = ViewOptional::fromChecked(checked);
    return rule;
}

AppRule RuleEdit::widthOverride(AppRule rule, bool on) {
    // Switching on replaces a fraction that is already set: 0.3 becomes 0.5.
    rule.widthFraction = on ? std::optional<double>(overrideWidth) : std::nullopt;
    return rule;
}

AppRule RuleEdit::widthFraction(AppRule rule, double fraction) {
    rule.widthFraction = fraction;
    return rule;
}

bool RuleEdit::isScoped(const AppRule& rule) { return rule.bundleID || rule.titleRegex || rule.matchesNoWindow(); }

// A checked box on an unscoped rule gives true, so it can be cleared; once cleared it gives false
// until the rule is scoped.
bool RuleEdit::boxEnabled(const AppRule& rule, bool checked) { return checked || isScoped(rule); }

}  // namespace kestrune
