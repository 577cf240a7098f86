// The user's pointer gestures as the command line and scripts give them:
// clicks, left drags and scrolls, made of the single events of mouseInput
// and scroll.

#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::sim {

namespace {

constexpr double userFrameSeconds = 1.0 / 60;
constexpr std::int64_t scrollPhaseBegan = 1, scrollPhaseChanged = 2, scrollPhaseEnded = 4;
constexpr std::int64_t momentumBegin = 1, momentumContinue = 2, momentumEnd = 3;

bool finitePoint(Point point) { return std::isfinite(point.x) && std::isfinite(point.y); }

}  // namespace

void World::click(Point point, bool right, std::uint32_t carbonModifiers, std::int64_t count) {
    if (!finitePoint(point)) return;
    const std::uint32_t before = heldModifiers();
    holdModifiers(carbonModifiers);
    mouseInput(cgEventType::mouseMoved, point);
    mouseInput(right ? cgEventType::rightMouseDown : cgEventType::leftMouseDown, point, count);
    mouseInput(right ? cgEventType::rightMouseUp : cgEventType::leftMouseUp, point, count);
    holdModifiers(before);
}

void World::drag(Point from, Point to, std::uint32_t carbonModifiers, double holdSeconds) {
    if (!finitePoint(from) || !finitePoint(to)) return;
    const double hold = std::isfinite(holdSeconds) ? std::clamp(holdSeconds, 0.0, 3600.0) : 0.0;
    const std::uint32_t before = heldModifiers();
    holdModifiers(carbonModifiers);
    mouseInput(cgEventType::mouseMoved, from);
    mouseInput(cgEventType::leftMouseDown, from);
    for (int step = 1; step <= userDragSteps; ++step) {
        const double t = static_cast<double>(step) / userDragSteps;
        const Point at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        scheduler_.post(worldLane_, step * userFrameSeconds,
                        [this, at] { mouseInput(cgEventType::leftMouseDragged, at); });
    }
    const double release = (userDragSteps + 1) * userFrameSeconds + hold;
    scheduler_.post(worldLane_, release, [this, to] { mouseInput(cgEventType::leftMouseUp, to); });
    // The keys go a frame after the button, as a hand lets them go: the
    // release reaches the program before the flags' change, which a key
    // event's own monitors would otherwise hear first.
    scheduler_.post(worldLane_, release + userFrameSeconds, [this, before] { holdModifiers(before); });
}

void World::userMove(Point to, int frames) {
    if (!finitePoint(to)) return;
    frames = std::clamp(frames, 1, 600);
    const Point from = state_.pointer;
    for (int step = 1; step <= frames; ++step) {
        const double t = static_cast<double>(step) / frames;
        const Point at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        if (step == 1) mouseInput(cgEventType::mouseMoved, at);
        else scheduler_.post(worldLane_, (step - 1) * userFrameSeconds, [this, at] { mouseInput(cgEventType::mouseMoved, at); });
    }
}

void World::userScroll(double horizontal, double vertical, bool lines, bool phases, bool momentum,
                       std::uint32_t carbonModifiers) {
    if (!std::isfinite(horizontal) || !std::isfinite(vertical)) return;
    const std::uint32_t before = heldModifiers();
    holdModifiers(carbonModifiers);
    if (lines) {
        // A notch a line on the larger axis, the other axis shared out over them.
        const double largest = std::max(std::abs(horizontal), std::abs(vertical));
        const int notches = std::max(1, static_cast<int>(std::min(std::ceil(largest), 1000.0)));
        for (int notch = 0; notch < notches; ++notch) scroll(vertical / notches, horizontal / notches, false);
    } else {
        if (phases) {
            scroll(vertical / 3, horizontal / 3, true, scrollPhaseBegan);
            scroll(vertical / 3, horizontal / 3, true, scrollPhaseChanged);
            scroll(vertical / 3, horizontal / 3, true, scrollPhaseChanged);
            scroll(0, 0, true, scrollPhaseEnded);
        } else {
            scroll(vertical, horizontal, true);
        }
        if (momentum) {
            scroll(vertical / 4, horizontal / 4, true, 0, momentumBegin);
            scroll(vertical / 4, horizontal / 4, true, 0, momentumContinue);
            scroll(0, 0, true, 0, momentumEnd);
        }
    }
    holdModifiers(before);
}

}  // namespace kestrune::sim
