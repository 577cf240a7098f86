/*
 * Maps configuration rule entries to app rules and back, one at a time or as whole lists.
 * Unreadable values ride along as unknown fields in both directions, so they survive a load and
 * save. The rule's id has no place in an entry, so identities last only until the next load.
 */
#include "KestruneControl/Config/AppRuleEntry.hpp"

namespace kestrune {

AppRule AppRuleEntry::rule(const RuleEntry& entry, UUID id) {
    AppRule rule;
    rule.id = id;
    rule.isEnabled = entry.enabled.value_or(true);
    rule.displayName = entry.displayName;
    rule.bundleID = entry.bundleID;
    rule.titleRegex = entry.titleRegex;
    rule.widthFraction = entry.widthFraction;
    rule.isFloating = entry.float_;
    rule.isIgnored = entry.ignore;
    // An empty set of unknown fields is treated as none, so the rule's optional is filled only
    // when it holds something.
    if (entry.unknown && !entry.unknown->empty()) rule.unknownConfigFields = entry.unknown;
    return rule;
}

RuleEntry AppRuleEntry::entry(const AppRule& rule) {
    RuleEntry entry;
    entry.displayName = rule.displayName;
    entry.bundleID = rule.bundleID;
    entry.titleRegex = rule.titleRegex;
    entry.widthFraction = rule.widthFraction;
    entry.float_ = rule.isFloating;
    entry.ignore = rule.isIgnored;
    entry.unknown = rule.unknownConfigFields;
    // A field set since replaces the unreadable value kept under its key, so
    // the key is written once.
    if (entry.unknown) {
        if (entry.displayName) entry.unknown->erase("display-name");
        if (entry.bundleID) entry.unknown->erase("bundle-id");
        if (entry.titleRegex) entry.unknown->erase("title-regex");
        // If "title-regex" was the one kept key and the rule now sets a pattern, the set is empty
        // by now and is dropped whole.
        if (entry.unknown->empty()) entry.unknown.reset();
    }
    // Has to follow the copy of the unknown fields, since a kept "enabled" is looked for there.
    if (!entry.preserves("enabled")) entry.enabled = rule.isEnabled;
    return entry;
}

std::vector<AppRule> AppRuleEntry::rules(const std::optional<std::vector<RuleEntry>>& entries) {
    if (!entries) return AppRule::seededDefaults();
    std::vector<AppRule> out;
    out.reserve(entries->size());
    for (const RuleEntry& e : *entries) out.push_back(rule(e, UUID::random()));
    return out;
}

std::vector<RuleEntry> AppRuleEntry::entries(const std::vector<AppRule>& rules) {
    std::vector<RuleEntry> out;
    out.reserve(rules.size());
    for (const AppRule& r : rules) out.push_back(entry(r));
    return out;
}

}  // namespace kestrune
