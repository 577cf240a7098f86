/*
 * Gives the canvas tests a shared base. The helpers write straight into the canvas's lists and
 * maps and do not normalize, so a test can build a state that is inconsistent on purpose and then
 * run the operation it is about. Windows have to be added before focus() can find them. picture()
 * reads the result back as text, which lets one comparison cover lanes, columns, stacks and focus.
 */
#pragma once

// Canvases built from values: windows by number with the flags and widths a
// case needs, lanes and stacks by name, and a one-line picture for messages.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {

// An aggregate, so a test names just the traits that differ from a plain window 600 wide;
// designated initializers must follow the order of the fields.
struct WindowTraits {
    double width = 600;
    bool floating = false;
    bool minimized = false;
    bool hidden = false;
    bool fullscreen = false;
    std::optional<double> minMain = std::nullopt;
    std::optional<double> maxMain = std::nullopt;
};

inline std::shared_ptr<ManagedWindow> makeWindow(std::uint32_t id, const WindowTraits& traits = {}) {
    RunningApp app;
    app.pid = 500;
    // Set here and again as hiddenByApp below, so the application record and the window agree.
    app.hidden = traits.hidden;
    auto w = ManagedWindow::create(app, AXElement{500, id, 0}, id, "w" + std::to_string(id), traits.width);
    w->setFloating(traits.floating);
    w->minimized = traits.minimized;
    w->hiddenByApp = traits.hidden;
    w->nativeFullscreenSuspended = traits.fullscreen;
    w->minMain = traits.minMain;
    w->maxMain = traits.maxMain;
    return w;
}

class CanvasFixture : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no canvas state passes between tests;
    // table tests replace the pointer themselves for every row.
    std::shared_ptr<Canvas> canvas = std::make_shared<Canvas>(SpaceKey{"5A1F0C3E-DISPLAY", 42});

    std::shared_ptr<ManagedWindow> add(std::uint32_t id, const WindowTraits& traits = {}) {
        auto w = makeWindow(id, traits);
        canvas->windows.push_back(w);
        return w;
    }
    void addAll(std::initializer_list<std::uint32_t> ids) {
        for (std::uint32_t id : ids) add(id);
    }
    // Returns the first record with this id, which matters when a test lists a window twice, and
    // nullptr for an unknown id.
    std::shared_ptr<ManagedWindow> window(std::uint32_t id) const {
        for (const auto& w : canvas->windows) {
            if (w->windowID == id) return w;
        }
        return nullptr;
    }
    /// Lanes on, with these lanes in this order holding these windows.
    void lanes(std::initializer_list<std::pair<const char*, std::vector<std::uint32_t>>> traits) {
        canvas->lanesEnabled = true;
        for (const auto& [name, ids] : traits) {
            // Appends to the lanes already there. A lane with no ids still enters the order, and
            // ids need not belong to a window.
            canvas->laneOrder.push_back(LaneID(name));
            for (std::uint32_t id : ids) canvas->laneOf[id] = LaneID(name);
        }
    }
    void stack(const char* name, std::initializer_list<std::uint32_t> ids) {
        for (std::uint32_t id : ids) canvas->stackOf[id] = StackID(name);
    }
    void group(const char* name, std::initializer_list<std::uint32_t> ids) {
        for (std::uint32_t id : ids) canvas->groupOf[id] = GroupID(name);
    }
    void focus(std::uint32_t id) {
        // focusedIndex counts tiled windows alone, so the id is translated first. A failed
        // assertion leaves focus() but not the calling test.
        const auto index = canvas->tiledIndex(window(id));
        ASSERT_TRUE(index) << "window " << id << " is not tiled";
        canvas->focusedIndex = *index;
    }
    std::optional<std::uint32_t> focusedID() const {
        const auto w = canvas->focusedWindow();
        return w ? std::optional<std::uint32_t>(w->windowID) : std::nullopt;
    }
    std::vector<std::uint32_t> order() const { return ids(canvas->windows); }
    static std::vector<std::uint32_t> ids(const Canvas::WindowList& list) {
        std::vector<std::uint32_t> result;
        for (const auto& w : list) result.push_back(w->windowID);
        return result;
    }
};

/// "A:[1 2+3] B:[4] | f:2" — lanes by columns ('+' joins a stack), then focus.
inline std::string picture(const Canvas& canvas) {
    std::string text;
    const auto strip = [&](const LaneID& lane) {
        std::string out = "[";
        bool firstColumn = true;
        for (const auto& column : canvas.columns(lane)) {
            if (!firstColumn) out += ' ';
            firstColumn = false;
            for (std::size_t i = 0; i < column.size(); ++i) out += (i ? "+" : "") + std::to_string(column[i]);
        }
        return out + "]";
    };
    if (canvas.lanesEnabled) {
        for (const LaneID& lane : canvas.laneOrder) text += lane.raw + ":" + strip(lane) + " ";
    } else {
        // With lanes off there is one unnamed strip, as in "[1 2 3] | f:2".
        text += strip(LaneID::defaultLane()) + " ";
    }
    const auto focused = canvas.focusedWindow();
    return text + "| f:" + (focused ? std::to_string(focused->windowID) : "-");
}

}  // namespace kestrune::testing
