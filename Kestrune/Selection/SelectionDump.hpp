#pragma once

// The developer bridge's selection dump: per display, the selection of its
// current desktop, the held set, how many columns an arrange could take and
// the live window groups, as one log message. Makes the current desktop's
// canvas when it has none yet, as every current-canvas lookup does. Main thread.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <string>

namespace kestrune {

class WindowManager;

class SelectionDump {
public:
    explicit SelectionDump(WindowManager& manager) : manager_(manager) {}

    /// The whole message, header first.
    std::string text();
    void write();
    /// One display's line.
    std::string line(const Canvas& canvas, const DisplayInfo& display);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
