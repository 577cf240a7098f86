#pragma once

#include "KestruneRules/JSON/JSONError.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class JSONValue;

/// The saved form of one desktop's lanes. Records written by one run are read
/// by later ones, so the coding keys, their value types and which of them may
/// be missing are a stored format. Lane and stack identifiers are stored as
/// their bare text; `nameSource` and `centeringMode` stay text so that an
/// unknown value is carried along unchanged.
struct LaneBoardRecord {
    struct Stack {
        std::string id;
        std::vector<uint32_t> windowIDs;
        /// Each child's share of the column, by position in `windowIDs`; may be shorter.
        std::vector<std::optional<double>> fractions;
        double scrollOffset = 0;
        std::optional<std::vector<uint32_t>> nativeFullscreenWindowIDs;

        /// Absent for a negative position, one past the list, or an absent element.
        std::optional<double> fraction(int64_t position) const;

        static JSONResult<Stack> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;

        friend bool operator==(const Stack&, const Stack&) = default;
    };

    struct Lane {
        std::string id;
        std::optional<std::string> name;
        std::optional<std::string> nameSource;
        double scrollOffset = 0;
        std::vector<uint32_t> windowIDs;
        /// Owner of each window, by position in `windowIDs`; may be shorter.
        std::vector<std::optional<std::string>> bundleIDs;
        std::optional<double> heightFraction;
        std::optional<std::vector<Stack>> stacks;
        std::optional<std::string> centeringMode;
        std::optional<bool> smart;

        std::optional<std::string> bundleID(int64_t position) const;

        static JSONResult<Lane> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;

        friend bool operator==(const Lane&, const Lane&) = default;
    };

    std::vector<Lane> lanes;

    /// Whether the record holds anything worth replaying as lanes.
    bool isBoard() const;

    /// A missing required key, a null in one or a value of the wrong type fails
    /// the whole record; unknown keys are ignored. Absent optionals write no key.
    static JSONResult<LaneBoardRecord> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const LaneBoardRecord&, const LaneBoardRecord&) = default;
};

}  // namespace kestrune
