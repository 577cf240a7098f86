/*
 * Both comparisons here run through one ICU collator kept per thread: the search converts its
 * texts to UTF-16 for ICU, the ordering hands over the UTF-8 as it is.
 */
#include "Kestrune/Views/TextCompare.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace kestrune {

namespace {

icu::UnicodeString textCompareUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

// Making a collator costs far more than one comparison: one is kept per thread for the last locale.
icu::Collator* textCompareCollator(std::string_view locale) {
    thread_local std::string madeFor;
    thread_local std::unique_ptr<icu::Collator> collator;
    // Tells "nothing made yet" from a collator made for an empty locale, since `madeFor` starts
    // empty too.
    thread_local bool made = false;
    if (!made || madeFor != locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale(std::string(locale).c_str()), status));
        if (U_FAILURE(status)) collator.reset();
        // Noted after a failure as well, so a locale without a collator is not tried again at
        // every call.
        madeFor = std::string(locale);
        made = true;
        if (collator) collator->setStrength(icu::Collator::SECONDARY);
    }
    // Still owned here: the pointer lasts until this thread asks for another locale.
    return collator.get();
}

}  // namespace

bool TextCompare::localizedContains(std::string_view text, std::string_view query, std::string_view locale) {
    // Asked before the text is, so an empty query is held by an empty text too.
    if (query.empty()) return true;
    if (text.empty()) return false;
    // ICU's string search takes only a rule-based collator; a null one stays null through the cast
    // and finds nothing.
    auto* rules = dynamic_cast<icu::RuleBasedCollator*>(textCompareCollator(locale));
    if (!rules) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = textCompareUnicode(query);
    const icu::UnicodeString target = textCompareUnicode(text);
    icu::StringSearch search(pattern, target, rules, nullptr, status);
    if (U_FAILURE(status)) return false;
    const std::int32_t found = search.first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

int TextCompare::localizedCompare(std::string_view a, std::string_view b, std::string_view locale) {
    icu::Collator* collator = textCompareCollator(locale);
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                                             icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())),
                                                             status);
        if (U_SUCCESS(status)) return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
    }
    // Letter case counts here: "a" against "A" is 0x61 against 0x41 and gives 1, where the
    // collator gives 0.
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace kestrune
