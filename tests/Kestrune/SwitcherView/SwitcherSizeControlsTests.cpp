/*
 * Drives the size controls with pointer events or model setters, then checks both the model's
 * stored limits and the laid-out nodes. The scene's host builds its tree from view.body(), and
 * tests look nodes up by id to read frames, symbols, text and opacity. After a setter is called
 * straight on the model, host.rebuild() has to run before the tree is read, whereas the drag tests
 * read it right after an event. Width, height, the full-height flag and the optional preset are
 * the state that the menu, the toggle and the handles share.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The card's size menu, the size toggle's cycle and the resize handles, on a
// root view over a model with no process: the card follows the model's size.

namespace kestrune {
namespace {

using Preset = SwitcherCardSizing::Preset;

/// 1440 × 900 with the menu bar's inset: 1360 × 795 available, the default card at (240, 102.5) 960 × 720.
struct SizeControlsScene {
    // The order of these members matters: text is passed to host and model to view, and members
    // are constructed in the order they are declared. Moving host above text, or view above model,
    // would pass on an object that is not built yet.
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "AAAA1111-0000"};
    ViewHost host{text, [] { return 0.0; }};
    Size size{1440, 900};
    std::vector<CursorKind> cursors;

    // The cursor callback and the root builder both capture this, so a scene has to stay where it
    // was built; a copy or a moved scene would still call into the old one. The model gets the
    // same panel size that the body is laid out for.
    SizeControlsScene() {
        model.safeInsets.top = 25;
        model.panelSize = size;
        view.setCursor = [this](CursorKind kind) { cursors.push_back(kind); };
        host.setRoot([this] { return view.body(size); }, size.width);
    }
    // An id that is not in the tree gives an empty rectangle instead of a crash, so a missing node
    // shows up as a failed comparison, or as a click that lands at (0, 0).
    Rect frame(const std::string& id) const {
        const PlacedNode* node = host.find(id);
        return node ? node->frame : Rect{};
    }
    // Press, two moves and a release, with the first move at half the distance. The offset is the
    // total from the press: {0, -110} from y 818 passes 763 and ends at 708, where the button is
    // also released.
    void drag(Point from, Size by) {
        host.handle({PanelPointerEvent::Kind::leftDown, from});
        host.handle({PanelPointerEvent::Kind::leftDragged, {from.x + by.width / 2, from.y + by.height / 2}});
        host.handle({PanelPointerEvent::Kind::leftDragged, {from.x + by.width, from.y + by.height}});
        host.handle({PanelPointerEvent::Kind::leftUp, {from.x + by.width, from.y + by.height}});
    }
    /// Each row's name and detail, and whether it is marked current.
    std::vector<std::string> rows() const {
        // Relies on the order of a row's children: 0 is the mark, 1 the name and 3 the detail.
        // Rows that are not in the tree are skipped, so a closed menu gives an empty list, and a
        // changed row layout must be followed here.
        std::vector<std::string> found;
        for (const char* name : {"Small", "Medium", "Large", "XL"}) {
            const PlacedNode* row = host.find(std::string("switcher-size-") + name);
            if (!row) continue;
            const ViewNode& node = *row->node;
            const bool current = node.children[0].symbol == "largecircle.fill.circle";
            found.push_back(node.children[1].text->runs[0].text + " " + node.children[3].text->runs[0].text +
                            (current ? " *" : ""));
        }
        return found;
    }
};

TEST(SwitcherSizeControls, TheMenuListsThePresetsMarksTheCurrentOneAndARowAppliesIt) {
    SizeControlsScene scene;
    EXPECT_EQ(SwitcherView::presetDetail(Preset::medium), "800\u00D7580");
    scene.model.setSizePreset(Preset::medium);
    // The menu is in the tree only while the size hover is set, so without this line the lookups
    // of its rows below would find nothing.
    scene.model.setSizeHover(true);
    scene.host.rebuild();
    EXPECT_EQ(scene.rows(), (std::vector<std::string>{"Small 600\u00D7400", "Medium 800\u00D7580 *",
                                                      "Large 960\u00D7720", "XL Full height"}));
    const ViewNode& menu = *scene.host.find(SwitcherView::sizeMenuID)->node;
    EXPECT_EQ(menu.children[0].text->runs[0], (TextRun{"SWITCHER SIZE", 9, FontWeight::bold, 0, TextDesign::rounded,
                                                       false, 0.7}));
    const ViewNode& medium = *scene.host.find("switcher-size-Medium")->node;
    EXPECT_EQ(medium.backgrounds[0].fill, UX::white10);
    EXPECT_EQ(medium.children[1].text->runs[0].weight, FontWeight::semibold);
    EXPECT_EQ(scene.host.find("switcher-size-Small")->node->children[1].text->runs[0].weight, FontWeight::regular);
    // Every row fits inside the menu.
    for (const char* name : {"Small", "XL"})
        EXPECT_LE(scene.frame(std::string("switcher-size-") + name).maxY(), scene.frame(SwitcherView::sizeMenuID).maxY())
            << name;

    // The frame is taken before the click, and press and release share its centre. The click
    // itself only has to change the model; the card's new frame is read after the next rebuild.
    const Rect small = scene.frame("switcher-size-Small");
    scene.host.handle({PanelPointerEvent::Kind::leftDown, {small.midX(), small.midY()}});
    scene.host.handle({PanelPointerEvent::Kind::leftUp, {small.midX(), small.midY()}});
    EXPECT_EQ(scene.model.sizePreset(), Preset::small);
    EXPECT_EQ(scene.model.cardSizeLimits(), (SwitcherCardSizing::Caps{600, 400, false}));
    scene.host.rebuild();
    EXPECT_EQ(scene.frame(SwitcherView::cardID).size, (Size{600, 400}));
    EXPECT_EQ(scene.rows()[0], "Small 600\u00D7400 *");
    // A manual size marks no row.
    scene.model.setSizePreset(std::nullopt);
    scene.host.rebuild();
    for (const std::string& row : scene.rows()) EXPECT_EQ(row.find(" *"), std::string::npos) << row;
}

TEST(SwitcherSizeControls, TheToggleCyclesThroughThePresetsOrPicksTheFirstTallerOne) {
    struct Case {
        const char* what;
        std::optional<Preset> current;
        SwitcherCardSizing::Caps caps;
        Preset next;
    };
    // With a preset the toggle moves on to the next one and wraps after XL. Without one it takes
    // the first preset more than 1 point taller than the card: at 500 that is medium with 580, but
    // at 579.5 the threshold is 580.5, so medium is passed over for large with 720. At full height
    // the card counts as 795 high, no preset exceeds that by more than 1, and the choice wraps to
    // small.
    const std::vector<Case> cases = {
        {"large to XL", Preset::large, {960, 720, false}, Preset::xl},
        {"XL wraps to small", Preset::xl, {960, 795, true}, Preset::small},
        {"a manual 500 high: medium", std::nullopt, {700, 500, false}, Preset::medium},
        {"a manual 580 high: large, medium not more than 1 taller", std::nullopt, {700, 579.5, false}, Preset::large},
        {"full height counts as the available height: small", std::nullopt, {700, 400, true}, Preset::small},
    };
    for (const Case& c : cases) {
        SizeControlsScene scene;
        scene.model.setSizePreset(c.current);
        // Mind the order: the setter takes the full-height flag first, while Caps lists width,
        // height and then the flag.
        scene.model.setCardSizeLimits(c.caps.fullHeight, c.caps.width, c.caps.height);
        scene.host.rebuild();
        const Rect toggle = scene.frame(SwitcherView::sizeToggleID);
        scene.host.handle({PanelPointerEvent::Kind::leftDown, {toggle.midX(), toggle.midY()}});
        scene.host.handle({PanelPointerEvent::Kind::leftUp, {toggle.midX(), toggle.midY()}});
        EXPECT_EQ(scene.model.sizePreset(), c.next) << c.what;
    }
    // The toggle after a drag to 500 high picks medium: 800 × 580.
    SizeControlsScene dragged;
    // The card's bottom edge is at 102.5 + 720 = 822.5, so y 818 is on the bottom handle, and x
    // 720 is far from both corners. Moving it up by 110 takes 110 off at the top as well: 720 -
    // 220 = 500.
    dragged.drag({720, 818}, {0, -110});
    EXPECT_EQ(dragged.model.maxHeight(), 500);
    dragged.host.rebuild();
    const Rect toggle = dragged.frame(SwitcherView::sizeToggleID);
    dragged.host.handle({PanelPointerEvent::Kind::leftDown, {toggle.midX(), toggle.midY()}});
    dragged.host.handle({PanelPointerEvent::Kind::leftUp, {toggle.midX(), toggle.midY()}});
    EXPECT_EQ(dragged.model.sizePreset(), Preset::medium);
    EXPECT_EQ(dragged.model.cardSizeLimits(), (SwitcherCardSizing::Caps{800, 580, false}));
}

TEST(SwitcherSizeControls, AHandleDragResizesTheCardAboutItsCentreWithinTheFloorAndTheAvailableArea) {
    struct Case {
        const char* what;
        Point from;
        Size by;
        bool fullHeight;
        SwitcherCardSizing::Caps caps;
        CursorKind cursor;
    };
    // The default card: 960 × 720 at (240, 102.5); 1360 × 795 available.
    const std::vector<Case> cases = {
        {"trailing edge outwards", {1195, 460}, {50, 0}, true, {1060, 720, true}, CursorKind::resizeLeftRight},
        {"leading edge outwards", {245, 460}, {-50, 0}, false, {1060, 720, false}, CursorKind::resizeLeftRight},
        {"trailing edge inwards past the floor", {1195, 460}, {-300, 0}, false, {560, 720, false},
         CursorKind::resizeLeftRight},
        {"leading edge outwards past the available width", {245, 460}, {-400, 0}, false, {1360, 720, false},
         CursorKind::resizeLeftRight},
        // A full-height card reaches 860: its handle is there.
        {"bottom edge turns full height off", {720, 855}, {0, 30}, true, {960, 780, false}, CursorKind::resizeUpDown},
        {"top edge inwards past the floor", {720, 107}, {0, 300}, false, {960, 320, false}, CursorKind::resizeUpDown},
        {"bottom-trailing corner", {1195, 855}, {-20, 10}, true, {920, 740, false}, CursorKind::frameResizeBottomRight},
        {"top-leading corner", {245, 107}, {-10, -10}, false, {980, 740, false}, CursorKind::frameResizeTopLeft},
        {"top-trailing corner past the available height", {1195, 107}, {10, -100}, false, {980, 795, false},
         CursorKind::frameResizeTopRight},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so that neither the limits nor the recorded cursors of one
        // drag reach the next.
        SizeControlsScene scene;
        // The corner cursors depend on this number: 14 gives the crosshair and 15 the diagonal
        // kinds that the corner cases expect.
        scene.view.osMajor = 15;
        scene.model.setCardSizeLimits(c.fullHeight, 960, 720);
        scene.host.rebuild();
        std::optional<CursorKind> during;
        std::optional<Rect> card;
        // The events are sent one by one instead of through drag(), because the cursor and the
        // card have to be read between the last move and the release, which clears the hover
        // cursor.
        scene.host.handle({PanelPointerEvent::Kind::leftDown, c.from});
        scene.host.handle({PanelPointerEvent::Kind::leftDragged, {c.from.x + c.by.width, c.from.y + c.by.height}});
        during = scene.model.hoverCursor;
        card = scene.frame(SwitcherView::cardID);
        scene.host.handle({PanelPointerEvent::Kind::leftUp, {c.from.x + c.by.width, c.from.y + c.by.height}});
        EXPECT_EQ(scene.model.cardSizeLimits(), c.caps) << c.what;
        EXPECT_EQ(scene.model.sizePreset(), std::nullopt) << c.what;
        EXPECT_EQ(during, c.cursor) << c.what;
        // A full-height card is drawn at the available height of 795 while its limit stays at 720,
        // so only the other cases can compare the drawn size with the limits.
        if (!c.caps.fullHeight) {
            EXPECT_EQ(card->size, (Size{c.caps.width, c.caps.height})) << c.what << ": the card follows";
        }
        EXPECT_NEAR(card->midX(), 720, 0.5) << c.what << ": about its centre";
        EXPECT_EQ(scene.model.hoverCursor, std::nullopt) << c.what;
        // An assertion that ends the test here, since front() and back() on an empty vector are
        // undefined.
        ASSERT_FALSE(scene.cursors.empty()) << c.what;
        EXPECT_EQ(scene.cursors.front(), c.cursor) << c.what;
        EXPECT_EQ(scene.cursors.back(), CursorKind::arrow) << c.what << ": the arrow at the end";
    }
}

TEST(SwitcherSizeControls, AClickOnAHandleResizesNothingAndTheCornersCrosshairIsOlderSystems) {
    SizeControlsScene scene;
    scene.model.setSizePreset(Preset::large);
    scene.host.handle({PanelPointerEvent::Kind::leftDown, {1195, 460}});
    // One point of movement is still a click: no drag starts, the preset stays and no cursor is
    // set. The 10 points further down are enough to start one.
    scene.host.handle({PanelPointerEvent::Kind::leftDragged, {1196, 460}});
    scene.host.handle({PanelPointerEvent::Kind::leftUp, {1196, 460}});
    EXPECT_EQ(scene.model.sizePreset(), Preset::large);
    EXPECT_TRUE(scene.cursors.empty()) << "no drag began";
    const ViewNode& handle = *scene.host.find("switcher-resize-trailing")->node;
    EXPECT_EQ(handle.backgrounds[0].opacity, 0) << "invisible at rest";
    // The edge handle lies inside the card along its whole height: the card ends at x 1200, and
    // 1200 - 16 = 1184. The corner handles are 22 × 22 squares that overlap the ends of the edges.
    EXPECT_EQ(scene.frame("switcher-resize-trailing"), (Rect{1184, 102.5, 16, 720}));
    EXPECT_EQ(scene.frame("switcher-resize-top-leading"), (Rect{240, 102.5, 22, 22}));

    for (const auto corner : CardResizeCorner::allCases) {
        EXPECT_EQ(CardResizeCorner::cursor(corner, 14), CursorKind::crosshair);
        EXPECT_NE(CardResizeCorner::cursor(corner, 15), CursorKind::crosshair);
    }
    // While dragged the handle shows itself.
    scene.host.handle({PanelPointerEvent::Kind::leftDown, {1195, 460}});
    scene.host.handle({PanelPointerEvent::Kind::leftDragged, {1205, 460}});
    // Read while the button is still down; the opacity goes back to 0 with the release.
    EXPECT_EQ(scene.host.find("switcher-resize-trailing")->node->backgrounds[0].opacity, 0.6);
    scene.host.handle({PanelPointerEvent::Kind::leftUp, {1205, 460}});
    EXPECT_EQ(scene.host.find("switcher-resize-trailing")->node->backgrounds[0].opacity, 0);
}

TEST(SwitcherSizeControls, ThePictureOfTheSizeCornerWithItsMenuOpen) {
    SizeControlsScene scene;
    const Size size{660, 420};
    // Without insets the whole 660 × 420 panel is available, less 40 on each side, so the card is
    // held to 580 × 340 although the medium preset allows 800 × 580.
    scene.model.safeInsets = {};
    scene.model.panelSize = size;
    scene.model.setSizePreset(Preset::medium);
    scene.model.setSizeHover(true);
    // A host of its own: the menu is there at its first build, not fading in.
    ViewHost host{scene.text, [] { return 0.0; }};
    host.setRoot([&] { return scene.view.body(size); }, size.width);
    // Drawn at scale 2 to match the @2x picture it is compared with.
    ViewSurface surface(size, 2);
    host.render(surface);
    expectLikeGolden(surface,
                     std::filesystem::path(testSourceDir()) / "tests/Kestrune/SwitcherView/golden/switcher-size-menu@2x.png");
}

}  // namespace
}  // namespace kestrune
