#include "tests/Kestrune/SmartStrips/SmartStripsFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"

namespace kestrune {
namespace {

LaneName::Tag tagOf(LanesProgram& program, const char* lane) {
    return program.run([&](WindowManager& wm) { return wm.laneTag(LaneID(lane), *LanesProgram::canvasIn(wm)); });
}

std::optional<std::vector<LaneInfo>> recordsOf(LanesProgram& program) {
    const DisplayInfo shown = program.display();
    return program.run([&](WindowManager& wm) { return wm.laneInfos(*LanesProgram::canvasIn(wm), shown); });
}

TEST(StripTags, PlainNamedAndSmartStrips) {
    SmartProgram program;
    program.setLabs(true);
    program.strips({{"top", {11}}, {"second", {12}}, {"empty", {}}, {stripS1, {13, 14}}}, 11);
    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneNames[LaneID("top")] = "Work", true); });

    const LaneName::Tag second = tagOf(program, "second");
    EXPECT_EQ(second.name, "Strip 2");
    EXPECT_EQ(second.mode, LaneName::TagMode::hidden);
    EXPECT_EQ(tagOf(program, "empty").name, "Strip 1") << "a strip that is not occupied";
    const LaneName::Tag named = tagOf(program, "top");
    EXPECT_EQ(named.name, "Work");
    EXPECT_EQ(named.mode, LaneName::TagMode::nameOnly);
    const LaneName::Tag smart = tagOf(program, stripS1.c_str());
    EXPECT_EQ(smart.name, "Inbox");
    EXPECT_EQ(smart.mode, LaneName::TagMode::glyphAndName);
    EXPECT_TRUE(smart.accessibleName.ends_with(", Smart Strip")) << smart.accessibleName;
}

TEST(StripTags, LaneRecordsGiveEachOccupiedStripsBandHeightAndCentering) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"empty", {}}, {"bottom", {13, 14}}}, 11);
    program.run([](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        c.laneHeight[LaneID("bottom")] = 0.5;
        c.laneCentering[LaneID("bottom")] = CenteringMode::edgePacked;
        c.laneScroll[LaneID("bottom")] = 25;
        return true;
    });
    const auto records = recordsOf(program);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    const LaneInfo& top = (*records)[0];
    const LaneInfo& bottom = (*records)[1];
    EXPECT_EQ(top.id, "top");
    EXPECT_EQ(top.name, "Strip 1");
    EXPECT_EQ(top.windowIDs, (std::vector<std::uint32_t>{11, 12}));
    EXPECT_EQ(top.selectedWindowID, std::optional<std::uint32_t>(11));
    EXPECT_EQ(top.heightFraction, std::optional(1.0));
    EXPECT_FALSE(top.centeringOverride);
    EXPECT_EQ(top.effectiveCentering, std::optional<std::string>("always-center"));
    EXPECT_EQ(bottom.index, 1);
    EXPECT_EQ(bottom.name, "Strip 2");
    EXPECT_EQ(bottom.scrollOffset, 25);
    EXPECT_EQ(bottom.heightFraction, std::optional(0.5));
    EXPECT_EQ(bottom.centeringOverride, std::optional<std::string>("edge-packed"));
    EXPECT_EQ(bottom.effectiveCentering, std::optional<std::string>("edge-packed"));
    const DisplayInfo shown = program.display();
    const Rect band = program.run([&](WindowManager& wm) {
        return *laneBands(*LanesProgram::canvasIn(wm), LaneID("bottom"), shown,
                          currentLayoutConfiguration(wm.settings()));
    });
    EXPECT_EQ(bottom.band, RectDTO::from(band));
    EXPECT_EQ(bottom.effectiveHeight, std::optional(band.height()));
    EXPECT_GT(top.band.height, bottom.band.height);
}

TEST(StripTags, OneStripReportsTheTileBandAndLanesOffNone) {
    LanesProgram program;
    program.strips({{"only", {11, 12, 13, 14}}}, 11);
    const auto records = recordsOf(program);
    ASSERT_TRUE(records && records->size() == 1u);
    const DisplayInfo shown = program.display();
    const Rect tileBand = program.run([&](WindowManager& wm) {
        return StripLayout::tileBand(stripDisplay(shown), currentLayoutConfiguration(wm.settings()));
    });
    EXPECT_EQ(records->front().band, RectDTO::from(tileBand));
    EXPECT_EQ(records->front().effectiveHeight, std::optional(tileBand.height()));

    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->lanesEnabled = false, true); });
    EXPECT_FALSE(recordsOf(program));
}

}  // namespace
}  // namespace kestrune
