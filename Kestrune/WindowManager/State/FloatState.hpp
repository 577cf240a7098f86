#pragma once

// Floating windows and the float host.

#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"
#include "Kestrune/FloatingWindows/FloatHostHold.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Floating/FloatHostPlan.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kestrune {

class ManagedWindow;

struct FloatState {
    std::optional<WorkItem> floatPollWork;
    /// The float poll's last window list answer: the next read is made in its room.
    std::optional<PlistValue> floatPollListAnswer;
    std::weak_ptr<ManagedWindow> recalledMinimizedFloat;
    std::optional<SpaceId> floatHostSpace;
    bool floatHostReleasePending = false;
    FloatHostPlan::State floatHostState;
    std::set<WindowNumber> floatHostFallback;
    std::set<WindowNumber> floatHostScrimBlocked;
    FloatHostPlan::State floatHostPanelState;
    std::set<WindowNumber> floatHostScrimHosted;
    bool floatHostDebugRefuseRelease = false;
    std::map<WindowNumber, SpaceKey> floatHostSentAway;
    std::int64_t floatHostFocusFallbackTicks = 0;
    std::set<WindowNumber> floatHostLastBlocked;
    std::int64_t floatHostTickCount = 0;
    /// Why the last sync held off; none when it did not.
    std::optional<FloatHostHold> floatHostLastHold;
    bool floatHostCreateFailed = false;
    double lastFloatDimEvalAt = 0;
    /// The scrim of each dimmed float; dropping one closes its panel.
    std::map<WindowNumber, std::unique_ptr<FloatDimPanel>> floatDimOverlays;
};

}  // namespace kestrune
