#pragma once

// What a fault does to the call it hits. Written as text in scenarios and
// journals: "missing", "error:-25204", "latency:0.5", "hung", "wrongType",
// "null", "notArray", "short", "refuse:silent", "refuse:reported", "drop", "duplicate:<n>", "delay:<s>", "value:<JSON>" (the JSON as PlistJSON reads it,
// so "value:14", "value:\"text\"", "value:{\"$date\":\"2024-05-01T12:30:00Z\"}").

#include "KestruneRules/Support/Result.hpp"
#include "Platform/Defaults/PlistValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::sim {

enum class FaultEffectKind {
    missing,    // the thing asked for is not there (a name, a key, a variable)
    error,      // the call fails with `code`
    latency,    // the call takes `seconds` longer
    hung,       // the call never answers by itself (it times out where it can)
    wrongType,  // the answer is of another kind than expected
    null,       // the answer is null
    notArray,   // a list answer is not a list
    shortValue, // the answer is cut short
    value,      // the answer is `value`
    refuse,     // a write does nothing; `reported` tells whether the call says so
    drop,       // an event is not delivered
    duplicate,  // an event arrives `count` times
    delay,      // what the call hands over takes effect `seconds` later
};

std::string_view toString(FaultEffectKind kind);

struct FaultEffect {
    FaultEffectKind kind = FaultEffectKind::missing;
    std::int32_t code = 0;            // error
    double seconds = 0;               // latency: finite, not negative
    std::optional<PlistValue> value;  // value
    bool reported = false;            // refuse
    std::uint32_t count = 0;          // duplicate: at least 2

    static FaultEffect of(FaultEffectKind kind) { return {kind, 0, 0, std::nullopt, false, 0}; }
    static FaultEffect duplicated(std::uint32_t count) {
        return {FaultEffectKind::duplicate, 0, 0, std::nullopt, false, count};
    }
    static FaultEffect missing() { return of(FaultEffectKind::missing); }
    static FaultEffect error(std::int32_t code) { return {FaultEffectKind::error, code, 0, std::nullopt, false, 0}; }
    static FaultEffect latency(double seconds) { return {FaultEffectKind::latency, 0, seconds, std::nullopt, false, 0}; }
    static FaultEffect refuse(bool reported) { return {FaultEffectKind::refuse, 0, 0, std::nullopt, reported, 0}; }
    static FaultEffect wrongType() { return of(FaultEffectKind::wrongType); }
    static FaultEffect answer(PlistValue value) { return {FaultEffectKind::value, 0, 0, std::move(value), false, 0}; }

    /// The text form; the error says what is wrong with it.
    static Result<FaultEffect, std::string> parse(std::string_view text);
    std::string text() const;

    friend bool operator==(const FaultEffect&, const FaultEffect&) = default;
};

}  // namespace kestrune::sim
