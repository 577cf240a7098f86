#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrune {
namespace {

using Kind = PanelPointerEvent::Kind;

std::filesystem::path edgeGolden(const char* name) {
    return std::filesystem::path(testSourceDir()) / "tests/Kestrune/MinimapView/golden" / name;
}

// The three-lane board with the active lane's first tile's trailing edge
// hovered: the whole 7-point zone tinted amber at 0.28.
TEST(MinimapEdgePicture, AnActiveTilesTrailingEdgeHovered) {
    MinimapLaneScene s;
    const Rect edge = s.node(MinimapView::tileID(1) + "-edge-trailing").frame;
    s.event(Kind::moved, {edge.midX(), edge.midY()});
    ASSERT_TRUE(s.model.resizeEdgeHovered);
    ViewSurface surface(s.size, 2);
    s.host.render(surface);
    expectLikeGolden(surface, edgeGolden("minimap-edge-hovered-15@2x.png"));
}

// The same board during a drag of the handle under lane "a": only its 2-point
// line at the zone's bottom is tinted, at 0.5.
TEST(MinimapEdgePicture, ALaneHandleDuringItsDrag) {
    MinimapLaneScene s;
    const Point handle = s.centre(MinimapView::laneHeightHandleID("a"));
    s.event(Kind::moved, handle);
    s.event(Kind::leftDown, handle);
    s.event(Kind::leftDragged, {handle.x, handle.y + 2});
    s.event(Kind::leftDragged, {handle.x, handle.y + 3});
    ASSERT_TRUE(s.model.laneHeightDrag());
    ViewSurface surface(s.size, 2);
    s.host.render(surface);
    expectLikeGolden(surface, edgeGolden("minimap-lane-handle-drag-15@2x.png"));
    s.event(Kind::leftUp, {handle.x, handle.y + 3});
}

}  // namespace
}  // namespace kestrune
