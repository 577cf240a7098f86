#pragma once

// One managed window in the control replies. index counts from 1 among the canvas's tiled
// // windows, stackIndex from 0 within its stack. Floating windows have no index, canvasX or
// // width; windows outside a stack have none of the stack fields.

#include <cstdint>
#include <optional>
#include <string>

#include "KestruneControl/Wire/RectDTO.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

/// The backdrop card and scrollbar shown beside a stack; no track or thumb without a scrollbar.
struct StackChromeInfo {
    double offset = 0;
    RectDTO backdrop;
    std::optional<RectDTO> track;
    std::optional<RectDTO> thumb;

    static JSONResult<StackChromeInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const StackChromeInfo&, const StackChromeInfo&) = default;
};

struct WindowInfo {
    uint32_t windowID = 0;
    std::string app;
    std::optional<std::string> bundleID;
    std::string title;
    std::string displayUUID;
    uint64_t spaceID = 0;
    bool isFocused = false;
    bool isFloating = false;
    std::optional<int64_t> index;
    std::optional<double> canvasX;
    std::optional<double> width;
    RectDTO frame;
    std::optional<std::string> laneID;
    std::optional<std::string> stackID;
    std::optional<int64_t> stackIndex;
    std::optional<int64_t> stackCount;
    std::optional<RectDTO> visibleFrame;
    std::optional<StackChromeInfo> stackChrome;
    std::optional<RectDTO> clipFrame;
    std::optional<bool> emptyClipPinned;
    std::optional<bool> occlusionMuted;

    static JSONResult<WindowInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

}  // namespace kestrune
