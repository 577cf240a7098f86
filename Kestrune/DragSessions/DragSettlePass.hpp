#pragma once

// The pass that ends every drag on a desktop: once the pointer is up and no
// edge resize runs there, it clears the desktop's drag bookkeeping, moves
// windows the drop left on another display to that display's current desktop,
// clamps lanes pinned during the drag, lays the canvas out again and gives
// focus where the drop asks. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DragSessions/NativePress.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/WindowManager/State/DragState.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class DragSettlePass {
public:
    /// How often a settle looks again while a button is held or a session runs.
    static constexpr double pollSeconds = 0.025;
    /// A drag's interface suppression held longer than this with a button down ends early.
    static constexpr double suppressionLimit = 5;
    static constexpr const char* groupStaysNote = "A group stays on its Desktop. Ungroup it to move these windows.";

    /// What one migration pass learns besides the windows it moves.
    struct Migration {
        std::vector<DisplayInfo> displays;
        /// Each target desktop with the display that shows it.
        std::map<SpaceKey, DisplayInfo> targets;
        bool groupRefused = false;
        /// The frontmost application and its focused window, read once when first needed.
        std::optional<std::optional<std::pair<Pid, WindowNumber>>> keyboard;
    };

    explicit DragSettlePass(WindowManager& manager) : manager_(manager) {}

    void settle(const SpaceKey& key, std::optional<WindowNumber> window);
    void endDragEUISuppression(const SpaceKey& key);
    void finishUserTitleDrag(const std::optional<DragState::TitleDrag>& seen, const SpaceKey& key);
    /// True when some window moved to another display.
    bool migrateDroppedWindows(Canvas& canvas, const DisplayInfo& display, const std::optional<NativePress>& press);
    std::optional<WindowNumber> migrateWindow(ManagedWindow& window, Canvas& canvas, const DisplayInfo& source,
                                              const std::optional<NativePress>& press, Migration& migration);

    /// "drag:" + display UUID + ":" + desktop id.
    static std::string suppressionToken(const SpaceKey& key);

private:
    void clampPinnedLanes(Canvas& canvas, const DisplayInfo& display, const std::set<LaneID>& lanes);
    double uptime();

    WindowManager& manager_;
};

}  // namespace kestrune
