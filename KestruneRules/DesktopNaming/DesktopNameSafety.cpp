/*
 * Cleans text that comes from other programs and turns away what looks private or says too little
 * to be a name. The public methods first make the bytes valid or composed text, directly or
 * through the methods they call, and then walk it by scalar or by user-perceived character.
 * stableTitle, strippingBrowserChrome and strippingPrivateUse return a shortened text, the
 * looksLike and contains checks answer yes or no, and candidateName combines cutting, word lists
 * and those checks into one optional name.
 */
#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"

#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/Support/Graphemes.hpp"
#include "KestruneRules/Support/PathText.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace kestrune {

namespace {

// All ASCII, so a byte-wise search cannot hit the inside of a longer UTF-8 character.
constexpr std::string_view safetySeparators = "-_ ./\\:|";

// The scalars of valid UTF-8 text with the byte offset each starts at.
template <class Visit>
void safetyEachScalar(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The offsets of this walk are 32-bit, so bytes beyond INT32_MAX are not visited.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        // Moves i past the character and gives a negative c for ill-formed bytes, reported as
        // U+FFFD. That scalar's own width is 3 bytes, so callers that add U8_LENGTH to the offset
        // need valid input.
        U8_NEXT(bytes, i, length, c);
        if (!visit(static_cast<char32_t>(c < 0 ? 0xFFFD : c), static_cast<std::size_t>(start))) return;
    }
}

// The length of an unread badge at the front of `text`: "(", decimal digits,
// ")" and the blanks after it; 0 without one. Scanned by hand, as every
// window of a naming run goes through it.
std::size_t safetyUnreadBadgeLength(std::string_view text) {
    if (!text.starts_with('(')) return 0;
    std::size_t end = 0;
    int digits = 0;
    bool closed = false;
    safetyEachScalar(text.substr(1), [&](char32_t c, std::size_t at) {
        if (!closed && u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER) {
            ++digits;
            return true;
        }
        if (!closed && c == U')' && digits > 0) {
            closed = true;
        } else if (!closed || !WhiteSpace::isSpaceOrNewline(c)) {
            return false;
        }
        // The 1 makes up for the "(" cut off before the walk. In "(12) Inbox" the blank is at 3,
        // so end becomes 5 and "Inbox" is left.
        end = 1 + at + static_cast<std::size_t>(U8_LENGTH(static_cast<UChar32>(c)));
        return true;
    });
    return closed ? end : 0;
}

char32_t safetyFirstScalar(std::string_view text) {
    char32_t first = 0;
    safetyEachScalar(text, [&](char32_t c, std::size_t) {
        first = c;
        return false;
    });
    return first;
}

std::string safetyTrimmed(std::string_view text) { return std::string(WhiteSpace::trimmed(text)); }

// At least 24 letters and digits with more than 4.2 bits of entropy a character.
bool safetyRandomWord(std::string_view word) {
    const std::vector<std::size_t> bounds = Graphemes::bounds(word);
    std::map<std::string_view, std::size_t> counts;
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string_view character = word.substr(bounds[i], bounds[i + 1] - bounds[i]);
        const auto first = static_cast<UChar32>(safetyFirstScalar(character));
        // The first scalar decides for the whole character; punctuation neither counts towards the
        // 24 nor adds entropy.
        if ((U_GET_GC_MASK(first) & (U_GC_L_MASK | U_GC_N_MASK)) == 0) continue;
        ++counts[character];
        ++kept;
    }
    if (kept < 24) return false;
    double entropy = 0;
    for (const auto& entry : counts) {
        const double p = static_cast<double>(entry.second) / static_cast<double>(kept);
        entropy -= p * std::log2(p);
    }
    // The entropy cannot exceed log2 of the number of different characters: 18 give at most 4.17
    // and 19 give 4.25, so at least 19 are needed. Lower-case hexadecimal, with 16, stays at 4 or
    // less.
    return entropy > 4.2;
}

}  // namespace

std::vector<std::string> DesktopNameSafety::tokenize(std::string_view text) {
    const std::string composed = NamingText::composed(text);
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // Runs one step past the end so that the last token is closed like the others.
    for (std::size_t i = 0; i <= composed.size(); ++i) {
        if (i < composed.size() && safetySeparators.find(composed[i]) == std::string_view::npos) continue;
        if (i > start) tokens.push_back(composed.substr(start, i - start));
        start = i + 1;
    }
    return tokens;
}

bool DesktopNameSafety::looksLikeVCSRef(std::string_view text) {
    // Kept in a variable because trimmed is a view into it.
    const std::string valid = Graphemes::validUTF8(text);
    const std::string_view trimmed = WhiteSpace::trimmed(valid);
    if (trimmed.empty()) return false;
    const auto& vcs = patterns().vcsRef;
    return std::any_of(vcs.begin(), vcs.end(), [&](const TitlePattern& p) { return p.search(trimmed); });
}

bool DesktopNameSafety::looksLikeCredential(std::string_view text) {
    const std::string valid = Graphemes::validUTF8(text);
    const std::string_view trimmed = WhiteSpace::trimmed(valid);
    if (patterns().credential.search(trimmed)) return true;
    // A long word of many different letters and digits reads as a random key.
    std::size_t wordStart = 0;
    bool found = false;
    safetyEachScalar(trimmed, [&](char32_t c, std::size_t at) {
        if (!WhiteSpace::isSpaceOrNewline(c)) return true;
        found = safetyRandomWord(trimmed.substr(wordStart, at - wordStart));
        wordStart = at + static_cast<std::size_t>(U8_LENGTH(static_cast<UChar32>(c)));
        return !found;
    });
    // The last word has no blank behind it, so the walk leaves it to be tested here.
    return found || safetyRandomWord(trimmed.substr(wordStart));
}

bool DesktopNameSafety::containsSensitiveWord(std::string_view text) {
    std::string joined;
    for (const std::string& token : tokenize(text)) {
        const std::string key = NamingText::key(token);
        if (std::find(sensitiveWords.begin(), sensitiveWords.end(), std::string_view(key)) != sensitiveWords.end())
            return true;
        // Joined without separators, "Do_Not-Distribute" becomes "donotdistribute", which the
        // token test above cannot see.
        joined += key;
    }
    return std::any_of(sensitiveRunOns.begin(), sensitiveRunOns.end(),
                       [&](std::string_view runOn) { return joined.find(runOn) != std::string::npos; });
}

bool DesktopNameSafety::isDisplaySafe(std::string_view text) {
    return !looksLikeCredential(text) && !containsSensitiveWord(text) && !looksLikeVCSRef(text);
}

std::string DesktopNameSafety::removingInvisibleScalars(std::string_view text) {
    const std::string valid = Graphemes::validUTF8(text);
    std::string out;
    out.reserve(valid.size());
    safetyEachScalar(valid, [&](char32_t c, std::size_t at) {
        const bool privateUse =
            (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
        // The zero-width joiner is a format character too, but removing it would split joined
        // emoji into their parts.
        const bool format = u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR && c != 0x200D;
        if (!privateUse && !format) out.append(valid, at, static_cast<std::size_t>(U8_LENGTH(static_cast<UChar32>(c))));
        return true;
    });
    return out;
}

std::string DesktopNameSafety::strippingPrivateUse(std::string_view text) {
    // Invisible scalars go first: a private-use icon between two blanks leaves a run of two, which
    // then folds into one. A single tab or line break inside the text stays as it is.
    return safetyTrimmed(patterns().blankRuns.replacingAll(removingInvisibleScalars(text), " "));
}

std::string DesktopNameSafety::stableTitle(std::string_view title) {
    const std::string composed = NamingText::composed(title);
    std::string_view rest = WhiteSpace::trimmed(composed);
    // Bullets, spinner glyphs and blanks in front of the title.
    const auto dropNoise = [&] {
        // Two ASCII bytes are two characters: a plain first one is no noise.
        if (rest.size() >= 2 && static_cast<unsigned char>(rest[0]) < 0x80 && static_cast<unsigned char>(rest[1]) < 0x80 &&
            !WhiteSpace::isSpaceOrNewline(static_cast<char32_t>(rest[0])) &&
            std::find(titleBullets.begin(), titleBullets.end(), static_cast<char32_t>(rest[0])) == titleBullets.end())
            return;
        const std::vector<std::size_t> bounds = Graphemes::bounds(rest);
        std::size_t cut = 0;
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            const std::string_view character = rest.substr(bounds[i], bounds[i + 1] - bounds[i]);
            bool noise = WhiteSpace::isSpaceOrNewline(safetyFirstScalar(character));
            safetyEachScalar(character, [&](char32_t c, std::size_t) {
                // One matching scalar is enough, so a bullet followed by a variation selector goes
                // as a whole. U+2800 to U+28FF are the Braille patterns.
                if ((c >= 0x2800 && c <= 0x28FF) ||
                    std::find(titleBullets.begin(), titleBullets.end(), c) != titleBullets.end())
                    noise = true;
                return !noise;
            });
            if (!noise) break;
            cut = bounds[i + 1];
        }
        rest.remove_prefix(cut);
    };
    dropNoise();
    // A badge may hide more bullets, hence the second pass: "* (3) * Inbox" becomes "(3) * Inbox",
    // then "* Inbox", then "Inbox". One badge is removed at most.
    if (const std::size_t badge = safetyUnreadBadgeLength(rest); badge > 0) {
        rest.remove_prefix(badge);
        dropNoise();
    }
    rest = WhiteSpace::trimmed(rest);
    // A title of nothing but noise, such as "***", comes back trimmed rather than empty.
    if (rest.empty()) return safetyTrimmed(Graphemes::validUTF8(title));
    return std::string(rest);
}

std::string DesktopNameSafety::strippingBrowserChrome(std::string_view title, std::string_view appName) {
    const std::string valid = Graphemes::validUTF8(title);
    // Without a name the needle would be " - " alone and would cut a title at its last spaced
    // hyphen.
    if (appName.empty()) return valid;
    // Simple case folding keeps one scalar for one, so a match maps back.
    std::vector<char32_t> folded;
    // Entry i is the byte offset in valid of folded[i], which turns a match back into a cut.
    std::vector<std::size_t> offsets;
    safetyEachScalar(valid, [&](char32_t c, std::size_t at) {
        folded.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
        offsets.push_back(at);
        return true;
    });
    std::vector<char32_t> needle{U' ', U'-', U' '};
    safetyEachScalar(Graphemes::validUTF8(appName), [&](char32_t c, std::size_t) {
        needle.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
        return true;
    });
    // The last match wins, and whatever follows it goes too: "Docs - Browser - Work" with the name
    // "Browser" gives "Docs".
    const auto found = std::find_end(folded.begin(), folded.end(), needle.begin(), needle.end());
    if (found == folded.end()) return valid;
    const std::string_view before = WhiteSpace::trimmed(
        std::string_view(valid).substr(0, offsets[static_cast<std::size_t>(found - folded.begin())]));
    return before.empty() ? valid : std::string(before);
}

std::optional<std::string> DesktopNameSafety::candidateName(std::string_view text) {
    const std::string composed = NamingText::composed(text);
    std::string_view edges = WhiteSpace::trimmed(composed);
    constexpr std::array<std::string_view, 4> edgeCharacters{"\u25CF", "\u2022", "*", " "};
    const auto edgeAt = [&](bool front) {
        return std::find_if(edgeCharacters.begin(), edgeCharacters.end(), [&](std::string_view edge) {
            return front ? edges.starts_with(edge) : edges.ends_with(edge);
        });
    };
    for (auto edge = edgeAt(true); edge != edgeCharacters.end(); edge = edgeAt(true)) edges.remove_prefix(edge->size());
    for (auto edge = edgeAt(false); edge != edgeCharacters.end(); edge = edgeAt(false))
        edges.remove_suffix(edge->size());
    std::string name(edges);
    // This test has to come before the suffixes are cut: "ABC-123" would lose "-123" and go on as
    // "ABC".
    if (name.find('/') != std::string::npos || looksLikeVCSRef(name)) return std::nullopt;
    const std::string extension = PathText::pathExtension(name);
    // The extra 1 is the dot: "notes.md" keeps 8 - 2 - 1 = 5 bytes.
    if (!extension.empty() && NamingText::isListed(extension, strippableExtensions))
        name.resize(name.size() - extension.size() - 1);
    // The patterns run once each, in table order. "Plan final (2)" loses "(2)" and then "final",
    // while "Plan v2 final" loses "final" last and keeps "v2".
    for (const TitlePattern& suffix : patterns().nameSuffixes) name = suffix.replacingAll(name, "");
    // Cutting can leave separators behind: "Plan - 2" is "Plan -" by now and becomes "Plan".
    const std::size_t first = name.find_first_not_of("-_ ");
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of("-_ ") - first + 1);
    // Checked after the cuts, so "v2", empty by now, gives none.
    if (NamingText::characterCount(name) < 2) return std::nullopt;
    if (NamingText::isListed(name, genericNameDenyList) || NamingText::isListed(name, appNameDenyList))
        return std::nullopt;
    if (!NamingText::hasLetter(name)) return std::nullopt;
    if (looksLikeCredential(name) || containsSensitiveWord(name)) return std::nullopt;
    return name;
}

}  // namespace kestrune
