#include "Kestrune/TileHosting/PassStripFacts.hpp"
#include "tests/Kestrune/Canvas/CanvasFixture.hpp"

// A pass's kept strip facts answer as one walk of the strip does.

namespace kestrune::testing {
namespace {

using PassStripFactsKept = CanvasFixture;

TEST_F(PassStripFactsKept, AnswerAsAWalkOfTheStripForEveryWindow) {
    add(40);
    add(7, {.floating = true});
    add(12);
    const auto first = add(3);
    add(25, {.minimized = true});
    add(3);  // a second window with the number: the first is the one named
    add(9);
    focus(12);
    Canvas walked(canvas->key);  // another strip with the same windows: read by walking it
    walked.windows = canvas->windows;
    walked.focusedIndex = canvas->focusedIndex;
    PassStripFacts facts;
    facts.keep(*canvas);
    for (const std::uint32_t id : {40u, 7u, 12u, 3u, 25u, 9u, 1u, 99u}) {
        SCOPED_TRACE(id);
        const auto kept = facts.read(*canvas, id);
        const auto walk = facts.read(walked, id);
        EXPECT_EQ(kept.tiled, walk.tiled);
        EXPECT_EQ(kept.focused, walk.focused);
    }
    EXPECT_EQ(facts.read(*canvas, 3).tiled, first.get());
    EXPECT_TRUE(facts.read(*canvas, 12).focused);
    EXPECT_FALSE(facts.read(*canvas, 7).tiled);
    // Kept again after a stop, the strip as it is now.
    facts.stop();
    canvas->focusedIndex = 99;  // clamped: the last tiled window
    facts.keep(*canvas);
    EXPECT_TRUE(facts.read(*canvas, 9).focused);
    EXPECT_FALSE(facts.read(*canvas, 12).focused);
}

}  // namespace
}  // namespace kestrune::testing
