/*
 * Plain value types for the canvas query's answer, nested as a list of canvases that each hold
 * windows, floats and perhaps lanes. They own their data, and each type converts itself to and
 * from JSON and compares member by member.
 */
#pragma once

// query.canvases: one canvas per desktop of a connected display, with its tiled and floating
// // windows and, while lanes are on, its occupied lanes (lane index counts from 0).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KestruneControl/Wire/WindowInfo.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct LaneInfo {
    std::string id;
    std::string name;
    // Numbers start at zero here and below so that a record has definite values before fromJSON
    // fills it.
    int64_t index = 0;
    double scrollOffset = 0;
    std::optional<uint32_t> selectedWindowID;
    // Lanes carry window ids only, while the canvas carries whole WindowInfo records.
    std::vector<uint32_t> windowIDs;
    RectDTO band;
    std::optional<double> heightFraction;
    std::optional<double> effectiveHeight;
    std::optional<std::string> centeringOverride;
    std::optional<std::string> effectiveCentering;

    static JSONResult<LaneInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    // Doubles compare exactly, without tolerance, so a record holding a NaN is not even equal to
    // itself.
    friend bool operator==(const LaneInfo&, const LaneInfo&) = default;
};

struct CanvasInfo {
    std::string displayUUID;
    uint64_t spaceID = 0;
    std::string axis;
    double scrollOffset = 0;
    bool isCurrentSpace = false;
    std::vector<WindowInfo> windows;
    std::vector<WindowInfo> floats;
    // No value and an empty vector are different states, and the defaulted comparison tells them
    // apart.
    std::optional<std::vector<LaneInfo>> lanes;
    std::optional<std::string> activeLaneID;
    std::optional<double> verticalOffset;

    static JSONResult<CanvasInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const CanvasInfo&, const CanvasInfo&) = default;
};

struct CanvasList {
    std::vector<CanvasInfo> canvases;

    static JSONResult<CanvasList> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const CanvasList&, const CanvasList&) = default;
};

}  // namespace kestrune
