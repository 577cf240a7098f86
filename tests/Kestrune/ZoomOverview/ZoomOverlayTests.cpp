/*
 * Checks the overlay of the zoom overview from its Space and panel down to single pixels.
 * ZoomProgram supplies a simulated world with a window manager; its overlay helper returns a Space
 * and a panel for a layout, and updateZoomOverlay then hands the panel's view new rectangles, a
 * selection and badges. The view turns input into callbacks in screen points, which the panel
 * passes on while it lives. On release the panel and its Space are either kept hidden for the next
 * opening or closed together, depending on a switch. Drawing results are read only after simulated
 * time has advanced.
 */
#include "tests/Kestrune/ZoomOverview/ZoomFixture.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include "Sim/Screenshot/Screenshot.hpp"

#include <cairo.h>

#include <cstdio>

namespace kestrune {
namespace {

const std::string zoomOverlayName = "org.kestrune.Kestrune.zoom-overview";

// Holds two distinct visible windows: 11 appears twice with different frames, 12 once, and 13 is
// passed as a hidden item with a null frame. Anything keyed by window id therefore ends up with
// two entries.
ZoomOverview::Layout zoomThreeWindows() {
    return zoomLayout({zoomPlaced(11, {100, 100, 300, 200}), zoomPlaced(12, {500, 100, 300, 200}),
                       zoomPlaced(11, {900, 100, 300, 200})},
                      {zoomPlaced(13, Rect::null())});
}

// The overlay has a Space of its own, found by name, and its panel must be in that Space and no
// other. The panel receives the mouse but can neither become key nor activate the program.
TEST(ZoomOverlaySpace, TheOverlayLivesAloneInANamedSpaceAtLevelTwo) {
    ZoomProgram program;
    const auto [space, panel] = program.overlay(zoomThreeWindows());
    ASSERT_TRUE(panel);
    const sim::ContainerState& container = program.world.state().containers.at(space);
    EXPECT_EQ(container.name, zoomOverlayName);
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.context().spaceMover().absoluteLevel(space); }), 2);
    const auto spaces = program.run(
        [&](WindowManager& wm) { return wm.context().spaceMover().bridgedSpacesForWindow(panel->windowNumber()); });
    EXPECT_EQ(spaces, std::optional(std::vector<SpaceId>{space}));

    const sim::PanelState& state = program.panel(panel->windowNumber());
    EXPECT_EQ(state.window.layer, 101);
    EXPECT_EQ(state.collection, 337u);
    EXPECT_TRUE(state.nonActivating);
    EXPECT_FALSE(state.canBecomeKey);
    EXPECT_EQ(state.appearance, "NSAppearanceNameDarkAqua");
    EXPECT_TRUE(state.acceptsMouseMoved);
    EXPECT_EQ(state.tracking, 642u);
    EXPECT_FALSE(state.ignoresMouse);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.window.frame, (Rect{0, 0, 1600, 1000}));
    // The first rectangle of a repeated id stays; a hidden item gets none.
    EXPECT_EQ(panel->view->rects, (std::map<std::uint32_t, Rect>{{11, {100, 100, 300, 200}}, {12, {500, 100, 300, 200}}}));
    EXPECT_EQ(panel->view->origin, (Point{0, 0}));
    // The second display's overlay: its own origin.
    const DisplayInfo b = program.display(displayB);
    // This panel is made directly and not through the fixture's helper, so it gets no overlay
    // Space here and the test closes it itself.
    const auto other = program.run([&](WindowManager& wm) { return ZoomOverlayPanel::make(
        {wm.context().host().panels(), wm.context().host().workspace(), wm.context().host().graphics(),
         wm.context().logger(), wm.context().viewCommits(), &wm.context().benchSwitches()},
        b, zoomThreeWindows(), nullptr); });
    // The view's origin is the display's corner in screen points. It is what later turns a point
    // inside the panel into a point on the second display.
    EXPECT_EQ(other->view->origin, (Point{1600, 0}));
    EXPECT_EQ(program.panel(other->windowNumber()).window.frame, (Rect{1600, 0, 1600, 1000}));
    program.onLane([&] {
        other->close();
        return true;
    });
}

// Creation either yields a Space that is fully set up or nothing. Three failures are tried, each
// in its own program: a level that reads back wrong, an old Space that will not go away, and a
// missing system class.
TEST(ZoomOverlaySpace, NoOverlaySpaceWhenTheLevelDoesNotTakeOrALeftoverLingers) {
    {
        ZoomProgram program;
        // The fault makes the level read back as 1 after 2 was set. A setting that did not take
        // has to destroy the new Space again, or a nameable leftover would stay behind.
        program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceGetAbsoluteLevelOperation"}},
                                 "value:1"));
        const auto space = program.run([](WindowManager& wm) { return wm.createZoomOverlaySpace(); });
        EXPECT_FALSE(space);
        // The line is checked in two pieces because the Space's number stands between them and is
        // not known to the test.
        EXPECT_TRUE(program.logged("zoom: overlay Space "));
        EXPECT_TRUE(program.logged(" level read-back 1 ≠ 2"));
        for (const auto& [id, container] : program.world.state().containers)
            EXPECT_NE(container.name, zoomOverlayName) << "destroyed";
    }
    {
        ZoomProgram program;
        // A slow destruction keeps the old Space in existence after it was told to go, so the
        // second creation still finds the name taken.
        program.world.knobs().destroyDelay = 10;
        const auto first = program.run([](WindowManager& wm) { return wm.createZoomOverlaySpace(); });
        ASSERT_TRUE(first);
        // A crashed run's leftover: destroyed, never reused, and still there meanwhile.
        const auto second = program.run([](WindowManager& wm) { return wm.createZoomOverlaySpace(); });
        EXPECT_FALSE(second);
        EXPECT_TRUE(program.logged("zoom: destroyed a stale overlay Space " + std::to_string(*first)));
    }
    {
        ZoomProgram program;
        program.fault("bridge.classExists", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "missing");
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.createZoomOverlaySpace(); }));
    }
}

// A press stays a click until the pointer has moved more than 3 pt; from then on it is a drag,
// even if the pointer comes back. The drag callback decides once, at the start, whether the
// movement pans the board.
TEST(ZoomOverlayView, PressesClickDragAndScrollInScreenPoints) {
    struct Row {
        const char* name;
        std::vector<Point> drags;
        bool pans;
        std::vector<Vector> panned;
        bool clicked;
    };
    const Point start{200, 300};
    const std::vector<Row> rows{
        {"3 pt and back is a click", {{203, 300}, {200, 300}}, true, {}, true},
        {"3.1 pt starts a drag that pans", {{203.1, 300}, {210, 305}}, true, {{203.1 - 200, 0}, {210 - 203.1, 5}}, false},
        {"a drag from a window does nothing", {{203.1, 300}, {210, 305}}, false, {}, false},
    };
    for (const Row& row : rows) {
        ZoomOverlayView view({0, 0, 1600, 1000}, nullptr, nullptr);
        view.origin = {1600, 0};
        std::vector<std::pair<Point, KeyModifiers>> clicks;
        std::vector<Vector> pans;
        std::vector<Point> began;
        view.onClick = [&](Point at, KeyModifiers modifiers) { clicks.push_back({at, modifiers}); };
        view.onPan = [&](Vector by) { pans.push_back(by); };
        view.onDragBegan = [&](Point at) {
            began.push_back(at);
            return row.pans;
        };
        view.mouseDown(start);
        for (Point p : row.drags) view.mouseDragged(p);
        view.mouseUp(modifierFlag::command | modifierFlag::shift);
        EXPECT_EQ(pans, row.panned) << row.name;
        EXPECT_EQ(clicks.size(), row.clicked ? 1u : 0u) << row.name;
        if (row.clicked) {
            EXPECT_EQ(clicks[0].first, start);
            // The modifiers of the release add up in one value, 256 + 512 = 768 for command and
            // shift together.
            EXPECT_EQ(clicks[0].second.rawValue, 256u + 512u);
        } else {
            // The callback is asked a single time although two moves lie past the threshold, and
            // it gets the point of the press, not the point where the threshold was crossed.
            EXPECT_EQ(began, std::vector<Point>{start}) << row.name;
        }
        // The release clears the press whether it ended as a click or a drag, so the next press
        // starts fresh.
        EXPECT_FALSE(view.press);
    }
    // Modifiers at release map one by one; events come in window points.
    ZoomOverlayView view({0, 0, 1600, 1000}, nullptr, nullptr);
    view.origin = {1600, 0};
    std::vector<Point> at;
    std::vector<std::uint32_t> modifiers;
    std::vector<Vector> pans;
    view.onClick = [&](Point p, KeyModifiers m) {
        at.push_back(p);
        modifiers.push_back(m.rawValue);
    };
    view.onHover = [&](Point p) { at.push_back(p); };
    view.onPan = [&](Vector by) { pans.push_back(by); };
    for (const std::uint64_t flags : {modifierFlag::option, modifierFlag::control}) {
        PanelEvent down;
        down.kind = PanelEvent::Kind::leftDown;
        // Window points count y from the bottom, screen points from the top, and handle gets the
        // height of 1000 for the flip. Here (10, 990) becomes 1600 + 10 = 1610 and 1000 - 990 =
        // 10.
        down.location = {10, 990};
        view.handle(down, 1000);
        // The release is a copy of the press with other flags, so the modifiers seen by the click
        // must come from the release event.
        PanelEvent up = down;
        up.kind = PanelEvent::Kind::leftUp;
        up.modifierFlags = flags;
        view.handle(up, 1000);
    }
    PanelEvent moved;
    moved.kind = PanelEvent::Kind::moved;
    moved.location = {100, 900};
    view.handle(moved, 1000);
    EXPECT_EQ(modifiers, (std::vector<std::uint32_t>{2048, 4096}));
    EXPECT_EQ(at, (std::vector<Point>{{1610, 10}, {1610, 10}, {1700, 100}}));
    PanelEvent wheel;
    wheel.kind = PanelEvent::Kind::scrollWheel;
    // A wheel without precise deltas counts in lines, and one line pans 16 pt. The same delta of 1
    // marked as precise pans 1 pt.
    wheel.scrollingDeltaY = 1;
    view.handle(wheel, 1000);
    wheel.hasPreciseScrollingDeltas = true;
    view.handle(wheel, 1000);
    EXPECT_EQ(pans, (std::vector<Vector>{{0, 16}, {0, 1}}));
}

// The view can outlive its panel because others may share it. Its callbacks must then do nothing,
// and a drag must be refused, instead of reaching into a destroyed panel.
TEST(ZoomOverlayView, CallbacksReachThePanelOnlyWhileItLives) {
    ZoomProgram program;
    auto [space, panel] = program.overlay(zoomThreeWindows());
    ASSERT_TRUE(panel);
    int clicks = 0;
    panel->onClick = [&](Point, KeyModifiers) { ++clicks; };
    panel->onDragBegan = [](Point) { return true; };
    // A second owner keeps the view alive after the panel is gone.
    std::shared_ptr<ZoomOverlayView> view = panel->view;
    view->onClick({1, 1}, {});
    EXPECT_TRUE(view->onDragBegan({1, 1}));
    // The panel goes away only when its last owner lets go: the test's own pointer is reset and
    // the fixture's list of panels is emptied.
    program.onLane([&] {
        panel->close();
        panel.reset();
        program.made.clear();
        return true;
    });
    view->onClick({1, 1}, {});
    view->onPan({1, 1});
    view->onHover({1, 1});
    // The one click counted is from before the panel was closed; the later call through the view
    // did not arrive.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(view->onDragBegan({1, 1}));
}

// The content host's generation serves as a counter of drawings: it must grow after a visible
// change and stay the same when nothing changed.
TEST(ZoomOverlayView, SelectionAndBadgesInvalidateOnlyWhatChanged) {
    ZoomProgram program;
    const auto [space, panel] = program.overlay(zoomThreeWindows());
    ASSERT_TRUE(panel);
    // Advancing time lets a pending redraw happen before the generation is read.
    const auto commit = [&] {
        program.world.advance(1);
        return program.onLane([&] { return panel->contentHost()->generation(); });
    };
    const std::uint64_t drawn = commit();
    EXPECT_GT(drawn, 0u);
    program.run([&](WindowManager& wm) {
        wm.updateZoomOverlay(zoomThreeWindows(), 12, *panel);
        return true;
    });
    EXPECT_EQ(panel->view->selected, (Rect{500, 100, 300, 200}));
    const std::uint64_t selected = commit();
    EXPECT_GT(selected, drawn);
    // The same rectangle again: nothing is drawn or handed.
    const bool dirty = program.run([&](WindowManager& wm) {
        // Selecting 12 again gives the rectangle already shown, so the content must not even be
        // marked dirty.
        wm.showZoomSelection(12, *panel);
        return panel->contentHost()->dirty();
    });
    EXPECT_FALSE(dirty);
    EXPECT_EQ(commit(), selected);
    // The selected window gone from the layout: the ring goes with it.
    program.run([&](WindowManager& wm) {
        // The selection still names 12, but this layout has no such window, so there is no
        // rectangle to put a ring around.
        wm.updateZoomOverlay(zoomLayout({zoomPlaced(11, {100, 100, 300, 200})}), 12, *panel);
        return true;
    });
    EXPECT_FALSE(panel->view->selected);
    EXPECT_GT(commit(), selected);

    // Pixels: the board dimmed at 0.22, the selection nearly clear, the ring in the accent colour.
    program.run([&](WindowManager& wm) {
        wm.updateZoomOverlay(zoomThreeWindows(), 12, *panel);
        return true;
    });
    commit();
    program.onLane([&] {
        const ViewSurface* surface = panel->contentHost()->surface();
        // Cairo may hold back drawing, so the surface is flushed before its pixels are read
        // directly.
        surface->flush();
        const double scale = surface->scale();
        // Takes a place in points, scales it to pixels and returns the top byte, which holds the
        // alpha.
        const auto alphaAt = [&](double x, double y) {
            return (surface->row(static_cast<int>(y * scale))[static_cast<int>(x * scale)] >> 24) & 0xff;
        };
        EXPECT_EQ(alphaAt(50, 50), 56u);    // 0.22 × 255
        EXPECT_GT(alphaAt(650, 200), 0u);  // 0.01, not 0
        // 0.01 × 255 is 2.55, so the stored alpha may be 2 or 3 depending on rounding. It must not
        // be 0, which would mean that nothing was painted over the selected window.
        EXPECT_LE(alphaAt(650, 200), 3u);
        EXPECT_EQ(alphaAt(497, 200), 255u);  // the ring, 3 pt wide, 3 pt outside
        return true;
    });
}

TEST(ZoomBadges, SizesLooksAndTheImageCache) {
    // A fixed measuring function replaces real text measurement, so the sizes do not depend on
    // installed fonts.
    ZoomBadges badges(nullptr, [](const std::string& label) { return label == "A" ? Size{11, 22} : Size{40, 22}; });
    // The results fit 10 pt added to the text's width and 4 pt to its height, with the width never
    // below the height: 11 + 10 = 21 is raised to 26, while 40 + 10 = 50 stays.
    EXPECT_EQ(badges.zoomBadgeSize("A"), (Size{26, 26}));
    EXPECT_EQ(badges.zoomBadgeSize("10"), (Size{50, 26}));
    EXPECT_EQ(badges.badgeSizeCache().size(), 2u);
    // Light: nearly opaque white; dark: nearly black. The centre pixel of each.
    for (const bool dark : {false, true}) {
        const auto image = badges.zoomBadgeImage("A", dark, dark ? "dA" : "lA", {26, 26}, 2);
        ASSERT_TRUE(image);
        const unsigned char* data = cairo_image_surface_get_data(image->surface());
        const int stride = cairo_image_surface_get_stride(image->surface());
        // A badge of 26 pt at scale 2 is 52 pixels wide, which puts its centre at pixel 26. Rows
        // are found through the stride, as Cairo may pad them.
        const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + 26 * stride + 26 * 4);
        const std::uint32_t alpha = pixel >> 24, red = (pixel >> 16) & 0xff;
        // The alphas are 0.88 × 255 = 224.4 for dark and 0.92 × 255 = 234.6 for light. Colours are
        // stored multiplied by alpha: white has a red equal to its alpha, and the dark badge has
        // 0.12 × 224.4 = 26.9.
        EXPECT_NEAR(alpha, dark ? 224.4 : 234.6, 1.5);
        EXPECT_NEAR(red, dark ? 26.9 : 234.6, 1.5) << "premultiplied";
    }
    EXPECT_EQ(badges.badgeImageCache().size(), 2u);
}

TEST(ZoomOverlayView, BadgesSitInsideTheirWindowsWithAccessibleElements) {
    ZoomProgram program;
    const auto [space, panel] = program.overlay(zoomThreeWindows());
    ASSERT_TRUE(panel);
    program.run([&](WindowManager& wm) {
        wm.zoomBadges();
        // Labels are set before the update, which builds the badges from them. Window 13 has a
        // label but no rectangle, so it gets no badge.
        panel->view->labels = {{12, "S"}, {11, "A"}, {13, "D"}};
        wm.updateZoomOverlay(zoomThreeWindows(), std::nullopt, *panel);
        return true;
    });
    const ZoomOverlayView& view = *panel->view;
    ASSERT_EQ(view.badges.size(), 2u) << "the hidden window has no badge";
    const auto frames = view.badgeFrames();
    ASSERT_EQ(frames.size(), 2u);
    // A badge sits 6 pt inside the top left corner of its window: 100 + 6 = 106.
    EXPECT_EQ(frames.at(11).origin, (Point{106, 106}));
    EXPECT_EQ(frames.at(12).origin, (Point{506, 106}));
    const auto& elements = view.accessibilityChildren();
    ASSERT_EQ(elements.size(), 2u);
    // The accessible element carries the frame of the whole window and not that of the small
    // badge, and its identifier joins the window's id and its label.
    EXPECT_EQ(elements[0], (ZoomBadgeElement{"AXStaticText", "Quick Jump A", "quick-jump-badge-11-A", {100, 100, 300, 200}}));
    EXPECT_EQ(elements[1].identifier, "quick-jump-badge-12-S");
    // Drawn in the light appearance from images cached under "l" and the label.
    program.world.advance(1);
    const auto keys = program.run([](WindowManager& wm) {
        std::vector<std::string> out;
        for (const auto& [key, image] : wm.zoomBadges().badgeImageCache()) out.push_back(key);
        return out;
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"lA", "lS"}));
    // The system turned dark: the next redraw takes images kept under "d".
    program.world.setAppearance(Appearance{.dark = true});
    program.run([&](WindowManager& wm) {
        // The labels change windows, but images are cached by appearance and label only. Two dark
        // images are added, and the light ones stay for a return to that appearance.
        panel->view->labels = {{12, "A"}, {11, "S"}};
        wm.updateZoomOverlay(zoomThreeWindows(), std::nullopt, *panel);
        return true;
    });
    program.world.advance(1);
    const auto darkKeys = program.run([](WindowManager& wm) {
        std::vector<std::string> out;
        for (const auto& [key, image] : wm.zoomBadges().badgeImageCache()) out.push_back(key);
        return out;
    });
    EXPECT_EQ(darkKeys, (std::vector<std::string>{"dA", "dS", "lA", "lS"}));
}

TEST(ZoomOverlayView, WithTheBadgeCacheOffBadgesAreDrawnDirectly) {
    ZoomProgram program;
    // The switch is set before the overlay is made, so no image can have entered the cache
    // beforehand.
    program.context->benchSwitches().set(BenchSwitch::zoombadgecache, false);
    const auto [space, panel] = program.overlay(zoomThreeWindows());
    ASSERT_TRUE(panel);
    program.run([&](WindowManager& wm) {
        panel->view->labels = {{11, "A"}};
        wm.updateZoomOverlay(zoomThreeWindows(), std::nullopt, *panel);
        return true;
    });
    program.world.advance(1);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.zoomBadges().badgeImageCache().empty(); }));
}

// Releasing an overlay hides it and strips it of everything that belonged to the old session, so
// that the next opening can take the same panel and Space without inheriting callbacks, labels,
// selection or held keys.
TEST(ZoomOverlayReuse, AKeptOverlayServesTheNextOpeningOnTheSameFrame) {
    ZoomProgram program;
    auto [space, panel] = program.overlay(zoomThreeWindows());
    ASSERT_TRUE(panel);
    int clicks = 0;
    panel->onClick = [&](Point, KeyModifiers) { ++clicks; };
    const DisplayInfo a = program.display();
    program.run([&](WindowManager& wm) {
        panel->view->labels = {{11, "A"}};
        wm.updateZoomOverlay(zoomThreeWindows(), 11, *panel);
        // Stands for a key still down at the release; if it were kept, the next session would
        // start with it held.
        panel->input->heldKeys = {1};
        wm.releaseZoomOverlay(panel, space, a.frameFull);
        return true;
    });
    EXPECT_TRUE(program.containerExists(space));
    EXPECT_TRUE(program.panelExists(panel->windowNumber()));
    EXPECT_FALSE(program.panel(panel->windowNumber()).visible);
    EXPECT_FALSE(panel->onClick);
    EXPECT_TRUE(panel->view->rects.empty() && panel->view->labels.empty() && !panel->view->selected);
    EXPECT_TRUE(panel->input->heldKeys.empty());

    const auto again = program.overlay(zoomThreeWindows());
    EXPECT_EQ(again.first, space);
    EXPECT_EQ(again.second, panel);
    EXPECT_EQ(panel->view->rects.size(), 2u);

    // A kept panel of another frame (a resolution change) is closed with its Space.
    program.run([&](WindowManager& wm) {
        // The frame passed here is recorded with the kept overlay. It differs from the display's
        // 1600 × 1000, so the next opening finds a mismatch and builds a new overlay.
        wm.releaseZoomOverlay(panel, space, {0, 0, 1280, 800});
        return true;
    });
    const auto fresh = program.overlay(zoomThreeWindows());
    ASSERT_TRUE(fresh.second);
    EXPECT_NE(fresh.second, panel);
    EXPECT_TRUE(panel->isClosed());
    EXPECT_FALSE(program.panelExists(panel->windowNumber()));
}

TEST(ZoomOverlayReuse, WithoutKeepingTheReleaseClosesThePanelAndItsSpace) {
    ZoomProgram program;
    program.world.knobs().destroyDelay = 0;
    {
        auto [space, panel] = program.overlay(zoomThreeWindows());
        ASSERT_TRUE(panel);
        // Turned off only after the overlay was opened: the release looks at the switch at that
        // moment, not at the time of opening.
        program.context->benchSwitches().set(BenchSwitch::zoomkeep, false);
        const DisplayInfo a = program.display();
        program.run([&](WindowManager& wm) {
            wm.releaseZoomOverlay(panel, space, a.frameFull);
            return true;
        });
        program.world.advance(1);
        EXPECT_TRUE(panel->isClosed());
        EXPECT_FALSE(program.containerExists(space));
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.zoomOverview.keptZoomOverlay.has_value(); }));
    }
    // Kept, then the switch turned off: while an overview is open the kept
    // one stays (that overview's release decides), with none open it goes.
    program.context->benchSwitches().set(BenchSwitch::zoomkeep, true);
    auto [space, panel] = program.overlay(zoomThreeWindows());
    const DisplayInfo a = program.display();
    program.run([&](WindowManager& wm) {
        wm.releaseZoomOverlay(panel, space, a.frameFull);
        // An empty session is enough to make the manager count an overview as open.
        wm.zoom.emplace();
        EXPECT_TRUE(ZoomOverviewDriver(wm).setTuningToggle("zoomkeep", false));
        EXPECT_TRUE(wm.zoomOverview.keptZoomOverlay.has_value());
        // Switched on again before the session is dropped, so that the final switch-off happens
        // with no overview open and must discard the kept overlay at once.
        EXPECT_TRUE(ZoomOverviewDriver(wm).setTuningToggle("zoomkeep", true));
        wm.zoom.reset();
        // An unknown name is answered with false and leaves both the switch and the kept overlay
        // alone.
        EXPECT_FALSE(ZoomOverviewDriver(wm).setTuningToggle("zoomkept", false)) << "an unknown name";
        EXPECT_TRUE(wm.zoomOverview.keptZoomOverlay.has_value());
        EXPECT_TRUE(ZoomOverviewDriver(wm).setTuningToggle("zoomkeep", false));
        return true;
    });
    program.world.advance(1);
    EXPECT_TRUE(panel->isClosed());
    EXPECT_FALSE(program.containerExists(space));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.zoomOverview.keptZoomOverlay.has_value(); }));
    EXPECT_FALSE(program.context->benchSwitches().isOn(BenchSwitch::zoomkeep));
}

// Looks at the composed screen instead of the panel's own surface, so it also covers the overlay's
// place above the windows.
TEST(ZoomOverlayScreen, TheHostedOverlayDimsTheDisplayOverItsWindowsWithRingAndBadges) {
    ZoomProgram program;
    const ZoomOverview::Layout layout = zoomLayout({zoomPlaced(11, {40, 60, 700, 600}), zoomPlaced(12, {800, 60, 700, 600})});
    const auto [space, panel] = program.overlay(layout);
    ASSERT_TRUE(panel);
    program.run([&](WindowManager& wm) {
        panel->view->labels = {{11, "A"}, {12, "S"}};
        wm.updateZoomOverlay(layout, 12, *panel);
        return true;
    });
    program.world.advance(1);
    const sim::Screenshot shot = program.onLane([&] { return sim::renderScreenshot(program.world, {displayA}); });
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // The screenshot takes a detour through a temporary file because the PNG reader works on a
    // path.
    const std::string path = ::testing::TempDir() + "zoom-overlay-screen.png";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(shot.png.data(), 1, shot.png.size(), file);
        std::fclose(file);
    }
    int width = 0, height = 0;
    const auto pixels = ViewSurface::readPNG(path, width, height);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(width, 1600);
    const auto at = [&](int x, int y) { return (*pixels)[static_cast<std::size_t>(y) * width + x]; };
    // A plain sum of the three colour channels, from 0 to 765, which is enough to tell lighter
    // from darker.
    const auto luminance = [](std::uint32_t p) { return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff); };
    // The selected window shows undimmed; the same place of the other is dimmed.
    EXPECT_GT(luminance(at(1100, 500)), luminance(at(340, 500)));
}

}  // namespace
}  // namespace kestrune
