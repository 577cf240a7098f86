#pragma once

// Chord drag's main-thread half (the hit-test records keep the controller's
// name in the rules module, so this class has its own): it owns the tap
// engine and its thread, feeds the engine the geometry it decides on, moves
// the engine's reports to the main thread and hands them on through its
// callbacks, and runs the resize hover: while no button is down it resolves
// which resize edge is under the pointer, keeps the resize cursor up over it
// and reports the target. Main thread.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "Kestrune/Pointer/ChordDragEngine.hpp"
#include "Kestrune/Pointer/LockCell.hpp"
#include "Kestrune/Pointer/TapThread.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
class Settings;

class ChordDragInput : public std::enable_shared_from_this<ChordDragInput> {
public:
    using EdgeZone = ChordDragController::EdgeZone;
    using TitleZone = ChordDragController::TitleZone;
    /// The newest drag location not yet handed to main.
    struct DragCoalescer {
        std::optional<Point> latest;
        bool draining = false;
    };

    static std::shared_ptr<ChordDragInput> create(ProcessContext& context, Settings& settings);
    struct Private {
        explicit Private() = default;
    };
    ChordDragInput(Private, ProcessContext& context, Settings& settings);
    ~ChordDragInput();
    ChordDragInput(const ChordDragInput&) = delete;
    ChordDragInput& operator=(const ChordDragInput&) = delete;

    const std::shared_ptr<ChordDragEngine> engine;
    // Shared with the engine's drag callback, so the tap thread never holds the controller.
    const std::shared_ptr<LockCell<DragCoalescer>> dragCoalescer = std::make_shared<LockCell<DragCoalescer>>();

    std::function<void(ChordDragController::Kind, std::uint32_t, Point)> onBegin;
    std::function<void(std::uint32_t, Point)> onTitleBegin;
    std::function<void(Point)> onLeftPress;
    std::function<void(std::uint32_t, Point)> onNativePress;
    std::function<void(Point)> onLeftRelease;
    std::function<void(const EdgeZone&, Point, bool doubleClick)> onEdgeBegin;
    std::function<void()> onCancel;
    std::function<void()> onEdgeLost;
    std::function<void(Point)> onDrag;
    std::function<void(Point)> onEnd;
    std::function<void(const std::optional<EdgeZone>&)> onResizeTargetChanged;

    bool hostingAvailable = false;
    bool suspended = false;
    /// Told the shell-facing calls (cancel, publish, thread start) as they happen.
    std::function<void(const std::string&)> onStep;
    /// Uptime (tap thread's reading) of the latest edge press that began an edge drag.
    double edgePressUptime = 0;

    bool threadStarted() const { return thread_.threadStarted(); }
    const std::vector<ChordInputDisplay>& inputDisplays() const { return inputDisplays_; }
    const std::optional<EdgeZone>& shownTarget() const { return shownTarget_; }
    const std::optional<EdgeZone>& activeEdge() const { return activeEdge_; }
    std::optional<double> hoverExitDeadline() const { return hoverExitDeadline_; }
    bool showingResizeCursor() const { return showingResizeCursor_; }

    /// Snapshot, hover monitors, then the thread (started once).
    void startTapThread();
    /// Hosting and suspension, and the chord base, into the engine; the hover again.
    void publishState();
    void setStackTracks(std::vector<Rect> tracks);
    void setInputDisplays(std::vector<ChordInputDisplay> displays);
    /// The window manager's pointer zones, each into the engine cell of its name.
    void setZones(std::vector<EdgeZone> zones, std::map<std::uint32_t, Rect> chordWindows,
                  std::vector<TitleZone> titleZones, std::vector<Rect> covers);
    /// The frames of the program's own visible windows that take the mouse (top-left).
    void setPanelFrames(std::vector<Rect> frames);
    /// The program's own windows as the window server has them now, less the
    /// drag cursor covers, into the engine; the hover again. Runs at every
    /// "did update" of the application.
    void refreshPanelFrames();
    /// Tells the drag cursor covers, which pin the drag's cursor over everything
    /// and so never count as panels a press lands on; set by the shell.
    std::function<bool(WindowNumber)> isDragCursorCover;
    /// Tile hosting came or went: losing it cancels a drag.
    void setHostingAvailable(bool available);
    void setSuspended(bool suspend);

    void cancelDrag();
    void clearResizeTarget();
    /// Resolves the resize target at `at` (top-left). With a timestamp the
    /// evaluation follows the pointer; without, it is a publish.
    void updateResizeHover(std::uint64_t flags, std::optional<double> timestamp, const std::string& origin,
                           std::int64_t window, Point at);
    /// A publish at the current mouse location with the session's flags.
    void updateResizeHoverHere(const std::string& origin);

private:
    void wireEngine();
    void observePanels();
    bool keyIsCurrent(const SpaceKey& key);
    void drainDrag();
    void installHoverMonitors();
    void hoverEvent(const MonitorEvent& event, const std::string& origin);
    /// Nothing in front of the zone's window covers the point.
    bool stackClear(std::uint32_t wid, Point at);
    Point mouseTopLeft();
    CursorKind cursorOf(const EdgeZone& zone) const {
        return zone.vertical == zone.crossAxis ? CursorKind::resizeLeftRight : CursorKind::resizeUpDown;
    }
    void setArrow();
    void scheduleReassert(double scheduledAt, double firesAt);
    void reassertCursor();
    double uptime();
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }

    ProcessContext& context_;
    Settings& settings_;
    TapThread thread_;
    std::optional<MonitorId> hoverMonitor_;
    std::optional<MonitorId> localHoverMonitor_;
    WorkspaceSubscription panelMonitor_;
    bool showingResizeCursor_ = false;
    std::optional<EdgeZone> shownTarget_;
    std::optional<double> hoverExitDeadline_;
    bool exitCheckScheduled_ = false;
    /// The pending re-assertion: its identity and its scheduled times.
    std::uint64_t reassertIdentity_ = 0;
    bool reassertPending_ = false;
    double latestCursorMoveAt_ = 0;
    std::optional<SpaceKey> laneEdgeKey_;
    std::optional<EdgeZone> activeEdge_;
    bool releasedEdge_ = false;
    std::vector<ChordInputDisplay> inputDisplays_;
};

}  // namespace kestrune
