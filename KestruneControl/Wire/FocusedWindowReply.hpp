#pragma once

// query.focusedWindow and window.focus: the focused window on the desktop under the pointer,
// // and the window the frontmost application reports as focused.

#include <cstdint>
#include <optional>
#include <string>

#include "KestruneControl/Wire/WindowInfo.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct FocusedWindowReply {
    std::optional<WindowInfo> window;
    std::optional<uint32_t> systemFocusedWindowID;
    std::optional<bool> focusReadFailed;

    static JSONResult<FocusedWindowReply> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const FocusedWindowReply&, const FocusedWindowReply&) = default;
};

}  // namespace kestrune
