#pragma once

// What the language model answers, brought to the shapes a user sees: a name
// of title-cased words with no dangling connector, refused when it only
// repeats the desktop's application names or has a shape never shown; and
// descriptions without the recurring "Open windows include" opening, cut at
// a word boundary, merged so that the overview does not restate the summary.
// Pure functions of text; lengths are user-perceived characters.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace kestrune {

struct NamerCleanup {
    /// The words (split at spaces, hyphens and underscores) in display casing, joined by single spaces.
    static std::string normalizedName(std::string_view name);
    /// A fixed form ("ios" → "iOS"), an acronym of 2 to 5 letters kept, else
    /// the first character upper-cased and the rest lower-cased.
    static std::string normalizedWord(std::string_view word);
    /// Without connector words (and a lone "&") at its end.
    static std::string trimTrailingConnectors(std::string_view name);
    /// The name says no more than the desktop's applications' names (or the
    /// names that never name a desktop).
    static bool echoesApplicationNames(std::string_view name, const std::set<std::string>& appNames);
    /// A "/" in it, or one word longer than 15 characters.
    static bool isUnusableName(std::string_view name);
    /// Trimmed, without the list opening, capitalised, display-safe (else
    /// empty) and at most `limit` characters, cut at a word boundary with "…".
    static std::string cleanedDescription(std::string_view text, std::size_t limit);
    /// Lower-cased runs of letters of at least 3 characters, stop words left out.
    static std::set<std::string> contentWords(std::string_view text);
    /// The overview without its first sentence when that sentence holds at
    /// least 0.6 of the summary's content words.
    static std::string overviewWithoutRestatedSummary(std::string_view summary, std::string_view overview);
    /// Without C0 and C1 controls and the Unicode line and paragraph
    /// separators; a blank keeps apart the words one stood between.
    static std::string withoutControls(std::string_view text);
    /// Each text without controls; the summary (at most 120 characters) and the overview (at most 600)
    /// cleaned, joined by the one line break; the overview left out when it
    /// equals the summary but for case.
    static std::string description(std::string_view summary, std::string_view overview);

    static constexpr std::size_t summaryLimit = 120;
    static constexpr std::size_t overviewLimit = 600;
    static constexpr std::size_t longestSingleWord = 15;
};

}  // namespace kestrune
