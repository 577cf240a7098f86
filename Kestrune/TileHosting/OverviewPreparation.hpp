#pragma once

// Before Mission Control or App Exposé opens at a request (the physical
// shortcut caught by the overview-key tap, or the command bridge), the tiled
// windows leave their containers: the preparation decides whether that is
// needed, runs the hand-off, records which tap attempt owns the episode,
// arms the restore and answers whether the overview may open now. The
// bridge then opens it by posting the system shortcut. Main thread.

#include "Kestrune/TileHosting/PhysicalOverviewReply.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class OverviewPreparation {
public:
    static constexpr double keyUpDelay = 0.04;

    explicit OverviewPreparation(WindowManager& manager) : manager_(manager) {}

    void prepare(bool appExpose, const std::string& source, std::function<bool()> isCurrent,
                 std::optional<std::uint64_t> generation, std::function<void(PhysicalOverviewReply)> completion);
    void postShortcut(PhysicalOverviewReply outcome, Event keyDown, Event keyUp);

    /// A host on a current desktop (or parked for a switch there) that the overview must not show in a container.
    bool needsHandOff();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
