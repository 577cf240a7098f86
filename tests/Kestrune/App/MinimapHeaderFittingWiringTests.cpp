#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "KestruneRules/Minimap/MinimapHeaderCollision.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// The launched program's minimap header: whether its title (the focused
// window's application) shows beside the pills is decided from the widths and frames the panel's
// own layout measured, so at the narrowest panel where it fits every part
// shows, and one point narrower the title is dropped while the pills and
// buttons stay.

namespace kestrune {
namespace {

inline constexpr const char* headerFittingScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "FFFFFFFF-1251", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2, 3],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

constexpr const char* fittingDisplay = "FFFFFFFF-1251";

class HeaderFittingProgram : public DelegateProgram {
public:
    HeaderFittingProgram() : DelegateProgram({"kestrune"}, "[minimap]\nalways-show = true\n", headerFittingScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1);
    }
};

struct HeaderShown {
    bool present = false;
    double width = 0;
    Rect title;
    double titleOpacity = -1;
    bool titleHidden = true;
    Rect pills;
    double pillsContentWidth = 0;
    bool buttons = false;
};

TEST(MinimapHeaderFittingWiring, TheTitleShowsAtTheNarrowestPanelItFitsAndGoesOnePointNarrower) {
    HeaderFittingProgram program;
    // Lays the display's panel out at `width` (none: as placed) and reads its header.
    const auto header = [&](std::optional<double> width) {
        return program.onLaneNow([&] {
            HeaderShown out;
            const auto& slots = program.delegate->minimap->slots();
            const auto slot = slots.find(fittingDisplay);
            if (slot == slots.end() || !slot->second->view || !slot->second->root) return out;
            MinimapHostingView& hosting = *slot->second->view;
            if (width) hosting.setSize(Size{*width, slot->second->panelSize.height});
            const ViewHost& host = hosting.host();
            const PlacedNode* title = host.find(MinimapView::headerTitleID);
            const PlacedNode* pills = host.find(MinimapView::pillAreaID);
            if (!title || !pills) return out;
            out.present = true;
            out.width = host.tree().frame.width();
            out.title = title->frame;
            out.titleOpacity = title->node->opacity;
            out.titleHidden = title->node->accessibility.hidden;
            out.pills = pills->frame;
            out.pillsContentWidth = slot->second->root->state.pillsContentWidth;
            out.buttons = host.find(MinimapView::pinButtonID) && host.find(MinimapView::collapseButtonID) &&
                          host.find(MinimapView::hideButtonID);
            return out;
        });
    };
    const HeaderShown placed = header(std::nullopt);
    ASSERT_TRUE(placed.present) << "the panel shows the root's header with its title";
    ASSERT_EQ(placed.titleOpacity, 1) << "a roomy panel shows the title";
    ASSERT_GT(placed.pillsContentWidth, 0) << "the pill row's width came back from its layout";
    EXPECT_NEAR(placed.pills.width(), placed.pillsContentWidth, 1) << "the pill area is as wide as measured";

    // The title stands centred and must clear the pills by 12 points: each
    // point the panel loses brings it half a point nearer.
    const double room = placed.title.minX() - MinimapHeaderCollision::titleClearance - placed.pills.maxX();
    ASSERT_GT(room, 1);
    const double fitting = placed.width - 2 * room + 1;

    const HeaderShown fits = header(fitting);
    ASSERT_TRUE(fits.present);
    EXPECT_DOUBLE_EQ(fits.width, fitting);
    EXPECT_EQ(fits.titleOpacity, 1) << "half a point of room left: every part shows";
    EXPECT_FALSE(fits.titleHidden);
    EXPECT_TRUE(fits.buttons);
    EXPECT_DOUBLE_EQ(fits.pills.width(), placed.pills.width());

    const HeaderShown narrow = header(fitting - 1);
    ASSERT_TRUE(narrow.present);
    EXPECT_EQ(narrow.titleOpacity, 0) << "one point narrower the title would touch the pills' clearance";
    EXPECT_TRUE(narrow.titleHidden);
    EXPECT_TRUE(narrow.buttons);
    EXPECT_DOUBLE_EQ(narrow.pills.width(), placed.pills.width()) << "the pills stay whole";
    EXPECT_DOUBLE_EQ(narrow.title.width(), fits.title.width()) << "the unseen title is still measured where it would stand";

    EXPECT_EQ(header(fitting).titleOpacity, 1) << "room again shows it again";
}

}  // namespace
}  // namespace kestrune
