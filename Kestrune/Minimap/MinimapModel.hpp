#pragma once

// One display's minimap panel model as its views read it: the published
// state, the collapsed flag, and the callbacks the views call. A callback
// left empty makes its action do nothing. Main thread.

#include "Kestrune/Minimap/MinimapState.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct MinimapModel {
    MinimapState state;
    bool collapsed = false;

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
