#pragma once

// One stored desktop name, who gave it and when, with the rules by which
// names replace each other and the record's keyed JSON form.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

enum class DesktopNameSource { user, ai, suggestion };

/// "user", "ai" or "suggestion".
const char* toString(DesktopNameSource source);
std::optional<DesktopNameSource> desktopNameSource(std::string_view raw);

struct DesktopName {
    using Clock = std::chrono::system_clock;

    std::string name;
    DesktopNameSource source = DesktopNameSource::user;
    Clock::time_point updatedAt{};
    friend bool operator==(const DesktopName&, const DesktopName&) = default;

    /// What the desktop shows: the stored text, whatever its source.
    const std::string& visibleName() const { return name; }
    bool isAutomatic() const { return source != DesktopNameSource::user; }

    /// Nothing automatic overwrites the user's name; anything else may.
    static bool canApply(DesktopNameSource incoming, std::optional<DesktopNameSource> stored);
    /// Writing `candidate` from `source` would change nothing: the stored text
    /// is canonically equal, unless a suggestion arrives over an applied
    /// automatic name.
    static bool isRedundant(std::string_view candidate, DesktopNameSource source,
                            const std::optional<DesktopName>& stored);
    /// The map without the applied automatic names; the user's and the
    /// suggestions stay under their keys.
    static std::map<std::string, DesktopName> removingAutomatic(const std::map<std::string, DesktopName>& names);

    /// Seconds since 2001-01-01 00:00:00 UTC, the stored form of a date.
    static double referenceSeconds(Clock::time_point date);
    static Clock::time_point fromReferenceSeconds(double seconds);

    /// {"name", "source", "updatedAt"[, "suggested": true]} in that order; a
    /// suggestion is written with source "ai".
    nlohmann::ordered_json encoded() const;
    /// None when a key is missing, a value is of another type or the source
    /// is not one of the three.
    static std::optional<DesktopName> decoded(const nlohmann::json& record);
};

}  // namespace kestrune
