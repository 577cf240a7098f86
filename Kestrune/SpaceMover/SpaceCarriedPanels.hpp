#pragma once

// Panels carried by a private Space of their own (the stack chrome's backdrop
// card and scrollbar, the drag-destination cue): the panel's frame and its
// Space's translation change inside one counted update hold, so the panel
// never shows half moved. Main thread only.

#include "Kestrune/HostLifecycle/AwaitTileResize.hpp"
#include "Kestrune/Overlays/DragDestinationCue.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace kestrune {

/// What the placements need of their process; all outlive them.
struct SpaceCarriedPanelServices {
    SpaceMover& spaceMover;
    SkyLight& skyLight;
    Panels& panels;
    Workspace& workspace;
    ProcessInfo& processInfo;
    Logger& logger;
    /// "KESTRUNE_STACK_TRACE" is "1" (read once per process).
    std::function<bool()> stackTraceEnabled;
    AwaitTileResizeServices resizeWait;
};

struct PanelPlacement {
    bool placed = false;
    HoldStatuses holds;
    friend bool operator==(const PanelPlacement&, const PanelPlacement&) = default;
};

/// Places one stack chrome panel so its content shows at `drawn` (top-left)
/// on the display `display`, clipping its Space to the display first when
/// asked. Fails, changing nothing, only when that clip step fails.
PanelPlacement withUpdatesDisabledTraced(const SpaceCarriedPanelServices& services, bool clip,
                                         StackBackdropController::Hosted& hosted, PanelId panel,
                                         WindowNumber window, std::string_view operation, const Rect& drawn,
                                         const Rect& display, std::string_view panelName);

/// Shows the drag-destination cue at `cueFrame` (top-left; the drop frame
/// grown by 4 points each side) with its Space at `alpha`, above the window
/// of the cue's handle.
HoldStatuses revealDragCueInHold(const SpaceCarriedPanelServices& services, const DragDestinationCue::Stage& stage,
                                 DragDestinationCue& cue, std::string_view label, const Rect& cueFrame,
                                 double dropWidth, double dropHeight, float alpha);

/// Moves a shown cue to `cueFrame`; waits for the panel size only for a cue without a handle.
HoldStatuses updateDragCueInHold(const SpaceCarriedPanelServices& services, const DragDestinationCue::Stage& stage,
                                 DragDestinationCue& cue, std::string_view label, const Rect& cueFrame,
                                 double dropWidth, double dropHeight, float alpha);

}  // namespace kestrune
