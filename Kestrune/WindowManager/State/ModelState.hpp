#pragma once

// The window manager's model: a canvas per desktop of each display, the tile
// hosts, and what is kept of windows between events.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/TileHosting/TileHostRegistry.hpp"
#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

struct ModelState {
    struct MenuFocus {
        WindowNumber wid = 0;
        std::optional<std::string> title;
        friend bool operator==(const MenuFocus&, const MenuFocus&) = default;
    };
    struct MoveArrival {
        double at = 0;
        std::optional<SpaceKey> followTarget;
        friend bool operator==(const MoveArrival&, const MoveArrival&) = default;
    };

    std::optional<MenuFocus> menuFocusCache;
    /// Made on first use of a desktop; re-keyed or dropped when desktops change.
    std::map<SpaceKey, std::shared_ptr<Canvas>> canvases;
    TileHostRegistry tileHosts;
    std::map<WindowNumber, RemovedWindowState> removedState;
    std::map<WindowNumber, MoveArrival> moveArrivals;
    std::uint64_t minimizedLandingGeneration = 0;
    std::vector<PendingCreate> pendingCreates;
    /// New windows moved to the focused Desktop whose arrival is still being
    /// looked for; each leaves once placed or handed to a refresh.
    std::set<WindowNumber> relocatingWindows;
    std::optional<SpaceKey> activeDesktopKey;
    std::set<SpaceKey> lastCurrentSpaceKeys;
    std::map<WindowNumber, ContentPolicyTitle> contentPolicyTitles;
    /// Every desktop's window list as last published.
    std::map<SpaceId, DesktopContent> spaceContent;
    std::optional<WorkItem> contentWork;
    /// Moves with every content request and every publication that builds, so
    /// a title sweep started before either drops its result.
    std::int64_t contentGeneration = 0;
};

}  // namespace kestrune
