#include "KestruneRules/Switcher/SwitcherSearch.hpp"

#include "KestruneRules/Support/WhiteSpace.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <string>

namespace kestrune {
namespace {

bool exactTurkic(std::string_view localeIdentifier) {
    const icu::Locale locale(std::string(localeIdentifier).c_str());
    const char* language = locale.getLanguage();
    return std::strcmp(language, "tr") == 0 || std::strcmp(language, "az") == 0;
}

bool exactPlainASCII(std::string_view text, bool turkic) {
    // Turkic folding maps I outside ASCII.
    return std::all_of(text.begin(), text.end(), [turkic](char c) {
        return static_cast<unsigned char>(c) < 0x80 && !(turkic && c == 'I');
    });
}

// Full case folding, then the canonically composed form.
icu::UnicodeString exactFolded(std::string_view text, bool turkic) {
    const auto size = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), size));
    folded.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc->isNormalized(folded, status) || U_FAILURE(status)) return folded;
    status = U_ZERO_ERROR;
    icu::UnicodeString normal = nfc->normalize(folded, status);
    return U_SUCCESS(status) ? normal : folded;
}

std::string exactLowerASCII(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::optional<SwitcherSearch::Mode> SwitcherSearch::mode(std::string_view text) {
    if (text == "fuzzy") return Mode::fuzzy;
    if (text == "exact") return Mode::exact;
    return std::nullopt;
}

std::vector<std::int64_t> SwitcherSearch::ranked(std::string_view query, Mode mode, std::int64_t count,
                                                 FuzzyMatch::Fields fieldsAt, std::string_view localeIdentifier) {
    if (mode == Mode::fuzzy) return FuzzyMatch::ranked(query, count, fieldsAt);
    const std::int64_t total = std::max<std::int64_t>(count, 0);
    const std::string_view trimmed = WhiteSpace::trimmedSpaces(query);
    std::vector<std::int64_t> indices;
    if (trimmed.empty()) {
        indices.resize(static_cast<std::size_t>(total));
        std::iota(indices.begin(), indices.end(), std::int64_t{0});
        return indices;
    }
    const bool turkic = exactTurkic(localeIdentifier);
    const bool plainQuery = exactPlainASCII(trimmed, turkic);
    const std::string lowerQuery = plainQuery ? exactLowerASCII(trimmed) : std::string();
    const icu::UnicodeString foldedQuery = exactFolded(trimmed, turkic);
    for (std::int64_t i = 0; i < total; ++i) {
        const std::vector<std::string> fields = fieldsAt(i);
        const bool found = std::any_of(fields.begin(), fields.end(), [&](const std::string& field) {
            if (plainQuery && exactPlainASCII(field, turkic))
                return exactLowerASCII(field).find(lowerQuery) != std::string::npos;
            return exactFolded(field, turkic).indexOf(foldedQuery) >= 0;
        });
        if (found) indices.push_back(i);
    }
    return indices;
}

}  // namespace kestrune
