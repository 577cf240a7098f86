/*
 * Turns one command text into a call and an optional log line, trying the form table first and
 * command names last. The helpers after it cut and convert the argument fields; a number that does
 * not read comes back as none. Returned views point into the caller's text, which must outlive
 * them.
 */
#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"

#include "Kestrune/Diagnostics/BridgeCommandForms.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneControl/TOML/TOMLLiteral.hpp"

#include <cmath>

namespace kestrune {

std::optional<BridgeParsed> parseBridgeCommand(std::string_view command) {
    // Nothing is built before a form matches: each try is one comparison.
    for (const BridgeCommandForm& form : bridgeCommandForms()) {
        if (form.prefixed()) {
            // A matching verb settles the outcome: arguments that do not read return none here and
            // never reach the name lookup below.
            if (command.starts_with(form.text)) return form.parse({command, command.substr(form.text.size())});
        } else if (command == form.text) {
            return form.parse({command, {}});
        }
    }
    // A text that is both a bridge verb and an ID is taken as the verb.
    auto identity = CommandIdentity::fromBridgeVerb(command);
    if (!identity) identity = CommandIdentity::fromID(command);
    if (!identity) return std::nullopt;
    return BridgeParsed{BridgePerform{*identity},
                        BridgeLogLine{LogLevel::info, oneLineTitle("bridge command: " + std::string(command))}};
}

std::string_view bridgeLabelVerb(std::string_view command) {
    const std::size_t start = command.find_first_not_of(':');
    if (start == std::string_view::npos) return command;
    const std::size_t end = command.find(':', start);
    return command.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Dropping empty fields with a limit of 1, ":a:b:c" gives "a" and "b:c": the leading colon is
// skipped uncounted, and the rest keeps its colons.
std::vector<std::string_view> bridgeSplit(std::string_view text, bool keepEmpty, std::size_t maxSplits) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    if (maxSplits > 0) {
        for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
            // A dropped empty field neither cuts nor counts against the limit.
            const bool cut = keepEmpty || at > start;
            if (cut) fields.push_back(text.substr(start, at - start));
            start = at + 1;
            if (cut && fields.size() == maxSplits) break;
        }
    }
    if (keepEmpty || start < text.size()) fields.push_back(text.substr(start));
    return fields;
}

std::optional<double> bridgeDouble(std::string_view field) {
    // The platform's conversion takes one plus sign; from_chars takes none.
    if (field.size() > 1 && field.front() == '+' && (field[1] == '.' || (field[1] >= '0' && field[1] <= '9')))
        field.remove_prefix(1);
    if (field.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it cannot use and accepts "inf", so "12px" fails on
    // the end and "inf" on the finite check.
    if (error != std::errc{} || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string bridgeDoubleText(double value) { return tomlDoubleText(value); }

std::int64_t bridgeTruncated(double value) {
    // 2^63 is exact as a double; anything at or past it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself fits, so only values below it saturate.
    if (value < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace kestrune
