#pragma once

// The values Smart Strip routing works on, and the test of one condition
// against what is known about a new window. The caller gathers the
// observation and passes the home directory, this computer's host name and
// whether the window's metadata is settled; nothing here reads the system.

#include "KestruneRules/SmartStrips/TitlePattern.hpp"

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

    private:
        std::vector<Rule> rules_;
        std::string homeDirectory_;
        std::string hostName_;
        std::map<std::string, TitlePattern, std::less<>> regexes_;
        TitlePattern::Overrun onOverrun_;
    };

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
