#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A window of a float rule over the strip of macOS 27 on two displays: held
// in front from the fallback while it has the focus, hosted by the float host
// once a click on the tile under it takes the focus, and handed back to its
// Desktop alone at the quit. With the float host's bridged operations of
// another encoding the plain re-raise keeps it in front of a tile raised from
// outside, and a click makes that tile's application frontmost, whose tile
// may then stand over it.

namespace kestrune {
namespace {

constexpr WindowNumber palette = 301;

std::string twoDisplayFloatScenario(bool gateClosed) {
    std::string scenario = R"({ "format": 1, "os": { "major": 27 },)";
    if (gateClosed)
        scenario += R"( "bridge": { "encodings": {
              "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation initWithSpaceID:windows:options:": "@36@0:8Q16@24Q32" } },)";
    scenario += R"(
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "EEEEEEEE-5555", "frame": [1440, 0, 1440, 900], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [1500, 100, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer" } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
    return scenario;
}

constexpr const char* viewerFloats = "config-version = 2\n[[rules]]\nbundle-id = \"com.example.viewer\"\nfloat = true\n";

// `f` on the main lane with the clock held: the float poll never lets the World go idle.
template <class F>
auto laneNow(EndToEndProgram& program, F f) {
    std::optional<decltype(f())> out;
    program.host->mainQueue().async([&] { out = f(); });
    program.world.advanceUntil([&] { return out.has_value(); }, 0.1);
    if (!out) throw std::runtime_error("the lane did not run");
    return *out;
}

struct FloatOverStrip {
    explicit FloatOverStrip(bool gateClosed) : program(viewerFloats, twoDisplayFloatScenario(gateClosed)) {
        // No request goes to the control server here: nothing from another
        // thread is waited for. The idle Desktop transition drivers of two
        // hosted displays poll for their whole life, which would take most of
        // a minute here; no Desktop switches in this test.
        program.world.scheduler().setRealWaitLimit(0);
        program.onLane([&] { return program.manager->desktopTransition().suspended = true; });
        program.start();
        sim::WindowState window;
        window.id = palette;
        window.title = "palette";
        window.frame = Rect{400, 200, 500, 400};
        program.world.openWindow(502, window);
        program.world.setFocusedWindow(502, palette);
        program.world.activate(502);
        program.world.advance(1.5);
    }
    bool floating() {
        return laneNow(program, [&] {
            for (const auto& w : program.manager->allManagedWindows())
                if (w->windowID == palette) return w->isFloating();
            return false;
        });
    }
    std::optional<Rect> drawn(WindowNumber id) {
        const auto ref = program.world.window(id);
        const auto drawing = ref.window ? program.world.drawing(ref) : std::nullopt;
        return drawing ? std::optional<Rect>(drawing->bounds) : std::nullopt;
    }
    /// The tile of display D drawn under the float, and a point of it the float leaves bare.
    std::optional<std::pair<WindowNumber, Point>> tileUnder() {
        const auto over = drawn(palette);
        if (!over) return std::nullopt;
        for (WindowNumber tile : {101, 102}) {
            const auto bounds = drawn(tile);
            if (!bounds || !bounds->intersects(*over)) continue;
            for (const Point p : {Point{bounds->minX() + 10, bounds->minY() + 40}, Point{bounds->maxX() - 10, bounds->maxY() - 10},
                                  Point{bounds->minX() + 10, bounds->maxY() - 10}, Point{bounds->maxX() - 10, bounds->minY() + 40}})
                if (!over->contains(p) && program.world.windowAt(p) == tile) return std::pair(tile, p);
        }
        return std::nullopt;
    }
    bool inFront(WindowNumber a, WindowNumber b) {
        std::vector<WindowNumber> order;
        for (const auto& ref : program.world.windowsFrontToBack()) order.push_back(ref.window->id);
        return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
    }
    FloatState& floats() { return program.manager->floats; }

    EndToEndProgram program;
};

TEST(EndToEnd, AFloatOverAHostedStripIsHeldInFrontThenHostedAndHandedBackAtTheQuit) {
    FloatOverStrip scene(false);
    ASSERT_TRUE(scene.floating());
    EXPECT_TRUE(laneNow(scene.program, [&] { return scene.floats().floatHostFallback.count(palette) == 1; }))
        << "focused: re-raised from the fallback, never hosted";
    const auto under = scene.tileUnder();
    ASSERT_TRUE(under);
    EXPECT_TRUE(laneNow(scene.program, [&] {
        const auto host = scene.program.manager->model.tileHosts.host(under->first);
        return host && host->admitted;
    })) << "the tile under it is hosted";
    EXPECT_TRUE(scene.inFront(palette, under->first));

    scene.program.world.click(under->second);
    scene.program.world.advance(0.1);
    EXPECT_TRUE(laneNow(scene.program, [&] { return scene.floats().floatHostState.confirmed.count(palette) == 1; }));
    EXPECT_TRUE(scene.inFront(palette, under->first)) << "the float host keeps it over the clicked tile";

    laneNow(scene.program, [&] { return scene.program.manager->handBackForExit(false); });
    const auto ref = scene.program.world.window(palette);
    ASSERT_TRUE(ref.window);
    EXPECT_EQ(ref.window->spaces, (std::vector<SpaceId>{1})) << "its Desktop only";
}

TEST(EndToEnd, WithTheFloatHostClosedTheReRaiseKeepsAFloatOverATileRaisedFromOutside) {
    FloatOverStrip scene(true);
    ASSERT_TRUE(scene.floating());
    EXPECT_FALSE(laneNow(scene.program, [&] { return scene.program.manager->floatHostActive(); }));
    const auto under = scene.tileUnder();
    ASSERT_TRUE(under);

    laneNow(scene.program, [&] {
        for (const auto& w : scene.program.manager->allManagedWindows())
            if (w->windowID == under->first) scene.program.context->axClient().raise(w->element);
        return true;
    });
    ASSERT_TRUE(scene.inFront(under->first, palette));
    EXPECT_EQ(scene.program.world.state().frontmost, std::optional<Pid>(502)) << "the tile's application stays behind";
    scene.program.world.advance(0.05);
    EXPECT_TRUE(scene.inFront(palette, under->first)) << "raised again within a tick";

    scene.program.world.click(under->second);
    scene.program.world.advance(0.5);
    EXPECT_EQ(scene.program.world.state().frontmost, std::optional<Pid>(501));
    EXPECT_TRUE(scene.inFront(under->first, palette)) << "the frontmost application's tile stands over the float";
}

}  // namespace
}  // namespace kestrune
