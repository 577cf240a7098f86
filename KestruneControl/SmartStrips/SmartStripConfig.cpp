/*
 * Checks the strip and route tables and turns them into usable values plus a list of warnings.
 * effective reads the strips first, because each route is then judged against the ids that came
 * out valid or inactive, and it hands the route's match rows to validateRow. A problem marks the
 * row or route inert with a reason and leaves the other entries working. strips and offersSort run
 * effective afresh on each call and read one part of its result, while definitionIDs looks at the
 * raw entries.
 */
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"

#include "KestruneRules/Identity/UUID.hpp"
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"
#include "KestruneRules/SmartStrips/TitlePattern.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

namespace kestrune {

namespace {

bool preserves(const std::optional<PreservedKeys>& unknown, const std::string& key) {
    return unknown && unknown->contains(key);
}

bool hasPreserved(const std::optional<PreservedKeys>& unknown) { return unknown && !unknown->empty(); }

// UUID::parse alone does not settle the letter case, so A-F are rejected separately. Ids are
// compared as plain text further on, and two spellings of one UUID would not match.
bool isLowercaseUUID(const std::optional<std::string>& id) {
    if (!id || !UUID::parse(*id)) return false;
    for (char c : *id) {
        if (c >= 'A' && c <= 'Z') return false;
    }
    return true;
}

// Collects the conditions present, then checks each in turn. Every problem adds a warning, but the
// first one found stays as the row's inertReason: a row with a kept key and an empty title gets a
// warning for the title and keeps "unrecognized key" as its reason.
SmartRoute::Row validateRow(const SmartStripMatchRow& row, const std::string& label, std::string_view hostName,
                            std::vector<ConfigDiagnostic>& diagnostics) {
    using Condition = SmartRoute::Condition;
    std::vector<std::pair<std::string, Condition>> conditions;
    if (row.bundleID) conditions.emplace_back("bundle-id", Condition::bundleID(*row.bundleID));
    if (row.titleContains) conditions.emplace_back("title-contains", Condition::titleContains(*row.titleContains));
    if (row.titleRegex) conditions.emplace_back("title-regex", Condition::titleRegex(*row.titleRegex));
    if (row.documentFolder) conditions.emplace_back("document-folder", Condition::documentFolder(*row.documentFolder));

    SmartRoute::Row out;
    if (hasPreserved(row.unknown)) out.inertReason = "unrecognized key";
    for (const auto& [key, condition] : conditions) {
        std::optional<std::string> problem;
        if (condition.text.empty()) {
            problem = key + " is empty";
        } else if (condition.kind == Condition::Kind::titleRegex) {
            problem = TitlePattern::compiles(condition.text) ? "title-regex is not supported in this beta"
                                                             : "regex does not compile";
        } else if (condition.kind == Condition::Kind::documentFolder &&
                   !SmartRoute::normalizedPath(condition.text, "/", hostName)) {
            problem = "folder is not absolute (use /, ~ or file://)";
        }
        if (problem) {
            diagnostics.push_back(ConfigDiagnostic::warning(label + "." + key, *problem + " (row inactive)"));
            if (!out.inertReason) out.inertReason = *problem;
        }
        // A faulty condition is kept as well, so the row still shows what was configured;
        // inertReason is what marks it unusable.
        out.conditions.push_back(condition);
    }
    if (!out.conditions.empty() || hasPreserved(row.unknown)) {
        // A bundle-id that was written but could not be read sits among the kept keys. The row is
        // then already inert, and saying that the key is missing would be misleading.
        if (!row.bundleID && !preserves(row.unknown, "bundle-id")) {
            diagnostics.push_back(
                ConfigDiagnostic::warning(label + ".bundle-id", "a row needs a bundle-id (row inactive)"));
            if (!out.inertReason) out.inertReason = "a row needs a bundle-id";
        }
    } else {
        diagnostics.push_back(ConfigDiagnostic::warning(label, "expected at least one condition (row inactive)"));
        // No earlier reason can be overwritten here: this branch needs an empty condition list and
        // no kept keys, and those are the two sources of a reason above.
        out.inertReason = "no conditions";
    }
    return out;
}

}  // namespace

SmartStripConfig::Effective SmartStripConfig::effective(const KestruneConfig& config, std::string_view hostName) {
    Effective result;
    std::set<std::string> validIDs;
    std::set<std::string> seenIDs;
    if (config.smartStrips) {
        for (std::size_t i = 0; i < config.smartStrips->size(); ++i) {
            const SmartStripEntry& entry = (*config.smartStrips)[i];
            const std::string label = "smart-strips[" + std::to_string(i) + "]";
            const bool validID = isLowercaseUUID(entry.id);
            const std::string name(WhiteSpace::trimmed(entry.name.value_or("")));
            if (!validID && !preserves(entry.unknown, "id")) {
                result.diagnostics.push_back(
                    ConfigDiagnostic::warning(label + ".id", "expected a lowercase UUID (strip inactive)"));
            }
            if (name.empty() && !preserves(entry.unknown, "name")) {
                result.diagnostics.push_back(
                    ConfigDiagnostic::warning(label + ".name", "expected a non-empty name (strip inactive)"));
            }
            // Runs before the validity checks below, so the first entry claims an id even when it
            // turns out inactive, and a later complete entry does not replace it. A duplicate may
            // already have received a name warning above, so one entry can produce two warnings.
            if (entry.id && !seenIDs.insert(*entry.id).second) {
                result.diagnostics.push_back(ConfigDiagnostic::warning(
                    label, "duplicate id \"" + *entry.id + "\"; the first entry is used (strip inactive)"));
                continue;
            }
            // An entry without a valid id goes into neither validIDs nor inactiveStrips. A route
            // that names its malformed id therefore ends up as unknownStrip, not as inactiveStrip.
            if (!validID) continue;
            if (name.empty()) {
                // Kept keys take precedence over the empty name, since the name itself may be the
                // key that could not be read.
                result.inactiveStrips[*entry.id] = hasPreserved(entry.unknown) ? "unrecognized or invalid key" : "name is empty";
            } else if (hasPreserved(entry.unknown)) {
                result.inactiveStrips[*entry.id] = "unrecognized or invalid key";
            } else {
                result.strips.push_back(Strip{*entry.id, name, SmartStripIcon::resolved(entry.icon),
                                              entry.pinned.value_or(false),
                                              entry.returnPosition.value_or(ReturnPosition::bottom)});
                validIDs.insert(*entry.id);
            }
        }
    }

    if (config.smartStripRoutes) {
        for (std::size_t i = 0; i < config.smartStripRoutes->size(); ++i) {
            const SmartStripRouteEntry& route = (*config.smartStripRoutes)[i];
            const std::string label = "smart-strip-routes[" + std::to_string(i) + "]";
            SmartRoute::Rule rule;
            // An absent strip becomes empty text in the rule; the checks below look at route.strip
            // itself to tell absent from written.
            rule.strip = route.strip.value_or("");
            rule.enabled = route.enabled.value_or(true);
            if (route.match) {
                for (std::size_t j = 0; j < route.match->size(); ++j) {
                    rule.rows.push_back(validateRow((*route.match)[j], label + ".match[" + std::to_string(j) + "]",
                                                    hostName, result.diagnostics));
                }
            }
            // The order of this chain decides which single reason a route gets. Kept keys come
            // first and add no warning at this point; the strip is looked up only once the route
            // has rows and a target. Rows that are all inert still count as rows here.
            if (hasPreserved(route.unknown)) {
                rule.inert = SmartRoute::RuleInert::invalid("unrecognized key");
            } else if (rule.rows.empty()) {
                rule.inert = SmartRoute::RuleInert::invalid("no rows");
                result.diagnostics.push_back(ConfigDiagnostic::warning(
                    label + ".match", "expected at least one [[smart-strip-routes.match]] row (route inactive)"));
            } else if (!route.strip) {
                rule.inert = SmartRoute::RuleInert::invalid("no strip");
                result.diagnostics.push_back(
                    ConfigDiagnostic::warning(label + ".strip", "expected a Smart Strip id (route inactive)"));
            } else if (auto inactive = result.inactiveStrips.find(*route.strip); inactive != result.inactiveStrips.end()) {
                rule.inert = SmartRoute::RuleInert::inactiveStrip();
                result.diagnostics.push_back(ConfigDiagnostic::warning(
                    label + ".strip", "its Smart Strip is inactive: " + inactive->second + " (route inactive)"));
            } else if (!validIDs.contains(*route.strip)) {
                rule.inert = SmartRoute::RuleInert::unknownStrip();
                result.diagnostics.push_back(ConfigDiagnostic::warning(
                    label + ".strip", "no Smart Strip has id \"" + *route.strip + "\" (route inactive)"));
            }
            // Inert and disabled rules are pushed too, so rules[i] stays the rule for
            // smartStripRoutes[i].
            result.rules.push_back(std::move(rule));
        }
    }
    return result;
}

// With labs off the result is empty whatever is configured. The default host name is enough here,
// as it affects the folder checks of rows and not the strips.
std::vector<SmartStripConfig::Strip> SmartStripConfig::strips(const KestruneConfig& config, bool labsEnabled) {
    if (!labsEnabled) return {};
    return effective(config).strips;
}

bool SmartStripConfig::offersSort(const KestruneConfig& config, bool isSmart) {
    if (isSmart) return true;
    for (const SmartRoute::Rule& rule : effective(config).rules) {
        // A rule counts when it is enabled, not inert and has at least one active row. All three
        // are needed, because a rule without a fault of its own can still consist of inert rows
        // only.
        if (!rule.enabled || rule.inert) continue;
        for (const SmartRoute::Row& row : rule.rows) {
            if (!row.inertReason) return true;
        }
    }
    return false;
}

// Returns raw ids, including malformed ones and those of inactive strips; duplicates collapse in
// the set. A missing table gives an empty set, which is a definite "none", whereas nullopt means
// the full set cannot be known. An entry that has no id at all is skipped.
std::optional<std::set<std::string>> SmartStripConfig::definitionIDs(const KestruneConfig& config) {
    std::set<std::string> ids;
    if (!config.smartStrips) return ids;
    for (const SmartStripEntry& entry : *config.smartStrips) {
        if (entry.id) {
            ids.insert(*entry.id);
        } else if (preserves(entry.unknown, "id")) {
            return std::nullopt;
        }
    }
    return ids;
}

}  // namespace kestrune
