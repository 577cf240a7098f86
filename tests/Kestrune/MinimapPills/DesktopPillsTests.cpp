/*
 * Checks the minimap's pills by building a PillsScene, driving it with pointer events, drags and
 * model edits, then reading the placed nodes and the recorded calls. The hosted view shows an edit
 * only after a rebuild, so a test that changes the model or environment calls modelChanged before
 * it reads a node. Selection and preview report a pill's index, while renaming, closing, removing
 * and sending report the space ID, here 100 plus the desktop's number. Time stands still until a
 * test moves scene.now, so animation checks and pictures do not depend on the real clock.
 */
#include "tests/Kestrune/MinimapPills/MinimapPillsFixture.hpp"

#include "Kestrune/Views/UX.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <filesystem>

namespace kestrune {
namespace {

using PillPointer = PanelPointerEvent::Kind;

// Names are trimmed before they are shown: "  Mail  " reads "Mail", while " \n " trims to nothing
// and leaves the pill with one text child instead of two. A window count of zero drops the second
// run in the same way, so the second pill reads "4" and not "4|0".
TEST(DesktopPills, TheRowShowsTheNewDesktopPillThenEachDesktopInOrder) {
    PillsScene s({pillsDesktop(0, 3, 2, true, "  Mail  "), pillsDesktop(1, 4, 0, false, " \n ")});
    const auto& row = s.header().children.at(0);
    ASSERT_EQ(row.node->id, "pill-row");
    std::vector<std::string> ids;
    for (const auto& child : row.children) ids.push_back(child.node->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"new-desktop-pill", "desktop-pill-0", "desktop-pill-1"}));
    EXPECT_EQ(PillsScene::texts(s.pill(0)), (std::vector<std::string>{"3|2", "Mail"}));
    EXPECT_EQ(PillsScene::texts(s.pill(1)), std::vector<std::string>{"4"}) << "a blank name shows none";
    EXPECT_LT(s.pill(0).frame.maxX(), s.pill(1).frame.minX());
    EXPECT_DOUBLE_EQ(s.pill(1).frame.minX() - s.pill(0).frame.maxX(), 3);
    // The label "3|2" is a single text child with two runs, so run 1 is the window count, and
    // child 1 of the pill is the name.
    const auto& count = s.pill(0).children[0].node->text->runs.at(1);
    EXPECT_EQ(count.size, 6.5);
    EXPECT_EQ(count.baselineOffset, 3.5);
    EXPECT_EQ(s.pill(0).children[1].node->offsetY, -0.5);
}

// Look and help text of each kind of desktop pill.
TEST(DesktopPills, LookAndHelpTextByKind) {
    const ViewColor accent = AccentColor::systemBlue;
    struct Case {
        const char* what;
        MinimapDesktop desktop;
        bool activeDisplay;
        ViewColor foreground;
        std::vector<ViewColor> fills;
        double fillOpacity;
        bool border;
        const char* help;
    };
    // The two current cases differ only in activeDisplay, which lowers the opacity of the fills
    // from 1.0 to 0.55 and leaves the colours and help text alone. The help text says "window" for
    // exactly one, "windows" from two up and "empty" for none.
    const Case cases[] = {
        {"current", pillsDesktop(0, 1, 3, true), true, UX::white, {accent, UX::white10Alt}, 1.0, false, "Desktop 1 (current)"},
        {"current, other display active", pillsDesktop(0, 1, 3, true), false, UX::white, {accent, UX::white10Alt}, 0.55,
         false, "Desktop 1 (current)"},
        {"one window", pillsDesktop(0, 2, 1), true, UX::textSecondary, {UX::white10}, 1.0, true,
         "Switch to Desktop 2 (1 window)"},
        {"two windows", pillsDesktop(0, 2, 2), true, UX::textSecondary, {UX::white10}, 1.0, true,
         "Switch to Desktop 2 (2 windows)"},
        {"empty", pillsDesktop(0, 5, 0), true, UX::textTertiary, {}, 1.0, true, "Switch to Desktop 5 (empty)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PillsScene s({c.desktop});
        s.model.editState([&](MinimapState& edited) { edited.isActiveDisplay = c.activeDisplay; });
        s.modelChanged();
        const ViewNode& pill = *s.pill(0).node;
        EXPECT_EQ(pill.foreground, c.foreground);
        std::vector<ViewColor> fills;
        // The empty desktop has no backgrounds, so this body does not run for it, and comparing
        // the collected fills with {} does the checking.
        for (const auto& shape : pill.backgrounds) {
            fills.push_back(*shape.fill);
            EXPECT_EQ(shape.opacity, c.fillOpacity);
        }
        EXPECT_EQ(fills, c.fills);
        const bool border = !pill.overlays.empty() && pill.overlays[0].stroke == UX::white14 && pill.overlays[0].strokeWidth == 0.5;
        EXPECT_EQ(border, c.border);
        EXPECT_EQ(pill.helpText, c.help);
        EXPECT_EQ(s.host->helpText(s.centre(0)), c.help);
        // The expected label is put together from the case: number 1 with 3 windows gives "1|3",
        // number 5 with none gives just "5".
        EXPECT_EQ(PillsScene::texts(s.pill(0)).at(0), std::to_string(c.desktop.number) +
                                                          (c.desktop.windowCount ? "|" + std::to_string(c.desktop.windowCount) : ""));
    }
}

// The callback gets the index and not the number on the pill: clicking Desktop 4 records "select
// 1". The click on the current pill leaves no entry, so the list starts with that one.
TEST(DesktopPills, AClickSwitchesToAnotherDesktopAndTheCurrentPillDoesNothing) {
    PillsScene s({pillsDesktop(0, 3, 2, true), pillsDesktop(1, 4, 1)});
    s.click(s.centre(0));
    s.click(s.centre(1));
    s.click(s.centre("new-desktop-pill"));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"select 1", "create"}));
    s.model.onSelectDesktop = nullptr;
    s.modelChanged();
    s.click(s.centre(1));  // no callback: nothing
    EXPECT_EQ(s.calls.size(), 2u);
}

// Hover reports the pill to the preview, never for the first build; a late
// exit of the pill left behind does not undo its neighbour's enter.
TEST(DesktopPills, HoverFollowsThePointerAcrossPills) {
    PillsScene s({pillsDesktop(0, 1, 2, true), pillsDesktop(1, 2, 1), pillsDesktop(2, 3, 0)});
    EXPECT_TRUE(s.calls.empty());
    // Crossing straight from one pill to the next gives two previews with no "hide preview"
    // between them; the preview is hidden only once the pointer has left.
    s.handle({PillPointer::moved, s.centre(1)});
    EXPECT_EQ(s.view().state.hoveredDesktopID, 1);
    s.handle({PillPointer::moved, s.centre(2)});
    EXPECT_EQ(s.view().state.hoveredDesktopID, 2);
    s.handle({PillPointer::exited, {}});
    EXPECT_EQ(s.view().state.hoveredDesktopID, std::nullopt);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"preview 1", "preview 2", "hide preview"}));

    // The same two pills' handlers, called with B's enter before A's exit.
    MinimapView& view = s.view();
    // desktopPill builds these nodes outside the host, so their handlers can be called in an order
    // of the test's choosing. After a.onHover(false) the hovered ID is still 2, because an exit
    // clears it only while it is the pill's own; without that rule the highlight would vanish from
    // the pill under the pointer.
    const auto a = view.desktopPill(s.model.state().desktops[1], false, true);
    const auto b = view.desktopPill(s.model.state().desktops[2], false, true);
    a.onHover(true);
    b.onHover(true);
    a.onHover(false);
    EXPECT_EQ(view.state.hoveredDesktopID, 2);
    b.onHover(false);
    EXPECT_EQ(view.state.hoveredDesktopID, std::nullopt);
}

// A window dragged over a pill highlights it, growing on the virtual clock
// (at once with reduce motion); dropped there, it is sent to that desktop.
TEST(DesktopPills, AWindowDraggedOntoAPillHighlightsItAndIsSentThere) {
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        PillsScene s({pillsDesktop(0, 1, 2, true), pillsDesktop(1, 2, 1)});
        s.view().environment.reduceMotion = reduceMotion;
        s.modelChanged();
        const std::string id = MinimapView::desktopPillID(1);
        EXPECT_EQ(s.dropTarget(s.centre(0)), std::nullopt) << "the current pill takes no drop";
        s.windowDragged(42, s.centre(1));
        EXPECT_TRUE((s.view().state.boxZone == MinimapView::DragZone::Value{MinimapView::DragZone::Desktop{1}}));
        const ViewNode& pill = *s.pill(1).node;
        ASSERT_EQ(pill.overlays.size(), 2u);
        EXPECT_EQ(pill.overlays[1].stroke, AccentColor::systemBlue);
        EXPECT_EQ(pill.overlays[1].strokeWidth, 2);
        EXPECT_EQ(pill.scale, 1.12);
        // The node's scale is the target and is 1.12 at once in both runs; presentedScale is the
        // value at the scene's time. Growing from 1.0 takes 0.12 on the clock. At 0.06 a linear
        // curve would give 1.06, so a larger value shows the ease-out, and at 0.12 the target is
        // reached.
        if (reduceMotion) {
            EXPECT_EQ(s.host->presentedScale(id), 1.12);
        } else {
            EXPECT_EQ(s.host->presentedScale(id), 1.0);
            s.now += 0.06;
            const double half = s.host->presentedScale(id);
            EXPECT_GT(half, 1.06) << "ease-out: past half-way at half the time";
            EXPECT_LT(half, 1.12);
            s.now += 0.06;
            EXPECT_DOUBLE_EQ(s.host->presentedScale(id), 1.12);
        }
        // A point outside the panel hits no pill, so windowDragged falls back to the Reorder zone.
        s.windowDragged(42, {-50, -50});
        EXPECT_TRUE((s.view().state.boxZone == MinimapView::DragZone::Value{MinimapView::DragZone::Reorder{}}));
        // Each drop looks up its own target, so neither needs a drag before it. The current pill
        // admits none and nothing is sent; pill 1 sends window 42 to space 102, which is 100 plus
        // desktop number 2.
        s.windowDropped(42, s.centre(0));
        s.windowDropped(42, s.centre(1));
        EXPECT_EQ(s.calls, std::vector<std::string>{"send 42 102"});
        EXPECT_EQ(s.pill(1).node->scale, 1.0);
    }
}

// An entry is listed only where it applies: no switch to the current desktop, no clearing of a
// missing or blank name, no closing of zero windows, no removal of the only desktop. Separators
// read "-" and stand only between groups that have entries, so none leads or ends a menu.
TEST(DesktopPills, TheContextMenuListsTheDesktopsActions) {
    struct Case {
        const char* what;
        MinimapDesktop desktop;
        std::size_t desktops;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"other, named, with windows", pillsDesktop(1, 4, 3, false, "Mail"), 2,
         {"Switch to Desktop 4", "-", "Rename…", "Suggest Name", "Clear Custom Name", "-", "Close All 3 Windows",
          "Remove Desktop"}},
        {"current, only desktop, one window", pillsDesktop(0, 3, 1, true), 1,
         {"Rename…", "Suggest Name", "-", "Close All 1 Window"}},
        {"empty", pillsDesktop(0, 3, 0), 2, {"Switch to Desktop 3", "-", "Rename…", "Suggest Name", "-", "Remove Desktop"}},
        {"current, only desktop, empty, named with spaces", pillsDesktop(0, 3, 0, true, "   "), 1,
         {"Rename…", "Suggest Name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MinimapDesktop> desktops{c.desktop};
        // The second desktop takes whichever of the indexes 0 and 1 the case leaves free, and the
        // sort then restores index order, so a case at index 1 ends up second.
        if (c.desktops == 2) desktops.push_back(pillsDesktop(c.desktop.index == 0 ? 1 : 0, 9, 0));
        std::sort(desktops.begin(), desktops.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
        PillsScene s(desktops);
        const auto menu = s.handle({PillPointer::rightDown, s.centre(c.desktop.index)});
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->titles(), c.titles);
    }
    PillsScene s({pillsDesktop(0, 3, 2, true), pillsDesktop(1, 4, 3, false, "Mail")});
    const auto menu = s.handle({PillPointer::rightDown, s.centre(1)});
    // The callbacks only record, so the desktop stays as it was and all six titles can be chosen
    // from one menu. The "Mail" in the rename entry is the answer of the fixture's askDesktopName,
    // not the desktop's old name passed through.
    for (const char* title : {"Switch to Desktop 4", "Rename…", "Suggest Name", "Clear Custom Name",
                              "Close All 3 Windows", "Remove Desktop"})
        EXPECT_TRUE(menu->choose(title)) << title;
    EXPECT_EQ(s.calls, (std::vector<std::string>{"select 1", "rename 104 Mail", "suggest 104", "clear name 104",
                                                 "close all 104", "remove 104"}));
}

// Desktops and full-screen spaces count together in the vertical forms: 7 + 1 = 8 still make a
// column with names, 8 + 1 = 9 make a grid with numbers only. The new-desktop pill is not counted;
// it ends the column but opens the row and the grid. A collapsed header keeps just the current
// desktop.
TEST(DesktopPills, EachArrangementShowsItsPillsInItsForm) {
    struct Case {
        const char* what;
        Axis axis;
        bool collapsed;
        std::size_t desktops;
        std::size_t fullscreen;
        std::string first, last, container;
        bool expanded, names;
    };
    const Case cases[] = {
        {"horizontal", Axis::horizontal, false, 2, 1, "new-desktop-pill", "fullscreen-pill-900", "pill-row", false, true},
        {"vertical collapsed", Axis::vertical, true, 2, 0, "desktop-pill-0", "desktop-pill-0", "", true, true},
        {"vertical, 8 in all", Axis::vertical, false, 7, 1, "desktop-pill-0", "new-desktop-pill", "pill-column", true, true},
        {"vertical, 9 in all", Axis::vertical, false, 8, 1, "new-desktop-pill", "fullscreen-pill-900", "pill-grid", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MinimapDesktop> desktops;
        for (std::size_t i = 0; i < c.desktops; ++i)
            desktops.push_back(pillsDesktop(static_cast<std::int64_t>(i), static_cast<std::int64_t>(i + 1), 1, i == 0, "Name"));
        // Offering the pills 200 makes the panel 224 wide, which is why a pill that fills the
        // width measures exactly 200 below.
        PillsScene s(desktops, 200);
        s.model.editState([&](MinimapState& edited) { edited.axis = c.axis; });
        s.model.setCollapsed(c.collapsed);
        for (std::size_t i = 0; i < c.fullscreen; ++i) s.model.editState([&](MinimapState& edited) { edited.fullscreen.push_back({900, {}, {}, false, true}); });
        s.modelChanged();
        const auto& shown = s.header().children.at(0);
        // A collapsed header holds its pill directly, so its own children are the pills; the other
        // forms have a container between, and the pills are one level further down.
        const auto& pills = c.container.empty() ? s.header().children : shown.children;
        if (!c.container.empty()) {
            EXPECT_EQ(shown.node->id, c.container);
        }
        EXPECT_EQ(pills.front().node->id, c.first);
        EXPECT_EQ(pills.back().node->id, c.last);
        EXPECT_EQ(s.pill(0).node->fillsWidth, c.expanded);
        EXPECT_EQ(PillsScene::texts(s.pill(0)).size(), c.names ? 2u : 1u);
        if (c.expanded) {
            EXPECT_DOUBLE_EQ(s.pill(0).frame.size.width, 200);
        }
    }
}

// The title joins the applications' names with " + " and skips those without one: Keynote, an
// unnamed one and Preview give "Keynote + Preview". With no name left it falls back to "Full
// Screen", and the help text then has no dash.
TEST(DesktopPills, FullScreenPillTitlesAndTheSymbolWithoutApps) {
    RunningApp named;
    named.localizedName = "Keynote";
    RunningApp other;
    other.localizedName = "Preview";
    const RunningApp unnamed;
    struct Case {
        std::vector<RunningApp> apps;
        const char* help;
        std::vector<std::string> texts;
    };
    const Case cases[] = {{{}, "Full Screen", {"Full Screen"}},
                          {{unnamed}, "Full Screen", {"Full Screen"}},
                          {{named, unnamed, other}, "Full Screen — Keynote + Preview", {"Keynote + Preview"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        PillsScene s({});
        s.model.editState([&](MinimapState& edited) { edited.fullscreen.push_back({900, {}, c.apps, true, true}); });
        s.model.editState([&](MinimapState& edited) { edited.axis = Axis::vertical; });
        s.model.setCollapsed(true);
        s.modelChanged();
        const auto& pill = s.header().children.at(0);
        EXPECT_EQ(pill.node->helpText, c.help);
        EXPECT_EQ(pill.node->accessibility.label, c.help);
        EXPECT_TRUE(pill.node->accessibility.traits.contains(AccessibilityTrait::selected)) << "current";
        EXPECT_EQ(PillsScene::texts(pill), c.texts);
        // The symbol stands in for the icons only without applications.
        const bool symbol = std::any_of(pill.children.begin(), pill.children.end(), [](const PlacedNode& child) {
            return child.node->symbol == "arrow.up.left.and.arrow.down.right";
        });
        // The case with one unnamed application tells the two rules apart: its title is the
        // fallback, yet it has no symbol, since its list of applications is not empty.
        EXPECT_EQ(symbol, c.apps.empty());
        // Unlike the current desktop's pill, a current full-screen pill still reports its click.
        s.click(s.centre("fullscreen-pill-900"));
        EXPECT_EQ(s.calls, std::vector<std::string>{"fullscreen 900"});
    }
}

// Names from outside draw without overflowing the pill's 110-point name.
TEST(DesktopPills, OutsideNamesAreCutToTheirWidth) {
    // The names are one far too long, right-to-left text, several marks stacked on one letter,
    // emoji joined from several code points, and bytes that are not valid UTF-8. Each must still
    // give a name child, so even the last is not treated as blank.
    const std::string names[] = {std::string(500, 'M'), "مكتب العمل الرئيسي للمشروع الكبير جدا جدا جدا",
                                 "Za\u0308\u0301\u0302\u0303\u0304lgo" + std::string(40, 'o'), "👩‍👩‍👧‍👦🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀",
                                 "\xff\xfe\xfd"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        PillsScene s({pillsDesktop(0, 1, 1, false, name)});
        const auto& pill = s.pill(0);
        ASSERT_EQ(pill.children.size(), 2u);
        EXPECT_LE(pill.children[1].frame.size.width, 110);
        EXPECT_LE(pill.frame.size.width, 5 + 30 + 3 + 110 + 5);
        // Drawing has no expectation of its own; a name passes when the render returns normally.
        ViewSurface surface(s.size, 2);
        s.render(surface);
    }
}

// Two displays of two desktops each: the second display's pills read 3 and 4.
TEST(DesktopPills, SameScenarioSamePixelsAndTheGoldenPicture) {
    // The scene is made on the heap because its callbacks and its host's closures hold its
    // address; moving a PillsScene would leave them pointing at the old object.
    auto scene = [] {
        auto s = std::make_unique<PillsScene>(std::vector<MinimapDesktop>{pillsDesktop(0, 3, 2, true, "Mail"), pillsDesktop(1, 4, 0)});
        s->windowDragged(7, s->centre(1));
        s->now += 0.06;  // half-way through the highlight
        return s;
    };
    auto first = scene();
    auto second = scene();
    ViewSurface a(first->size, 2), b(second->size, 2);
    first->render(a);
    second->render(b);
    // This stops the test when two identical runs differ, so an unstable picture is never written
    // as the golden one.
    ASSERT_EQ(a.pixels(), b.pixels());

    const auto golden = std::filesystem::path(testSourceDir()) / "tests/Kestrune/MinimapPills/golden/desktop-pills@2x.png";
    // The variable counts as soon as it is set, whatever its value. The comparison below then runs
    // against the file just written.
    if (std::getenv("KESTRUNE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(a.writePNG(golden.string()));
    }
    expectLikeGolden(a.pixels(), a.pixelWidth(), a.pixelHeight(), golden, a.pixels().size() / 50);
}

}  // namespace
}  // namespace kestrune
