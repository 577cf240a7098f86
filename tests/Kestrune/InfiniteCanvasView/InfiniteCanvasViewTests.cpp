#include "Kestrune/InfiniteCanvasView/BoardSizeKey.hpp"
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasTrack.hpp"
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using Camera = ZoomOverview::Camera;

ViewNode canvasBox(const std::string& id, double width, double height) {
    ViewNode box;
    box.kind = ViewNode::Kind::box;
    box.id = id;
    box.minWidth = width;
    box.minHeight = height;
    return box;
}

/// Three desktop blocks, the second current, stacked down the board.
ViewNode canvasBoard(double width, double blockHeight, const AccentColor& accent) {
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.alignment = ViewNode::Alignment::topLeading;
    column.spacing = 24;
    column.padding = {24, 24, 24, 24};
    const char* names[] = {"Mail", "Work", "Music"};
    for (int i = 0; i < 3; ++i) {
        ViewNode block;
        block.kind = ViewNode::Kind::hstack;
        block.id = std::string("block-") + names[i];
        block.spacing = 16;
        block.padding = {16, 16, 16, 16};
        block.fixedWidth = width - 48;
        for (int w = 0; w <= i; ++w) {
            ViewNode window = canvasBox(block.id + "-" + std::to_string(w), 180, blockHeight - 32);
            ViewShape plate;
            plate.kind = ShapeKind::roundedRect;
            plate.cornerRadius = 6;
            plate.fill = ViewColor{0.85, 0.87, 0.92, 1};
            window.backgrounds = {plate};
            block.children.push_back(std::move(window));
        }
        InfiniteCanvasTrack track{true, static_cast<SpaceId>(7 + i), names[i], i == 1, i + 1};
        column.children.push_back(track.apply(std::move(block), accent));
    }
    return column;
}

struct CanvasScene {
    TextSystem text;
    InfiniteCanvasCameraModel camera;
    InfiniteCanvasView view{camera};
    ViewHost host{text, [] { return 0.0; }};
    Size size{1200, 800};
    double boardHeight = 300;
    int publications = 0;
    int cancels = 0;
    std::vector<std::string> calls;
    AccentColor accent;

    CanvasScene() {
        camera.onChange = [this] { ++publications; };
        view.onCancel = [this] { ++cancels; };
        view.board = [this](double width) {
            ViewNode board;
            board.kind = ViewNode::Kind::vstack;
            board.alignment = ViewNode::Alignment::topLeading;
            if (boardHeight > 0) {
                ViewNode tile = canvasBox("board-tile", 200, boardHeight);
                tile.onTap = [this] { calls.push_back("board"); };
                board.children.push_back(std::move(tile));
            }
            (void)width;
            return board;
        };
        view.chrome = [this] {
            ViewNode button = canvasBox("chrome-button", 80, 30);
            button.onTap = [this] { calls.push_back("chrome"); };
            return button;
        };
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
    }
    void show() { host.setRoot([this] { return view.body(size); }, size.width); }
    void click(Point p) {
        host.handle({PanelPointerEvent::Kind::leftDown, p});
        host.handle({PanelPointerEvent::Kind::leftUp, p});
    }
};

TEST(InfiniteCanvasView, TheLayoutConstants) {
    EXPECT_DOUBLE_EQ(InfiniteCanvasView::boardWidth(1000), 860);
    EXPECT_DOUBLE_EQ(InfiniteCanvasView::boardWidth(600), 720);
    EXPECT_DOUBLE_EQ(InfiniteCanvasView::boardWidth(3000), 1800);
    EXPECT_EQ(InfiniteCanvasView::visibleFrame({1200, 800}, {}), (Rect{0, 76, 1200, 648}));
    EXPECT_EQ(InfiniteCanvasView::visibleFrame({1200, 800}, {10, 20, 30, 40}), (Rect{20, 86, 1140, 608}));
}

TEST(InfiniteCanvasView, AFreshModelAndItsPublications) {
    InfiniteCanvasCameraModel model;
    EXPECT_EQ(model.logDescription(), "canvas camera scale=1.0000 origin=0.0,0.0 board=0x0 visible=0,0,0,0");
    EXPECT_FALSE(model.pointerBoardPoint());
    int told = 0;
    model.onChange = [&] { ++told; };
    model.updateCamera(Camera{1, {0, 0}});
    EXPECT_EQ(told, 0);
    model.updateCamera(Camera{0.5, {10, 0}});
    EXPECT_EQ(told, 1);
    model.updateCamera(Camera{0.5, {10, 0}});
    EXPECT_EQ(told, 1);
    // With a reader laid out, the pointer maps through the camera and the visible frame.
    model.visible = Rect{0, 76, 1200, 648};
    model.pointer.view = Rect{0, 0, 1200, 800};
    model.pointer.panel = 3;
    model.readPointer = [](const LaneDragPointer&) { return std::optional<Point>(Point{100, 176}); };
    EXPECT_EQ(model.pointerBoardPoint(), (Point{210, 200}));
}

TEST(InfiniteCanvasView, BoardSizeKeyKeepsARealSizeAgainstALaterZero) {
    EXPECT_EQ(BoardSizeKey::combine({860, 300}, {0, 0}), (Size{860, 300}));
    EXPECT_EQ(BoardSizeKey::combine({860, 300}, {860, 0}), (Size{860, 0}));
    EXPECT_EQ(BoardSizeKey::combine({0, 0}, {860, 300}), (Size{860, 300}));
    ViewPreferences published{{BoardSizeKey::key, {{0, Rect{0, 0, 860, 300}}, {1, Rect{0, 0, 0, 0}}}}};
    EXPECT_EQ(BoardSizeKey::value(published), (Size{860, 300}));
    // A size of no number or below zero counts as none.
    published[BoardSizeKey::key][2] = Rect{0, 0, -5, 10};
    EXPECT_EQ(BoardSizeKey::value(published), (Size{860, 300}));
}

TEST(InfiniteCanvasView, OpeningWithItsHomeCentresItOnceThenOnlyClamps) {
    CanvasScene s;
    s.camera.openingGeneration = 4;
    s.view.homeGeneration = 4;
    s.view.home = Rect{100, 50, 200, 100};
    s.show();
    const Rect visible{0, 76, 1200, 648};
    EXPECT_EQ(s.view.boardSize, (Size{1032, 300}));
    EXPECT_TRUE(s.camera.homed);
    EXPECT_EQ(s.camera.camera(),
              InfiniteCanvasCamera::centered(Rect{100, 50, 200, 100}, 1, Size{1032, 300}, visible));
    EXPECT_EQ(s.camera.board, (Size{1032, 300}));
    EXPECT_EQ(s.camera.visible, visible);
    // The user pans; a resize of the view keeps the pan, clamped.
    const Camera panned{1, {40, -100}};
    s.camera.updateCamera(panned);
    s.size = Size{1000, 700};
    s.host.rebuild();
    EXPECT_EQ(s.camera.camera(), InfiniteCanvasCamera::clamp(panned, s.view.boardSize,
                                                             InfiniteCanvasView::visibleFrame(s.size, {})));
    EXPECT_TRUE(s.camera.homed);
}

TEST(InfiniteCanvasView, WithoutAMatchingHomeEveryFramingChangeRecentresTheWholeBoard) {
    CanvasScene s;
    s.camera.openingGeneration = 2;
    s.view.home = Rect{100, 50, 200, 100};
    s.view.homeGeneration = 1;
    s.show();
    EXPECT_FALSE(s.camera.homed);
    const auto whole = [&] {
        return InfiniteCanvasCamera::centered(Rect{0, 0, s.view.boardSize.width, s.view.boardSize.height}, 1,
                                              s.view.boardSize, InfiniteCanvasView::visibleFrame(s.size, {}));
    };
    EXPECT_EQ(s.camera.camera(), whole());
    s.camera.updateCamera(Camera{0.7, {0, 0}});
    s.view.homeGeneration = std::nullopt;
    s.size = Size{900, 600};
    s.host.rebuild();
    EXPECT_EQ(s.camera.camera(), whole());
    EXPECT_FALSE(s.camera.homed);
}

TEST(InfiniteCanvasView, ABoardNotYetSizedLeavesTheCameraAlone) {
    CanvasScene s;
    s.boardHeight = 0;
    s.camera.updateCamera(Camera{0.8, {12, 34}});
    s.publications = 0;
    s.show();
    EXPECT_EQ(s.camera.camera(), (Camera{0.8, {12, 34}}));
    EXPECT_EQ(s.publications, 0);
    EXPECT_EQ(s.camera.visible, (Rect{0, 76, 1200, 648}));
}

TEST(InfiniteCanvasView, OnlyTheBackdropsClickCancels) {
    CanvasScene s;
    s.show();
    // The board is drawn and hit through the camera: its tile at O + scale × p.
    s.camera.updateCamera(Camera{0.5, {0, 0}});
    s.host.rebuild();
    const Point origin{0, 76};
    s.click({origin.x + 0.5 * 100, origin.y + 0.5 * 100});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"board"}));
    EXPECT_EQ(s.cancels, 0);
    // Where the unscaled tile would lie, the backdrop answers.
    s.click({origin.x + 150, origin.y + 250});
    EXPECT_EQ(s.cancels, 1);
    s.click({40, 15});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"board", "chrome"}));
    EXPECT_EQ(s.cancels, 1);
    const auto* backdrop = s.host.find(InfiniteCanvasView::backdropID);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->node->backgrounds.at(0).fill, (ViewColor{0, 0, 0, 0.78}));
    EXPECT_TRUE(s.host.find(InfiniteCanvasView::rootID)->node->clipAliased);
}

TEST(InfiniteCanvasView, TracksDecorateActiveDesktopsOnly) {
    AccentColor accent;
    ViewNode plain = canvasBox("block", 100, 50);
    for (const auto& track : {InfiniteCanvasTrack{false, 7, "Work", true, 1}, InfiniteCanvasTrack{true, std::nullopt, "Work", true, 1}}) {
        const ViewNode kept = track.apply(plain, accent);
        EXPECT_TRUE(kept.backgrounds.empty());
        EXPECT_TRUE(kept.overlays.empty());
        EXPECT_TRUE(kept.accessibility.identifier.empty());
    }
    const ViewNode current = InfiniteCanvasTrack{true, 7, "Work", true, 1}.apply(plain, accent);
    EXPECT_EQ(current.accessibility.identifier, "infinite-canvas-track-7");
    EXPECT_EQ(current.accessibility.label, "Work, current, 1 window");
    EXPECT_EQ(current.backgrounds.at(0).fill, UX::accent14.resolved(accent));
    EXPECT_DOUBLE_EQ(current.backgrounds.at(0).cornerRadius, 14);
    EXPECT_EQ(current.overlays.at(0).stroke, withOpacity(accent.current(), 0.55));
    EXPECT_DOUBLE_EQ(current.overlays.at(0).strokeWidth, 1);
    const ViewNode other = InfiniteCanvasTrack{true, 8, "Work", false, 0}.apply(plain, accent);
    EXPECT_EQ(other.accessibility.label, "Work, 0 windows");
    EXPECT_EQ(other.backgrounds.at(0).fill, withOpacity(UX::white10, 0.45));
    EXPECT_EQ(other.overlays.at(0).stroke, UX::white14);
    EXPECT_EQ(InfiniteCanvasTrack({true, 9, "Work", false, 2}).accessibilityLabel(), "Work, 2 windows");
}

TEST(InfiniteCanvasView, ThePictureOfThreeTracksZoomedOut) {
    static const TextSystem text;
    AccentColor accent;
    InfiniteCanvasCameraModel camera;
    InfiniteCanvasView view(camera);
    view.board = [&](double width) { return canvasBoard(width, 160, accent); };
    view.onCancel = [] {};
    ViewHost host(text, [] { return 0.0; });
    const Size size{800, 600};
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    host.setRoot([&] { return view.body(size); }, size.width);
    camera.updateCamera(InfiniteCanvasCamera::clamp(Camera{0.55, {-60, -40}}, view.boardSize,
                                                    InfiniteCanvasView::visibleFrame(size, {})));
    host.rebuild();
    ViewSurface surface(size, 1);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/InfiniteCanvasView/golden/infinite-canvas@1x.png");
}

}  // namespace
}  // namespace kestrune
