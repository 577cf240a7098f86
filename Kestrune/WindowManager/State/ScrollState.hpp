#pragma once

// Scrolling and gestures.

#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace kestrune {

struct ScrollState {
    bool scrollTickDirect = false;
    /// Display UUIDs.
    std::set<std::string> scrollPending;
    std::int64_t scrollIdleTicks = 0;
    std::set<std::string> stackScrollOnly;
    std::map<std::string, WorkItem> scrollSettleWork;
    /// Made by the first scroll.
    std::unique_ptr<ScrollCadenceTicker> scrollCadenceTicker;
    /// Per running operation (drag, resize, lane scroll, tab drag), the
    /// applications whose enhanced interface is suppressed while it lasts.
    std::map<std::string, std::set<Pid>> gestureEUISession;
    std::map<std::string, double> gestureSuppressBegunAt;
};

}  // namespace kestrune
