/*
 * Applies text commands starting with bench:, glidemax: or glidephase: to the caller's switches
 * and tuning. The only text returned is the complaint about an unknown bench switch; a command
 * that was applied and one with another prefix both return none.
 */
#include "Kestrune/Diagnostics/TileFrameMeter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kestrune {

namespace {

// The whole text as a number; none for a word.
std::optional<double> diagnosticsNumber(std::string_view text) {
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Refuses trailing text such as "12ms", and also "inf" and "nan", which strtod accepts.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> TileFrameMeter::handleDiagnosticsCommand(std::string_view command, BenchSwitches& switches,
                                                                   BenchTuning& tuning, Logger& logger) {
    constexpr std::string_view bench = "bench:";
    constexpr std::string_view glideMax = "glidemax:";
    constexpr std::string_view glidePhase = "glidephase:";
    if (command.starts_with(bench)) {
        const std::string_view rest = command.substr(bench.size());
        const auto colon = rest.find(':');
        const std::string_view name = rest.substr(0, colon);
        // Exactly "on" switches on; a missing or different value switches off.
        const bool on = colon != std::string_view::npos && rest.substr(colon + 1) == "on";
        if (!switches.set(name, on)) return "diagnostics: unknown bench switch " + std::string(name);
        logger.log(LogLevel::info, "BENCH switch " + std::string(name) + "=" + (on ? "on" : "off"));
        return std::nullopt;
    }
    if (command.starts_with(glideMax)) {
        // Text that is no number leaves the old value. The clamp comes before the cast because
        // converting a double beyond the integer's range is undefined; -5 becomes 0.
        if (auto value = diagnosticsNumber(command.substr(glideMax.size())))
            tuning.glideMax = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::clamp(*value, -1e15, 1e15)));
        return std::nullopt;
    }
    if (command.starts_with(glidePhase)) {
        const auto value = diagnosticsNumber(command.substr(glidePhase.size()));
        // Here text that is no number clears the phase, while 9000 becomes 8000.
        tuning.glidePhase =
            value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(std::clamp(*value, 0.0, 8000.0)))
                  : std::nullopt;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kestrune
