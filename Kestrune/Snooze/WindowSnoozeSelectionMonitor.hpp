#pragma once

// Watches for the user selecting a window (a click, a key, a modifier change)
// while some snoozed window came back quietly. In this form it installs no
// event monitor: it records whether it runs, and `onSelection` is called by
// whoever reports a selection.

#include "Platform/Accessibility/AXElement.hpp"

#include <functional>

namespace kestrune {

class WindowSnoozeSelectionMonitor {
public:
    std::function<void(const AXElement&)> onSelection;

    void start() {
        running_ = true;
        ++starts_;
    }
    void stop() {
        running_ = false;
        ++stops_;
    }
    bool running() const { return running_; }
    int starts() const { return starts_; }
    int stops() const { return stops_; }

private:
    bool running_ = false;
    int starts_ = 0;
    int stops_ = 0;
};

}  // namespace kestrune
