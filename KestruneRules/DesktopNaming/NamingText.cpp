/*
 * Reads raw bytes as Unicode text for the naming rules. Pure ASCII is answered without ICU; other
 * text is repaired to valid UTF-8, converted to UTF-16, mapped, and converted back. Comparison
 * goes through the folded key, while the other mappings keep text in a form that can be shown.
 */
#include "KestruneRules/DesktopNaming/NamingText.hpp"

#include "KestruneRules/Support/Graphemes.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kestrune::NamingText {

namespace {

// ASCII text is already composed and lower-cases byte by byte, so callers can skip the conversion.
// Empty text counts as ASCII.
bool namingIsASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString namingUnicode(std::string_view text) {
    const std::string valid = Graphemes::validUTF8(text);
    // ICU takes a signed 32-bit length, so the size is capped before the cast rather than wrapping
    // negative.
    const auto size = static_cast<std::int32_t>(std::min<std::size_t>(valid.size(), INT32_MAX));
    return icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), size));
}

std::string namingUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

void namingCompose(icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // The text stays as it was when the normalizer is unavailable, the check fails or nothing
    // needs composing.
    if (U_FAILURE(status) || nfc->isNormalized(text, status) || U_FAILURE(status)) return;
    status = U_ZERO_ERROR;
    icu::UnicodeString normal = nfc->normalize(text, status);
    if (U_SUCCESS(status)) text = std::move(normal);
}

}  // namespace

std::string composed(std::string_view text) {
    if (namingIsASCII(text)) return std::string(text);
    icu::UnicodeString unicode = namingUnicode(text);
    namingCompose(unicode);
    return namingUTF8(unicode);
}

std::string lowerCased(std::string_view text) {
    if (namingIsASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString unicode = namingUnicode(text);
    unicode.toLower(icu::Locale::getRoot());
    return namingUTF8(unicode);
}

std::string key(std::string_view text) {
    if (namingIsASCII(text)) return lowerCased(text);
    icu::UnicodeString unicode = namingUnicode(text);
    namingCompose(unicode);
    unicode.toLower(icu::Locale::getRoot());
    // Lower-casing can create a pair that composes: capital J with U+030C has no single character,
    // but j with U+030C is U+01F0. Without this second pass, equivalent texts could get different
    // keys.
    namingCompose(unicode);
    return namingUTF8(unicode);
}

// Just the text is folded here, so an entry written with a capital letter can never match.
bool isListed(std::string_view text, std::span<const std::string_view> entries) {
    const std::string k = key(text);
    return std::find(entries.begin(), entries.end(), std::string_view(k)) != entries.end();
}

bool hasLetter(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // The macro advances the index itself and gives a negative value for an ill-formed
        // sequence, which the test below passes over.
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0) return true;
    }
    return false;
}

// There is one more boundary than there are characters: three characters lie between four
// boundaries.
std::size_t characterCount(std::string_view validText) { return Graphemes::bounds(validText).size() - 1; }

}  // namespace kestrune::NamingText
