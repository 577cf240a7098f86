/*
 * Answers the chord drag's questions about displays, tiles and columns, and reports its dead zone,
 * drop cue and lane resize requests as text steps through noteStep. Those reporting methods change
 * no canvas. The display search and the two strip queries compute real answers from the model,
 * while a stack drop plan comes from a collaborator when one is set.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Neighbouring drag services the chord drag's tracking calls, at their least
// until their own features land. Each that acts tells `collaborators.onStep`.

namespace kestrune {

namespace {

// The cast drops the fraction toward zero, so 12.9 becomes "12" and -3.7 becomes "-3".
std::string standInNumber(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

// The display other than home under the pointer that holds more than half of
// the drawn frame.
std::optional<DisplayInfo> WindowManager::dropDisplay(const DisplayInfo& home, const Rect& drawn, Point pointer) {
    const double area = drawn.width() * drawn.height();
    // Written as a negation so that a NaN area is turned away together with a zero or negative
    // one.
    if (!(area > 0)) return std::nullopt;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        if (display.uuid == home.uuid || !display.frameFull.contains(pointer)) continue;
        const Rect shared = display.frameFull.intersection(drawn);
        if (shared.isNull()) continue;
        // Exactly half is not enough. A drawn frame of 800 by 600 has an area of 480000: a shared
        // part 500 wide and 600 high, 300000, passes the 240000 mark, while one 400 wide only
        // equals it and is passed over.
        if (shared.width() * shared.height() > area * 0.5) return display;
    }
    return std::nullopt;
}

void WindowManager::checkDeadZone(const Rect& drawn, const DisplayInfo& display) {
    noteStep("checkDeadZone " + standInNumber(drawn.minX()) + "," + standInNumber(drawn.minY()) + " " + display.uuid);
}

void WindowManager::showDropCue(const ChordDropZone::Outcome& aim, const TileHost& host, const Canvas&,
                                const DisplayInfo&) {
    const bool stack = std::holds_alternative<ChordDropZone::Stack>(aim);
    // An aim that is not a Stack must hold a Strip, since std::get throws for any other
    // alternative.
    const WindowNumber target =
        stack ? std::get<ChordDropZone::Stack>(aim).id : std::get<ChordDropZone::Strip>(aim).id;
    noteStep(std::string("showDropCue ") + (stack ? "stack " : "strip ") + std::to_string(target) + " " +
             std::to_string(host.windowID));
}

// Where the window is seen: its host's presented frame.
std::optional<Rect> WindowManager::visibleTileFrame(WindowNumber window, const Canvas&, const DisplayInfo&) {
    const auto host = model.tileHosts.host(window);
    // A null frame becomes nullopt, so a caller never receives a rectangle that stands for no
    // place.
    if (!host || host->presented.isNull()) return std::nullopt;
    return host->presented;
}

// Copies the ids in the order canvas.columns gives them, so the result stays usable when the
// canvas is rearranged afterwards.
std::vector<std::vector<WindowNumber>> WindowManager::stripColumnIDs(const Canvas& canvas, const LaneID& lane) {
    std::vector<std::vector<WindowNumber>> out;
    for (const auto& column : canvas.columns(lane)) {
        std::vector<WindowNumber> ids;
        for (const auto& id : column) ids.push_back(id);
        out.push_back(std::move(ids));
    }
    return out;
}

void WindowManager::resizeLane(const LaneID& lane, const SpaceKey& key, double distance, bool final, double fraction,
                               double) {
    // The distance is cut to a whole number but the fraction keeps six decimals: 40.8 and 0.5 are
    // reported as "40" and "0.500000".
    noteStep("resizeLane " + lane.raw + " " + std::to_string(key.spaceID) + " " + standInNumber(distance) +
             (final ? " final" : "") + " " + std::to_string(fraction));
}

// Answers false for every set, so no group keeps a window on its desktop.
bool WindowManager::groupForbidsLeavingDesktop(const std::set<WindowNumber>&) { return false; }

std::optional<StackDropPlan> WindowManager::planStackDrop(WindowNumber dragged, WindowNumber target, bool above,
                                                          const Canvas&, const DisplayInfo&,
                                                          const std::vector<std::vector<WindowNumber>>&) {
    // Without the collaborator there is no plan. With it, only the two windows and the side are
    // handed on, not the canvas, display or columns.
    if (!collaborators.stackDropPlan) return std::nullopt;
    return collaborators.stackDropPlan(dragged, target, above);
}

}  // namespace kestrune
