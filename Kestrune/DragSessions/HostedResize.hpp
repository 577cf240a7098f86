#pragma once

// The managed edge resize of a hosted tile: the program writes the new
// main-axis size itself, keeps the host's real and shown frames in step,
// shifts the strip when the leading edge moves so the far edge stays put,
// and reflows the desktop. Live steps come at most once per 1/60 s; the
// release takes the window's real frame as the truth. Main thread only; no
// state of its own.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

#include <optional>
#include <vector>

namespace kestrune {

class WindowManager;

class HostedResize {
public:
    static constexpr double minimumExtent = 240;
    static constexpr double pointerScale = 1.0;
    static constexpr double changeThreshold = 0.5;
    static constexpr double echoSeconds = 0.35;
    static constexpr double settleDelay = 0.1;

    explicit HostedResize(WindowManager& manager) : manager_(manager) {}

    void commit(WindowNumber wid, bool leading, bool finished, const std::optional<Rect>& startFrame,
                const std::optional<std::vector<LayoutRecovery::Canvas>>& recoveryBefore, double startExtent,
                double travel);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
