/*
 * Checks the view tree that MinimapRootLeast::build makes for the minimap bar, first as data and
 * then as pixels. One test reads the root node's shape, fill and border, then lays it out to find
 * the Desktop pills. The other has a controller put a panel on the simulated World and compares
 * the pixels kept there with the same root drawn by a ViewHost into a bare surface, and that
 * surface with a golden PNG. Both tests feed the same two Desktops and the same bar size.
 */
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapRootLeast.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kestrune {
namespace {

// The default display's two Desktops, the first current.
std::vector<MinimapDesktop> twoDesktops() {
    std::vector<MinimapDesktop> desktops(2);
    // i = 0 gives number 1, space 3, current, with 3 windows; i = 1 gives number 2, space 7, not
    // current, with 1 window.
    for (std::int64_t i = 0; i < 2; ++i) {
        desktops[static_cast<std::size_t>(i)].index = i;
        desktops[static_cast<std::size_t>(i)].number = i + 1;
        desktops[static_cast<std::size_t>(i)].spaceID = static_cast<SpaceId>(3 + 4 * i);
        desktops[static_cast<std::size_t>(i)].isCurrent = i == 0;
        desktops[static_cast<std::size_t>(i)].windowCount = 3 - 2 * i;
    }
    return desktops;
}

// Searches depth first, starting with the node itself, and returns null when no id matches. The
// result points into the tree passed in, so that tree must outlive it.
const PlacedNode* placedWithID(const PlacedNode& placed, const std::string& id) {
    if (placed.node->id == id) return &placed;
    for (const auto& child : placed.children)
        if (const auto* found = placedWithID(child, id)) return found;
    return nullptr;
}

// The default display's bar: 55% of 1512 points wide, the strip's 50 and 54 high.
constexpr Size defaultBar{831.6, 104};

TEST(MinimapRootLeast, APanelShapedRootWithThePillsAtItsTopLeadingCorner) {
    TextSystem text;
    MinimapModel model;
    model.editState([&](MinimapState& edited) { edited.desktops = twoDesktops(); });
    MinimapView view{model, AccentColor(), {}, {}, false};
    const ViewNode root = MinimapRootLeast::build(view, defaultBar);
    EXPECT_EQ(root.id, "minimap-root");
    EXPECT_EQ(root.kind, ViewNode::Kind::zstack);
    ASSERT_EQ(root.backgrounds.size(), 1u);
    EXPECT_EQ(root.backgrounds[0].kind, ShapeKind::roundedRect);
    EXPECT_EQ(root.backgrounds[0].cornerRadius, 12);
    EXPECT_EQ(root.backgrounds[0].fill, UX::panelTint);
    ASSERT_EQ(root.overlays.size(), 1u);
    EXPECT_EQ(root.overlays[0].stroke, UX::white14);
    EXPECT_EQ(root.overlays[0].strokeWidth, 0.5);
    EXPECT_EQ(MinimapRootLeast::build(view, defaultBar, true).backgrounds[0].fill, UX::panelBase)
        << "under reduced transparency";

    // Layout is handed only the width; the 104-point height checked next has to come out of the
    // root itself.
    const PlacedNode placed = ViewLayout::layout(root, defaultBar.width, text);
    EXPECT_EQ(placed.frame, (Rect{{0, 0}, defaultBar}));
    const PlacedNode* first = placedWithID(placed, MinimapView::desktopPillID(0));
    const PlacedNode* second = placedWithID(placed, MinimapView::desktopPillID(1));
    ASSERT_TRUE(first && second);
    const PlacedNode* pills = placedWithID(placed, "minimap-pills");
    ASSERT_TRUE(pills && !pills->children.empty());
    EXPECT_EQ(pills->children[0].frame.origin, (Point{10, 8}));
    EXPECT_LT(first->frame.minX(), second->frame.minX());
    EXPECT_GE(first->frame.minY(), 8);
}

// What the World keeps of the default display's bar is the root as the
// renderer draws it, and its golden picture.
TEST(MinimapRootLeast, TheBarsKeptPixelsAreTheRootAsRenderedAndMatchTheGoldenPicture) {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    const std::string scenario((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ProgramOnWorld program(scenario);
    auto minimap = program.onLane([&] { return std::make_shared<MinimapController>(*program.context); });
    // Just one display gets a state, so the first slot is that display's. The panel is never woken
    // here: its pixels are read without a fade-in.
    const WindowNumber window = program.onLane([&] {
        MinimapState state;
        state.desktops = twoDesktops();
        minimap->update(state, "37D8832A-2D66-02CA-B9F7-8F30A301B230");
        return minimap->slots().begin()->second->panel->windowNumber();
    });
    const auto* kept = program.world.panelPixels(window);
    ASSERT_NE(kept, nullptr);

    TextSystem text;
    MinimapModel model;
    model.editState([&](MinimapState& edited) { edited.desktops = twoDesktops(); });
    MinimapView view{model, AccentColor(), {}, {}, false};
    // The host's clock stands at 0, so nothing timed can change the picture.
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return MinimapRootLeast::build(view, defaultBar); }, defaultBar.width);
    ViewSurface surface(defaultBar, 2);
    host.render(surface);
    // At scale 2 the 831.6-point width is 1663.2 pixels, rounded up to 1664; the height is 104 × 2
    // = 208.
    ASSERT_EQ(surface.pixelWidth(), 1664);
    ASSERT_EQ(surface.pixelHeight(), 208);
    // The panel shows what the root draws; a fresh surface rounds an edge a
    // unit apart from one drawn over, so within one unit a channel.
    const auto drawn = surface.pixels();
    // The loop indexes both buffers by `drawn`, so a size mismatch has to stop the test here.
    ASSERT_EQ(kept->size(), drawn.size());
    int keptWorst = 0;
    // Shifts of 0, 8, 16 and 24 take a pixel's four channels in turn. The casts to int keep the
    // difference signed: 0x7f against 0x80 gives -1, an absolute 1, which still passes.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            keptWorst = std::max(keptWorst, std::abs(int(((*kept)[i] >> shift) & 0xff) - int((drawn[i] >> shift) & 0xff)));
    EXPECT_LE(keptWorst, 1) << "the panel shows what the root draws";

    const auto golden = std::filesystem::path(testSourceDir()) / "tests/Kestrune/Minimap/golden/minimap-bar@2x.png";
    ASSERT_EQ(surface.pixelWidth(), 1664);
    ASSERT_EQ(surface.pixelHeight(), 208);
    expectLikeGolden(surface, golden);
    // The controller is released on the lane that made it. Left to the end of the scope, the last
    // reference would go on the test's own thread.
    program.onLane([&] {
        minimap.reset();
        return true;
    });
}

}  // namespace
}  // namespace kestrune
