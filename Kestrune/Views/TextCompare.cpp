#include "Kestrune/Views/TextCompare.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace kestrune {

bool TextCompare::localizedContains(std::string_view text, std::string_view query, std::string_view locale) {
    if (query.empty()) return true;
    if (text.empty()) return false;
    const auto unicode = [](std::string_view utf8) {
        return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    };
    // Making a collator costs far more than one search: one is kept per thread for the last locale.
    thread_local std::string madeFor;
    thread_local std::unique_ptr<icu::Collator> collator;
    UErrorCode status = U_ZERO_ERROR;
    if (!collator || madeFor != locale) {
        collator.reset(icu::Collator::createInstance(icu::Locale(std::string(locale).c_str()), status));
        if (U_FAILURE(status)) collator.reset();
        madeFor = std::string(locale);
        if (collator) collator->setStrength(icu::Collator::SECONDARY);
    }
    auto* rules = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
    if (!rules) return false;
    status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = unicode(query);
    const icu::UnicodeString target = unicode(text);
    icu::StringSearch search(pattern, target, rules, nullptr, status);
    if (U_FAILURE(status)) return false;
    const std::int32_t found = search.first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

}  // namespace kestrune
