#include "KestruneRules/DesktopNaming/DesktopName.hpp"

#include "KestruneRules/DesktopNaming/NamingText.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kestrune {

namespace {

constexpr double secondsFrom1970To2001 = 978307200.0;

}  // namespace

const char* toString(DesktopNameSource source) {
    switch (source) {
    case DesktopNameSource::user: return "user";
    case DesktopNameSource::ai: return "ai";
    case DesktopNameSource::suggestion: return "suggestion";
    }
    return "user";
}

std::optional<DesktopNameSource> desktopNameSource(std::string_view raw) {
    if (raw == "user") return DesktopNameSource::user;
    if (raw == "ai") return DesktopNameSource::ai;
    if (raw == "suggestion") return DesktopNameSource::suggestion;
    return std::nullopt;
}

bool DesktopName::canApply(DesktopNameSource incoming, std::optional<DesktopNameSource> stored) {
    return !(stored == DesktopNameSource::user && incoming != DesktopNameSource::user);
}

bool DesktopName::isRedundant(std::string_view candidate, DesktopNameSource source,
                              const std::optional<DesktopName>& stored) {
    if (!stored) return false;
    if (NamingText::composed(candidate) != NamingText::composed(stored->name)) return false;
    // The same text offered as a suggestion over an applied name is still written.
    return !(stored->source == DesktopNameSource::ai && source == DesktopNameSource::suggestion);
}

std::map<std::string, DesktopName> DesktopName::removingAutomatic(const std::map<std::string, DesktopName>& names) {
    std::map<std::string, DesktopName> kept;
    for (const auto& [key, name] : names)
        if (name.source != DesktopNameSource::ai) kept.emplace_hint(kept.end(), key, name);
    return kept;
}

double DesktopName::referenceSeconds(Clock::time_point date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count() - secondsFrom1970To2001;
}

DesktopName::Clock::time_point DesktopName::fromReferenceSeconds(double seconds) {
    const double unix = seconds + secondsFrom1970To2001;
    // Far outside what a clock can hold: the nearest end rather than an overflow.
    constexpr double limit = 9.0e9;
    const double bounded = std::isfinite(unix) ? std::fmax(-limit, std::fmin(limit, unix)) : 0;
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded)));
}

nlohmann::ordered_json DesktopName::encoded() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["name"] = name;
    out["source"] = source == DesktopNameSource::user ? "user" : "ai";
    out["updatedAt"] = referenceSeconds(updatedAt);
    if (source == DesktopNameSource::suggestion) out["suggested"] = true;
    return out;
}

std::optional<DesktopName> DesktopName::decoded(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto name = record.find("name");
    const auto date = record.find("updatedAt");
    const auto source = record.find("source");
    if (name == record.end() || !name->is_string()) return std::nullopt;
    if (date == record.end() || !date->is_number()) return std::nullopt;
    if (source == record.end() || !source->is_string()) return std::nullopt;
    auto decodedSource = desktopNameSource(source->get_ref<const std::string&>());
    if (!decodedSource) return std::nullopt;
    if (const auto suggested = record.find("suggested"); suggested != record.end() && !suggested->is_null()) {
        if (!suggested->is_boolean()) return std::nullopt;
        if (*decodedSource == DesktopNameSource::ai && suggested->get<bool>())
            decodedSource = DesktopNameSource::suggestion;
    }
    return DesktopName{name->get<std::string>(), *decodedSource, fromReferenceSeconds(date->get<double>())};
}

}  // namespace kestrune
