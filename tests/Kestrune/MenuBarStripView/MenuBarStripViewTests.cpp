/*
 * Runs the menu-bar strip inside its controller on a simulated Mac with two displays. Builders
 * make tokens and icon rows; the scene shows them on the main queue, and the tests then read the
 * slots, icon rects, image draws and accessibility elements that the layout leaves in the view.
 * Clicks and pointer moves enter as screen points through the world and come back as strings in a
 * list of calls or as recorded hovers. Since a new layout replaces the slots, tests that show or
 * hover again work on copies or fetch them anew.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "Kestrune/MenuBarStripView/MenuBarStripView.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The menu-bar strip on the simulated Mac, owned by the menu-bar controller
// as in the program: its layout in exact numbers, its labels, icons and
// trimming, what it draws in order, clicks, hover and accessibility.

namespace kestrune {
namespace menu_bar_strip_view_tests {
namespace {

using Emphasis = MenuBarStrip::Emphasis;
using Entry = RecordingGraphicsContext::Entry;

// Two displays with menu bars of 22 at scale 2; Editor and Mail have icons, Shell none.
constexpr const char* stripScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "M1", "frame": [0, 0, 1440, 900], "menuBar": 22, "scale": 2, "desktops": [1, 2]},
               {"id": 2, "uuid": "M2", "frame": [1440, 0, 1440, 900], "menuBar": 22, "scale": 2, "desktops": [4, 5]}],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "icon": {"size": [32, 32], "color": "#D04030"} },
    { "pid": 502, "bundle": "com.example.mail", "name": "Mail", "icon": {"size": [32, 32], "color": "#3060D0"} },
    { "pid": 503, "bundle": "com.example.shell", "name": "Shell", "icon": null } ]})";

// The menu bar height of the scenario above. The flip in onScreen() and the expected rects rely on
// it, so the two have to change together.
constexpr double H = 22;

sim::Scenario stripWorld() {
    // A scenario that doesn't decode throws while the scene's first member is being initialised,
    // so the test stops before a host or controller exists.
    auto scenario = sim::Scenario::decode(stripScenario, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// The Space is the index itself, whatever the display, which is why a click on an icon of desktop
// 1 is recorded as "window 1 ...". A count or name left out stays nullopt, and the label then has
// no such part.
MenuBarStrip::Token desktop(std::int64_t index, Emphasis emphasis, std::optional<std::int64_t> count = std::nullopt,
                            std::optional<std::string> name = std::nullopt, std::string uuid = "M1") {
    MenuBarStrip::Token token;
    token.displayUUID = std::move(uuid);
    token.index = index;
    token.label = emphasis == Emphasis::ellipsis ? "\u2026" : std::to_string(index);
    token.count = count;
    token.emphasis = emphasis;
    token.axLabel = "Desktop " + token.label;
    token.name = std::move(name);
    token.spaceID = static_cast<std::uint64_t>(index);
    return token;
}

// Index and label keep their defaults; the token is told from a desktop by its fullscreenSpaceID.
// The pids choose the application icons: 501 and 502 have one in the scenario, 503 has none.
MenuBarStrip::Token fullscreen(std::uint64_t space, std::vector<std::int32_t> pids, std::string uuid = "M1") {
    MenuBarStrip::Token token;
    token.displayUUID = std::move(uuid);
    token.emphasis = Emphasis::occupied;
    token.axLabel = "Full Screen";
    token.fullscreenSpaceID = space;
    token.pids = std::move(pids);
    return token;
}

AppIconWindow appWindow(std::uint32_t id, std::string app, bool floating = false) {
    AppIconWindow window;
    window.id = id;
    window.appKey = app;
    window.appName = app;
    window.title = app + " " + std::to_string(id);
    // A floating window has no column; the others each get a column of their own, numbered like
    // the window.
    window.columnID = floating ? std::nullopt : std::optional<std::uint32_t>(id);
    window.isFloating = floating;
    return window;
}

/// Slots of single windows, then a stack, a group of `groupSize` and a float.
AppIconSlots iconRow(std::size_t singles, std::size_t groupSize = 0, bool withStack = false, bool withFloat = false) {
    AppIconSlots icons;
    // Window ids count up from 10 across the slots in the order they are built. iconRow(1, 3,
    // true) gives 10 to the single window, 11 and 12 to the stack and 13 to 15 to the group; the
    // click tests expect these numbers.
    std::uint32_t id = 10;
    const auto slotOf = [](const std::string& app) {
        AppIconSlot slot;
        // The 0 is a placeholder until add() puts the id of the first member in its place.
        slot.representative = appWindow(0, app);
        return slot;
    };
    // Needs at least one member, because front() of an empty vector is undefined. The calls below
    // pass 1, 2 or a group size already checked to be above zero.
    const auto add = [&](AppIconSlot slot, std::size_t members) {
        slot.members.clear();
        for (std::size_t i = 0; i < members; ++i) {
            const AppIconWindow window = appWindow(id++, slot.representative.appName, slot.floatStart);
            icons.windows[window.id] = window;
            slot.members.push_back(window.id);
        }
        slot.representative.id = slot.members.front();
        icons.slots.push_back(std::move(slot));
    };
    // Applications alternate from Editor: three singles are Editor, Mail, Editor.
    for (std::size_t i = 0; i < singles; ++i) add(slotOf(i % 2 ? "Mail" : "Editor"), 1);
    if (withStack) {
        AppIconSlot stack = slotOf("Shell");
        stack.isStack = true;
        add(stack, 2);
    }
    if (groupSize > 0) {
        AppIconSlot group = slotOf("Editor");
        group.isGroup = true;
        add(group, groupSize);
    }
    if (withFloat) {
        AppIconSlot floating = slotOf("");
        // Has to be set before add(), which reads it to mark the member windows as floating.
        floating.floatStart = true;
        add(floating, 1);
    }
    return icons;
}

// A world, a host and a controller that owns the strip, with the strip's callbacks turned into
// text. Members are initialised in declaration order: the host takes the world and the logger
// takes the descriptor, so neither pair can be swapped.
struct StripScene {
    sim::World world{stripWorld()};
    sim::LocalHost host{world};
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{LoggerOptions{std::nullopt, devNull}};
    TextSystem text;
    std::unique_ptr<ViewCommits> commits;
    std::shared_ptr<MenuBarController> controller;
    std::vector<std::string> calls;

    StripScene() {
        run([&] {
            // The commits come first because the controller is constructed with a reference to
            // them.
            commits = std::make_unique<ViewCommits>(host);
            controller = std::make_shared<MenuBarController>(host, *commits, logger, text, [] {});
            controller->headerState = [] { return MenuHeaderState{}; };
            // show() sizes and publishes through the controller's button, and item() reads the
            // first status item, so the item is installed before either is used.
            controller->installStatusItem();
            MenuBarStripView& view = strip();
            view.onSelectDesktop = [this](const std::string& uuid, std::int64_t index) {
                calls.push_back("desktop " + uuid + " " + std::to_string(index));
            };
            view.onSelectFullscreen = [this](const std::string& uuid, SpaceId space) {
                calls.push_back("fullscreen " + uuid + " " + std::to_string(space));
            };
            view.onSelectWindow = [this](SpaceId space, WindowNumber window) {
                calls.push_back("window " + std::to_string(space) + " " + std::to_string(window));
            };
            // Stands in for the window menu: it records the ids and the position cut to whole
            // points, then picks the last window at once. Opening a menu therefore leaves two
            // calls, such as "menu 11 12 at x,y" and "window 1 12". An empty list picks nothing.
            view.popUpWindowMenu = [this](const std::vector<AppIconWindow>& windows,
                                          std::function<void(std::uint32_t)> select, Point at) {
                std::string ids;
                for (const auto& window : windows) ids += " " + std::to_string(window.id);
                calls.push_back("menu" + ids + " at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
                if (!windows.empty()) select(windows.back().id);
            };
            // Records the hover and still passes it to the controller, so the controller reacts to
            // it during the tests.
            view.onHoverToken = [this](const MenuBarStripView::Hover& hover) {
                hovers.push_back(hover);
                controller->hoverToken(hover);
            };
        });
    }
    ~StripScene() {
        // The reverse of the construction: the controller goes before the commits it was given,
        // and both go on the main queue while the host still exists.
        run([&] {
            controller.reset();
            commits.reset();
        });
        ::close(devNull);
    }
    template <class F>
    void run(F fn) {
        // As fn is captured by reference, the task has to finish before run() returns; advancing
        // by zero runs it without moving the clock.
        host.mainQueue().async([&] { fn(); });
        world.advance(0);
    }
    MenuBarStripView& strip() { return controller->stripView; }
    /// Shown with these groups, as the controller shows a strip.
    void show(std::vector<std::vector<MenuBarStrip::Token>> groups, MenuBarStripView::IconSettings icons = {}) {
        // The order matters: the strip is made visible, then laid out with the new groups, then
        // the button publishes. Published earlier, the world's accessibility children would still
        // describe the previous tokens.
        run([&] {
            strip().hidden = false;
            strip().update(std::move(groups), icons);
            controller->button()->publishAccessibility();
        });
    }
    // Takes the first status item and dereferences both lookups, so the item must be installed and
    // have a frame.
    Rect item() const { return *world.statusItemFrame(world.statusItems().begin()->first); }
    /// A point of the view on screen, top-left as the World takes it.
    Point onScreen(Point view) const { return Point{item().minX() + view.x, item().minY() + H - view.y}; }
    void click(Point view, bool right = false, std::uint32_t modifiers = 0) {
        world.click(onScreen(view), right, modifiers, 1);
        world.advance(0);
    }
    void move(Point view) {
        world.moveMouse(onScreen(view));
        world.advance(0);
    }
    std::vector<MenuBarStripView::Hover> hovers;
};

// Coordinates are sums of fractions, so they are compared within 1e-9, and by component, so that a
// failure tells which one is off.
void expectRect(const Rect& got, const Rect& expected) {
    EXPECT_NEAR(got.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(got.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(got.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(got.size.height, expected.size.height, 1e-9);
}

TEST(MenuBarStripLayout, FullScreenTokensAndGroupsInExactNumbers) {
    StripScene scene;
    MenuBarStripView& view = scene.strip();
    scene.run([&] {
        view.frame = Rect{0, 0, 200, H};
        // The 42 is a 6-pt margin, the 24-pt glyph, a 6-pt gap and a 6-pt margin; taking the glyph
        // away with its gap leaves 12. The glyph is put back afterwards because the numbers below
        // count on it.
        EXPECT_EQ(view.layout().width, 42) << "no groups: the 24-pt glyph, its margins";
        const auto glyph = view.icon;
        view.icon = nullptr;
        EXPECT_EQ(view.layout().width, 12) << "without the glyph";
        view.icon = glyph;
    });
    // The group starts at 6 + 24 + 6 = 36 and its first slot 2 pt further in. A slot has 3 pt on
    // both sides of its 14-pt icons, with 2 pt between icons: one icon gives 20, two give 3 + 14 +
    // 2 + 14 + 3 = 36. The slots end at 94, the group at 96 and the strip, after its margin, at
    // 102.
    scene.show({{fullscreen(7, {501}), fullscreen(8, {501, 502})}});
    std::optional<MenuBarStripView::Layout> laid;
    scene.run([&] { laid = view.layout(); });
    ASSERT_EQ(view.slots.size(), 2u);
    expectRect(view.slots[0].hit, Rect{38, 0, 20, H});
    expectRect(view.slots[1].hit, Rect{58, 0, 36, H});
    expectRect(view.slots[1].chip, Rect{58, 4, 36, H - 8});
    ASSERT_EQ(laid->groupRects.size(), 1u);
    expectRect(laid->groupRects[0], Rect{36, 3, 60, H - 6});
    EXPECT_EQ(laid->width, 102);
    EXPECT_EQ(scene.controller->button()->length(), std::optional<double>(102)) << "the owner sizes the item";
    // One image for the first token and two for the second; the strip's own glyph isn't in this
    // list.
    ASSERT_EQ(view.imageDraws.size(), 3u);
    expectRect(view.imageDraws[1].rect, Rect{61, 4, 14, 14});
    expectRect(view.imageDraws[2].rect, Rect{77, 4, 14, 14});
    EXPECT_EQ(view.imageDraws[2].alpha, 0.85);

    // Applications without icons fall back to the full-screen symbol; a second group 12 pt on.
    scene.show({{fullscreen(7, {503, 999})}, {fullscreen(9, {502}, "M2")}});
    scene.run([&] { laid = view.layout(); });
    // Neither 503, whose icon is null, nor 999, which the scenario doesn't have, gives an image.
    // The token gets one symbol for both, not one for each, and the second image is Mail's.
    ASSERT_EQ(view.imageDraws.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const DrawnImage>>(view.imageDraws[0].image));
    ASSERT_EQ(laid->groupRects.size(), 2u);
    EXPECT_EQ(laid->groupRects[1].minX(), laid->groupRects[0].maxX() + 12);
    EXPECT_EQ(laid->width, laid->groupRects[1].maxX() + 6);
}

// What the label of one token holds for each setting: texts, and the weight and alpha of the number.
TEST(MenuBarStripLayout, LabelsFollowTheNumberAndCountSettingsAndTheEmphasis) {
    StripScene scene;
    struct Case {
        const char* what;
        MenuBarStrip::Token token;
        bool showNumber;
        bool showCount;
        std::vector<std::string> parts;
        bool fallback;
    };
    // The name carries a leading space when a number, count or ellipsis stands before it and none
    // when it is alone. In the fourth case counts are on but the token has none, so nothing would
    // be left and the number returns, marked as fallback. The ellipsis stays with numbers off and
    // isn't marked.
    const std::vector<Case> cases{
        {"everything", desktop(3, Emphasis::occupied, 2, "Mail"), true, true, {"3", "2", " Mail"}, false},
        {"no number", desktop(3, Emphasis::occupied, 2, "Mail"), false, true, {"2", " Mail"}, false},
        {"name alone", desktop(3, Emphasis::occupied, 2, "Mail"), false, false, {"Mail"}, false},
        {"number as fallback", desktop(3, Emphasis::empty), false, true, {"3"}, true},
        {"ellipsis keeps its label", desktop(3, Emphasis::ellipsis, std::nullopt, "x"), false, false, {"\u2026", " x"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuBarStripView::IconSettings icons;
        icons.showNumber = c.showNumber;
        icons.showCount = c.showCount;
        // Shown first, because content() goes by the settings that the view got with its last
        // update.
        scene.show({{c.token}}, icons);
        std::vector<std::string> parts;
        MenuBarStripView::TokenContent content;
        scene.run([&] { content = scene.strip().content(c.token); });
        for (const auto& part : content.text->parts) parts.push_back(part.run.text);
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(content.numberIsFallback, c.fallback);
    }
    MenuBarStripView::Label current, empty, bold;
    scene.run([&] {
        // The last case left numbers and counts switched off; with those settings the labels would
        // lack the parts that are read below.
        scene.strip().iconSettings = {};
        current = scene.strip().label(desktop(1, Emphasis::current, 4), false);
        empty = scene.strip().label(desktop(2, Emphasis::empty), false);
        bold = scene.strip().label(desktop(2, Emphasis::empty), true);
    });
    EXPECT_EQ(current.parts[0].run.weight, FontWeight::bold);
    EXPECT_EQ(current.parts[0].colour.alpha, 1.0);
    // The second part is the count: smaller than the number, raised by 3.5 and fainter.
    EXPECT_EQ(current.parts[1].run.size, 9);
    EXPECT_EQ(current.parts[1].run.baselineOffset, 3.5);
    EXPECT_NEAR(current.parts[1].colour.alpha, 0.65, 1e-12);
    EXPECT_EQ(empty.parts[0].run.weight, FontWeight::regular);
    EXPECT_EQ(empty.parts[0].colour.alpha, 0.45);
    EXPECT_EQ(bold.parts[0].run.weight, FontWeight::bold) << "measured bold whatever the emphasis";

    // Desktop tokens: 6 pt apart, the text centred in the bold width.
    scene.show({{desktop(1, Emphasis::current), desktop(2, Emphasis::empty)}});
    MenuBarStripView::Layout laid;
    double boldWidth = 0, plainWidth = 0;
    scene.run([&] {
        laid = scene.strip().layout();
        boldWidth = scene.text.measure(scene.strip().label(desktop(2, Emphasis::empty), true).text()).width;
        plainWidth = scene.text.measure(scene.strip().label(desktop(2, Emphasis::empty), false).text()).width;
    });
    const auto& slots = scene.strip().slots;
    ASSERT_EQ(slots.size(), 2u);
    // Hit areas reach 3 pt past the chip on both sides. With chips 6 pt apart, neighbouring hit
    // areas meet exactly and leave no dead strip between tokens.
    EXPECT_NEAR(slots[1].hit.minX() + 3, slots[0].hit.maxX() - 3 + 6, 1e-9);
    // The slot takes the bold width even for a token drawn in regular weight, so a desktop keeps
    // its width when it becomes the current one. The narrower text is moved in by half the
    // difference.
    EXPECT_NEAR(slots[1].hit.size.width, boldWidth + 6, 1e-9);
    ASSERT_EQ(laid.texts.size(), 2u);
    EXPECT_NEAR(laid.texts[1].origin.x, slots[1].hit.minX() + 3 + (boldWidth - plainWidth) / 2, 1e-9);
}

TEST(MenuBarStripLayout, IconsFollowTheShowOnModeAndLeaveRoomForTheOverflowChip) {
    StripScene scene;
    MenuBarStrip::Token current = desktop(1, Emphasis::current, 3);
    // Two single windows and a float, so three slots; the other desktop gets six.
    current.slots = iconRow(2, 0, false, true);
    MenuBarStrip::Token other = desktop(2, Emphasis::occupied, 6);
    other.slots = iconRow(6);
    const auto iconCounts = [&] {
        std::vector<std::size_t> counts;
        for (const auto& slot : scene.strip().slots) counts.push_back(slot.icons.size());
        return counts;
    };
    MenuBarStripView::IconSettings icons;
    scene.show({{current, other}}, icons);
    EXPECT_EQ(iconCounts(), (std::vector<std::size_t>{3, 0})) << "current only";

    const auto& targets = scene.strip().slots[0].icons;
    // This is the token's left edge inside its 3-pt margin, so the check below asks that the first
    // icon starts to the right of that edge.
    const double textEnd = scene.strip().slots[0].hit.minX() + 3;
    const double t = targets[0].rect.minX();
    EXPECT_GT(t, textEnd);
    expectRect(targets[0].rect, Rect{t, 4, 14, 14});
    // Icons are 14 wide and normally 4 apart, a step of 18; the wider gap before the float makes
    // its step 14 + 9 = 23.
    EXPECT_EQ(targets[1].rect.minX(), t + 18);
    EXPECT_EQ(targets[2].rect.minX(), t + 18 + 23) << "9 pt before the first float";
    EXPECT_FALSE(targets[0].divider);

    icons.showOn = AppIconsShowOnToken::all;
    // Three slots fit a maximum of three and need no chip. Six give three icons and one chip,
    // hence four targets, and the chip carries the three slots left out.
    icons.max = 3;
    scene.show({{current, other}}, icons);
    ASSERT_EQ(iconCounts(), (std::vector<std::size_t>{3, 4}));
    const auto& chip = scene.strip().slots[1].icons.back();
    EXPECT_FALSE(chip.slot);
    EXPECT_EQ(chip.overflow.size(), 3u);
    EXPECT_EQ(chip.rect.minX(), scene.strip().slots[1].icons[2].rect.maxX() + 4);
    EXPECT_GE(chip.rect.size.width, 14);

    // Hover: the hovered desktop's icons, else those of the open preview.
    icons.showOn = AppIconsShowOnToken::hover;
    scene.show({{current, other}}, icons);
    EXPECT_EQ(iconCounts(), (std::vector<std::size_t>{0, 0}));
    // setHover() lays the strip out by itself, with no show() in between. When the hover ends, the
    // icons stay because the open preview still belongs to desktop 2.
    scene.run([&] { scene.strip().setHover(other); });
    EXPECT_EQ(iconCounts(), (std::vector<std::size_t>{0, 4})) << "laid out again at the hover";
    scene.run([&] { scene.strip().setHover(std::nullopt); });
    EXPECT_EQ(iconCounts(), (std::vector<std::size_t>{0, 4})) << "the preview's desktop";
    // With the preview's Space cleared and no hover left, a fresh update with the same groups has
    // no desktop to show icons for.
    scene.run([&] {
        scene.strip().previewSpaceID.reset();
        scene.strip().update(scene.strip().groups, icons);
    });
    EXPECT_EQ(iconCounts(), (std::vector<std::size_t>{0, 0}));

    // A desktop with only its number as fallback drops it for its icons, which start at its left edge.
    MenuBarStrip::Token bare = desktop(2, Emphasis::occupied);
    bare.slots = iconRow(1);
    icons.showOn = AppIconsShowOnToken::all;
    icons.showNumber = false;
    scene.show({{bare}}, icons);
    MenuBarStripView::Layout laid;
    scene.run([&] { laid = scene.strip().layout(); });
    EXPECT_TRUE(laid.texts.empty());
    ASSERT_EQ(scene.strip().slots[0].icons.size(), 1u);
    EXPECT_EQ(scene.strip().slots[0].icons[0].rect.minX(), scene.strip().slots[0].hit.minX() + 3);
    EXPECT_EQ(scene.strip().slots[0].hit.size.width, 14 + 6);
}

TEST(MenuBarStripLayout, PastTheCapNonCurrentTokensOfTheLastGroupGoFirst) {
    StripScene scene;
    const auto group = [](const std::string& uuid, std::int64_t n, std::int64_t current) {
        std::vector<MenuBarStrip::Token> tokens;
        for (std::int64_t i = 1; i <= n; ++i)
            tokens.push_back(desktop(i, i == current ? Emphasis::current : Emphasis::occupied, 3,
                                     "A rather long name", uuid));
        return tokens;
    };
    // Twelve tokens with long names are too wide for the 640-pt cap. The current one stands at a
    // different place in each group (second, first, last), so its survival can't come from its
    // position.
    scene.show({group("M1", 4, 2), group("M2", 4, 1), group("M3", 4, 4)});
    MenuBarStripView::Layout laid;
    scene.run([&] { laid = scene.strip().layout(); });
    EXPECT_LE(laid.width, 640);
    std::vector<std::string> kept;
    for (const auto& slot : scene.strip().slots) kept.push_back(slot.token.displayUUID + ":" + slot.token.label);
    // Every current token stays; the first group keeps the most.
    for (const char* token : {"M1:2", "M2:1", "M3:4"})
        EXPECT_NE(std::find(kept.begin(), kept.end(), token), kept.end()) << token;
    const auto count = [&](const std::string& uuid) {
        return std::count_if(kept.begin(), kept.end(), [&](const std::string& k) { return k.starts_with(uuid); });
    };
    // Tokens are dropped from the last group first, so the counts can't rise from M1 to M3, and M3
    // is down to its current token.
    EXPECT_GE(count("M1"), count("M2"));
    EXPECT_GE(count("M2"), count("M3"));
    EXPECT_EQ(count("M3"), 1);

    // Only current tokens, still too wide: the last group's go, and emptied groups with them.
    std::vector<std::vector<MenuBarStrip::Token>> currents;
    // With one token per group, dropping a token empties its group. Group rects and slots must
    // then be equal in number, or an empty group would still be drawn. Dropping from the end keeps
    // D0 in front.
    for (int d = 0; d < 12; ++d)
        currents.push_back({desktop(1, Emphasis::current, 3, "Another long name", "D" + std::to_string(d))});
    scene.show(currents);
    scene.run([&] { laid = scene.strip().layout(); });
    EXPECT_LE(laid.width, 640);
    EXPECT_EQ(laid.groupRects.size(), scene.strip().slots.size());
    ASSERT_FALSE(scene.strip().slots.empty());
    EXPECT_EQ(scene.strip().slots.front().token.displayUUID, "D0");
    EXPECT_LE(*scene.controller->button()->length(), 640);
}

// The draw calls in order with their colours: groups, hover, current capsules, glyph, texts, icons, images.
TEST(MenuBarStripDrawing, DrawsInOrderWithTheTablesAlphas) {
    StripScene scene;
    MenuBarStrip::Token current = desktop(1, Emphasis::current, 12);
    // No singles: slot 0 is the Shell stack and slot 1 the Editor group of twelve. The parked flag
    // below therefore falls on the stack.
    current.slots = iconRow(0, 12, true);
    current.slots->slots[0].parked = true;
    MenuBarStrip::Token other = desktop(2, Emphasis::occupied, 1);
    // Editor gets an opaque white 2 by 2 image of 16 bytes and the others get none, so the list
    // holds both ways of drawing an icon: a bitmap for the group, a square with a letter for the
    // stack.
    scene.strip().appIcon = [](const AppIconWindow& window, bool) -> std::optional<Image> {
        if (window.appName != "Editor") return std::nullopt;
        return Image::rgba(2, 2, std::vector<std::uint8_t>(16, 255));
    };
    scene.show({{current, other}, {fullscreen(5, {502}, "M2")}});
    RecordingGraphicsContext context(scene.text);
    scene.run([&] {
        // Set directly, so that the drawing sees a hovered token without a pointer move.
        scene.strip().hoveredToken = other;
        scene.strip().draw(context);
    });
    std::vector<std::string> kinds;
    // Alphas are cut, not rounded, to whole percent. An entry's value depends on its kind: the
    // alpha for a bitmap, the line width for a stroked rect, which is how the ring is found
    // further down.
    for (const Entry& e : context.entries()) {
        switch (e.kind) {
            case Entry::Kind::fillRoundedRect: kinds.push_back("fill " + std::to_string(int(e.colour->alpha * 100))); break;
            case Entry::Kind::strokeRoundedRect: kinds.push_back("stroke " + std::to_string(int(e.colour->alpha * 100))); break;
            case Entry::Kind::text: kinds.push_back("text " + e.text->runs[0].text); break;
            case Entry::Kind::image: kinds.push_back("image " + e.image); break;
            case Entry::Kind::bitmap: kinds.push_back("bitmap " + std::to_string(int(e.value * 100))); break;
            case Entry::Kind::fillRect: kinds.push_back("rect"); break;
            default: kinds.push_back("other"); break;
        }
    }
    const std::vector<std::string> expected{
        "fill 10",    "stroke 22", "fill 10", "stroke 22",  // two groups
        "fill 15",                                          // the hovered token
        "fill 22",                                          // the current one
        "image Kestrune",                                   // the glyph
        "text 1",     "text 12",   "text 2",  "text 1",     // labels, each part alone
        "stroke 27",  "fill 13",   "text S",                // a parked stack without icon: ring, square, letter
        "bitmap 100", "fill 100",  "text 12",               // the group of 12 with its badge
        "bitmap 85",                                        // the full-screen application at its token's alpha
    };
    // Comparing the whole list also catches a draw too many. Token 2 isn't current, and under the
    // default settings no icons of its own may appear.
    EXPECT_EQ(kinds, expected);
    // The badge of a group of 12 is 12 wide, the ring inset 1.5 with width 3.
    const auto& group = scene.strip().slots[0].icons[1];
    // The badge is the one fully opaque fill in the expected list, so its alpha is enough to find
    // it.
    const auto badge = std::find_if(context.entries().begin(), context.entries().end(), [](const Entry& e) {
        return e.kind == Entry::Kind::fillRoundedRect && e.colour->alpha == 1;
    });
    ASSERT_NE(badge, context.entries().end());
    expectRect(badge->rect, Rect{group.rect.maxX() - 12, group.rect.minY(), 12, 8});
    const auto ring = std::find_if(context.entries().begin(), context.entries().end(), [](const Entry& e) {
        return e.kind == Entry::Kind::strokeRoundedRect && e.value == 3;
    });
    ASSERT_NE(ring, context.entries().end());
    // Half of the 3-pt line falls on each side of its path, so an inset of 1.5 keeps the ring's
    // outer edge on the icon's rect.
    expectRect(ring->rect, scene.strip().slots[0].icons[0].rect.insetBy(1.5, 1.5));
}

TEST(MenuBarStripDrawing, TheStripsPictureAtTwiceTheScale) {
    StripScene scene;
    MenuBarStrip::Token current = desktop(1, Emphasis::current, 3, "Mail");
    // One single, a stack and a group of two: three slots, exactly the maximum set below. The
    // seven of the next desktop bring in the overflow chip.
    current.slots = iconRow(1, 2, true);
    MenuBarStrip::Token many = desktop(2, Emphasis::occupied, 9);
    many.slots = iconRow(7);
    MenuBarStripView::IconSettings icons;
    icons.showOn = AppIconsShowOnToken::all;
    icons.max = 3;
    scene.strip().appIcon = [](const AppIconWindow& window, bool) -> std::optional<Image> {
        if (window.appName != "Mail") return std::nullopt;
        std::vector<std::uint8_t> bytes(4 * 4 * 4);
        // Bytes 2 and 3 of a pixel are blue and alpha, so Mail's icon is an opaque blue square.
        for (std::size_t i = 0; i < bytes.size(); i += 4) bytes[i + 2] = bytes[i + 3] = 255;
        return Image::rgba(4, 4, std::move(bytes));
    };
    scene.show({{desktop(1, Emphasis::ellipsis), current, many, desktop(3, Emphasis::empty)},
                {desktop(4, Emphasis::current, std::nullopt, std::nullopt, "M2"), fullscreen(9, {501}, "M2")}},
               icons);
    const double width = *scene.controller->button()->length();
    ViewSurface surface(Size{width, H}, 2);
    // The redraw covers the whole surface, whose width comes from the length the controller gave
    // the button. Drawing goes through the button, as for the real item, and not through the strip
    // alone.
    surface.redraw({{0, 0, surface.pixelWidth(), surface.pixelHeight()}}, [&](cairo_t* cr) {
        CairoGraphicsContext context(cr, H, scene.text);
        scene.controller->button()->draw(context);
    });
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/MenuBarStripView/golden/strip.png");
}

TEST(MenuBarStripInput, ClicksSelectTokensAndWindowsOrOpenTheMenu) {
    StripScene scene;
    MenuBarStrip::Token current = desktop(1, Emphasis::current, 3);
    current.slots = iconRow(1, 3, true);
    MenuBarStrip::Token other = desktop(2, Emphasis::occupied, 1);
    MenuBarStrip::Token none = desktop(4, Emphasis::occupied, 1);
    // Without a Space, its icon has nothing to pass to onSelectWindow. A click there must still be
    // taken, with no call made and no menu opened.
    none.spaceID.reset();
    none.slots = iconRow(1);
    MenuBarStripView::IconSettings icons;
    icons.showOn = AppIconsShowOnToken::all;
    const std::vector<std::vector<MenuBarStrip::Token>> groups{
        {desktop(0, Emphasis::ellipsis), current, other, fullscreen(8, {501})},
        {desktop(3, Emphasis::occupied, 1, std::nullopt, "M2"), none}};
    scene.show(groups, icons);
    // A copy, because show() runs again for each case and replaces the view's slots; the three
    // rect references below point into this copy.
    const auto slots = scene.strip().slots;
    // Six tokens but five slots, since the ellipsis gets none. Index 0 is the current desktop, 1
    // desktop 2, 2 the full-screen Space, 3 desktop 3 of M2 and 4 the token without a Space.
    ASSERT_EQ(slots.size(), 5u);
    const auto& single = slots[0].icons[0].rect;
    const auto& stack = slots[0].icons[1].rect;
    const auto& group = slots[0].icons[2].rect;
    const Rect item = scene.item();
    // Menu positions are reported from the bottom left, the item's frame from the top left, so the
    // item's lower edge is turned over within the display's 900 pt.
    const double bottom = 900 - item.maxY();
    struct Case {
        const char* what;
        Point at;
        bool right;
        std::uint32_t modifiers;
        std::string call;  // empty: the menu opens
    };
    // The expected text is the recorded calls joined by "|". Empty means no call and an open menu,
    // "-" means neither. In a stack the middle selects the first member, window 11, while 1 pt
    // from the edge is the ring, which offers 11 and 12; the scene's menu then picks 12.
    const std::vector<Case> cases{
        {"a desktop token", {slots[1].chip.midX(), 11}, false, 0, "desktop M1 2"},
        {"its 3-pt margin", {slots[1].hit.minX() + 1, 11}, false, 0, "desktop M1 2"},
        {"a full-screen token", {slots[2].chip.midX(), 11}, false, 0, "fullscreen M1 8"},
        {"another display's", {slots[3].chip.midX(), 11}, false, 0, "desktop M2 3"},
        {"Command held", {slots[1].chip.midX(), 11}, false, carbonModifier::command, ""},
        {"a right click", {slots[1].chip.midX(), 11}, true, 0, ""},
        {"the current token", {slots[0].hit.minX() + 4, 11}, false, 0, ""},
        {"the ellipsis", {45, 11}, false, 0, ""},
        {"between groups", {slots[2].hit.maxX() + 6, 11}, false, 0, ""},
        {"an icon", {single.midX(), single.midY()}, false, 0, "window 1 10"},
        {"a stack's middle", {stack.midX(), stack.midY()}, false, 0, "window 1 11"},
        {"a stack's ring", {stack.minX() + 1, stack.midY()}, false, 0,
         "menu 11 12 at " + std::to_string(int(item.minX() + stack.minX())) + "," +
             std::to_string(int(bottom + stack.minY())) + "|window 1 12"},
        {"a group's badge", {group.maxX() - 1, group.minY() + 1}, false, 0,
         "menu 13 14 15 at " + std::to_string(int(item.minX() + group.minX())) + "," +
             std::to_string(int(bottom + group.minY())) + "|window 1 15"},
        {"an icon without a Space", {slots[4].icons[0].rect.midX(), 11}, false, 0, "-"},
        {"Control held", {slots[1].chip.midX(), 11}, false, carbonModifier::control, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The opening menu renders the controller's own (empty) segments: shown again each time.
        scene.show(groups, icons);
        scene.calls.clear();
        scene.click(c.at, c.right, c.modifiers);
        std::string calls;
        for (const auto& call : scene.calls) calls += (calls.empty() ? "" : "|") + call;
        // Read before the menu is closed, and closed before the next case, which would otherwise
        // find it still open.
        const bool menu = scene.world.openMenu().has_value();
        if (menu) {
            scene.world.closeMenu(scene.world.openMenu()->id);
            scene.world.advance(0);
        }
        if (c.call == "-") {
            EXPECT_EQ(calls, "");
            EXPECT_FALSE(menu) << "handled, doing nothing";
        } else {
            EXPECT_EQ(calls, c.call);
            EXPECT_EQ(menu, c.call.empty());
        }
    }
}

TEST(MenuBarStripInput, HoverIsReportedOnScreenAndAClickedTokenIsNotHoveredAgain) {
    StripScene scene;
    scene.show({{desktop(1, Emphasis::current), desktop(2, Emphasis::occupied, 1), desktop(3, Emphasis::empty)}});
    const auto slots = scene.strip().slots;
    const Rect item = scene.item();
    scene.move(Point{slots[1].chip.midX(), 11});
    ASSERT_FALSE(scene.hovers.empty());
    ASSERT_TRUE(scene.hovers.back());
    EXPECT_EQ(scene.hovers.back()->first.index, 2);
    // The report holds the full hit area, not the narrower chip, in screen coordinates counted
    // from the bottom left.
    expectRect(scene.hovers.back()->second,
               Rect{item.minX() + slots[1].hit.minX(), 900 - item.maxY(), slots[1].hit.size.width, H});
    const std::size_t reports = scene.hovers.size();
    scene.move(Point{slots[1].chip.midX() + 1, 11});
    EXPECT_EQ(scene.hovers.size(), reports) << "a move inside the token changes nothing";

    scene.click(Point{slots[1].chip.midX(), 11});
    EXPECT_EQ(scene.calls.back(), "desktop M1 2");
    // The click ends the hover and keeps the token as dismissed. Moves within that token then
    // leave it unhovered; reaching another token lifts the dismissal.
    ASSERT_TRUE(scene.hovers.back() == std::nullopt);
    EXPECT_EQ(scene.strip().dismissedHover, slots[1].token);
    scene.move(Point{slots[1].chip.midX() - 1, 11});
    EXPECT_EQ(scene.strip().hoveredToken, std::nullopt) << "not hovered again while the pointer stays";
    scene.move(Point{slots[2].chip.midX(), 11});
    EXPECT_EQ(scene.strip().hoveredToken, slots[2].token);
    EXPECT_EQ(scene.strip().dismissedHover, std::nullopt);
    // View y -100 lies 100 pt below the strip on screen, outside the item.
    scene.move(Point{slots[2].chip.midX(), -100});
    EXPECT_EQ(scene.strip().hoveredToken, std::nullopt) << "leaving the item";
    EXPECT_EQ(scene.hovers.back(), std::nullopt);

    // Without a window: no hover at all.
    ASSERT_TRUE(scene.world.addFault(sim::FaultRecord{"panel.statusItemFrame", {},
                                                      sim::FaultEffect::of(sim::FaultEffectKind::null), std::nullopt, 0,
                                                      std::nullopt}));
    // The visit to the third token has lifted the dismissal of the second, so a missing hover here
    // comes from the missing frame and not from the earlier click.
    scene.move(Point{slots[1].chip.midX(), 11});
    EXPECT_EQ(scene.strip().hoveredToken, std::nullopt);
}

TEST(MenuBarStripAccessibility, OneButtonPerTokenWithItsIconsAndActions) {
    StripScene scene;
    MenuBarStrip::Token current = desktop(1, Emphasis::current, 5);
    current.axLabel = "Desktop 1, 5 windows, current";
    // Windows 10, 11 and 12 are singles, 13 and 14 a stack. With a maximum of one icon the chip
    // stands for three slots, and its label counts those slots, not the four windows in them.
    current.slots = iconRow(3, 0, true);
    MenuBarStripView::IconSettings icons;
    icons.max = 1;
    scene.show({{current, desktop(2, Emphasis::occupied, 1)}}, icons);
    const auto& elements = scene.strip().axElements;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].label, "Desktop 1, 5 windows, current");
    EXPECT_TRUE(elements[0].selected);
    EXPECT_FALSE(elements[0].performPress()) << "the current token ignores press";
    EXPECT_EQ(elements[0].frame, scene.strip().slots[0].hit);
    ASSERT_EQ(elements[0].children.size(), 2u);
    EXPECT_EQ(elements[0].children[0].label, current.slots->slots[0].accessibilityLabel());
    EXPECT_EQ(elements[0].children[1].label, "3 more app icons");
    const Rect icon = scene.strip().slots[0].icons[0].rect;
    // A child's frame is relative to its token's element, so the token's left edge is taken off.
    EXPECT_EQ(elements[0].children[0].frame.origin.x, icon.minX() - scene.strip().slots[0].hit.minX());
    EXPECT_FALSE(elements[0].children[0].performShowMenu()) << "a single window has no menu";

    // The chip's press offers the windows of the hidden slots, 11 to 14, and the scene picks the
    // last. The 4 added to the expected y is the icon's own lower edge within the strip.
    scene.run([&] {
        EXPECT_TRUE(elements[0].children[0].performPress());
        EXPECT_TRUE(elements[0].children[1].performPress());
        EXPECT_TRUE(elements[1].performPress());
    });
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"window 1 10", "menu 11 12 13 14 at " +
                                                                       std::to_string(int(scene.item().minX() +
                                                                                          scene.strip().slots[0].icons[1].rect.minX())) +
                                                                       "," + std::to_string(int(900 - scene.item().maxY() + 4)),
                                                     "window 1 14", "desktop M1 2"}));

    // Read from the world's status item, not from the view, so this checks what show() published
    // through the button.
    const auto& children = scene.world.statusItems().begin()->second.accessibility.children;
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].label, "Desktop 2");
    EXPECT_EQ(children[1].role, "AXButton");
    EXPECT_TRUE(children[0].selected);
}

}  // namespace
}  // namespace menu_bar_strip_view_tests
}  // namespace kestrune
