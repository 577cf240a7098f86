#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "KestruneControl/Wire/FocusedWindowReply.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

// The float toggle's chord on a hosted strip of macOS 27: the focused tile
// floats, centred and in front of the strip, and the chord again tiles it
// back at its place with the focus.

namespace kestrune {
namespace {

// Option-Command-T: toggleFloat's default chord.
constexpr std::uint16_t keyT = 17;

// `f` on the main lane with the clock held: while a float exists its poll
// keeps the World busy, so waiting for it to go idle would run for a minute
// of virtual time.
template <class F>
auto onLaneNow(EndToEndProgram& program, F f) {
    std::optional<decltype(f())> out;
    program.host->mainQueue().async([&] { out = f(); });
    program.world.advanceUntil([&] { return out.has_value(); }, 0.1);
    if (!out) throw std::runtime_error("the lane did not run");
    return *out;
}

TEST(EndToEnd, TheFloatToggleChordFloatsTheFocusedTileAndTilesItBack) {
    std::string scenario = endToEndScenarioOn27();
    EndToEndProgram program("", scenario);
    program.start();
    program.world.state().pointer = Point{720, 450};
    const auto before = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(before.window);
    const std::uint32_t id = before.window->windowID;
    const auto tiledOrder = [&] {
        return onLaneNow(program, [&] {
            std::vector<WindowNumber> ids;
            for (const auto& w : program.manager->currentCanvases().front().first->tiledWindows())
                ids.push_back(w->windowID);
            return ids;
        });
    };
    const auto order = tiledOrder();

    program.world.pressKey(keyT, optionCommand);
    program.world.advance(1.0);
    // The float keeps the system's focus; the strip's focus moves to the tile in its place.
    EXPECT_EQ(program.world.keyWindow(), id);
    EXPECT_TRUE(onLaneNow(program, [&] {
        for (const auto& w : program.manager->allManagedWindows())
            if (w->windowID == id) return w->isFloating();
        return false;
    }));
    EXPECT_TRUE(program.logged("float-center wid=" + std::to_string(id)));
    // Held in front from the fallback while it has the focus; never hosted then.
    EXPECT_TRUE(onLaneNow(program, [&] { return program.manager->floats.floatHostFallback.count(id) == 1; }));
    const Rect frame = program.world.window(id).window->frame;
    const Rect visible = *onLaneNow(program, [&] {
        return std::optional(displayInfoForUUID(program.context->displayModel(), endToEndDisplay)->nativeVisibleFrame);
    });
    EXPECT_NEAR(frame.midX(), visible.midX(), 1.0);

    // Once another window has the focus, the float host holds it in front.
    const WindowNumber other = order.front() == id ? order.back() : order.front();
    program.world.setFocusedWindow(program.world.state().apps.front().pid, other);
    program.world.advance(1.0);
    EXPECT_TRUE(onLaneNow(program, [&] { return program.manager->floats.floatHostState.confirmed.count(id) == 1; }));
    program.world.setFocusedWindow(program.world.state().apps.front().pid, id);
    program.world.advance(1.0);

    program.world.pressKey(keyT, optionCommand);
    program.world.advance(1.0);
    const auto tiled = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(tiled.window);
    EXPECT_EQ(tiled.window->windowID, id);
    EXPECT_FALSE(tiled.window->isFloating);
    EXPECT_EQ(tiledOrder(), order);
}

}  // namespace
}  // namespace kestrune
