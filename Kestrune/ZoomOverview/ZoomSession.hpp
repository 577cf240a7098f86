#pragma once

// The open zoom overview, as one value: the window manager holds it in
// `zoom` (none while closed), and every handler copies it out, changes the
// copy and writes it back whole. Times are uptime in seconds; rectangles are
// global top-left points.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/AffineTransform.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/RunningApp.hpp"
#include "Platform/Workspace/Screen.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

class ScrollCadenceTicker;
class ZoomOverlayPanel;

struct ZoomSession {
    /// What exit puts back for one hosted window whose container entry prepared.
    struct Saved {
        std::uint32_t wid = 0;
        /// The tile host's Space at entry.
        SpaceId space = 0;
        /// The container transform read at entry.
        AffineTransform transform;
        bool wasHidden = false;
        /// Origin of the host's native frame at entry.
        Point native;
        /// The window's board item belongs to a stack column.
        bool stack = false;
        friend bool operator==(const Saved&, const Saved&) = default;
    };

    /// What happens when a motion arrives.
    struct Arrival {
        /// Leave with the reason, restoring the windows.
        struct Restore {
            std::string reason;
            friend bool operator==(const Restore&, const Restore&) = default;
        };
        /// Leave with the reason and focus the window, else the one under the
        /// point, else the placed item nearest the visible frame's centre.
        struct Focus {
            std::string reason;
            std::optional<std::uint32_t> window;
            std::optional<Point> point;
            friend bool operator==(const Focus&, const Focus&) = default;
        };
        struct Stay {
            friend bool operator==(const Stay&, const Stay&) = default;
        };
        using Value = std::variant<Restore, Focus, Stay>;
    };

    /// How the camera moves.
    struct Motion {
        /// The scale eases toward `targetScale` while the anchored board point
        /// stays under the screen point.
        struct Anchored {
            Point point;
            friend bool operator==(const Anchored&, const Anchored&) = default;
        };
        /// The camera eases toward the given one.
        struct Toward {
            ZoomOverview::Camera camera;
            friend bool operator==(const Toward&, const Toward&) = default;
        };
        using Value = std::variant<Anchored, Toward>;
    };

    // Fixed at entry.
    /// The desktop the overview shows.
    SpaceKey key;
    /// Empty until entry builds the board of the canvas's tiled windows.
    ZoomOverview::Board board = ZoomOverview::Board::empty();
    Rect visible;
    Rect displayFrame;
    Screen screen;
    DisplayId displayID = 0;
    /// Scale 1 at the visible frame's origin.
    ZoomOverview::Camera home;
    // Changed by the handlers and the frame loop.
    ZoomOverview::Camera camera;
    double targetScale = 1;
    double velocity = 0;
    Motion::Value motion = Motion::Anchored{Point{0, 0}};
    Arrival::Value arrival = Arrival::Stay{};
    /// The layout of the last frame applied to the containers.
    ZoomOverview::Layout layout;
    std::map<std::uint32_t, Saved> saved;
    /// The canvas's tiled windows whose application was not hidden at entry.
    std::set<std::uint32_t> ids;
    std::optional<std::uint32_t> selection;
    /// Fixed at entry, like the fields below up to `ticker`.
    std::optional<RunningApp> previousApp;
    std::optional<std::uint32_t> previousWindowID;
    std::shared_ptr<ZoomOverlayPanel> overlay;
    SpaceId overlaySpace = 0;
    int generation = 0;
    std::shared_ptr<ScrollCadenceTicker> ticker;
    /// None while the ticker is paused.
    std::optional<double> lastTick;
    double lastActivity = 0;
    /// Minus infinity, so the first gesture never reuses an anchor.
    double lastGestureAt = -std::numeric_limits<double>::infinity();
    /// A frame is applied at the next step even without motion (pans).
    bool dirty = false;
    int idleTicks = 0;
    /// The clip last set on each stacked window's container.
    std::map<std::uint32_t, Rect> shapes;
    std::optional<ZoomOverview::Anchor> anchor;
    int ticks = 0;
    int overlapsMax = 0;
    bool unlogged = false;
    int writes = 0;
    /// Jump label index → window.
    std::map<int, std::uint32_t> jumps;
    /// The overview places the stack chrome on its ticks (ZoomStackChrome).
    bool chrome = false;
    int chromeResizes = 0;
    double chromeMs = 0;
    std::vector<double> benchWriteMs;
    std::vector<double> benchIntervalMs;

    /// The session entry builds; `previousWindowID` is dropped without a
    /// previous application.
    static ZoomSession entered(SpaceKey key, ZoomOverview::Board board, const Rect& visible, const Rect& displayFrame,
                               Screen screen, DisplayId displayID, const ZoomOverview::Camera& camera,
                               std::optional<RunningApp> previousApp, std::optional<std::uint32_t> previousWindowID,
                               double now);
    /// The overlay panel's window number; none without a panel.
    std::optional<WindowNumber> overlayWindow() const;

    friend bool operator==(const ZoomSession&, const ZoomSession&) = default;
};

/// The jump labels as (index, window) pairs by ascending index.
std::vector<std::pair<int, std::uint32_t>> zoomJumpOrder(const std::map<int, std::uint32_t>& jumps);

/// The application (and window) the overview gives focus back to.
struct ZoomRestoreTarget {
    RunningApp app;
    std::optional<std::uint32_t> windowID;
    friend bool operator==(const ZoomRestoreTarget&, const ZoomRestoreTarget&) = default;
};

}  // namespace kestrune
