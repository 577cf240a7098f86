/*
 * Checks a JSON value against a configuration key's kind and yields either the normalised value to
 * store or a message saying what was expected. The kind selects the check; booleans and integers
 * are tested in place and stored unchanged. Numbers may be clamped and fraction lists are sorted
 * and thinned, so the stored value can differ from the one given. Nothing is kept between calls.
 */
#include "KestruneControl/Config/ConfigValueKind.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kestrune {

std::string formatBound(double bound) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, bound);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // The shortest text for 2.0 is "2", which becomes "2.0" here; 0.05 already has its point. Text
    // with an exponent is left alone, since ".0" after the exponent would not read as a number.
    if (std::isfinite(bound) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

namespace {

std::optional<double> number(const JSONValue& value) {
    // The kind is tested first so that only real JSON numbers count, whatever conversions
    // doubleValue may offer.
    if (value.kind() != JSONValue::Kind::Int && value.kind() != JSONValue::Kind::Double) return std::nullopt;
    return value.doubleValue();
}

ValidationOutcome validateDouble(const ConfigValueKind& kind, const JSONValue& value) {
    std::optional<double> n = number(value);
    // NaN compares false with both bounds, so without this test it would pass the range checks
    // below.
    if (!n || !std::isfinite(*n)) return ValidationOutcome::invalid("expected a finite number");
    double v = *n;
    if (kind.clamp) {
        // With <=, an input of -0.0 is replaced by a minimum of 0.0, because the two compare
        // equal; < would let the minus sign through.
        if (kind.min && v <= *kind.min) v = *kind.min;
        if (kind.max && v > *kind.max) v = *kind.max;
        return ValidationOutcome::ok(v);
    }
    if (kind.min && v < *kind.min) return ValidationOutcome::invalid("expected a number >= " + formatBound(*kind.min));
    if (kind.max && v > *kind.max) return ValidationOutcome::invalid("expected a number <= " + formatBound(*kind.max));
    return ValidationOutcome::ok(v);
}

ValidationOutcome validateString(const ConfigValueKind& kind, const JSONValue& value) {
    const std::string* text = value.asString();
    if (!text) return ValidationOutcome::invalid("expected a string");
    // An absent word list accepts any text, even an empty one; a present but empty list refuses
    // everything.
    if (!kind.allowed) return ValidationOutcome::ok(*text);
    for (const std::string& word : *kind.allowed) {
        if (word == *text) return ValidationOutcome::ok(*text);
    }
    std::string message = "expected one of ";
    for (std::size_t i = 0; i < kind.allowed->size(); ++i) {
        if (i) message += '|';
        message += (*kind.allowed)[i];
    }
    message += ", got \"";
    message += *text;
    message += '"';
    return ValidationOutcome::invalid(std::move(message));
}

ValidationOutcome validateStringArray(const JSONValue& value) {
    std::optional<std::vector<std::string>> strings = value.stringArrayValue();
    if (!strings) return ValidationOutcome::invalid("expected an array of strings");
    return ValidationOutcome::ok(JSONArray(strings->begin(), strings->end()));
}

ValidationOutcome validateFractionArray(const JSONValue& value) {
    static const char* const message = "expected a non-empty array of numbers > 0 and <= 1";
    const JSONArray* array = value.asArray();
    if (!array || array->empty()) return ValidationOutcome::invalid(message);
    std::vector<double> numbers;
    numbers.reserve(array->size());
    for (const JSONValue& element : *array) {
        std::optional<double> n = number(element);
        if (!n || !std::isfinite(*n) || *n <= 0 || *n > 1) return ValidationOutcome::invalid(message);
        numbers.push_back(*n);
    }
    // Sorting must come first, because the loop below compares each number only with the last one
    // kept. For example, 0.5, 0.33, 0.50005 is stored as 0.33, 0.5: the third lies within 0.0001
    // of 0.5 and is dropped.
    std::sort(numbers.begin(), numbers.end());
    JSONArray kept;
    for (double n : numbers) {
        // Compared with the last kept value, not the neighbour, so a run of
        // close values does not creep upwards.
        if (kept.empty() || n - *kept.back().doubleValue() > 0.0001) kept.emplace_back(n);
    }
    return ValidationOutcome::ok(std::move(kept));
}

ValidationOutcome validateDoublePair(const JSONValue& value) {
    std::optional<std::array<double, 2>> pair = value.doublePairValue();
    if (!pair || !std::isfinite((*pair)[0]) || !std::isfinite((*pair)[1])) {
        return ValidationOutcome::invalid("expected [x, y] finite numbers");
    }
    return ValidationOutcome::ok(JSONArray{(*pair)[0], (*pair)[1]});
}

}  // namespace

ValidationOutcome ConfigValueKind::validate(const JSONValue& value) const {
    switch (kind) {
        case Case::Double:
            return validateDouble(*this, value);
        case Case::String:
            return validateString(*this, value);
        case Case::Bool:
            if (value.kind() == JSONValue::Kind::Bool) return ValidationOutcome::ok(value);
            return ValidationOutcome::invalid("expected a boolean");
        case Case::Int:
            if (value.kind() == JSONValue::Kind::Int) return ValidationOutcome::ok(value);
            return ValidationOutcome::invalid("expected an integer");
        case Case::StringArray:
            return validateStringArray(value);
        case Case::FractionArray:
            return validateFractionArray(value);
        case Case::DoublePair:
            return validateDoublePair(value);
    }
    // Reached only if kind holds a value outside the enumeration.
    return ValidationOutcome::invalid("expected a value");
}

}  // namespace kestrune
