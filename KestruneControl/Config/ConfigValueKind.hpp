#pragma once

// What a configuration key accepts, and the validation that turns a value from
// outside (the file, a control request, the preferences window) into the
// normalised value to store, or into a message. Messages are lower-case, start
// with "expected" and carry no full stop.

#include "KestruneRules/JSON/JSONValue.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

/// The result of validating one value: the value to store (already
/// normalised), or the message that refuses it.
class ValidationOutcome {
public:
    static ValidationOutcome ok(JSONValue value) { return ValidationOutcome(std::in_place_index<0>, std::move(value)); }
    static ValidationOutcome invalid(std::string message) {
        return ValidationOutcome(std::in_place_index<1>, std::move(message));
    }

    bool isOk() const { return storage_.index() == 0; }
    /// The value to store; only for an ok outcome.
    const JSONValue& value() const { return std::get<0>(storage_); }
    /// The refusal; only for an invalid outcome.
    const std::string& message() const { return std::get<1>(storage_); }

    friend bool operator==(const ValidationOutcome&, const ValidationOutcome&) = default;

private:
    template <std::size_t I, class T>
    ValidationOutcome(std::in_place_index_t<I> index, T&& payload) : storage_(index, std::forward<T>(payload)) {}
    std::variant<JSONValue, std::string> storage_;
};

struct ConfigValueKind {
    enum class Case {
        Double,         // a finite number (integers accepted); bounds inclusive, clamped or refused
        String,         // text; when `allowed` is present, only one of those words (exact)
        Bool,
        Int,            // a 64-bit integer; a whole double is refused
        StringArray,    // a list of strings, possibly empty
        FractionArray,  // non-empty numbers in (0, 1]; stored sorted, near duplicates dropped
        DoublePair,     // exactly two finite numbers [x, y]
    };

    Case kind = Case::Bool;
    // Double payload.
    std::optional<double> min;
    std::optional<double> max;
    bool clamp = false;
    // String payload.
    std::optional<std::vector<std::string>> allowed;

    static ConfigValueKind number(std::optional<double> min, std::optional<double> max, bool clamp) {
        ConfigValueKind k;
        k.kind = Case::Double;
        k.min = min;
        k.max = max;
        k.clamp = clamp;
        return k;
    }
    static ConfigValueKind string(std::optional<std::vector<std::string>> allowed = std::nullopt) {
        ConfigValueKind k;
        k.kind = Case::String;
        k.allowed = std::move(allowed);
        return k;
    }
    static ConfigValueKind boolean() { return of(Case::Bool); }
    static ConfigValueKind integer() { return of(Case::Int); }
    static ConfigValueKind stringArray() { return of(Case::StringArray); }
    static ConfigValueKind fractionArray() { return of(Case::FractionArray); }
    static ConfigValueKind doublePair() { return of(Case::DoublePair); }

    /// Checks `value` against this kind. Pure; never fails otherwise.
    ValidationOutcome validate(const JSONValue& value) const;

    friend bool operator==(const ConfigValueKind&, const ConfigValueKind&) = default;

private:
    static ConfigValueKind of(Case c) {
        ConfigValueKind k;
        k.kind = c;
        return k;
    }
};

/// A bound as the messages write it: the shortest text that reads back as the
/// same number, always with a fractional part ("0.0", "2.0", "0.05").
std::string formatBound(double bound);

}  // namespace kestrune
