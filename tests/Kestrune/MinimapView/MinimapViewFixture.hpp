/*
 * Joins a model, a view and a host so that a test can send pointer events and compare text. Events
 * go in through the host, reach the view and the model, and return as strings in `calls`, in the
 * order the callbacks ran. The constructor fills the model first, then makes the view, connects
 * its preferences and sets the root last, when everything the root needs exists.
 */
#pragma once

// A minimap view hosted without a panel: the model's callbacks recorded in
// order as text, the tree laid out at the panel's size with its published
// frames settled, pointer events as plain values and the system pointer a
// field the test sets.

#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune {

// The position counts from zero and the number from one, and the space id is the position plus
// 100: index 1 gives number 2 and space 101.
inline MinimapDesktop viewDesktop(std::int64_t index, bool current = false, std::int64_t windows = 1) {
    MinimapDesktop d;
    d.index = index;
    d.number = index + 1;
    d.isCurrent = current;
    d.spaceID = static_cast<SpaceId>(100 + index);
    d.windowCount = windows;
    return d;
}

// Stream formatting drops trailing zeros, so the point (500, 300) reads "500,300" and expected
// strings stay short.
inline std::string viewPointText(Point p) {
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
}

struct MinimapViewScene {
    /// The controller's horizontal panel.
    Size size{600, 104};
    TextSystem text;
    double now = 0;
    // Declared before the logger because members are initialised in this order and the logger is
    // given the descriptor.
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{LoggerOptions{std::nullopt, devNull}};
    MinimapModel model;
    std::vector<std::string> calls;
    Point mouse{500, 300};
    std::unique_ptr<MinimapView> view;
    // Declared after the text system, the clock value and the view, so it is destroyed before
    // them; its root and its clock reach those members through `this`.
    ViewHost host{text, [this] { return now; }};
    int preferenceCalls = 0;

    explicit MinimapViewScene(MinimapViewEnvironment environment = {}) {
        model.editState([](MinimapState& s) { s.desktops = {viewDesktop(0, true), viewDesktop(1), viewDesktop(2)}; });
        // Each callback keeps its own copy of this lambda, and the copies hold `this`. The scene
        // must therefore not move while the model can call back.
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.applyCursorNow = [note] { note("cursor"); };
        model.onInteractionBegan = [note] { note("began"); };
        model.onInteractionEnded = [note] { note("ended"); };
        model.onDragMouse = [note](Point p) { note("mouse " + viewPointText(p)); };
        model.onDragEnd = [note] { note("drag end"); };
        model.onHoverChange = [note](bool in) { note(in ? "hover in" : "hover out"); };
        // The frame is dropped from the text, so a test that cares about it has to look at the
        // placed node.
        model.onShowPreview = [note](std::int64_t i, Rect) { note("preview " + std::to_string(i)); };
        model.onHidePreview = [note] { note("hide preview"); };
        model.onForceHidePreview = [note] { note("force hide preview"); };
        model.onShowDragPreview = [note](SpaceId s, const std::string& uuid, Rect) {
            note("drag preview " + std::to_string(s) + " " + uuid);
        };
        model.onStripNamingTipDisplayed = [note] { note("tip shown"); };
        model.onScrub = [note](double offset) {
            std::ostringstream out;
            out << "scrub " << offset;
            note(out.str());
        };
        view = std::make_unique<MinimapView>(model, std::move(environment), &logger);
        view->mouseLocation = [this] { return mouse; };
        // Counts the call and hands the view's answer back to the host, so a test can see how
        // often preferences were delivered.
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            ++preferenceCalls;
            return view->preferencesChanged(found, initial);
        };
        host.setRoot([this] { return view->body(size); }, size.width);
    }
    ~MinimapViewScene() { close(devNull); }

    void rebuild() { host.rebuild(); }
    const PlacedNode* find(const std::string& id) const { return host.find(id); }
    // Throws with the id in the message when the node is absent, which ends the test at the cause.
    // Use `find` where absence is the expected result.
    const PlacedNode& node(const std::string& id) const {
        const auto* placed = host.find(id);
        if (!placed) throw std::runtime_error("no node " + id);
        return *placed;
    }
    Point centre(const std::string& id) const {
        const Rect f = node(id).frame;
        return {f.midX(), f.midY()};
    }
    void send(PanelPointerEvent::Kind kind, Point p) { host.handle({kind, p}); }
    /// A press at `from` dragged by (dx, dy) in `steps` moves, then released.
    void drag(Point from, double dx, double dy, int steps = 1) {
        // Moves are spaced evenly: a dx of 30 in 3 steps visits 10, 20 and 30. The release repeats
        // the last position. With zero steps there is a press and a release and no move.
        send(PanelPointerEvent::Kind::leftDown, from);
        for (int i = 1; i <= steps; ++i)
            send(PanelPointerEvent::Kind::leftDragged, {from.x + dx * i / steps, from.y + dy * i / steps});
        send(PanelPointerEvent::Kind::leftUp, {from.x + dx, from.y + dy});
    }
    // Keeps the drag target lines and trims spaces and newlines from their ends. A line that
    // passed the filter has visible text, so the trim finds a last character.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& line : logger.tailSnapshot())
            if (line.find("minimap drag targets") != std::string::npos)
                out.push_back(line.substr(0, line.find_last_not_of(" \n") + 1));
        return out;
    }
};

}  // namespace kestrune
