#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

/// Compares two readings of each display's current space to find the displays
/// whose desktop changed and the one arrived at.
struct SpaceArrival {
    /// Display UUID -> that display's current space.
    using Baseline = std::map<std::string, std::uint64_t>;

    struct Arrival {
        std::string displayUUID;
        std::uint64_t spaceID = 0;
        friend bool operator==(const Arrival&, const Arrival&) = default;
    };

    /// Displays in both readings whose space differs; a display new in or
    /// missing from `current` is not a change.
    static std::set<std::string> changedDisplays(const Baseline& previous, const Baseline& current);

    /// The cursor's display when it changed, else the changed display with the
    /// smallest UUID.
    static std::optional<Arrival> arrivedDisplay(const Baseline& previous, const Baseline& current,
                                                 const std::optional<std::string>& cursorDisplayUUID);

    /// The reading the next comparison starts from: connected displays only,
    /// keeping a display's previous space while a reading lacks it.
    static Baseline updatedBaseline(const Baseline& previous, const Baseline& current,
                                    const std::set<std::string>& connected);
};

}  // namespace kestrune
