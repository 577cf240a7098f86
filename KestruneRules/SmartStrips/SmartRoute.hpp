#pragma once

// The values Smart Strip routing works on, the test of one condition against
// what is known about a new window, and the verdict of a rule list with its
// explanation (SmartRoute+Explain.cpp). The caller gathers the observation
// and passes the home directory, this computer's host name and whether the
// window's metadata is settled; nothing here reads the system.

#include "KestruneRules/SmartStrips/TitlePattern.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune {

struct SmartRoute {
    /// One observed property of a window.
    template <class T>
    struct Observed {
        enum class Kind { value, absent, unreadable };
        Kind kind = Kind::absent;
        T payload{};

        static Observed of(T v) { return {Kind::value, std::move(v)}; }
        static Observed absent() { return {Kind::absent, {}}; }
        static Observed unreadable() { return {Kind::unreadable, {}}; }
        const T* value() const { return kind == Kind::value ? &payload : nullptr; }
        friend bool operator==(const Observed&, const Observed&) = default;
    };

    struct Observation {
        std::optional<std::string> bundleID;  // absent when unknown
        Observed<std::string> title;
        Observed<std::string> documentPath;  // a path or a "file://" URL
        friend bool operator==(const Observation&, const Observation&) = default;
    };

    enum class MetadataField { title, document };

    struct Condition {
        enum class Kind { bundleID, titleContains, titleRegex, documentFolder };
        Kind kind;
        std::string text;

        static Condition bundleID(std::string t) { return {Kind::bundleID, std::move(t)}; }
        static Condition titleContains(std::string t) { return {Kind::titleContains, std::move(t)}; }
        static Condition titleRegex(std::string t) { return {Kind::titleRegex, std::move(t)}; }
        static Condition documentFolder(std::string t) { return {Kind::documentFolder, std::move(t)}; }

        /// The lazily read property the condition depends on; none for bundleID.
        std::optional<MetadataField> metadataField() const;
        friend bool operator==(const Condition&, const Condition&) = default;
    };

    /// An and-group of conditions; inactive while it has an inert reason.
    struct Row {
        std::vector<Condition> conditions;
        std::optional<std::string> inertReason;
        friend bool operator==(const Row&, const Row&) = default;
    };

    /// Why a whole rule cannot route.
    struct RuleInert {
        enum class Kind { invalid, unknownStrip, inactiveStrip };
        Kind kind;
        std::string reason;  // only for invalid

        static RuleInert invalid(std::string r) { return {Kind::invalid, std::move(r)}; }
        static RuleInert unknownStrip() { return {Kind::unknownStrip, {}}; }
        static RuleInert inactiveStrip() { return {Kind::inactiveStrip, {}}; }
        friend bool operator==(const RuleInert&, const RuleInert&) = default;
    };

    /// An or-group of rows; list order is precedence.
    struct Rule {
        std::string strip;
        bool enabled = true;
        std::vector<Row> rows;
        std::optional<RuleInert> inert;
        friend bool operator==(const Rule&, const Rule&) = default;
    };

    enum class State { match, nonMatch, unknown };

    // What an explanation records, condition by condition.

    struct ConditionTrace {
        Condition condition;
        State state = State::nonMatch;
        friend bool operator==(const ConditionTrace&, const ConditionTrace&) = default;
    };

    /// An inactive row has no state, its reason and no condition traces.
    struct RowTrace {
        std::optional<State> state;
        std::optional<std::string> inertReason;
        std::vector<ConditionTrace> conditions;
        friend bool operator==(const RowTrace&, const RowTrace&) = default;
    };

    /// A skipped rule has no state and says why; its rows are traced all the same.
    struct RuleTrace {
        std::string strip;
        std::optional<State> state;
        std::optional<std::string> skipped;
        std::vector<RowTrace> rows;
        friend bool operator==(const RuleTrace&, const RuleTrace&) = default;
    };

    /// Why a window gets ordinary placement.
    struct Reason {
        /// The rule at this index could not be decided.
        struct Unresolved {
            std::size_t rule = 0;
            friend bool operator==(const Unresolved&, const Unresolved&) = default;
        };
        struct NoMatch {
            friend bool operator==(const NoMatch&, const NoMatch&) = default;
        };
        std::variant<Unresolved, NoMatch> value;

        static Reason unresolved(std::size_t rule) { return {Unresolved{rule}}; }
        static Reason noMatch() { return {NoMatch{}}; }
        friend bool operator==(const Reason&, const Reason&) = default;
    };

    /// Where a new window goes; rule indices are into the matcher's rule list.
    struct Verdict {
        struct Route {
            std::size_t rule = 0;
            std::string strip;
            friend bool operator==(const Route&, const Route&) = default;
        };
        /// The first rule that cannot be decided until more metadata is read.
        struct Wait {
            std::size_t rule = 0;
            friend bool operator==(const Wait&, const Wait&) = default;
        };
        struct Ordinary {
            Reason reason;
            friend bool operator==(const Ordinary&, const Ordinary&) = default;
        };
        std::variant<Route, Wait, Ordinary> value;

        static Verdict route(std::size_t rule, std::string strip) { return {Route{rule, std::move(strip)}}; }
        static Verdict wait(std::size_t rule) { return {Wait{rule}}; }
        static Verdict ordinary(Reason reason) { return {Ordinary{std::move(reason)}}; }
        friend bool operator==(const Verdict&, const Verdict&) = default;
    };

    /// The enumeration's default printed form, as the routing log writes it:
    /// "noMatch", "unresolved(rule: 0)".
    static std::string toString(const Reason& reason);
    /// "route(rule: 1, strip: \"id\")", "wait(rule: 0)", "ordinary(noMatch)".
    static std::string toString(const Verdict& verdict);

    struct Explanation {
        Verdict verdict;
        std::vector<RuleTrace> rules;  // one per rule, in order

        /// The metadata field to read next while the verdict is `wait`:
        /// alternates away from `after` while several fields are pending.
        /// Rules that match only through rows reading `refreshing` do not end
        /// the search, since the refresh may take that match away.
        std::optional<MetadataField> nextMetadataField(std::optional<MetadataField> after,
                                                       std::optional<MetadataField> refreshing) const;
        friend bool operator==(const Explanation&, const Explanation&) = default;
    };

    enum class Intake { hold, routed, ordinary };

    /// Where assigning an application to a strip writes its rule.
    struct AppAssignment {
        /// Change the strip of the rule at this index.
        struct Retarget {
            std::size_t index = 0;
            friend bool operator==(const Retarget&, const Retarget&) = default;
        };
        /// Insert a new rule at this index.
        struct Insert {
            std::size_t at = 0;
            friend bool operator==(const Insert&, const Insert&) = default;
        };
        std::variant<Retarget, Insert> value;

        static AppAssignment retarget(std::size_t index) { return {Retarget{index}}; }
        static AppAssignment insert(std::size_t at) { return {Insert{at}}; }
        friend bool operator==(const AppAssignment&, const AppAssignment&) = default;
    };

    /// Prepares one rule list for evaluation: compiles each title pattern of
    /// the active rows once, and makes a row whose pattern does not compile
    /// inactive ("regex does not compile"). Built per evaluation, used by one
    /// caller at a time.
    class Matcher {
    public:
        Matcher(std::vector<Rule> rules, std::string homeDirectory, std::string hostName,
                TitlePattern::Overrun onOverrun = {});

        const std::vector<Rule>& rules() const { return rules_; }
        const std::string& homeDirectory() const { return homeDirectory_; }

        State test(const Condition& condition, const Observation& observation, bool settled) const;

        /// Traces every rule; the first rule that matches routes, the first
        /// that cannot be decided yet waits (unsettled) or leaves the window
        /// to ordinary placement (settled), and blocks every rule after it.
        Explanation explain(const Observation& observation, bool settled) const;
        Verdict evaluate(const Observation& observation, bool settled) const;

    private:
        std::vector<Rule> rules_;
        std::string homeDirectory_;
        std::string hostName_;
        std::map<std::string, TitlePattern, std::less<>> regexes_;
        TitlePattern::Overrun onOverrun_;
    };

    /// `Matcher::explain` and `Matcher::evaluate` with a matcher built for this one call.
    static Explanation explain(std::vector<Rule> rules, const Observation& observation, bool settled,
                               std::string homeDirectory, std::string hostName, TitlePattern::Overrun onOverrun = {});
    static Verdict evaluate(std::vector<Rule> rules, const Observation& observation, bool settled,
                            std::string homeDirectory, std::string hostName, TitlePattern::Overrun onOverrun = {});

    /// The enabled, usable rules with an active row that tests this bundle
    /// identifier, in order; none for an unknown application.
    static std::vector<Rule> candidates(const std::optional<std::string>& bundleID, const std::vector<Rule>& rules);

    /// Retargets the application's own single-condition rule (a disabled one,
    /// or one for a missing or inactive strip, too), else inserts a new rule
    /// after the last rule that mentions the application, else at the front.
    static AppAssignment assignment(std::string_view bundleID, const std::vector<Rule>& rules);

    /// Routes a new window through `routing` only while Smart Strips are on;
    /// `routing` is called at most once.
    static Intake intake(bool labsEnabled, const std::function<Intake()>& routing);

    /// The absolute path a path, "~" path or local "file://" URL names, with
    /// ".", ".." and empty pieces resolved; nothing when it names none. A file
    /// URL is local when its host is empty, "localhost" or `hostName`.
    static std::optional<std::string> normalizedPath(std::string_view text, std::string_view homeDirectory,
                                                     std::string_view hostName);

    /// Whether `path` is `folder` or lies inside it.
    static bool folder(std::string_view folder, std::string_view contains, std::string_view homeDirectory,
                       std::string_view hostName);
};

}  // namespace kestrune
