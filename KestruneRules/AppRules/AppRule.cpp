/*
 * Holds a rule's default list, its structured JSON form and its hash. A field added to the rule
 * has to be carried through fromJSON and toJSON to survive a round trip. The hash may draw only on
 * what operator== compares, so that equal rules hash equally.
 */
#include "KestruneRules/AppRules/AppRule.hpp"

namespace kestrune {

// Each key is checked against its own field: a kept "title-regex" with titleRegex unset gives
// true, and setting titleRegex gives false even though the key is still kept.
bool AppRule::matchesNoWindow() const {
    if (!unknownConfigFields) return false;
    // A value set since (by the rules editor) replaces the unreadable one.
    return (!bundleID && unknownConfigFields->contains("bundle-id")) ||
           (!titleRegex && unknownConfigFields->contains("title-regex"));
}

std::vector<AppRule> AppRule::seededDefaults() {
    AppRule settings;
    settings.id = UUID::random();
    settings.displayName = "System Settings";
    settings.bundleID = "com.apple.systempreferences";
    settings.isFloating = true;
    AppRule calculator;
    calculator.id = UUID::random();
    calculator.displayName = "Calculator";
    calculator.bundleID = "com.apple.calculator";
    calculator.isFloating = true;
    return {settings, calculator};
}

JSONResult<AppRule> AppRule::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    AppRule rule;
    std::string idText;
    in.required("id", idText);
    // Parsing waits for a successful read, so a missing id does not also raise the UUID error.
    if (in.ok()) {
        if (auto id = UUID::parse(idText)) {
            rule.id = *id;
        } else {
            in.fail("id", JSONError::dataCorrupted("expected a UUID"));
        }
    }
    in.required("isEnabled", rule.isEnabled);
    in.optional("displayName", rule.displayName);
    in.optional("bundleID", rule.bundleID);
    in.optional("titleRegex", rule.titleRegex);
    in.optional("widthFraction", rule.widthFraction);
    in.optional("isFloating", rule.isFloating);
    in.optional("isIgnored", rule.isIgnored);
    in.optional("unknownConfigFields", rule.unknownConfigFields);
    return in.finish(std::move(rule));
}

JSONValue AppRule::toJSON() const {
    KeyedWriter out;
    out.put("id", id.uuidString());
    out.put("isEnabled", isEnabled);
    out.put("displayName", displayName);
    out.put("bundleID", bundleID);
    out.put("titleRegex", titleRegex);
    out.put("widthFraction", widthFraction);
    out.put("isFloating", isFloating);
    out.put("isIgnored", isIgnored);
    out.put("unknownConfigFields", unknownConfigFields);
    return std::move(out).take();
}

}  // namespace kestrune

namespace {
// Folds one value into the running seed. The shifts of the old seed make the result depend on
// order, so callers must mix fields in a fixed sequence.
template <class T>
void mix(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
// Mixing presence first keeps an absent flag distinct from one explicitly set to false, which
// operator== also tells apart.
template <class T>
void mixOptional(std::size_t& seed, const std::optional<T>& value) {
    mix(seed, value.has_value());
    if (value) mix(seed, *value);
}
}  // namespace

std::size_t std::hash<kestrune::AppRule>::operator()(const kestrune::AppRule& rule) const noexcept {
    std::size_t seed = 0;
    mix(seed, rule.id);
    mix(seed, rule.isEnabled);
    mixOptional(seed, rule.displayName);
    mixOptional(seed, rule.bundleID);
    mixOptional(seed, rule.titleRegex);
    // Equal doubles must hash equally: fold -0 into 0.
    mixOptional(seed, rule.widthFraction ? std::optional<double>(*rule.widthFraction + 0.0) : std::nullopt);
    mixOptional(seed, rule.isFloating);
    mixOptional(seed, rule.isIgnored);
    // Presence is mixed by hand here because std::hash has no specialization for std::map.
    mix(seed, rule.unknownConfigFields.has_value());
    if (rule.unknownConfigFields) {
        // std::map iterates in key order, so equal maps feed the same sequence however they were
        // filled.
        for (const auto& [key, literal] : *rule.unknownConfigFields) {
            mix(seed, key);
            mix(seed, literal);
        }
    }
    return seed;
}
