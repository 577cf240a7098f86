/*
 * Checks UTF-8 by hand and leaves character boundaries to ICU, with a shortcut for plain ASCII.
 * Both validUTF8 and the fallback in bounds advance by sequenceLength, so they agree on what a
 * code point is. Text of unknown origin goes through validUTF8 first, and bounds takes its result.
 */
#include "KestruneRules/Support/Graphemes.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <numeric>

namespace kestrune::Graphemes {

std::size_t sequenceLength(std::string_view s, std::size_t i) {
    // Bytes past the end read as 0, which is no continuation, so a sequence cut off by the end
    // gets length 0 without an out-of-range read. The index itself must be inside the text: at the
    // end, the 0 would pass for an ASCII lead.
    const auto byte = [&](std::size_t k) -> unsigned { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const auto continuation = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
        const unsigned b = byte(k);
        return b >= low && b <= high;
    };
    const unsigned lead = byte(i);
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // A smaller second byte after E0 would encode a value that fits in two bytes.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        return continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
        return continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
    }
    return 0;
}

std::string validUTF8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = sequenceLength(text, i)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            // Moves on by one byte only, so a good sequence right after a bad byte is kept: E2 82
            // 41 becomes two replacement characters and "A".
            ++i;
        }
    }
    return out;
}

std::vector<std::size_t> bounds(std::string_view text) {
    std::vector<std::size_t> bounds;
    bounds.reserve(text.size() + 1);
    // ASCII splits at every byte but inside a CR LF pair.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
                       text.find("\r\n") == std::string_view::npos;
    if (plain) {
        bounds.resize(text.size() + 1);
        std::iota(bounds.begin(), bounds.end(), std::size_t{0});
        return bounds;
    }
    // ICU calls do nothing when handed a failed status, so starting with an error leads an
    // oversized text straight to the fallback.
    UErrorCode status = text.size() > static_cast<std::size_t>(INT32_MAX) ? U_INDEX_OUTOFBOUNDS_ERROR : U_ZERO_ERROR;
    // The break positions are 32-bit: a longer text is read a code point a character.
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> characters(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status),
                                                                      &ubrk_close);
    if (U_SUCCESS(status)) ubrk_setUText(characters.get(), utext.get(), &status);
    // The fallback needs valid text, since sequenceLength is 0 at a malformed byte and the loop
    // would not advance.
    if (U_FAILURE(status)) {
        // No break rules: one character a code point.
        for (std::size_t i = 0; i < text.size(); i += sequenceLength(text, i)) bounds.push_back(i);
        bounds.push_back(text.size());
        return bounds;
    }
    // Positions are byte offsets, because the text was opened as UTF-8. An "e", a two-byte
    // combining accent and an "x" give 0, 3 and 4.
    for (int32_t at = ubrk_first(characters.get()); at != UBRK_DONE; at = ubrk_next(characters.get()))
        bounds.push_back(static_cast<std::size_t>(at));
    return bounds;
}

}  // namespace kestrune::Graphemes
