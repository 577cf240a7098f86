#pragma once

// How well a typed query matches a text: the query's characters in order
// somewhere in the text, with bonuses for word starts, camel-case humps and
// runs, and a penalty for a late start. Characters are user-perceived ones,
// compared in their canonically composed, lowercased forms. And the ranking
// of candidates that each offer several fields, most important first.

#include "KestruneRules/Support/FunctionRef.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace kestrune {

struct FuzzyMatch {
    /// A candidate's fields by its index, most important first; called once a candidate.
    using Fields = FunctionRef<std::vector<std::string>(std::int64_t)>;

    /// A text as every score reads it: its lowercased characters, and where
    /// the text itself starts a word or a hump.
    class Prepared {
    public:
        std::size_t size() const { return keys_.size(); }

    private:
        friend struct FuzzyMatch;
        /// A character of one scalar is that scalar; a longer one is
        /// `multiKey` plus its place in `clusters_`.
        std::vector<std::uint32_t> keys_;
        std::vector<std::u32string> clusters_;
        /// The bonus of each position from 1, read from the text's own
        /// characters; a position beyond them earns 1.
        std::vector<std::uint8_t> bonuses_;
    };

    /// Prepares texts with one break iterator. Not shared between threads.
    class Preparer {
    public:
        Preparer();
        ~Preparer();
        Preparer(const Preparer&) = delete;
        Preparer& operator=(const Preparer&) = delete;
        /// Invalid UTF-8 reads as U+FFFD.
        Prepared prepare(std::string_view text);
        /// Only the lowercased characters, as a query needs them.
        Prepared prepareQuery(std::string_view text);
        /// The query's pieces between characters that are white space.
        std::vector<std::string> tokens(std::string_view query);

    private:
        Prepared build(std::string_view text, bool withBonuses);
        std::unique_ptr<icu::BreakIterator> characters_;
    };

    /// 0 for an empty query; none when the query's characters are not in the
    /// candidate in order.
    static std::optional<std::int64_t> score(std::string_view query, std::string_view candidate);
    static std::optional<std::int64_t> score(const Prepared& query, const Prepared& candidate);

    /// The indices whose fields match every token of the query, best total
    /// first, equal totals in ascending order; every index when the query
    /// has no token.
    static std::vector<std::int64_t> ranked(std::string_view query, std::int64_t count, Fields fieldsAt);
};

}  // namespace kestrune
