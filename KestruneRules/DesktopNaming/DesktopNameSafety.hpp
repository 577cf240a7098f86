#pragma once

// Text rules for whatever may become a desktop name or reach the language
// model: window and tab titles, file and folder names, address components.
// They keep names readable (no unread badges, spinners, bullets, browser
// suffixes, extensions or copy and version suffixes) and keep private matter
// out (credentials, confidentiality markers, branch names and ticket ids,
// generic words and application names).
//
// Texts are other programs': any bytes, any length. A byte that starts no
// UTF-8 character reads as U+FFFD; every rule answers in time bounded by the
// text's length (each pattern search has a time limit, and one that overruns
// it counts as no match). Lengths are user-perceived characters; to trim is
// to drop white space and line breaks at both ends; lower-casing is the
// locale-independent mapping; list membership compares by canonical
// equivalence.

#include "KestruneRules/SmartStrips/TitlePattern.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct DesktopNameSafety {
    /// Composed, then split at "-", "_", " ", ".", "/", "\", ":" and "|";
    /// empty pieces dropped, case and order kept.
    static std::vector<std::string> tokenize(std::string_view text);
    /// A branch name, a commit subject or a ticket id; false for blank text.
    static bool looksLikeVCSRef(std::string_view text);
    /// A key, token or password, by its form or by a high-entropy word.
    static bool looksLikeCredential(std::string_view text);
    /// A confidentiality marker among the text's words, or "do not
    /// distribute" however its words are joined.
    static bool containsSensitiveWord(std::string_view text);
    /// None of credential, confidentiality marker or branch name; the generic
    /// and application lists are not consulted.
    static bool isDisplaySafe(std::string_view text);
    /// Invisible and private-use scalars removed, runs of blanks folded into
    /// one, trimmed.
    static std::string strippingPrivateUse(std::string_view text);
    /// Without private-use scalars and format characters (Cf) other than the
    /// zero-width joiner.
    static std::string removingInvisibleScalars(std::string_view text);
    /// The title without leading bullets, spinners and an unread-count badge;
    /// the title as given, trimmed, when nothing else would be left.
    static std::string stableTitle(std::string_view title);
    /// The title before its last " - " and the application's name (either
    /// case); unchanged when there is none, nothing before it, or no name.
    static std::string strippingBrowserChrome(std::string_view title, std::string_view appName);
    /// One title segment, file, folder or address component as a name: no
    /// extension of the listed kinds, no copy, version or status suffix; none
    /// for a text with "/", a branch name, a generic word, an application's
    /// name, fewer than two characters, no letter, or private matter.
    static std::optional<std::string> candidateName(std::string_view text);

    /// Application names that never name a desktop, lower-case.
    static const std::array<std::string_view, 25> appNameDenyList;
    /// Brand names the language model's answers are also checked against.
    static const std::array<std::string_view, 4> llmBrandEchoList;

private:
    static const std::array<std::string_view, 11> sensitiveWords;
    static const std::array<std::string_view, 1> sensitiveRunOns;
    static const std::array<std::string_view, 14> genericNameDenyList;
    static const std::array<std::string_view, 20> strippableExtensions;
    static const std::array<char32_t, 12> titleBullets;

    struct Patterns {
        std::array<TitlePattern, 4> vcsRef;
        TitlePattern credential;
        std::array<TitlePattern, 4> nameSuffixes;
        TitlePattern blankRuns;
    };
    /// Compiled once, on first use.
    static const Patterns& patterns();
};

}  // namespace kestrune
