#pragma once

// The placement of one tiled window of a hosted desktop: its presentation
// decided, its host made when it has none, the window admitted and its
// native frame kept where the layout wants it, and the container's
// translation written or glided so that the window shows at its slot on the
// strip. Every failure backs the window off hosting or leaves it alone for
// this pass. Main thread, inside the host-all pass.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/LayoutEngine/WindowPlacement.hpp"
#include "Kestrune/TileHosting/PassAppReadings.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <optional>
#include <set>
#include <span>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class TilePlacement {
public:
    static constexpr double minimumPeek = 40;
    /// A logical frame may be this much larger than the visible frame.
    static constexpr double oversizeTolerance = 0.5;
    static constexpr double tolerance = 1;
    static constexpr double stackMemberHeightTolerance = 0.0001;
    /// Asked minus delivered along the strip that still counts as placed.
    static constexpr double shortfallLow = -1;
    static constexpr double shortfallHigh = 32;

    explicit TilePlacement(WindowManager& manager) : manager_(manager) {}

    /// True: hosting dealt with the window this pass; false: the layout
    /// engine places it natively.
    bool placeTile(ManagedWindow& window, const Rect& logical, const Rect& home, Canvas& canvas,
                   const std::set<WindowNumber>& plannedNative, const DisplayInfo& display,
                   const std::vector<DisplayInfo>& allDisplays, bool hostAll, bool continuous, bool glideAllowed);
    /// A tick's parked hosts whose memos hold, moved by their translations in
    /// one walk before any other window is placed; `taken[i]` is set for
    /// each of `pairs` carried. The rest take `placeTile`, which checks them again.
    void carryParkedTiles(std::span<const PlacementRequest::Pair> pairs, std::vector<char>& taken,
                          const std::set<WindowNumber>& held, const DisplayInfo& display, bool continuous,
                          bool glideAllowed);
    /// The plan's native origin at `size`; a hidden child whose admitted host
    /// already has that size stays where it stands.
    Rect stackChildNativeFrame(const StackLayout::ChildPlan& plan, const ManagedWindow& window, const Canvas& canvas,
                               const DisplayInfo& display, Size size);
    /// Hides the container of a child its plan leaves unseen; false when
    /// that failed and the window was backed off.
    bool hideHiddenStackChild(const std::optional<StackLayout::ChildPlan>& plan, WindowNumber window, TileHost& host);
    static void holdStackChildNativeSize(const std::optional<StackLayout::ChildPlan>& plan, const TileHost& host,
                                         Rect& native, bool continuous);
    void applyStackChildVisibility(WindowNumber window, const std::optional<StackLayout::ChildPlan>& plan, bool hide,
                                   const TileHost& host);

    /// The reason a changed translation was not glided, in order of priority.
    struct NotGlided {
        bool glideAllowed = true;
        bool admitted = true;
        bool nativeWritten = false;
        bool hostAll = true;
        bool scrollTickDirect = false;
        bool continuous = false;
    };
    static const char* notGlidedReason(const NotGlided& facts);

private:
    bool place(ManagedWindow& window, const Rect& logical, const Rect& home, Canvas& canvas,
               const std::set<WindowNumber>& plannedNative, const DisplayInfo& display,
               const std::vector<DisplayInfo>& allDisplays, bool hostAll, bool continuous, bool glideAllowed);
    /// A host behind its empty clip that stays out of view: its logical
    /// translation follows and nothing else is placed. False when the full
    /// path has to run.
    /// `nativeHeld`: a strip's height is dragged and the host keeps its
    /// native frame out of view, whatever its logical size.
    bool keepParked(ManagedWindow& window, TileHost& host, const PassAppReadings::Reading& app, const Rect& logical,
                    const Rect& native, const Canvas& canvas, const DisplayInfo& display, bool continuous,
                    bool glideAllowed, bool nativeHeld);
    /// A parked host's logical translation follows `logical`, and nothing else is placed.
    void followParked(ManagedWindow& window, TileHost& host, const Rect& logical, bool continuous, bool glideAllowed);
    /// A host a height drag's reflow carries in view takes its new translation; false when the write failed.
    bool moveInView(ManagedWindow& window, TileHost& host, const Rect& logical, const DisplayInfo& display,
                    bool glide);
    /// What every placement of a host ends with: the window's placement
    /// fields, the host's dim panel when asked, and the edge zones (now, or
    /// owed to the pass that defers them).
    /// Made in place: the carry ends every host it carries with it.
    [[gnu::always_inline]] inline void finishPlaced(ManagedWindow& window, const Rect& native, bool updateDimPanel);
    /// Forgets the window's host; false when an entry is left behind.
    bool forgetForPlacement(WindowNumber window);
    void stackTrace(WindowNumber window, const char* op);

    WindowManager& manager_;
};

}  // namespace kestrune
