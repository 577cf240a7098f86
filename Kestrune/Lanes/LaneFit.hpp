#pragma once

// A hosted window that came out taller than its strip: its height is kept as
// the window's minimum cross size, and the strip's place on the desktop says
// what the layout does with it (the strip grows to it, the window overflows
// past the display's top or bottom edge aligned to the strip's inner edge,
// or it leaves a middle strip for the top visible one). Main thread only.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

class WindowManager;

class LaneFit {
public:
    static constexpr const char* leftGroupNote = "A window no longer fits its strip and left its group.";

    explicit LaneFit(WindowManager& manager) : manager_(manager) {}

    /// True when a refresh was scheduled because the strip's layout must change.
    bool refit(WindowNumber window, const DisplayInfo& display, double height);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
