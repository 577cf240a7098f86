#include "KestruneRules/SmartStrips/TitlePattern.hpp"

#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <vector>

namespace kestrune {

namespace {

std::optional<std::u16string> utf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (text.size() > static_cast<std::size_t>(INT32_MAX / 2)) return std::nullopt;
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), length, nullptr, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

}  // namespace

void TitlePattern::Close::operator()(URegularExpression* expression) const { uregex_close(expression); }

TitlePattern::TitlePattern(std::string pattern, URegularExpression* expression)
    : pattern_(std::move(pattern)), expression_(expression, Close{}) {}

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
    if (status == U_REGEX_TIME_OUT) {
        if (onOverrun) onOverrun(pattern_);
        return false;
    }
    return U_SUCCESS(status) && found;
}

}  // namespace kestrune
