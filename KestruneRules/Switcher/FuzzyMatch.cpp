#include "KestruneRules/Switcher/FuzzyMatch.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <numeric>

namespace kestrune {
namespace {

// Never reached by a real score, never the larger of two.
constexpr std::int64_t fuzzyImpossible = std::numeric_limits<std::int64_t>::min() / 4;
constexpr std::uint32_t fuzzyMultiKey = 0x80000000u;

constexpr std::uint8_t fuzzyAlnum = 1;
constexpr std::uint8_t fuzzyLower = 2;
constexpr std::uint8_t fuzzyUpper = 4;

bool fuzzyIsASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::uint8_t fuzzyASCIIClass(char c) {
    if (c >= 'a' && c <= 'z') return fuzzyAlnum | fuzzyLower;
    if (c >= 'A' && c <= 'Z') return fuzzyAlnum | fuzzyUpper;
    return c >= '0' && c <= '9' ? fuzzyAlnum : 0;
}

bool fuzzyASCIISpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

icu::UnicodeString fuzzyUnicode(std::string_view text) {
    const auto size = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), size));
}

void fuzzyComposed(icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc->isNormalized(text, status) || U_FAILURE(status)) return;
    status = U_ZERO_ERROR;
    icu::UnicodeString normal = nfc->normalize(text, status);
    if (U_SUCCESS(status)) text = std::move(normal);
}

// The class of a character of several scalars: lowercase when it is its own
// full lowercase mapping and differs from its full uppercase one (so it is
// cased); uppercase likewise.
std::uint8_t fuzzyClusterClass(const icu::UnicodeString& character) {
    const UChar32 first = character.char32At(0);
    std::uint8_t bits = (U_GET_GC_MASK(first) & (U_GC_L_MASK | U_GC_N_MASK)) != 0 ? fuzzyAlnum : 0;
    icu::UnicodeString lower(character);
    lower.toLower(icu::Locale::getRoot());
    icu::UnicodeString upper(character);
    upper.toUpper(icu::Locale::getRoot());
    const bool cased = upper != character;
    if (lower == character && cased) bits |= fuzzyLower;
    if (upper == character && cased) bits |= fuzzyUpper;
    return bits;
}

// A code point that joins no neighbour by the grapheme rules: a text made
// only of these is one character a code point, but for a CR LF pair.
bool fuzzyStandsAlone(UChar32 scalar) {
    const auto kind = u_getIntPropertyValue(scalar, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF;
}

// The characters of `text`: each as its (start, end) code units, its first
// scalar and whether it is that scalar alone. One a code point when there is
// no break iterator.
template <class Each>
void fuzzyEachCharacter(icu::BreakIterator* characters, const icu::UnicodeString& text, Each each) {
    const char16_t* units = text.getBuffer();
    const std::int32_t length = text.length();
    if (!units) return;
    bool alone = true;
    for (std::int32_t at = 0; at < length && alone;) {
        UChar32 scalar = 0;
        U16_NEXT(units, at, length, scalar);
        alone = fuzzyStandsAlone(scalar);
    }
    if (alone || !characters) {
        for (std::int32_t at = 0; at < length;) {
            const std::int32_t start = at;
            UChar32 scalar = 0;
            U16_NEXT(units, at, length, scalar);
            const bool pair = alone && scalar == '\r' && at < length && units[at] == u'\n';
            if (pair) ++at;
            each(start, at, scalar, !pair);
        }
        return;
    }
    characters->setText(text);
    std::int32_t start = characters->first();
    for (std::int32_t end = characters->next(); end != icu::BreakIterator::DONE; end = characters->next()) {
        std::int32_t at = start;
        UChar32 scalar = 0;
        U16_NEXT(units, at, length, scalar);
        each(start, end, scalar, at == end);
        start = end;
    }
}

// Whether the scalar differs from its full uppercase mapping; only a scalar
// that changes when uppercased can.
bool fuzzyUppercasingChanges(UChar32 scalar) {
    if (!u_hasBinaryProperty(scalar, UCHAR_CHANGES_WHEN_UPPERCASED)) return false;
    icu::UnicodeString upper(scalar);
    upper.toUpper(icu::Locale::getRoot());
    return upper != icu::UnicodeString(scalar);
}

// The class of a character of one scalar, without making a string of it.
std::uint8_t fuzzyScalarClass(UChar32 scalar) {
    if (scalar < 0x80) return fuzzyASCIIClass(static_cast<char>(scalar));
    std::uint8_t bits = (U_GET_GC_MASK(scalar) & (U_GC_L_MASK | U_GC_N_MASK)) != 0 ? fuzzyAlnum : 0;
    std::optional<bool> cased;
    const auto isCased = [&] {
        if (!cased) cased = u_hasBinaryProperty(scalar, UCHAR_CASED) || fuzzyUppercasingChanges(scalar);
        return *cased;
    };
    if (u_hasBinaryProperty(scalar, UCHAR_LOWERCASE) || (u_tolower(scalar) == scalar && isCased())) bits |= fuzzyLower;
    if (u_hasBinaryProperty(scalar, UCHAR_UPPERCASE) || (u_toupper(scalar) == scalar && isCased())) bits |= fuzzyUpper;
    return bits;
}

std::uint8_t fuzzyBonus(std::uint8_t before, std::uint8_t at) {
    if ((before & fuzzyAlnum) == 0) return 10;
    if ((before & fuzzyLower) != 0 && (at & fuzzyUpper) != 0) return 10;
    return 1;
}

}  // namespace

FuzzyMatch::Preparer::Preparer() {
    UErrorCode status = U_ZERO_ERROR;
    characters_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) characters_.reset();
}

FuzzyMatch::Preparer::~Preparer() = default;

FuzzyMatch::Prepared FuzzyMatch::Preparer::prepare(std::string_view text) { return build(text, true); }

FuzzyMatch::Prepared FuzzyMatch::Preparer::prepareQuery(std::string_view text) { return build(text, false); }

FuzzyMatch::Prepared FuzzyMatch::Preparer::build(std::string_view text, bool withBonuses) {
    Prepared out;
    // ASCII is one character a byte, but for a CR LF pair.
    if (fuzzyIsASCII(text) && text.find("\r\n") == std::string_view::npos) {
        out.keys_.reserve(text.size());
        for (char c : text)
            out.keys_.push_back(static_cast<std::uint32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        if (withBonuses && !text.empty()) {
            out.bonuses_.resize(text.size());
            std::uint8_t before = fuzzyASCIIClass(text[0]);
            for (std::size_t i = 1; i < text.size(); ++i) {
                const std::uint8_t at = fuzzyASCIIClass(text[i]);
                out.bonuses_[i] = fuzzyBonus(before, at);
                before = at;
            }
        }
        return out;
    }
    icu::UnicodeString original = fuzzyUnicode(text);
    fuzzyComposed(original);
    if (withBonuses) {
        out.bonuses_.reserve(static_cast<std::size_t>(original.length()));
        std::uint8_t before = 0;
        fuzzyEachCharacter(characters_.get(), original, [&](std::int32_t start, std::int32_t end, UChar32 first,
                                                            bool single) {
            const std::uint8_t at = single ? fuzzyScalarClass(first)
                                           : fuzzyClusterClass(icu::UnicodeString(original, start, end - start));
            out.bonuses_.push_back(out.bonuses_.empty() ? 0 : fuzzyBonus(before, at));
            before = at;
        });
    }
    icu::UnicodeString lower(original);
    lower.toLower(icu::Locale::getRoot());
    fuzzyComposed(lower);
    out.keys_.reserve(static_cast<std::size_t>(lower.length()));
    const char16_t* lowered = lower.getBuffer();
    fuzzyEachCharacter(characters_.get(), lower, [&](std::int32_t start, std::int32_t end, UChar32 first, bool single) {
        if (single) {
            out.keys_.push_back(static_cast<std::uint32_t>(first));
            return;
        }
        std::u32string cluster;
        for (std::int32_t at = start; at < end;) {
            UChar32 scalar = 0;
            U16_NEXT(lowered, at, end, scalar);
            cluster.push_back(static_cast<char32_t>(scalar));
        }
        out.keys_.push_back(fuzzyMultiKey | static_cast<std::uint32_t>(out.clusters_.size()));
        out.clusters_.push_back(std::move(cluster));
    });
    return out;
}

std::vector<std::string> FuzzyMatch::Preparer::tokens(std::string_view query) {
    std::vector<std::string> out;
    if (fuzzyIsASCII(query)) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= query.size(); ++i) {
            if (i < query.size() && !fuzzyASCIISpace(query[i])) continue;
            if (i > start) out.emplace_back(query.substr(start, i - start));
            start = i + 1;
        }
        return out;
    }
    const icu::UnicodeString text = fuzzyUnicode(query);
    std::int32_t tokenStart = 0;
    const auto cut = [&](std::int32_t end) {
        if (end <= tokenStart) return;
        std::string piece;
        text.tempSubStringBetween(tokenStart, end).toUTF8String(piece);
        out.push_back(std::move(piece));
    };
    fuzzyEachCharacter(characters_.get(), text, [&](std::int32_t start, std::int32_t end, UChar32 first, bool) {
        if (!u_hasBinaryProperty(first, UCHAR_WHITE_SPACE)) return;
        cut(start);
        tokenStart = end;
    });
    cut(text.length());
    return out;
}

namespace {

struct FuzzyRows {
    std::vector<std::int64_t> previous;
    std::vector<std::int64_t> next;
};

bool fuzzyMatches(std::uint32_t queryKey, const std::vector<std::u32string>& queryClusters, std::uint32_t key,
                  const std::vector<std::u32string>& clusters) {
    if ((queryKey & fuzzyMultiKey) == 0 || (key & fuzzyMultiKey) == 0) return queryKey == key;
    return queryClusters[queryKey & ~fuzzyMultiKey] == clusters[key & ~fuzzyMultiKey];
}

std::optional<std::int64_t> fuzzyScore(const std::vector<std::uint32_t>& query,
                                       const std::vector<std::u32string>& queryClusters,
                                       const std::vector<std::uint32_t>& text,
                                       const std::vector<std::u32string>& clusters,
                                       const std::vector<std::uint8_t>& bonuses, FuzzyRows& rows) {
    const std::size_t m = query.size();
    const std::size_t n = text.size();
    if (m == 0) return 0;
    if (n < m) return std::nullopt;
    const auto bonus = [&](std::size_t i) -> std::int64_t { return i < bonuses.size() ? bonuses[i] : 1; };
    std::vector<std::int64_t>& previous = rows.previous;
    std::vector<std::int64_t>& next = rows.next;
    previous.assign(n, fuzzyImpossible);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!fuzzyMatches(query[0], queryClusters, text[i], clusters)) continue;
        previous[i] = i == 0 ? 13 : bonus(i) - static_cast<std::int64_t>(std::min<std::size_t>(i, 6));
        any = true;
    }
    if (!any) return std::nullopt;
    for (std::size_t k = 1; k < m; ++k) {
        next.assign(n, fuzzyImpossible);
        any = false;
        std::int64_t best = fuzzyImpossible;
        // Row k - 1 holds nothing before position k - 1, so row k starts at k.
        for (std::size_t j = k; j < n; ++j) {
            const std::int64_t before = previous[j - 1];
            best = std::max(best, before);
            if (best == fuzzyImpossible || !fuzzyMatches(query[k], queryClusters, text[j], clusters)) continue;
            const std::int64_t reached = before == fuzzyImpossible ? best : std::max(best, before + 6);
            next[j] = reached + bonus(j);
            any = true;
        }
        if (!any) return std::nullopt;
        std::swap(previous, next);
    }
    return *std::max_element(previous.begin(), previous.end());
}

}  // namespace

std::optional<std::int64_t> FuzzyMatch::score(const Prepared& query, const Prepared& candidate) {
    FuzzyRows rows;
    return fuzzyScore(query.keys_, query.clusters_, candidate.keys_, candidate.clusters_, candidate.bonuses_, rows);
}

std::optional<std::int64_t> FuzzyMatch::score(std::string_view query, std::string_view candidate) {
    if (query.empty()) return 0;
    Preparer preparer;
    return score(preparer.prepareQuery(query), preparer.prepare(candidate));
}

std::vector<std::int64_t> FuzzyMatch::ranked(std::string_view query, std::int64_t count, Fields fieldsAt) {
    const std::int64_t total = std::max<std::int64_t>(count, 0);
    Preparer preparer;
    const std::vector<std::string> tokens = preparer.tokens(query);
    std::vector<std::int64_t> indices;
    if (tokens.empty()) {
        indices.resize(static_cast<std::size_t>(total));
        std::iota(indices.begin(), indices.end(), std::int64_t{0});
        return indices;
    }
    std::vector<Prepared> preparedTokens;
    preparedTokens.reserve(tokens.size());
    for (const std::string& token : tokens) preparedTokens.push_back(preparer.prepareQuery(token));

    struct Kept {
        std::int64_t total;
        std::int64_t index;
    };
    std::vector<Kept> kept;
    std::vector<Prepared> fields;
    FuzzyRows rows;
    for (std::int64_t i = 0; i < total; ++i) {
        const std::vector<std::string> texts = fieldsAt(i);
        if (texts.empty()) continue;
        fields.clear();
        for (const std::string& text : texts) fields.push_back(preparer.prepare(text));
        const auto fieldCount = static_cast<std::int64_t>(fields.size());
        std::int64_t sum = 0;
        bool matched = true;
        for (const Prepared& token : preparedTokens) {
            std::optional<std::int64_t> best;
            for (std::int64_t f = 0; f < fieldCount; ++f) {
                const Prepared& field = fields[static_cast<std::size_t>(f)];
                const auto value = fuzzyScore(token.keys_, token.clusters_, field.keys_, field.clusters_,
                                              field.bonuses_, rows);
                if (!value) continue;
                const std::int64_t withBonus = *value + (fieldCount - 1 - f);
                if (!best || withBonus > *best) best = withBonus;
            }
            if (!best) {
                matched = false;
                break;
            }
            sum += *best;
        }
        if (matched) kept.push_back({sum, i});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.total > b.total; });
    indices.reserve(kept.size());
    for (const Kept& k : kept) indices.push_back(k.index);
    return indices;
}

}  // namespace kestrune
