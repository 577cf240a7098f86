#pragma once

// The edge-drag resize session's work: the start and enlisting
// (ResizeSessions+Start), pointer ticks, growth writes, the wait for them to
// land and the drawing of a frame (ResizeSessions+Ticks), and the commit,
// cancel and shared teardown (ResizeSessions+Commit). The session record is
// the manager's watched `resizeSession`; this type keeps no state of its own.
// Main thread only; delayed steps hold the manager weakly with the session
// number.

#include "Kestrune/DragSessions/ResizeSession.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "KestruneRules/Pointer/EdgeResize.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class ResizeSessions {
public:
    static constexpr double minimumExtent = 240;
    static constexpr double gapTolerance = 2;
    static constexpr double pointerThrottle = 1.0 / 60;
    static constexpr double owedPacing = 0.006;
    static constexpr double landingTolerance = 1;
    static constexpr double landingLimit = 0.035;
    static constexpr double landingPoll = 0.0015;
    static constexpr double changeThreshold = 0.5;
    static constexpr double echoSeconds = 0.35;
    static constexpr double nativeMoveTolerance = 2.5;
    static constexpr double nativeMovePoll = 0.001;
    static constexpr double settleTolerance = 1;
    static constexpr double settleLimit = 0.07;
    static constexpr double commitRetry = 0.0015;
    static constexpr double cancelSettleDelay = 0.1;
    static constexpr double readBackMargin = 1;

    using CanvasOnDisplay = std::pair<std::shared_ptr<Canvas>, DisplayInfo>;

    explicit ResizeSessions(WindowManager& manager) : manager_(manager) {}

    // Start (17.110's model).
    bool begin(const ChordDragController::EdgeZone& zone, Canvas& canvas, const DisplayInfo& display, Point location);
    EdgeResize::Column column(const ManagedWindow& window, const TileHost& host, Axis axis,
                              const DisplayInfo& display);
    bool enlist(WindowNumber window, Axis axis);

    // Ticks and presentation.
    void update(Point point);
    void tick(bool force);
    void pollFlight(std::uint64_t session);
    bool land(const std::vector<EdgeResize::Column>& columns, bool limited, double growth, double offsetShift,
              double landing);
    void flushOwed();
    std::optional<CanvasOnDisplay> context();
    std::vector<EdgeResize::Column> columnsToWrite(const EdgeResize::Frame& frame);
    std::optional<Point> moveNatively(TileHost& host, ManagedWindow& window, Point target);

    // Commit, cancel and teardown.
    void commit(std::uint64_t session);
    void cancel(std::string_view reason);
    void endPresentation(const ResizeSession& session);
    void returnMoved(const ResizeSession& session);
    /// On a cancel: each host takes its window's real size where a drawn one never landed.
    void readBackSizes(const ResizeSession& session);
    void finishLayoutEdit(const ResizeSession& session, const std::set<WindowNumber>& unread);

    /// Re-places the dim panel of every tile host.
    static void updateEveryDimPanel(WindowManager& manager);

private:
    double uptime();
    /// Runs `body` after `delay` on the main queue while session `id` still runs.
    void afterForSession(double delay, std::uint64_t id, std::function<void(WindowManager&)> body);
    /// Seconds to wait so the frame lands just after a display refresh.
    double refreshWait(const ResizeSession& session, double elapsed);
    /// The strip's current offset as the session reads it.
    double stripOffset(const ResizeSession& session, const Canvas& canvas);
    /// The tiled window with the host's element, when the host fits the session.
    std::shared_ptr<ManagedWindow> fittingWindow(const ResizeSession& session, const Canvas& canvas,
                                                 WindowNumber wid);
    void drawColumn(const EdgeResize::Column& column, Axis axis, TileHost& host, ManagedWindow& window);
    void refreshHandleCue(const ResizeSession& session);
    void storeOffset(const ResizeSession& session, Canvas& canvas, double offset);

    WindowManager& manager_;
};

}  // namespace kestrune
