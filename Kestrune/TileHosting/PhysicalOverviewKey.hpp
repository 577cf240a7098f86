#pragma once

// The window manager's side of the physical overview-key tap: the user's
// Mission Control or App Exposé shortcut is held while the tiled windows
// leave their containers behind the physical curtain, then replayed; while
// Mission Control shows, Escape and clicks on hosted windows put the exit
// cover up, and a click that did not leave Mission Control is rolled back
// 0.75 s after it. Five handlers, one per tap callback, and the curtain
// preparation and selection rollback tasks they start. Supersession is told
// by values (the tap's attempt, the episode owner, the curtain's generation,
// the selection token). Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/TileHosting/PhysicalOverviewReply.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kestrune {

class WindowManager;
struct TileHost;

class PhysicalOverviewKey {
public:
    using Completion = std::function<void(PhysicalOverviewReply)>;
    using IsCurrent = std::function<bool()>;
    /// When a click's provisional exit cover is settled.
    static constexpr double selectionRollbackSeconds = 0.75;

    /// The hosts Mission Control will show, as the tap attempt saw them.
    struct HostSet {
        std::map<WindowNumber, SpaceKey> keys;
        std::set<WindowNumber> windows;
        std::vector<DisplayInfo> displays;
    };

    explicit PhysicalOverviewKey(WindowManager& manager) : manager_(manager) {}

    void shortcut(bool appExpose, std::uint64_t generation, Completion completion, IsCurrent isCurrent);
    void cancel(std::uint64_t generation, Completion acknowledge);
    void triggerPosted(std::uint64_t generation);
    void escape();
    void windowClick(Point point, double time);

    /// Admitted, application shown, not parked for a switch, on its display's current desktop.
    HostSet visibleHosts();
    /// One display per display UUID of the hosts; hosts on a display not connected add none.
    std::vector<DisplayInfo> hostDisplays(const std::vector<const TileHost*>& hosts);
    static bool preparationStillValid(const std::weak_ptr<WindowManager>& manager,
                                      const std::map<WindowNumber, SpaceKey>& keys, std::uint64_t generation,
                                      const std::vector<DisplayInfo>& displays, const IsCurrent& isCurrent);

    static Task<> preparationRun(std::weak_ptr<WindowManager> manager, bool appExpose, std::uint64_t generation,
                                 Completion completion, IsCurrent isCurrent, HostSet hosts);
    static Task<> selectionRollbackRun(std::weak_ptr<WindowManager> manager, double time, std::uint64_t tap,
                                       std::int64_t overviewGeneration, std::uint64_t token);

private:
    /// The window still tiled and shown on the canvas of its host's desktop.
    bool stillTiledAndShown(const TileHost& host);

    WindowManager& manager_;
};

}  // namespace kestrune
