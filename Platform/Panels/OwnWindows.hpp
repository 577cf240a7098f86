#pragma once

// What a process's own windows tell about themselves (NSApplication.windows)
// and the cursor rectangles a panel's content view keeps (NSView's cursor
// rects). Frames and rectangles are bottom-left, as the platform gives them.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>

namespace kestrune {

/// One window of this process.
struct OwnWindow {
    WindowNumber number = 0;
    std::int32_t level = 0;
    /// Bottom-left.
    Rect frame;
    bool visible = false;
    bool ignoresMouse = false;
    bool key = false;
    friend bool operator==(const OwnWindow&, const OwnWindow&) = default;
};

/// NSView.addCursorRect(_:cursor:): over `rect`, in the panel's own
/// coordinates (origin at its bottom-left corner), the pointer shows `cursor`.
struct CursorRect {
    Rect rect;
    CursorKind cursor = CursorKind::arrow;
    friend bool operator==(const CursorRect&, const CursorRect&) = default;
};

}  // namespace kestrune
