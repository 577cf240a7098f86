/*
 * Draws the whole minimap view into an off-screen surface and compares the pixels with golden
 * pictures. The root tests fill a MinimapModel, pass it to pictureOf, which wires a MinimapView to
 * a ViewHost and renders at twice the point size, and hand the surface to expectLikeGolden. One
 * test instead compares that rendering with the pixels the simulated World keeps for the
 * controller's panel. The header tests use HeaderPicture, which keeps one scene alive so that a
 * test can settle it, check that the wanted nodes exist and only then take the picture.
 */
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/MinimapView/MinimapHeaderFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace kestrune {
namespace {

// Builds desktops with fixed values so that the pictures repeat exactly. A count of 3 gives space
// ids 3, 7 and 11, window counts 3, 2 and 1, and makes the first desktop current. From the fourth
// on the window count stays at 0 instead of going negative.
std::vector<MinimapDesktop> pictureDesktops(std::int64_t count) {
    std::vector<MinimapDesktop> desktops;
    for (std::int64_t i = 0; i < count; ++i) {
        MinimapDesktop d;
        d.index = i;
        d.number = i + 1;
        d.spaceID = static_cast<SpaceId>(3 + 4 * i);
        d.isCurrent = i == 0;
        d.windowCount = (3 - i) > 0 ? 3 - i : 0;
        desktops.push_back(d);
    }
    return desktops;
}

/// The view for the model at `size`, its frames settled, drawn at 2×.
std::unique_ptr<ViewSurface> pictureOf(MinimapModel& model, MinimapViewEnvironment environment, Size size) {
    // One text system serves all pictures and is built on first use; the model is the caller's,
    // while the view and host live only for this call.
    static const TextSystem text;
    MinimapView view(model, std::move(environment));
    // The clock stands at 0, so a picture cannot depend on when the test runs. The host is
    // declared after the view its callbacks refer to, so it is destroyed first.
    ViewHost host(text, [] { return 0.0; });
    // This is connected before setRoot, so that measured frames have a way back into the view from
    // the first layout on. Its result tells the host whether the view's state changed.
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    host.setRoot([&] { return view.body(size); }, size.width);
    // The size is in points and the scale is 2, so a 600 by 104 panel becomes 1200 by 208 pixels,
    // in line with the @2x in the golden names.
    auto surface = std::make_unique<ViewSurface>(size, 2);
    host.render(*surface);
    return surface;
}

std::filesystem::path pictureGolden(const char* name) {
    return std::filesystem::path(testSourceDir()) / "tests/Kestrune/MinimapView/golden" / name;
}

TEST(MinimapRootPicture, TheHorizontalPanelOnMacOS15) {
    MinimapModel model;
    model.editState([](MinimapState& state) {
        state.desktops = pictureDesktops(3);
        state.contentExtent = 2000;
        // A viewport of 1440 on content of 2000 leaves 560 to scroll, and an offset of 280 puts
        // the visible part exactly in the middle.
        state.viewportWidth = 1440;
        state.scrollOffset = 280;
    });
    MinimapViewEnvironment environment;
    environment.osMajor = 15;
    expectLikeGolden(*pictureOf(model, environment, {600, 104}), pictureGolden("minimap-horizontal-15@2x.png"));
}

TEST(MinimapRootPicture, TheVerticalPanelOnMacOS26) {
    MinimapModel model;
    model.editState([](MinimapState& state) {
        state.axis = Axis::vertical;
        state.desktops = pictureDesktops(3);
        state.contentExtent = 3000;
        state.viewportWidth = 900;
        state.scrollOffset = 1200;
    });
    MinimapViewEnvironment environment;
    environment.osMajor = 26;
    expectLikeGolden(*pictureOf(model, environment, {128, 420}), pictureGolden("minimap-vertical-26@2x.png"));
}

MinimapItem pictureItem(WindowNumber id, double canvasX, double width, std::string title) {
    MinimapItem item;
    item.id = id;
    item.canvasX = canvasX;
    item.width = width;
    item.title = std::move(title);
    item.appName = "Editor";
    return item;
}

// A stack of three, a floating tile, a focused and a selected tile, and one
// scrolled out of the screen's view.
TEST(MinimapRootPicture, TheSingleStripWithItsTileLooks) {
    MinimapModel model;
    model.editState([](MinimapState& state) {
        state.desktops = pictureDesktops(3);
        // The tiles run without gaps from 0 to the content extent of 2000. Items 2, 3 and 4 share
        // x 500 and width 400, which makes them one column. Item 7 starts at 1700, past the 1600
        // that the viewport shows at offset 0.
        state.items = {pictureItem(1, 0, 500, "Notes.md"), pictureItem(2, 500, 400, "one"), pictureItem(3, 500, 400, "two"),
                       pictureItem(4, 500, 400, "three"), pictureItem(5, 900, 350, "Palette"),
                       pictureItem(6, 1250, 450, "Quarterly report draft.pdf"), pictureItem(7, 1700, 300, "Far")};
        // The loop turns items 2 to 4, at positions 1 to 3 of the list, into the stack. The shares
        // 2, 1, 1 give the first tile half the height. The content of 900 exceeds the viewport of
        // 700, and only the first tile is marked as in view.
        for (std::int64_t i = 0; i < 3; ++i) {
            auto& item = state.items[static_cast<std::size_t>(i + 1)];
            item.stackShares = {2, 1, 1};
            item.stackIndex = i;
            item.stackInView = i == 0;
            item.stackContent = 900;
            item.stackViewport = 700;
        }
        state.items[0].isFocused = true;
        state.items[4].isFloating = true;
        state.contentExtent = 2000;
        state.viewportWidth = 1600;
        state.scrollOffset = 0;
    });
    // The selection is set on the model itself, apart from the published state, and names item 6
    // by its id, not by its position in the list.
    model.setSelectedIDs({6});
    MinimapViewEnvironment environment;
    environment.osMajor = 15;
    expectLikeGolden(*pictureOf(model, environment, {600, 104}), pictureGolden("minimap-single-strip-15@2x.png"));
}

TEST(MinimapRootPicture, TheLaneBoardOfThreeLanesWithANamedOne) {
    MinimapModel model;
    model.editState([](MinimapState& state) {
        state.desktops = pictureDesktops(2);
        const auto lane = [](std::string id, std::vector<MinimapItem> items, bool active) {
            MinimapLane made;
            made.id = std::move(id);
            made.items = std::move(items);
            made.rowHeight = 50;
            made.isActive = active;
            return made;
        };
        state.lanes = {lane("a", {pictureItem(1, 0, 600, "Mail"), pictureItem(2, 600, 600, "Calendar")}, false),
                       lane("b", {pictureItem(3, 0, 800, "Editor"), pictureItem(4, 800, 400, "Terminal")}, true),
                       lane("c", {pictureItem(5, 0, 1200, "Browser")}, false)};
        state.lanes[1].name = "Work";
        state.lanes[1].tagMode = LaneName::TagMode::nameOnly;
        state.lanes[1].items[0].isFocused = true;
        // The state's own item list repeats the tiles of the active lane. It is copied after the
        // focus flag is set, so both lists agree on the focused tile.
        state.items = state.lanes[1].items;
        state.contentExtent = 1200;
        state.viewportWidth = 1200;
    });
    MinimapViewEnvironment environment;
    environment.osMajor = 15;
    // The height is computed after the lanes are in the model, because it depends on the strip
    // content height that the model derives from them.
    const double height = 54 + model.state().stripContentHeight() + 30;
    expectLikeGolden(*pictureOf(model, environment, {600, height}), pictureGolden("minimap-lane-board-15@2x.png"));
}

// What the World keeps of the default display's bar is the view as the renderer draws it.
TEST(MinimapRootPicture, TheBarsKeptPixelsAreTheViewAsRendered) {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    const std::string scenario((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ProgramOnWorld program(scenario);
    // The controller is created, updated and released through onLane, as is every other use of the
    // program's context here. Only plain values such as the window number come back to the test.
    auto minimap = program.onLane([&] { return std::make_shared<MinimapController>(*program.context); });
    const WindowNumber window = program.onLane([&] {
        MinimapState state;
        state.desktops = pictureDesktops(2);
        minimap->update(state, "37D8832A-2D66-02CA-B9F7-8F30A301B230");
        return minimap->slots().begin()->second->panel->windowNumber();
    });
    // The system version is read from the simulated host, since the view draws its backdrop
    // differently by version. A fixed number here could compare two different looks.
    const int osMajor = program.onLane([&] { return program.context->host().processInfo().osVersion().major; });
    const auto* kept = program.world.panelPixels(window);
    ASSERT_NE(kept, nullptr);

    MinimapModel model;
    model.editState([](MinimapState& edited) { edited.desktops = pictureDesktops(2); });
    MinimapViewEnvironment environment;
    environment.osMajor = osMajor;
    // The same two desktops are drawn directly, without controller or window. The size has to
    // match the panel the controller made, or the size check below fails before any pixel is
    // compared.
    const auto drawn = pictureOf(model, environment, {831.6, 104})->pixels();
    ASSERT_EQ(kept->size(), drawn.size());
    // The largest difference of any single channel is kept. Shifts of 0, 8, 16 and 24 pick the
    // four bytes of a pixel, and each is turned into an int before subtracting, so 0x7f against
    // 0x80 gives 1 and does not wrap around.
    int worst = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int(((*kept)[i] >> shift) & 0xff) - int((drawn[i] >> shift) & 0xff)));
    // A fresh surface rounds an edge a unit apart from one drawn over.
    EXPECT_LE(worst, 1);
    program.onLane([&] {
        // The test's reference is dropped on the lane too, rather than at the end of the scope,
        // where it would go outside of it.
        minimap.reset();
        return true;
    });
}

// The header as the renderer draws it: the horizontal row with its pills,
// title and buttons, the vertical grid, the collapsed icon row and the
// drag-target desktops wrapped over two rows.

/// A 26-pixel icon: a rounded square of one colour on clear.
Image headerPictureIcon(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int side = 26;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side * side * 4), 0);
    // Pixels 2 to 23 in both directions are filled, a 22 by 22 square, and the two-pixel rim keeps
    // the zero bytes it was created with, alpha included. Pixel (2, 2) starts at byte (2 × 26 + 2)
    // × 4 = 216.
    for (int y = 2; y < side - 2; ++y)
        for (int x = 2; x < side - 2; ++x) {
            auto* p = &bytes[static_cast<std::size_t>((y * side + x) * 4)];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return Image::rgba(side, side, std::move(bytes));
}

// Puts the whole view body, not the header alone, into the scene's host and supplies fixed icons
// by app name and by pid. The callbacks make the pictures independent of the applications
// installed on the machine. The root callback holds this, so a HeaderPicture must stay where it
// was constructed.
struct HeaderPicture : HeaderScene {
    explicit HeaderPicture(Size panel) {
        size = panel;
        host.setRoot([this] { return view->body(size); }, size.width);
        view->appIcon = [](const AppIconWindow& w, bool) -> std::optional<Image> {
            if (w.appName == "Mail") return headerPictureIcon(70, 150, 240);
            if (w.appName == "Notes") return headerPictureIcon(240, 200, 60);
            // No image for other names is a case of its own: the icon row has windows of such apps
            // too.
            return std::nullopt;
        };
        view->processIcon = [](Pid pid) -> std::optional<Image> {
            if (pid == 701) return headerPictureIcon(70, 150, 240);
            return std::nullopt;
        };
    }
    std::unique_ptr<ViewSurface> picture() {
        // Settling here as well means that a change made since the last settle is in the picture,
        // even if the test did not settle itself.
        settle();
        auto surface = std::make_unique<ViewSurface>(size, 2);
        host.render(*surface);
        return surface;
    }
};

std::filesystem::path headerGolden(const char* name) {
    return std::filesystem::path(testSourceDir()) / "tests/Kestrune/MinimapView/golden" / name;
}

TEST(MinimapHeaderPicture, TheHorizontalHeaderWithPillsTitleAndButtons) {
    HeaderPicture s({600, 104});
    s.model.editState([](MinimapState& st) {
        st.desktops[0].customName = "Mail";
        st.items = {headerItem(1, "Mail"), headerItem(2, "Notes", true)};
        st.items[1].canvasX = 810;
        st.contentExtent = 1610;
        st.viewportWidth = 1440;
        // 1610 less the viewport of 1440 is 170, so the strip is scrolled exactly to its end.
        st.scrollOffset = 170;
    });
    s.model.setScratchpad(MinimapScratchpad{2, false, false});
    s.settle();
    ASSERT_NE(s.find(MinimapView::headerTitleID), nullptr);
    // The title must be fully opaque before the comparison, so a title hidden by its opacity is
    // reported as such and not only as a differing picture.
    EXPECT_DOUBLE_EQ(s.node(MinimapView::headerTitleID).node->opacity, 1);
    expectLikeGolden(*s.picture(), headerGolden("minimap-header-horizontal@2x.png"));
}

TEST(MinimapHeaderPicture, TheVerticalHeaderWithTheGrid) {
    HeaderPicture s({150, 420});
    s.model.editState([](MinimapState& st) {
        st.axis = Axis::vertical;
        // The scene comes with desktops of its own. They are cleared so that the grid holds
        // exactly these eight.
        st.desktops.clear();
        for (std::int64_t i = 0; i < 8; ++i) st.desktops.push_back(viewDesktop(i, i == 2, i % 3));
        st.desktops[2].customName = "Mail";
        RunningApp mail;
        // The scene's processIcon answers only for pid 701, so the fullscreen entry gets an icon
        // through this number, not through the app's name.
        mail.pid = 701;
        mail.localizedName = "Mail";
        st.fullscreen.push_back({900, {71}, {mail}, false, true});
    });
    s.model.setScratchpad(MinimapScratchpad{1, false, false});
    s.settle();
    ASSERT_NE(s.find("pill-grid"), nullptr);
    expectLikeGolden(*s.picture(), headerGolden("minimap-header-vertical-grid@2x.png"));
}

AppIconWindow headerPictureWindow(std::uint32_t id, const std::string& app, std::int64_t lane) {
    AppIconWindow w;
    w.id = id;
    w.appKey = app;
    w.appName = app;
    w.title = app + " " + std::to_string(id);
    w.lane = lane;
    return w;
}

TEST(MinimapHeaderPicture, TheCollapsedHeaderWithTheIconRow) {
    HeaderPicture s({600, 40});
    AppIconSlots all;
    // Adds one slot and registers a window for each of its members. The representative keeps its
    // own record, and the other members get one with the same app and lane. The members are moved
    // into the slot only after the loop has read them.
    const auto add = [&all](AppIconWindow representative, std::vector<std::uint32_t> members, bool stack, bool group) {
        for (const auto id : members)
            all.windows[id] = id == representative.id ? representative : headerPictureWindow(id, representative.appName, representative.lane);
        AppIconSlot slot;
        slot.representative = representative;
        slot.members = std::move(members);
        slot.lane = representative.lane;
        slot.isStack = stack;
        slot.isGroup = group;
        all.slots.push_back(std::move(slot));
    };
    add(headerPictureWindow(1, "Mail", 0), {1, 2, 3}, true, false);
    std::vector<std::uint32_t> twelve;
    // The group has the twelve members 20 to 31, with 20 as its representative. The count label
    // checked below is therefore looked up under id 20.
    for (std::uint32_t id = 20; id < 32; ++id) twelve.push_back(id);
    add(headerPictureWindow(20, "Notes", 0), twelve, false, true);
    add(headerPictureWindow(40, "Xcode", 0), {40}, false, false);
    // Thirty single slots in lane 1, with ids 50 to 79, bring the total to 33. That is meant to be
    // more than a 600-point row can show, which the check for the overflow badge confirms.
    for (std::uint32_t id = 50; id < 80; ++id) add(headerPictureWindow(id, id % 2 ? "Safari" : "Mail", 1), {id}, false, false);
    s.model.editState([&](MinimapState& st) {
        // The slots are moved into the model, so add, which refers to the same object, must not be
        // called after this.
        st.appIconSlots = std::move(all);
        st.focusedID = 40;
        st.spaceKey = SpaceKey{"display-1", 42};
    });
    s.model.setCollapsed(true);
    s.settle();
    ASSERT_NE(s.find(MinimapView::overflowBadgeID), nullptr);
    ASSERT_NE(s.find(MinimapView::timelineID(20) + "-count"), nullptr);
    expectLikeGolden(*s.picture(), headerGolden("minimap-header-collapsed-icons@2x.png"));
}

TEST(MinimapHeaderPicture, TheDragTargetDesktopsWrappedOverTwoRows) {
    HeaderPicture s({600, 104});
    MinimapDragTargets::Group group;
    group.displayUUID = "display-2";
    group.index = 2;
    group.name = "Studio";
    // Twelve need 12 + 12 × 33 points, more than the 324 the panel allows: rows of nine.
    for (std::int64_t i = 0; i < 12; ++i)
        group.desktops.push_back({static_cast<SpaceId>(200 + i), i + 1, i % 3, false});
    // The drag is staged by writing the view's state, with no pointer event sent. Desktop 203 is
    // marked as the one under the pointer, the fourth of the first row.
    s.view->state.dragGroups = {group};
    s.view->state.draggingFloatID = 9;
    s.view->state.dragPillHit = MinimapView::PillKey::Other{203};
    s.settle();
    // With rows of nine, 200 to 208 fill the first row and 209 to 211 go to the second. Comparing
    // the first and last frames proves the wrap even where the golden comparison allows small
    // differences.
    const Rect first = s.node(MinimapView::dragTargetPillID(200)).frame;
    const Rect last = s.node(MinimapView::dragTargetPillID(211)).frame;
    EXPECT_GT(last.minY(), first.maxY()) << "the last desktop is on a later row";
    expectLikeGolden(*s.picture(), headerGolden("minimap-header-drag-targets-wrapped@2x.png"));
}

}  // namespace
}  // namespace kestrune
