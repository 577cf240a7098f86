#pragma once

#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// How one window was laid out, remembered per window id. Written by one run
/// and read by later ones, so its keys, their types and which may be missing
/// are a stored format: "width", "isFloating", "autoStretched", "bundleID" and
/// "updatedAt" are required; the rest may be missing or null. A record with a
/// missing or mistyped required key fails whole.
struct WindowStateRecord {
    double width = 0;
    std::optional<double> savedWidth;
    bool isFloating = false;
    bool autoStretched = false;
    std::string bundleID;  // empty when the application had none
    double updatedAt = 0;  // on the caller's clock
    std::optional<bool> seeded;
    std::optional<std::string> canvas;
    std::optional<std::int64_t> stripIndex;
    std::optional<std::string> lane;   // the lane id's raw text
    std::optional<std::int64_t> laneIndex;
    std::optional<std::string> group;  // the group id's raw text
    std::optional<std::string> smartStripID;

    /// Younger than `ttl` and written for the same application (an absent
    /// bundle identifier reads as the empty one).
    bool isUsable(std::optional<std::string_view> bundleID, double now, double ttl) const;

    /// Windows whose record names a Smart Strip outside `keeping`, in ascending
    /// window id order.
    static std::vector<std::uint32_t> deletedMemberships(const std::map<std::uint32_t, WindowStateRecord>& records,
                                                         const std::set<std::string>& keeping);

    /// Moves the Smart Strip membership from one window's record to another's;
    /// true when it moved anything. Rekeying a window to itself changes nothing.
    static bool rekeyMembership(std::uint32_t from, std::uint32_t to,
                                std::map<std::uint32_t, WindowStateRecord>& records, double now, double ttl);

    static JSONResult<WindowStateRecord> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const WindowStateRecord&, const WindowStateRecord&) = default;
};

}  // namespace kestrune
