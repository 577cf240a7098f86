#pragma once

// Whether the minimap panel hides while windows are being resized.

namespace kestrune {

struct MinimapResizeVisibility {
    static constexpr bool isHidden(bool sessionActive, bool edgeDragActive) { return sessionActive || edgeDragActive; }
};

}  // namespace kestrune
