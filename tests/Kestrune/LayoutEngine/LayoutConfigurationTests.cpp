/*
 * Checks how layout settings turn into a StripLayout configuration, and how a stack's frame record
 * is put together. The configuration cases reach currentLayoutConfiguration through a Settings
 * object, starting either from file text or from a store whose layout section was filled in by
 * hand. The last case needs no fixture, since it passes plain rectangles and heights to
 * recordedStackFrame.
 */
#include "tests/Kestrune/Store/StoreFixture.hpp"

#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/StackFrameRecord.hpp"

#include <memory>
#include <string>

namespace kestrune {
namespace {

class LayoutConfigurationTest : public testing::StoreFixture {
protected:
    /// A settings facade over a configuration file holding `text`.
    StripLayout::Configuration fromFile(const std::string& text) {
        // The text has to be on disk before makeStore() builds the store over it.
        writeConfig(text);
        return fromStore(makeStore());
    }
    StripLayout::Configuration fromStore(std::shared_ptr<ConfigStore> store) {
        // Each call gets its own in-memory defaults, so no value carries over from one case to the
        // next.
        auto defaults =
            std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>());
        Settings settings(std::move(store), defaults);
        return currentLayoutConfiguration(settings);
    }
};

TEST_F(LayoutConfigurationTest, NoLayoutSectionGivesTheFallbacksAndTheConstants) {
    const auto c = fromFile("config-version = 2\n");
    EXPECT_EQ(c.innerGap, 8);
    EXPECT_EQ(c.outerGapHorizontal, 0);
    EXPECT_EQ(c.outerGapVertical, 0);
    EXPECT_EQ(c.minVisibleMain, 40);
    EXPECT_EQ(c.neighborMinHomeFraction, 0.6);
    EXPECT_EQ(c.neighborHysteresis, 0.05);
    EXPECT_EQ(c.parkSliver, 1.0);
    EXPECT_EQ(c.minLaneCross, 360);
    EXPECT_EQ(c.centeringMode, CenteringMode::alwaysCenter);
    EXPECT_EQ(c.peekTailMode, PeekTailMode::park);
}

TEST_F(LayoutConfigurationTest, GapsCountOnlyAsExplicitNumbers) {
    struct Case {
        const char* value;
        double innerGap;
    };
    // Whole and fractional numbers are taken as they are; a quoted number or a boolean counts as
    // no value and leaves the fallback of 8.
    for (const Case& row : {Case{"12", 12}, Case{"12.5", 12.5}, Case{"\"12\"", 8}, Case{"true", 8}}) {
        const auto c = fromFile(std::string("config-version = 2\n[layout]\ninner-gap = ") + row.value + "\n");
        EXPECT_EQ(c.innerGap, row.innerGap) << row.value;
    }
}

TEST_F(LayoutConfigurationTest, TokensReadThroughTheSettings) {
    auto c = fromFile(
        "config-version = 2\n[layout]\npeek-tail = \"trim\"\n[scrolling]\ncentering = \"edge-packed\"\n");
    EXPECT_EQ(c.peekTailMode, PeekTailMode::trim);
    EXPECT_EQ(c.centeringMode, CenteringMode::edgePacked);
    // Tokens are case-sensitive: "Trim" is not recognised and gives the fallback, park.
    c = fromFile("config-version = 2\n[layout]\npeek-tail = \"Trim\"\n");
    EXPECT_EQ(c.peekTailMode, PeekTailMode::park);
}

TEST_F(LayoutConfigurationTest, NegativeAndZeroGapsPassUnclamped) {
    auto store = makeStore();
    // Filling the section directly bypasses the file parser. The 0 must survive as a real value
    // and not be taken for a missing one, which would give 8.
    store->config.layout = LayoutSection{};
    store->config.layout->innerGap = 0;
    store->config.layout->outerGapHorizontal = 6;
    store->config.layout->outerGapVertical = -4;
    const auto c = fromStore(store);
    EXPECT_EQ(c.innerGap, 0);
    EXPECT_EQ(c.outerGapHorizontal, 6);
    EXPECT_EQ(c.outerGapVertical, -4);
}

TEST(StackFrameRecord, TopsFollowTheHeightsAndContentEndsAtTheLastMember) {
    const Rect column{100, 50, 600, 600};
    // Tops are measured from the column's upper edge at 50: the second is 200 + 8 = 208, the third
    // 208 + 200 + 8 = 416, and the content ends at 416 + 184 = 600.
    const std::vector<Rect> visible{{100, 50, 600, 200}, {100, 258, 600, 200}, {100, 466, 600, 184}};
    const StackFrame frame = recordedStackFrame(column, {200, 200, 184}, 8, visible);
    EXPECT_EQ(frame.tops, (std::vector<double>{0, 208, 416}));
    EXPECT_EQ(frame.content, 600);
    EXPECT_EQ(frame.box, column);
    EXPECT_EQ(frame.viewport, column);
    EXPECT_EQ(frame.offset, 0);
    EXPECT_FALSE(frame.hosted);

    // The hosted flag takes part in equality, so two frames with the same geometry can still
    // differ.
    StackFrame hosted = frame;
    hosted.hosted = true;
    EXPECT_NE(hosted, frame);
}

}  // namespace
}  // namespace kestrune
