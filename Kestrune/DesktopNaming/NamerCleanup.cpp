/*
 * Tidies generated names and descriptions and judges whether a name is worth using. The name
 * functions stand alone: they fix casing, drop dangling connectors, and spot names that merely
 * repeat applications or cannot serve as a name. `description` is the chain for longer text: it
 * strips controls, cleans and shortens both parts, then removes from the overview what the summary
 * already said. No state is kept between calls. The word tables are in lower case, so words are
 * lowered before they are looked up.
 */
#include "Kestrune/DesktopNaming/NamerCleanup.hpp"

#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/Support/Graphemes.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

// Looked up before any other casing rule, which is how "IOS" becomes "iOS" although a short
// all-capitals word would otherwise be kept as it is.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> cleanupCasing{{
    {"ai", "AI"}, {"api", "API"}, {"ui", "UI"},   {"ux", "UX"},     {"cli", "CLI"},     {"sql", "SQL"},
    {"css", "CSS"}, {"html", "HTML"}, {"json", "JSON"}, {"ml", "ML"}, {"llm", "LLM"},   {"ios", "iOS"},
    {"macos", "macOS"}, {"ci", "CI"}, {"cd", "CD"}, {"sdk", "SDK"}, {"db", "DB"},
}};
constexpr std::array<std::string_view, 14> cleanupConnectors{"to", "of", "the", "a",    "an", "and", "for",
                                                             "in", "on", "with", "at", "by", "or",  "vs"};
// Words that say nothing about the content; `echoesApplicationNames` sets them aside before it
// compares.
constexpr std::array<std::string_view, 14> cleanupGenericWords{
    "browsing", "browser", "chat",      "session", "window", "tab",   "research",
    "development", "dev",  "workspace", "work",    "studio", "tools", "stuff"};
constexpr std::array<std::string_view, 19> cleanupStopWords{"the", "a",    "an",   "is",   "are", "for", "and",
                                                            "of",  "to",   "in",   "on",   "with", "this", "that",
                                                            "its", "it",   "open", "being", "used"};

template <std::size_t N>
bool cleanupListed(const std::array<std::string_view, N>& list, std::string_view word) {
    // An array declared longer than its list is padded with empty entries, which an empty word
    // would match.
    return !word.empty() && std::find(list.begin(), list.end(), word) != list.end();
}

// Each scalar of valid text with its byte offset and length.
template <class Visit>
void cleanupEachScalar(std::string_view valid, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(valid.data());
    // ICU's offsets are 32-bit, so the size is capped before it is narrowed.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(valid.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        // Moves `i` past the sequence and gives a negative value for a malformed one, which is
        // visited as U+FFFD.
        U8_NEXT(bytes, i, length, c);
        visit(c < 0 ? UChar32{0xFFFD} : c, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
}

bool cleanupIsLetter(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }

// The root locale keeps the result independent of the user's language: "i" becomes "I" even under
// Turkish settings. The text can grow, as "ß" becomes "SS".
std::string cleanupUpper(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// Split at any of `separators` (ASCII), empty pieces dropped.
std::vector<std::string> cleanupSplit(std::string_view text, std::string_view separators) {
    // Going byte by byte is enough, since an ASCII separator never occurs inside a multi-byte
    // UTF-8 sequence.
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            if (!piece.empty()) out.push_back(std::move(piece));
            // A moved-from string has unspecified content, so it is emptied before reuse.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

std::string cleanupJoin(const std::vector<std::string>& words, std::string_view by) {
    std::string out;
    for (const auto& word : words) {
        if (!out.empty()) out += by;
        out += word;
    }
    return out;
}

// The first `count` characters of valid text.
std::string_view cleanupPrefix(std::string_view valid, std::size_t count) {
    const auto bounds = Graphemes::bounds(valid);
    // `bounds` is read as the start of each character plus the end of the text. Three characters
    // give four entries, so a count of 3 returns everything and a count of 2 cuts at the third
    // character's start.
    if (count + 1 >= bounds.size()) return valid;
    return valid.substr(0, bounds[count]);
}

// u_isalnum covers letters and digits of every script, not only ASCII ones.
bool cleanupASCIIWordChar(UChar32 c) { return c == '_' || u_isalnum(c); }

// The length of "open windows" with its run of separators and an optional
// "include" or "are" with theirs, at the start (any case); 0 without it.
std::size_t cleanupListOpening(std::string_view text) {
    // The opening is ASCII: compare the bytes, case-folded one by one.
    const auto startsWithAt = [&](std::size_t at, std::string_view word) {
        // Checked first, so the loop never indexes past the end.
        if (text.size() < at + word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[at + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    // In "Open windows: include Mail" the first 12 bytes match, the colon and blank move `at` to
    // 14, "include" to 21 and the next blank to 22, where "Mail" starts. "Open windowsill" returns
    // 0, because a letter follows directly.
    if (!startsWithAt(0, "open windows")) return 0;
    std::size_t at = 12;
    // \b: no word character right after.
    if (at < text.size()) {
        UChar32 next = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        auto i = static_cast<std::int32_t>(at);
        U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), next);
        if (next >= 0 && cleanupASCIIWordChar(next)) return 0;
    }
    // Moves `at` over blanks and colons, and over dashes too when asked. It advances only after a
    // character is accepted, so it stops on the first one that belongs to the text; a malformed
    // byte stops it as well.
    const auto skipRun = [&](bool dashes) {
        while (at < text.size()) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
            auto i = static_cast<std::int32_t>(at);
            UChar32 c = 0;
            U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), c);
            const bool blank = c >= 0 && WhiteSpace::isSpaceOrNewline(static_cast<char32_t>(c));
            const bool mark = c == ':' || (dashes && (c == 0x2014 || c == 0x2013 || c == '-'));
            if (!blank && !mark) return;
            at = static_cast<std::size_t>(i);
        }
    };
    skipRun(true);
    if (startsWithAt(at, "include")) {
        at += 7;
        skipRun(false);
    } else if (startsWithAt(at, "are")) {
        at += 3;
        skipRun(false);
    }
    return at;
}

}  // namespace

// Tries the casing table, then keeps short capitals, then capitalizes the first character and
// lowers the rest. "NASA" stays, "KESTRUNE" becomes "Kestrune" and "GitHub" becomes "Github".
std::string NamerCleanup::normalizedWord(std::string_view word) {
    const std::string valid = Graphemes::validUTF8(word);
    const std::string lower = NamingText::lowerCased(valid);
    for (const auto& [key, written] : cleanupCasing)
        if (lower == key) return std::string(written);
    std::size_t letters = 0;
    cleanupEachScalar(valid, [&](UChar32 c, std::size_t, std::size_t) { letters += cleanupIsLetter(c); });
    // Only letters count towards the 2 to 5, so "GPT4" has three and is kept. "gpt4" differs from
    // its upper-case form and goes on to become "Gpt4".
    if (letters >= 2 && letters <= 5 && cleanupUpper(valid) == valid) return valid;
    const auto bounds = Graphemes::bounds(valid);
    if (bounds.size() < 2) return valid;
    return cleanupUpper(std::string_view(valid).substr(0, bounds[1])) +
           NamingText::lowerCased(std::string_view(valid).substr(bounds[1]));
}

// Hyphens and underscores separate words just as spaces do, and runs of them collapse:
// "json_api--tool" becomes "JSON API Tool".
std::string NamerCleanup::normalizedName(std::string_view name) {
    std::vector<std::string> words = cleanupSplit(name, " -_");
    for (auto& word : words) word = normalizedWord(word);
    return cleanupJoin(words, " ");
}

// Works backwards until a real word ends the name: "Notes for the" loses "the", then "for". A name
// made only of connectors comes back empty.
std::string NamerCleanup::trimTrailingConnectors(std::string_view name) {
    std::vector<std::string> words = cleanupSplit(name, " ");
    while (!words.empty() &&
           (words.back() == "&" || cleanupListed(cleanupConnectors, NamingText::lowerCased(words.back()))))
        words.pop_back();
    return cleanupJoin(words, " ");
}

bool NamerCleanup::echoesApplicationNames(std::string_view name, const std::set<std::string>& appNames) {
    std::vector<std::string> tokens = DesktopNameSafety::tokenize(name);
    for (auto& token : tokens) token = NamingText::lowerCased(token);
    if (tokens.empty()) return false;
    // Collects every word that belongs to an application or brand. Entries of several words are
    // split, so each of their words counts by itself.
    std::set<std::string> vocabulary{"terminal"};
    const auto addWords = [&](std::string_view entry) {
        for (auto& word : cleanupSplit(entry, " ")) vocabulary.insert(NamingText::lowerCased(word));
    };
    for (std::string_view entry : DesktopNameSafety::appNameDenyList) addWords(entry);
    for (std::string_view entry : DesktopNameSafety::llmBrandEchoList) addWords(entry);
    for (const auto& app : appNames)
        for (const auto& token : DesktopNameSafety::tokenize(app)) vocabulary.insert(NamingText::lowerCased(token));
    // With "safari" in the vocabulary, the tokens "safari" and "browser" are tested on "safari"
    // alone and count as an echo. One tested token outside the vocabulary is enough to clear the
    // name.
    std::vector<std::string> tested;
    for (const auto& token : tokens)
        if (!cleanupListed(cleanupGenericWords, token)) tested.push_back(token);
    // all_of is true for an empty range, so without this a name of generic words alone would
    // always be called an echo.
    if (tested.empty()) tested = tokens;
    return std::all_of(tested.begin(), tested.end(), [&](const std::string& token) { return vocabulary.contains(token); });
}

bool NamerCleanup::isUnusableName(std::string_view name) {
    if (name.find('/') != std::string_view::npos) return true;
    const std::string valid = Graphemes::validUTF8(name);
    // The length limit applies only to a name without a space; several words may be longer in
    // total.
    return valid.find(' ') == std::string::npos && NamingText::characterCount(valid) > longestSingleWord;
}

// The result is empty when nothing is left after the opening or when `isDisplaySafe` refuses the
// text; otherwise it has at most `limit` characters, counting the ellipsis.
std::string NamerCleanup::cleanedDescription(std::string_view text, std::size_t limit) {
    const std::string valid = Graphemes::validUTF8(text);
    // A view into `valid`, which must stay alive and unchanged while `rest` is used.
    std::string_view rest = WhiteSpace::trimmed(valid);
    rest = WhiteSpace::trimmed(rest.substr(cleanupListOpening(rest)));
    if (rest.empty()) return {};
    // `bounds[1]`, the end of the first character, exists because empty text has already returned.
    const auto bounds = Graphemes::bounds(rest);
    std::string out = cleanupUpper(rest.substr(0, bounds[1])) + std::string(rest.substr(bounds[1]));
    if (!DesktopNameSafety::isDisplaySafe(out)) return {};
    if (NamingText::characterCount(out) <= limit) return out;
    // Keeps `limit - 1` below from wrapping around.
    if (limit == 0) return {};
    // One character is reserved for the ellipsis. "Editing budget sheets" with a limit of 12 is
    // cut to "Editing bud", then back to the last space, giving "Editing…". Without a space the
    // cut stays inside the word.
    std::string_view cut = cleanupPrefix(out, limit - 1);
    if (const auto space = cut.rfind(' '); space != std::string_view::npos) cut = cut.substr(0, space);
    return std::string(WhiteSpace::trimmedSpaces(cut)) + "\u2026";
}

// Words are runs of letters, lowered, so digits and punctuation end them. "Editing the Q3 budget"
// gives "editing" and "budget": "the" is a stop word and "q" is too short.
std::set<std::string> NamerCleanup::contentWords(std::string_view text) {
    const std::string lower = NamingText::lowerCased(Graphemes::validUTF8(text));
    std::set<std::string> out;
    std::string run;
    const auto finish = [&] {
        if (!run.empty() && NamingText::characterCount(run) >= 3 && !cleanupListed(cleanupStopWords, run))
            out.insert(run);
        run.clear();
    };
    cleanupEachScalar(lower, [&](UChar32 c, std::size_t at, std::size_t length) {
        if (cleanupIsLetter(c)) run.append(lower, at, length);
        else finish();
    });
    // The last run has no character after it to end it.
    finish();
    return out;
}

std::string NamerCleanup::overviewWithoutRestatedSummary(std::string_view summary, std::string_view overview) {
    const auto said = contentWords(summary);
    // With no words to compare, the overview stays as it is; this also keeps the division below
    // from having a zero divisor.
    if (said.empty()) return std::string(overview);
    // Sentences: a run of anything but . ! ? with the run of them after it,
    // or such a run that ends the text.
    std::vector<std::string> sentences;
    const auto terminator = [](char c) { return c == '.' || c == '!' || c == '?'; };
    std::size_t at = 0;
    while (at < overview.size()) {
        if (terminator(overview[at])) {
            ++at;
            continue;
        }
        // Starts on a byte that is no terminator, so `end` always passes `at` and the loop
        // advances. The whole run of marks stays with its sentence, as in "Still loading...".
        std::size_t end = at;
        while (end < overview.size() && !terminator(overview[end])) ++end;
        while (end < overview.size() && terminator(overview[end])) ++end;
        const std::string_view sentence = WhiteSpace::trimmedSpaces(overview.substr(at, end - at));
        if (!sentence.empty()) sentences.emplace_back(sentence);
        at = end;
    }
    if (sentences.empty()) return std::string(overview);
    const auto first = contentWords(sentences.front());
    std::size_t shared = 0;
    for (const auto& word : said) shared += first.contains(word);
    // The share is taken of the summary's words, so extra words in the sentence do not lower it.
    // Two of three (0.67) drops the first sentence, one of three keeps the overview unchanged.
    // Later sentences are never compared.
    if (static_cast<double>(shared) / static_cast<double>(said.size()) < 0.6) return std::string(overview);
    sentences.erase(sentences.begin());
    return cleanupJoin(sentences, " ");
}

std::string NamerCleanup::withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool dropped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Gives 0 past the end, so a sequence cut off there matches none of the tests below.
        const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        std::size_t width = 0;
        if (byte < 0x20 || byte == 0x7F) width = 1;
        else if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) width = 2;  // C1: U+0080 to U+009F
        else if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) width = 3;
        if (width) {
            dropped = true;
            // The loop adds the remaining one.
            i += width - 1;
            continue;
        }
        // Words a control stood between stay apart.
        if (dropped && !out.empty() && out.back() != ' ' && byte != ' ') out += ' ';
        dropped = false;
        out += text[i];
    }
    return out;
}

std::string NamerCleanup::description(std::string_view summary, std::string_view overview) {
    // Controls go first, because `cleanedDescription` discards the entire text when
    // `isDisplaySafe` refuses it.
    const std::string s = cleanedDescription(withoutControls(summary), summaryLimit);
    std::string o = cleanedDescription(withoutControls(overview), overviewLimit);
    // Catches equal texts whatever their case, including two empty ones, before the comparison by
    // words.
    if (NamingText::lowerCased(s) == NamingText::lowerCased(o)) o.clear();
    else o = overviewWithoutRestatedSummary(s, o);
    if (s.empty()) return o;
    if (o.empty()) return s;
    // Joined last, so this is the only line break in the result: `withoutControls` has removed
    // those inside either part.
    return s + "\n" + o;
}

}  // namespace kestrune
