/*
 * Turns an observation into a verdict by asking rules in order, and can record how each one
 * answered. Conditions give match, nonMatch or unknown; a row combines its conditions as an "and",
 * a rule combines its rows as an "or", and the first rule left with match or unknown decides. The
 * trace from Matcher::explain also lets nextMetadataField choose which field to ask for next.
 * Matcher::evaluate repeats the same logic without traces, so a change to one must be made in the
 * other. Separately, candidates and assignment look only at the rules, without an observation.
 */
#include "KestruneRules/SmartStrips/SmartRoute.hpp"

#include <algorithm>

namespace kestrune {

namespace {

SmartRoute::RowTrace traceRouteRow(const SmartRoute::Matcher& matcher, const SmartRoute::Row& row,
                                   const SmartRoute::Observation& observation, bool settled) {
    using State = SmartRoute::State;
    // A row that cannot take part gets no state at all, which is different from nonMatch. Without
    // the check for empty conditions, such a row would fall through to match and accept
    // everything.
    if (row.inertReason) return {std::nullopt, row.inertReason, {}};
    if (row.conditions.empty()) return {std::nullopt, "no conditions", {}};
    SmartRoute::RowTrace trace;
    bool anyNonMatch = false;
    bool anyUnknown = false;
    // Every condition is tested, so the explanation shows all of them.
    for (const SmartRoute::Condition& condition : row.conditions) {
        const State state = matcher.test(condition, observation, settled);
        anyNonMatch = anyNonMatch || state == State::nonMatch;
        anyUnknown = anyUnknown || state == State::unknown;
        trace.conditions.push_back({condition, state});
    }
    // One failed condition settles the row whatever the unknown ones turn out to be, so nonMatch
    // is looked at before unknown.
    trace.state = anyNonMatch ? State::nonMatch : anyUnknown ? State::unknown : State::match;
    return trace;
}

// Gives the reason a rule takes no part, or nothing when it does. Being disabled is reported ahead
// of any inert kind.
std::optional<std::string> skippedBecause(const SmartRoute::Rule& rule) {
    if (!rule.enabled) return "disabled";
    if (!rule.inert) return std::nullopt;
    switch (rule.inert->kind) {
        case SmartRoute::RuleInert::Kind::unknownStrip: return "unknown strip";
        case SmartRoute::RuleInert::Kind::inactiveStrip: return "strip inactive";
        case SmartRoute::RuleInert::Kind::invalid: return rule.inert->reason;
    }
    return rule.inert->reason;
}

SmartRoute::RuleTrace traceRouteRule(const SmartRoute::Matcher& matcher, const SmartRoute::Rule& rule,
                                     const SmartRoute::Observation& observation, bool settled) {
    using State = SmartRoute::State;
    // Rows are traced even for a skipped rule so that the explanation can show them, but the
    // rule's own state stays empty and the search for a verdict passes over it.
    SmartRoute::RuleTrace trace{rule.strip, std::nullopt, skippedBecause(rule), {}};
    trace.rows.reserve(rule.rows.size());
    for (const SmartRoute::Row& row : rule.rows) trace.rows.push_back(traceRouteRow(matcher, row, observation, settled));
    if (trace.skipped) return trace;
    const auto has = [&](State state) {
        return std::any_of(trace.rows.begin(), trace.rows.end(), [&](const auto& row) { return row.state == state; });
    };
    // One matching row is enough, so match comes before unknown. Rows without a state count for
    // neither, and a rule made only of those ends as nonMatch.
    trace.state = has(State::match) ? State::match : has(State::unknown) ? State::unknown : State::nonMatch;
    return trace;
}

bool readsRouteField(const SmartRoute::RowTrace& row, SmartRoute::MetadataField field) {
    return std::any_of(row.conditions.begin(), row.conditions.end(),
                       [&](const auto& c) { return c.condition.metadataField() == field; });
}

bool testsBundle(const SmartRoute::Row& row, std::string_view bundleID) {
    return std::any_of(row.conditions.begin(), row.conditions.end(), [&](const SmartRoute::Condition& c) {
        return c.kind == SmartRoute::Condition::Kind::bundleID && c.text == bundleID;
    });
}

}  // namespace

std::string SmartRoute::toString(const Reason& reason) {
    if (const auto* unresolved = std::get_if<Reason::Unresolved>(&reason.value))
        return "unresolved(rule: " + std::to_string(unresolved->rule) + ")";
    return "noMatch";
}

std::string SmartRoute::toString(const Verdict& verdict) {
    if (const auto* route = std::get_if<Verdict::Route>(&verdict.value))
        return "route(rule: " + std::to_string(route->rule) + ", strip: \"" + route->strip + "\")";
    if (const auto* wait = std::get_if<Verdict::Wait>(&verdict.value))
        return "wait(rule: " + std::to_string(wait->rule) + ")";
    return "ordinary(" + toString(std::get<Verdict::Ordinary>(verdict.value).reason) + ")";
}

SmartRoute::Explanation SmartRoute::Matcher::explain(const Observation& observation, bool settled) const {
    Explanation explanation{Verdict::ordinary(Reason::noMatch()), {}};
    explanation.rules.reserve(rules_.size());
    for (const Rule& rule : rules_) explanation.rules.push_back(traceRouteRule(*this, rule, observation, settled));
    // An unknown rule holds back the matches after it. If rule 0 is unknown and rule 1 matches,
    // the verdict is wait for rule 0 while unsettled and ordinary, unresolved at rule 0, once
    // settled; rule 1 never gets the route.
    for (std::size_t i = 0; i < explanation.rules.size(); ++i) {
        const RuleTrace& trace = explanation.rules[i];
        if (trace.state == State::match) {
            explanation.verdict = Verdict::route(i, trace.strip);
            break;
        }
        if (trace.state == State::unknown) {
            explanation.verdict = settled ? Verdict::ordinary(Reason::unresolved(i)) : Verdict::wait(i);
            break;
        }
    }
    return explanation;
}

// The verdict of `explain`, without its traces: it stops at the first rule
// that decides, and a row at its first condition that does not match.
SmartRoute::Verdict SmartRoute::Matcher::evaluate(const Observation& observation, bool settled) const {
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const Rule& rule = rules_[i];
        if (skippedBecause(rule)) continue;
        bool unknown = false;
        bool matched = false;
        for (const Row& row : rule.rows) {
            if (row.inertReason || row.conditions.empty()) continue;
            State rowState = State::match;
            for (const Condition& condition : row.conditions) {
                const State state = test(condition, observation, settled);
                if (state == State::nonMatch) {
                    rowState = State::nonMatch;
                    break;
                }
                // No break here: a later condition may still fail and turn the row into nonMatch,
                // which would free the rule from waiting.
                if (state == State::unknown) rowState = State::unknown;
            }
            if (rowState == State::match) {
                matched = true;
                break;
            }
            // Only remembered, because a later row may still match and outrank it.
            unknown = unknown || rowState == State::unknown;
        }
        if (matched) return Verdict::route(i, rule.strip);
        if (unknown) return settled ? Verdict::ordinary(Reason::unresolved(i)) : Verdict::wait(i);
    }
    return Verdict::ordinary(Reason::noMatch());
}

SmartRoute::Explanation SmartRoute::explain(std::vector<Rule> rules, const Observation& observation, bool settled,
                                            std::string homeDirectory, std::string hostName,
                                            TitlePattern::Overrun onOverrun) {
    return Matcher(std::move(rules), std::move(homeDirectory), std::move(hostName), std::move(onOverrun))
        .explain(observation, settled);
}

SmartRoute::Verdict SmartRoute::evaluate(std::vector<Rule> rules, const Observation& observation, bool settled,
                                         std::string homeDirectory, std::string hostName,
                                         TitlePattern::Overrun onOverrun) {
    // Goes through the full explanation, so every condition of every usable row is tested, unlike
    // in Matcher::evaluate.
    return explain(std::move(rules), observation, settled, std::move(homeDirectory), std::move(hostName),
                   std::move(onOverrun))
        .verdict;
}

// Chooses the field whose value could move a waiting verdict on. Fields are collected in rule
// order from the unknown conditions of unknown rows, and the first one that differs from the one
// asked last is returned. With A and B pending, A is followed by B and B by A; if only A is
// pending, A is returned again.
std::optional<SmartRoute::MetadataField> SmartRoute::Explanation::nextMetadataField(
    std::optional<MetadataField> after, std::optional<MetadataField> refreshing) const {
    if (!std::holds_alternative<Verdict::Wait>(verdict.value)) return std::nullopt;
    // A match ends the search unless every matching row reads the field being
    // refreshed: that match may not survive the refresh.
    std::size_t cutOff = rules.size();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const RuleTrace& rule = rules[i];
        if (rule.state != State::match) continue;
        const bool holdsWithoutRefresh =
            !refreshing || std::any_of(rule.rows.begin(), rule.rows.end(), [&](const RowTrace& row) {
                return row.state == State::match && !readsRouteField(row, *refreshing);
            });
        if (holdsWithoutRefresh) {
            cutOff = i;
            break;
        }
    }
    std::vector<MetadataField> pending;
    for (std::size_t i = 0; i < cutOff; ++i) {
        const RuleTrace& rule = rules[i];
        // A matching rule gets this far only when its match depends on the field being refreshed;
        // its unknown rows may then still be needed. Rules without a state are left out.
        if (rule.state != State::match && rule.state != State::unknown) continue;
        for (const RowTrace& row : rule.rows) {
            if (row.state != State::unknown) continue;
            for (const ConditionTrace& condition : row.conditions) {
                if (condition.state != State::unknown) continue;
                if (auto field = condition.condition.metadataField()) pending.push_back(*field);
            }
        }
    }
    if (pending.empty()) return std::nullopt;
    for (MetadataField field : pending)
        if (field != after) return field;
    return pending.front();
}

// Lists the usable rules that name the app in at least one live row. Other conditions in that row
// are not tested, so a candidate may still fail to match. Without a bundle identifier the list is
// empty.
std::vector<SmartRoute::Rule> SmartRoute::candidates(const std::optional<std::string>& bundleID,
                                                     const std::vector<Rule>& rules) {
    std::vector<Rule> out;
    if (!bundleID) return out;
    for (const Rule& rule : rules) {
        if (!rule.enabled || rule.inert) continue;
        if (std::any_of(rule.rows.begin(), rule.rows.end(),
                        [&](const Row& row) { return !row.inertReason && testsBundle(row, *bundleID); }))
            out.push_back(rule);
    }
    return out;
}

// Finds where to put a rule that assigns a whole app. A rule whose single row holds nothing but
// this app's bundle condition is reused; otherwise a position for a new rule is returned.
SmartRoute::AppAssignment SmartRoute::assignment(std::string_view bundleID, const std::vector<Rule>& rules) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        // The rule's strip may be missing or inactive: retargeting mends it.
        if (rule.inert && rule.inert->kind == RuleInert::Kind::invalid) continue;
        if (rule.rows.size() != 1) continue;
        const Row& row = rule.rows.front();
        if (row.inertReason || row.conditions.size() != 1) continue;
        const Condition& condition = row.conditions.front();
        if (condition.kind == Condition::Kind::bundleID && condition.text == bundleID) return AppAssignment::retarget(i);
    }
    // The new rule goes right after the last one that mentions the app, so those earlier rules are
    // still asked first. With mentions at 1 and 3 the position is 4. Counting down with the
    // decrement inside the test lets the unsigned index stop at 0 without wrapping.
    for (std::size_t i = rules.size(); i-- > 0;) {
        const auto& rows = rules[i].rows;
        if (std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return testsBundle(row, bundleID); }))
            return AppAssignment::insert(i + 1);
    }
    return AppAssignment::insert(0);
}

SmartRoute::Intake SmartRoute::intake(bool labsEnabled, const std::function<Intake()>& routing) {
    // The callback is not run at all when the feature is off, so it may be empty only in that
    // case.
    if (!labsEnabled) return Intake::ordinary;
    return routing();
}

}  // namespace kestrune
