/*
 * Turns fault effects into their text form and back. One table of names serves both directions, so
 * the two cannot drift apart in spelling. Parsing splits the text at its first colon, looks the
 * name up, checks that an argument is there exactly when the kind takes one, and then reads the
 * argument by kind, answering with a message for the first thing wrong. Writing adds the one field
 * the kind uses, so whatever stands in an effect's other fields does not survive a trip through
 * text.
 */
#include "Sim/Faults/FaultEffect.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/World/LineText.hpp"

#include <charconv>
#include <cmath>
#include <utility>

namespace kestrune::sim {

namespace {

// Latencies beyond a day are a mistake, not a test.
constexpr double maximumLatency = 86400;

// A kind without a row here prints as "?" and cannot be parsed. One that carries an argument also
// needs its place in takesArgument, a case in parse and a line in text.
constexpr std::pair<FaultEffectKind, std::string_view> names[] = {
    {FaultEffectKind::missing, "missing"},     {FaultEffectKind::error, "error"},
    {FaultEffectKind::latency, "latency"},     {FaultEffectKind::hung, "hung"},
    {FaultEffectKind::wrongType, "wrongType"}, {FaultEffectKind::null, "null"},
    {FaultEffectKind::notArray, "notArray"},   {FaultEffectKind::shortValue, "short"},
    {FaultEffectKind::value, "value"},         {FaultEffectKind::refuse, "refuse"},
    {FaultEffectKind::drop, "drop"},           {FaultEffectKind::duplicate, "duplicate"},
    {FaultEffectKind::delay, "delay"},
};

// An event duplicated arrives at least twice, and a thousand copies are a mistake.
constexpr std::uint32_t mostCopies = 1000;

bool takesArgument(FaultEffectKind kind) {
    return kind == FaultEffectKind::error || kind == FaultEffectKind::latency || kind == FaultEffectKind::value ||
           kind == FaultEffectKind::refuse || kind == FaultEffectKind::duplicate ||
           kind == FaultEffectKind::delay;
}

}  // namespace

std::string_view toString(FaultEffectKind kind) {
    for (const auto& [k, name] : names)
        if (k == kind) return name;
    return "?";
}

Result<FaultEffect, std::string> FaultEffect::parse(std::string_view text) {
    // Only the first colon splits, since JSON has colons of its own: value:{"a":1} gives the name
    // "value" and the argument {"a":1}.
    const auto colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    // Absent and empty are kept apart: "hung" has no argument and passes, "hung:" has an empty one
    // and is refused.
    const std::optional<std::string_view> argument =
        colon == std::string_view::npos ? std::nullopt : std::optional(text.substr(colon + 1));
    std::optional<FaultEffectKind> kind;
    for (const auto& [k, n] : names)
        if (n == name) kind = k;
    if (!kind) return "unknown effect " + quotedText(name);
    if (takesArgument(*kind) != argument.has_value()) {
        return takesArgument(*kind) ? "effect " + std::string(name) + " needs a value after \":\""
                                    : "effect " + std::string(name) + " takes no value";
    }

    FaultEffect effect = FaultEffect::of(*kind);
    switch (*kind) {
        case FaultEffectKind::error: {
            // from_chars stops at the first character it cannot use, so success alone is not
            // enough: "12x" reads 12 and is refused because the end was not reached. A number too
            // large for 32 bits sets ec.
            auto [end, ec] = std::from_chars(argument->data(), argument->data() + argument->size(), effect.code);
            if (ec != std::errc{} || end != argument->data() + argument->size() || argument->empty())
                return "error code " + quotedText(*argument) + " is not a 32-bit integer";
            break;
        }
        case FaultEffectKind::latency:
        case FaultEffectKind::delay: {
            double seconds = NAN;
            auto [end, ec] = std::from_chars(argument->data(), argument->data() + argument->size(), seconds);
            // from_chars reads "inf" and "nan" as doubles without an error, so finiteness needs
            // its own test.
            if (ec != std::errc{} || end != argument->data() + argument->size() || !std::isfinite(seconds) ||
                seconds < 0 || seconds > maximumLatency)
                return std::string(name) + " " + quotedText(*argument) + " is not a number of seconds from 0 to 86400";
            effect.seconds = seconds;
            break;
        }
        case FaultEffectKind::duplicate: {
            // The count is unsigned, so from_chars refuses "-3" instead of wrapping it to a huge
            // count.
            auto [end, ec] = std::from_chars(argument->data(), argument->data() + argument->size(), effect.count);
            if (ec != std::errc{} || end != argument->data() + argument->size() || argument->empty() ||
                effect.count < 2 || effect.count > mostCopies)
                return "duplicate " + quotedText(*argument) + " is not a count of copies from 2 to 1000";
            break;
        }
        case FaultEffectKind::refuse: {
            if (*argument != "silent" && *argument != "reported")
                return "refuse takes \"silent\" or \"reported\", not " + quotedText(*argument);
            effect.reported = *argument == "reported";
            break;
        }
        case FaultEffectKind::value: {
            // Two steps can fail here, each with its own message: the text may not be JSON, or the
            // JSON may have no property list form. The second names the path of the offending
            // part, counted from "$".
            auto json = WireCoder::decode(*argument);
            if (!json) return "value is not JSON: " + json.error().message();
            auto value = plistFromJSON(*json, "$");
            if (!value) return "value " + value.error().path + ": " + value.error().message;
            effect.value = std::move(*value);
            break;
        }
        // The other kinds have no argument, so the effect made from the kind is already complete.
        default: break;
    }
    return effect;
}

std::string FaultEffect::text() const {
    std::string out(toString(kind));
    if (kind == FaultEffectKind::error) out += ":" + std::to_string(code);
    if (kind == FaultEffectKind::latency || kind == FaultEffectKind::delay) out += ":" + numberText(seconds);
    if (kind == FaultEffectKind::value && value) out += ":" + plistText(*value);
    if (kind == FaultEffectKind::refuse) out += reported ? ":reported" : ":silent";
    if (kind == FaultEffectKind::duplicate) out += ":" + std::to_string(count);
    return out;
}

}  // namespace kestrune::sim
