/*
 * Places the pointer on the neighbouring display when a cross is asked for, and lets a developer
 * rewrite, print and try out the ring. The cross finds its target through ringOrder, gives up with
 * false before anything has moved, and otherwise tells the warp gate first and then moves the
 * cursor. A new order is stored as UUIDs, published through pushSnapshot and then printed. The
 * edge test posts its own moves and finishes in two delayed jobs on the main queue.
 */
#include "Kestrune/Pointer/EdgeWarpController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Support/LogNumber.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// Edge scroll's cross to the next display of the ring, and the developer
// commands: the ring order by display ids, the state dump and the edge test.

namespace kestrune {

namespace {

constexpr double edgeTestApproachDelay = 0.03;
constexpr double edgeTestReportDelay = 0.12;

std::string edgeCommandInt(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

std::string edgeCommandPoint(Point p) { return "(" + edgeCommandInt(p.x) + "," + edgeCommandInt(p.y) + ")"; }

/// A left-button mouse move at `point`, flags cleared.
Event edgeCommandMove(Point point) {
    Event moved;
    moved.type = cgEventType::mouseMoved;
    moved.location = point;
    moved.flags = 0;
    moved.integerFields[eventField::mouseButtonNumber] = 0;
    return moved;
}

/// "2", " +3": an unsigned decimal id that fits 32 bits, else nothing.
std::optional<DisplayId> edgeCommandID(std::string_view piece) {
    const auto first = piece.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = piece.find_last_not_of(" \t");
    piece = piece.substr(first, last - first + 1);
    // One plus sign is dropped, so "+" alone ends up empty and "++3" still holds a sign; the digit
    // check turns both away.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    DisplayId id = 0;
    // The digits may still be too large: 4294967296 does not fit 32 bits and comes back as an
    // error, not as a wrapped id.
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return id;
}

}  // namespace

bool EdgeWarpController::crossAtEnd(DisplayId displayID, bool forward) {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    const auto byID = [&](DisplayId id) {
        return std::find_if(displays.begin(), displays.end(), [id](const DisplayInfo& d) { return d.displayID == id; });
    };
    const auto cur = byID(displayID);
    if (displays.size() < 2 || cur == displays.end()) return false;
    Graphics& graphics = context_.host().graphics();
    const auto event = graphics.createEvent();
    if (!event) return false;
    const Point pointer = event->location;
    if (!std::isfinite(pointer.x) || !std::isfinite(pointer.y)) return false;
    if (gate.isBlocked(displayID)) return false;

    const Axis axis = settings_.edgeWarpAxis();
    const std::vector<DisplayId> ring = ringOrder(displays);
    const auto at = std::find(ring.begin(), ring.end(), displayID);
    if (ring.size() < 2 || at == ring.end()) return false;
    const std::size_t n = ring.size();
    const auto i = static_cast<std::size_t>(at - ring.begin());
    // The ring wraps at both ends. With n = 3, forward from index 2 gives (2 + 1) % 3 = 0 and back
    // from index 0 gives (0 + 3 - 1) % 3 = 2; adding n first keeps the unsigned index from going
    // below zero.
    const DisplayId targetID = forward ? ring[(i + 1) % n] : ring[(i + n - 1) % n];
    const auto target = byID(targetID);
    if (targetID == displayID || target == displays.end()) return false;

    std::vector<EWDisplay> others;
    for (const DisplayInfo& d : displays) others.push_back({d.displayID, d.uuid, d.frameFull, d.mainAxis});
    const double cross = axis.isHorizontal() ? pointer.y : pointer.x;
    const auto side = forward ? EdgeWarpEngine::Side::max : EdgeWarpEngine::Side::min;
    // Where the displays touch the system moves the pointer across itself.
    if (EdgeWarpEngine::touchesAt(others, displayID, cur->frameFull, side, axis, cross)) return false;

    // Outside the target's edge-scroll band.
    const double inset = settings_.edgeScrollBand() + 8;
    const Rect& from = cur->frameFull;
    const Rect& to = target->frameFull;
    const double extent = axis.crossExtent(from);
    // The pointer keeps its relative place along the edge. At y = 270 on a source 1080 high from
    // 0, frac is 0.25, and a target 1440 high from 0 gets y = 360. A source without extent uses
    // the middle.
    const double frac = extent > 0 ? std::clamp((cross - axis.crossMin(from)) / extent, 0.0, 1.0) : 0.5;
    // Forward enters at the target's low end, back at its high end. With a band of 24 the inset is
    // 32, so a target from 1920 to 3840 is entered at 1952 going forward and at 3808 going back.
    double main = forward ? axis.mainMin(to) + inset : axis.mainMax(to) - inset;
    main = std::min(std::max(main, axis.mainMin(to) + 2), axis.mainMax(to) - 2);
    double across = axis.crossMin(to) + frac * axis.crossExtent(to);
    across = std::min(std::max(across, axis.crossMin(to) + 2), axis.crossMax(to) - 2);
    const Point point = axis.isHorizontal() ? Point{main, across} : Point{across, main};

    // Keeps edge warp off the moved pointer.
    gate.noteWarp(crossQuietSeconds);
    // The mouse is cut off from the cursor while the cursor is placed. No return may come between
    // here and the call that joins them again, or the mouse would stay cut off.
    graphics.associateMouseAndCursor(false);
    graphics.warpCursor(point);
    graphics.warpCursor(point);
    graphics.associateMouseAndCursor(true);
    graphics.post(EventTapLocation::hid, edgeCommandMove(point));
    context_.logger().log(LogLevel::info, "edge-scroll: cross " + std::to_string(displayID) + "→" +
                                              std::to_string(targetID) + " cursor→" + edgeCommandPoint(point));
    return true;
}

// Walks the list piece by piece and looks up the UUID for each id. Pieces that are no number or
// name no attached display are skipped without a message: with displays 1 and 2, "2,x,7,1" stores
// the UUIDs of 2 and 1.
void EdgeWarpController::setOrder(const std::string& displayIDs) {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    std::vector<std::string> uuids;
    std::string_view rest = displayIDs;
    while (true) {
        const auto comma = rest.find(',');
        const auto id = edgeCommandID(rest.substr(0, comma));
        if (id) {
            const auto found = std::find_if(displays.begin(), displays.end(),
                                            [&](const DisplayInfo& d) { return d.displayID == *id; });
            if (found != displays.end()) uuids.push_back(found->uuid);
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    settings_.setEdgeWarpOrder(uuids);
    // pushSnapshot reads the order back through the settings, so it must run after the store.
    pushSnapshot();
    dumpState();
}

void EdgeWarpController::dumpState() {
    std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    // The delay as configured, not as the engine uses it.
    const double delay = settings_.explicitNumber("mouse.edge-warp.delay").value_or(delayFallback);
    // A configured delay of -1 shows up as set here, while warpDelay hands the engine 0.
    std::string text = std::string("edge-warp state: enabled=") + (configuredEnabled() ? "true" : "false") +
                       " axis=" + (settings_.edgeWarpAxis().isHorizontal() ? "horizontal" : "vertical") +
                       " delay=" + logNumberText(delay) + "s debug=" +
                       (settings_.defaults()->boolForKey("edgeWarpDebug") ? "true" : "false");
    const std::vector<DisplayId> ring = ringOrder(displays);
    std::stable_sort(displays.begin(), displays.end(), [](const DisplayInfo& a, const DisplayInfo& b) {
        return a.frameFull.minX() < b.frameFull.minX();
    });
    for (const DisplayInfo& d : displays) {
        const Rect& f = d.frameFull;
        text += "\n  display id=" + std::to_string(d.displayID) + " x[" + edgeCommandInt(f.minX()) + "," +
                edgeCommandInt(f.maxX()) + "] y[" + edgeCommandInt(f.minY()) + "," + edgeCommandInt(f.maxY()) +
                "] uuid=" + d.uuid.substr(0, 8);
    }
    text += "\n  ring(order)=";
    for (std::size_t i = 0; i < ring.size(); ++i) text += (i ? " → " : "") + std::to_string(ring[i]);
    context_.logger().log(LogLevel::info, text);
}

// The run has three steps: a move to 20 points inside the edge, 0.03 s later one to 1 point
// inside, and 0.12 s after that a log line with the pointer's place. The words right, down and max
// choose the high end; every other word chooses the low end.
void EdgeWarpController::edgeTest(const std::string& side) {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    if (displays.size() < 2) {
        context_.logger().log(LogLevel::warn, "edge test: needs >= 2 displays");
        return;
    }
    const Axis axis = settings_.edgeWarpAxis();
    const bool far = side == "right" || side == "down" || side == "max";
    const DisplayInfo* chosen = &displays.front();
    for (const DisplayInfo& d : displays) {
        if (far ? axis.mainMax(d.frameFull) > axis.mainMax(chosen->frameFull)
                : axis.mainMin(d.frameFull) < axis.mainMin(chosen->frameFull))
            chosen = &d;
    }
    const Rect& frame = chosen->frameFull;
    // One point inside is where EdgeWarpEngine::handleMove counts the pointer as at the edge.
    // Coming from 20 points inside, the pointer makes an outward step of 19 between the two moves.
    const double edgeMain = far ? axis.mainMax(frame) - 1 : axis.mainMin(frame) + 1;
    const double approachMain = far ? axis.mainMax(frame) - 20 : axis.mainMin(frame) + 20;
    const double cross = (axis.crossMin(frame) + axis.crossMax(frame)) * 0.5;
    const auto pointAt = [&](double main) { return axis.isHorizontal() ? Point{main, cross} : Point{cross, main}; };
    const Point edge = pointAt(edgeMain);

    Graphics& graphics = context_.host().graphics();
    const auto now = graphics.createEvent();
    const Point before = now ? now->location : Point{0, 0};
    graphics.post(EventTapLocation::hid, edgeCommandMove(pointAt(approachMain)));
    // The jobs copy the points and the side word, because chosen and frame refer to the local
    // display list, which is gone when the jobs run.
    std::weak_ptr<EdgeWarpController> weak = weak_from_this();
    context_.host().mainQueue().after(edgeTestApproachDelay, [weak, side, edge, before] {
        auto self = weak.lock();
        if (!self) return;
        self->context_.host().graphics().post(EventTapLocation::hid, edgeCommandMove(edge));
        self->context_.host().mainQueue().after(edgeTestReportDelay, [weak, side, edge, before] {
            auto again = weak.lock();
            if (!again) return;
            const auto event = again->context_.host().graphics().createEvent();
            const Point after = event ? event->location : Point{0, 0};
            again->context_.logger().log(LogLevel::info, "edge test " + side + ": edge@" + edgeCommandPoint(edge) +
                                                             " before=" + edgeCommandPoint(before) +
                                                             " after=" + edgeCommandPoint(after));
        });
    });
}

}  // namespace kestrune
