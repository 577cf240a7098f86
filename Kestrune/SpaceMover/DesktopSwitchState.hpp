#pragma once

// What Desktop switching keeps between calls, per display (its identifier):
// generations, the switch in flight, the last issued switch, the gesture
// polarity that last landed, the saved pointer and the callbacks. Main thread.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kestrune {

struct PendingSwitch {
    SpaceId target = 0;
    int token = 0;
    /// Run when the switch is to be settled.
    std::function<void()> settle;
};

struct RecentSwitch {
    SpaceId space = 0;
    /// Uptime when the switch was issued.
    double at = 0;
    /// Uptime when its settle ran (the switch landed).
    std::optional<double> landedAt;
};

/// A gesture switch's landing check.
struct GestureLandingContext {
    int generation = 0;
    std::string display;
    SpaceId target = 0;
    bool polarity = false;
    SpaceId from = 0;
    int steps = 0;
    bool retry = false;
    bool restoreCursor = false;
};

struct DesktopSwitchState {
    std::map<std::string, int, std::less<>> switchGeneration;
    std::map<std::string, PendingSwitch, std::less<>> pendingSwitches;
    int switchTokenCounter = 0;
    std::map<std::string, RecentSwitch, std::less<>> recentSwitches;
    std::map<std::string, bool, std::less<>> gesturePolarity;
    std::optional<Point> savedCursorPosition;
    std::function<void(const std::string& display, SpaceId target)> onSwitchStarted;
    std::function<void(const std::string& display)> onSwitchEnded;
};

}  // namespace kestrune
