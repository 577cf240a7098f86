/*
 * Wraps ICU regular expressions behind UTF-8 strings. Text is converted to UTF-16, matched on a
 * private clone of the compiled expression under a step limit, and any result is converted back.
 * The compiled expression is shared by copies of a TitlePattern and serves only as the source for
 * clones. Failures surface as no match or as the text without replacements, and only search()
 * reports an overrun.
 */
#include "KestruneRules/SmartStrips/TitlePattern.hpp"

#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <vector>

namespace kestrune {

namespace {

// Malformed bytes become U+FFFD instead of failing the conversion. Nothing is returned only when
// the text is too long for ICU's 32-bit lengths or ICU reports an error.
std::optional<std::u16string> utf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (text.size() > static_cast<std::size_t>(INT32_MAX / 2)) return std::nullopt;
    // The first call has no buffer and only measures, so a buffer overflow status is the expected
    // answer here.
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    // ICU functions return at once when handed a failure status, so the overflow from measuring
    // must be cleared before the real conversion.
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), length, nullptr, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

// The reverse conversion, measuring first in the same way. An error gives an empty string, which
// callers cannot tell from an empty input.
std::string titlePatternUTF8(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, reinterpret_cast<const UChar*>(text.data()),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, nullptr, reinterpret_cast<const UChar*>(text.data()),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    return U_SUCCESS(status) ? out : std::string();
}

// The matches of one search over `text`, on a clone as `search` does; false
// on an overrun or an error.
template <class Visit>
bool titlePatternEachMatch(URegularExpression* expression, const std::u16string& text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<URegularExpression, decltype(&uregex_close)> matcher(uregex_clone(expression, &status),
                                                                         &uregex_close);
    if (U_FAILURE(status) || !matcher) return false;
    uregex_setTimeLimit(matcher.get(), TitlePattern::timeLimitSteps, &status);
    // ICU keeps a pointer to this text and does not copy it, so the string must outlive the
    // matcher.
    uregex_setText(matcher.get(), reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                   &status);
    while (U_SUCCESS(status) && uregex_findNext(matcher.get(), &status)) {
        const int32_t start = uregex_start(matcher.get(), 0, &status);
        const int32_t end = uregex_end(matcher.get(), 0, &status);
        // A visitor that returns false ends the loop with the status still good, so stopping early
        // counts as success.
        if (U_FAILURE(status) || !visit(static_cast<std::size_t>(start), static_cast<std::size_t>(end))) break;
    }
    return U_SUCCESS(status);
}

}  // namespace

void TitlePattern::Close::operator()(URegularExpression* expression) const { uregex_close(expression); }

TitlePattern::TitlePattern(std::string pattern, URegularExpression* expression)
    : pattern_(std::move(pattern)), expression_(expression, Close{}) {}

// The pattern text is kept beside the expression so that an overrun can name it. An empty pattern
// yields nothing, since ICU refuses a zero-length one.
std::optional<TitlePattern> TitlePattern::compile(std::string_view pattern) {
    const auto text = utf16(pattern);
    if (!text) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    URegularExpression* expression = uregex_open(reinterpret_cast<const UChar*>(text->data()),
                                                 static_cast<int32_t>(text->size()), 0, &parseError, &status);
    if (U_FAILURE(status) || !expression) {
        if (expression) uregex_close(expression);
        return std::nullopt;
    }
    return TitlePattern(std::string(pattern), expression);
}

bool TitlePattern::search(std::string_view title, const Overrun& onOverrun) const {
    const auto text = utf16(title);
    if (!text) return false;
    // A compiled expression holds its own match state: search on a clone, so
    // one pattern may be shared by copies used on several threads.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<URegularExpression, Close> matcher(uregex_clone(expression_.get(), &status));
    if (U_FAILURE(status) || !matcher) return false;
    uregex_setTimeLimit(matcher.get(), timeLimitSteps, &status);
    uregex_setText(matcher.get(), reinterpret_cast<const UChar*>(text->data()), static_cast<int32_t>(text->size()),
                   &status);
    const UBool found = uregex_find(matcher.get(), 0, &status);
    // Tested before the general result, because a timeout is also a failure status and would
    // otherwise pass as a plain miss without being reported.
    if (status == U_REGEX_TIME_OUT) {
        if (onOverrun) onOverrun(pattern_);
        return false;
    }
    return U_SUCCESS(status) && found;
}

std::optional<std::string> TitlePattern::firstMatch(std::string_view text) const {
    const auto wide = utf16(text);
    if (!wide) return std::nullopt;
    std::optional<std::string> match;
    const bool finished = titlePatternEachMatch(expression_.get(), *wide, [&](std::size_t start, std::size_t end) {
        // Offsets count UTF-16 units, so the match is cut from the wide text and not from the
        // UTF-8 input. An empty match still gives a value, an empty string.
        match = titlePatternUTF8(std::u16string_view(*wide).substr(start, end - start));
        return false;
    });
    return finished ? match : std::nullopt;
}

std::string TitlePattern::replacingAll(std::string_view text, std::string_view replacement) const {
    const auto wide = utf16(text);
    if (!wide) return std::string(text);
    std::u16string out;
    std::size_t last = 0;
    const auto wideWith = utf16(replacement);
    const bool finished = titlePatternEachMatch(expression_.get(), *wide, [&](std::size_t start, std::size_t end) {
        // Copies the gap since the previous match, then the replacement. For "a1b2" with digits
        // replaced by "-", the gaps are "a" and "b" and the result is "a-b-".
        out.append(*wide, last, start - last);
        if (wideWith) out += *wideWith;
        last = end;
        return true;
    });
    // Drops the partly built output, so a caller never gets a text with only some matches
    // replaced.
    if (!finished) return titlePatternUTF8(*wide);
    out.append(*wide, last);
    return titlePatternUTF8(out);
}

}  // namespace kestrune
