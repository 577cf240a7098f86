#include "Kestrune/Pointer/EdgeScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Kestrune/Pointer/ChordScrollEngine.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Pointer/EdgeScroll.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double edgeScrollHeartbeatHz = 60;
constexpr double edgeScrollTick = 1 / edgeScrollHeartbeatHz;
/// A long stall of the main thread is no reason to jump.
constexpr double edgeScrollMaxElapsed = 0.1;
/// Points per second at multiplier 1 with the pointer on the edge.
constexpr double edgeScrollBaseSpeed = 960;
/// Edge warps held off after each scrolling tick on a shared edge.
constexpr double edgeScrollWarpQuiet = 0.12;
/// No scrolling or crossing on shared edges this long after a cross.
constexpr double edgeScrollCrossRest = 0.35;

}  // namespace

EdgeScrollController::EdgeScrollController(ProcessContext& context, Settings& settings, WarpGate& gate)
    : context_(context), settings_(settings), gate_(gate) {}

// Cancelled on the main thread, so the timer's block never runs after this.
EdgeScrollController::~EdgeScrollController() { timer_.cancel(); }

void EdgeScrollController::applyEnabled() {
    startHeartbeat(settings_.boolSetting("mouse.edge-scroll.enabled", false));
    if (onEnabledChanged) onEnabledChanged();
}

void EdgeScrollController::stopHeartbeat() {
    timer_.cancel();
    timer_ = WorkItem();
    lastTickAt_.reset();
}

void EdgeScrollController::startHeartbeat(bool on) {
    stopHeartbeat();
    if (!on || suspended) return;
    timer_ = context_.host().mainQueue().repeating(edgeScrollTick, [this] { tick(); });
    context_.logger().log(LogLevel::info, "edge-scroll: heartbeat started (60Hz)");
}

void EdgeScrollController::suspend() {
    suspended = true;
    stopHeartbeat();
    if (onEnabledChanged) onEnabledChanged();
}

void EdgeScrollController::tick() {
    const double now = context_.host().processInfo().uptime();
    double dt = edgeScrollTick;
    if (lastTickAt_) {
        const double elapsed = now - *lastTickAt_;
        dt = elapsed > 0 ? std::min(elapsed, edgeScrollMaxElapsed) : 0;
    }
    sample(now, dt);
    // Every tick counts, also one that did nothing.
    lastTickAt_ = now;
}

void EdgeScrollController::sample(double now, double dt) {
    Graphics& graphics = context_.host().graphics();
    // A held button is a drag: never scroll under it.
    if (graphics.pressedMouseButtons() != 0) return;
    const std::optional<Event> event = graphics.createEvent();
    if (!event) return;
    const Point location = event->location;
    std::optional<DisplayInfo> display;
    for (DisplayInfo& candidate : DisplayInfo::all(context_.displayModel())) {
        if (candidate.frameFull.contains(location)) {
            display = std::move(candidate);
            break;
        }
    }
    if (!display) return;

    const Axis axis = display->mainAxis;
    const double band = settings_.edgeScrollBand();
    const double cursorMain = axis.mainCoord(location);
    const double displayMin = axis.mainMin(display->frameFull);
    const double displayMax = axis.mainMax(display->frameFull);
    const std::optional<EdgeScroll::Side> side = EdgeScroll::side(cursorMain, displayMin, displayMax, band);
    if (!side) return;
    const bool towardMax = *side == EdgeScroll::Side::max;

    const bool sharesEdge =
        settings_.boolSetting("mouse.edge-warp.enabled", false) && axis == settings_.edgeWarpAxis();
    if (sharesEdge) {
        if (crossCooldownUntil_ > now) return;
        const bool chord =
            ChordScroll::chordHeld(chordHeldKeys(graphics.modifierFlags()), settings_.chordScrollBase());
        const bool canScroll = !chord && canScrollToward && canScrollToward(display->uuid, towardMax);
        if (!canScroll) {
            // At the strip's end, or the chord asks to cross first.
            if (onCrossAtEnd && onCrossAtEnd(display->displayID, towardMax)) {
                crossCooldownUntil_ = now + edgeScrollCrossRest;
                return;
            }
            if (!chord) return;
        }
        gate_.noteWarp(edgeScrollWarpQuiet);
    }

    const double speed = settings_.edgeScrollMultiplier() * edgeScrollBaseSpeed;
    const double maxSpeed = EdgeScroll::maxDelta(speed, dt);
    const double delta = EdgeScroll::tickDelta(cursorMain, displayMin, displayMax, band, maxSpeed, 1);
    if (delta != 0 && onScroll) onScroll(display->uuid, delta);
}

}  // namespace kestrune
