#pragma once

// One display's minimap panel model as its views read it: the published
// state, the collapsed flag, the selection, the hover and drag flags the
// panel's cursor follows, and the callbacks the views call. A callback left
// empty makes its action do nothing. Main thread.

#include "Kestrune/Minimap/MinimapState.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

struct MinimapModel {
    MinimapState state;
    bool collapsed = false;
    std::set<WindowNumber> selectedIDs;
    /// How many windows of minimum width fit side by side, for arranging the selection.
    std::int64_t arrangeCapacity = 1;

    // What the cursor follows; the views set them.
    /// The pointer is over a tile's resize edge.
    bool resizeEdgeHovered = false;
    /// The pointer is over a lane-height handle.
    bool laneHeightHovered = false;
    /// The pointer is over the panel's grab area.
    bool grabHovered = false;
    /// The panel is being moved by its grab area.
    bool grabDragging = false;
    /// Sets the cursor again at once (the hosting view installs it).
    std::function<void()> applyCursorNow;

    std::function<void(std::int64_t index)> onSelectDesktop;
    std::function<void(SpaceId space)> onSelectFullscreen;
    std::function<void()> onCreateDesktop;
    std::function<void(SpaceId space, const std::string& name)> onRenameDesktop;
    std::function<void(SpaceId space)> onClearDesktopName;
    std::function<void(SpaceId space)> onSuggestName;
    std::function<void(SpaceId space)> onCloseAllWindows;
    std::function<void(SpaceId space)> onRemoveDesktop;
    std::function<void(WindowNumber window, SpaceId space)> onSendToDesktop;
    /// The pill at `index` is hovered: show its desktop's preview card below `frame` (view coordinates).
    std::function<void(std::int64_t index, Rect frame)> onShowPreview;
    std::function<void()> onHidePreview;
    /// Asks the user for a desktop name (the rename entry's text field); none when cancelled.
    std::function<std::optional<std::string>(SpaceId space, const std::optional<std::string>& current)> askDesktopName;
};

}  // namespace kestrune
