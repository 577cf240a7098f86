/*
 * Drives the menu-bar controller against a simulated Mac and compares what it shows, stores and
 * asks of the platform. A scene owns the world, the host and the controller; a test sets the
 * scene's header, which the controller reads through a callback, then installs the item, feeds
 * segments, clicks or moves the clock. Results come from the controller's fields, the status
 * button, and the world with its journal of platform calls. Timers fire when a test advances
 * simulated time, so counts of polls and refreshes are exact.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "Platform/HotKeys/HotKeyTypes.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The menu-bar controller on the simulated Mac: glyph and strip mode, the
// header's presentation and poll, clicks and Command-clicks, the status
// menu's opening and closing, hover, the badge's place, and an item
// without a button.

namespace kestrune {
namespace menu_bar_controller_tests {
namespace {

// One display with a menu bar of 22 at scale 2 (choices the worked examples use).
constexpr const char* menuBarScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "M1", "frame": [0, 0, 1440, 900], "menuBar": 22, "scale": 2, "desktops": [1, 2]}]})";

// Throws when the scenario does not decode, so a broken description ends the test with the
// decoder's message instead of reaching the dereference below.
sim::Scenario menuBarWorld() {
    auto scenario = sim::Scenario::decode(menuBarScenario, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// A default-built state counts as arranging: no symbol, no warning, and the strip may show.
const MenuHeaderState arranging{};
const MenuHeaderState paused{MenuHeaderState::Kind::paused, std::nullopt};
const MenuHeaderState configError{MenuHeaderState::Kind::configError, std::nullopt};
const MenuHeaderState needsPermission{MenuHeaderState::Kind::needsPermission, std::nullopt};

// One display with two desktops, enough to bring up the strip. The display's id matches the "M1"
// of the scenario.
std::vector<MenuBarStrip::Segment> twoDesktops() {
    MenuBarStrip::Segment segment;
    segment.displayUUID = "M1";
    segment.desktops = {MenuBarStrip::Desktop{1, 1, true, 2, std::nullopt, 1, std::nullopt},
                        MenuBarStrip::Desktop{2, 2, false, 0, std::nullopt, 2, std::nullopt}};
    return {segment};
}

// Compares with a tolerance, because sums such as 14.4 + 4 need not come out exact in binary
// floating point.
void expectRectNear(const Rect& got, const Rect& expected) {
    EXPECT_NEAR(got.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(got.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(got.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(got.size.height, expected.size.height, 1e-9);
}

struct MenuBarScene {
    // The order of the members matters, as they are built from top to bottom: the world must exist
    // before the host built on it, and devNull must be open before the logger takes it.
    sim::World world{menuBarWorld()};
    sim::LocalHost host{world};
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{LoggerOptions{std::nullopt, devNull}};
    TextSystem text;
    std::unique_ptr<ViewCommits> commits;
    std::shared_ptr<MenuBarController> controller;
    // The controller asks for this value through headerState, so after changing it a test has to
    // refresh the controller, open the menu or let the poll run.
    MenuHeaderState header;
    std::vector<std::string> steps;
    std::vector<bool> boxAsks;
    bool terminated = false;

    MenuBarScene() {
        // The callbacks are set in the same block that builds the controller, before a test can
        // trigger them. They capture this, so the scene must stay at the address where it was
        // built.
        run([&] {
            commits = std::make_unique<ViewCommits>(host);
            controller = std::make_shared<MenuBarController>(host, *commits, logger, text, [this] { terminated = true; });
            controller->headerState = [this] { return header; };
            controller->boxInputs = [this](bool opening) {
                // Keeps the argument, which is true for the opening and false for the timer's
                // later asks, and hands back empty inputs.
                boxAsks.push_back(opening);
                return MenuBox::Inputs{};
            };
            controller->onMenuWillOpen = [this] { steps.push_back("onMenuWillOpen"); };
            controller->onStripHover = [this] { steps.push_back("onStripHover"); };
        });
    }
    ~MenuBarScene() {
        // The controller goes first because it was given *commits, and both are released on the
        // main lane. The descriptor is closed after that, when the controller can no longer log to
        // it.
        run([&] {
            controller.reset();
            commits.reset();
        });
        ::close(devNull);
    }
    /// On the main lane, then everything due now.
    template <class F>
    void run(F fn) {
        // The queued block holds fn by reference, so it must have run before this method returns.
        // Advancing by zero runs it without moving the clock.
        host.mainQueue().async([&] { fn(); });
        world.advance(0);
    }
    void install() {
        run([&] { controller->installStatusItem(); });
    }
    StatusBarButton& button() { return *controller->button(); }
    /// The platform calls of one method the program made so far.
    std::size_t calls(std::string_view method) const {
        // Counts over the host process's whole journal, so a test that wants the calls of one step
        // takes a count before it and compares afterwards.
        const auto entries = world.journal().entries(host.pid());
        return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                       [&](const sim::JournalEntry& e) { return e.method == method; }));
    }
    std::size_t allCalls() const { return world.journal().entries(host.pid()).size(); }
    // Needs a status item with a frame in the world, because both lookups are dereferenced as they
    // stand.
    Rect itemFrame() const { return *world.statusItemFrame(world.statusItems().begin()->first); }
    // Clicks the middle of the item: for the frame {1400, 0, 32, 22} that is the point (1416, 11).
    // The advance then runs whatever the click made due.
    void clickItem(bool right = false, std::uint32_t modifiers = 0) {
        const Rect frame = itemFrame();
        world.click(Point{frame.midX(), frame.midY()}, right, modifiers, 1);
        world.advance(0);
    }
    // Call it with a menu open, as the id is read straight from openMenu().
    void closeMenu() {
        world.closeMenu(world.openMenu()->id);
        world.advance(0);
    }
};

TEST(MenuBarHeader, EachStatePresentsItsSymbolAndTextByteForByte) {
    using Presentation = MenuBarController::HeaderPresentation;
    const std::string warning = "exclamationmark.triangle.fill";
    EXPECT_EQ(MenuBarController::headerPresentation({MenuHeaderState::Kind::needsSeparateSpaces, SeparateSpacesStatus::off}),
              (Presentation{warning, "Kestrune needs Separate Spaces for each display. Click for the fix."}));
    EXPECT_EQ(MenuBarController::headerPresentation(needsPermission),
              (Presentation{warning, "Kestrune needs permission to move windows. Click for the fix."}));
    // A configuration error presents exactly what arranging does: no symbol and the plain name.
    EXPECT_EQ(MenuBarController::headerPresentation(configError), (Presentation{std::nullopt, "Kestrune"}));
    EXPECT_EQ(MenuBarController::headerPresentation(paused),
              (Presentation{"pause.circle.fill", "Kestrune is paused. Windows are back under macOS."}));
    EXPECT_EQ(MenuBarController::headerPresentation(arranging), (Presentation{std::nullopt, "Kestrune"}));
}

TEST(MenuBarController, GlyphModeUntilTokensThenTheStripWithItsLabel) {
    MenuBarScene scene;
    scene.install();
    StatusBarButton& button = scene.button();
    EXPECT_EQ(button.image(), MenuBarController::glyphImage());
    EXPECT_EQ(button.toolTip(), std::optional<std::string>("Kestrune"));
    EXPECT_EQ(button.accessibilityLabel(), std::nullopt);
    EXPECT_EQ(button.length(), std::nullopt);
    // 24 + 2 × 4 gives the width of 32, and 1400 + 32 = 1432 ends the item 8 points before the
    // display's right edge.
    EXPECT_EQ(scene.itemFrame(), (Rect{1400, 0, 32, 22})) << "the 24-pt glyph with 4 pt on each side";

    // An empty list has no tokens to show, so the controller stays in glyph mode.
    scene.run([&] { scene.controller->update({}); });
    EXPECT_TRUE(scene.controller->stripView.hidden);

    const auto segments = twoDesktops();
    scene.run([&] { scene.controller->update(segments); });
    EXPECT_EQ(button.image(), nullptr);
    EXPECT_FALSE(scene.controller->stripView.hidden);
    EXPECT_EQ(button.toolTip(), std::nullopt);
    EXPECT_EQ(button.accessibilityLabel(), "Kestrune \u2014 " + MenuBarStrip::summary(segments));
    double width = 0;
    // Rounding up keeps the button from being narrower than its strip: a layout 57.2 wide would
    // give a length of 58.
    scene.run([&] { width = std::ceil(scene.controller->stripView.layout().width); });
    EXPECT_GT(width, 42);
    EXPECT_EQ(button.length(), std::optional<double>(width)) << "the strip's reported width, rounded up";
    EXPECT_EQ(scene.controller->stripView.frame, (Rect{0, 0, width, 22}));
    const auto item = scene.world.statusItems().begin()->second;
    EXPECT_EQ(item.accessibility.label, button.accessibilityLabel());

    // The same segments again: nothing reaches the platform.
    const std::size_t before = scene.allCalls();
    scene.run([&] { scene.controller->update(segments); });
    EXPECT_EQ(scene.allCalls(), before);
}

// Thousands of desktops, some without counts, names in emoji and right-to-left text.
TEST(MenuBarController, SegmentsOfAnyShapeStayWithinTheStrip) {
    MenuBarScene scene;
    scene.install();
    std::vector<MenuBarStrip::Segment> segments(3);
    for (std::size_t d = 0; d < segments.size(); ++d) {
        segments[d].displayUUID = "D" + std::to_string(d);
        // The remainders mix the shapes: desktop 1 has neither count nor name, 2 has a count, 3
        // has a name and 6 has both. Three segments of 2000 make 6000 desktops.
        for (std::int64_t i = 1; i <= 2000; ++i)
            segments[d].desktops.push_back(MenuBarStrip::Desktop{
                i, i, i == 1, i % 2 ? std::nullopt : std::optional<std::int64_t>(i),
                i % 3 ? std::nullopt : std::optional<std::string>("\U0001F600 \u0645\u0643\u062A\u0628"),
                static_cast<std::uint64_t>(i), std::nullopt});
    }
    // The full list, then a segment without display id or desktops, then the full list again:
    // dropping to almost nothing and coming back must leave the strip shown and within its limit.
    scene.run([&] {
        scene.controller->update(segments);
        scene.controller->update({MenuBarStrip::Segment{}});
        scene.controller->update(segments);
    });
    ASSERT_TRUE(scene.button().length());
    // 6000 desktops would need far more room than 640 points, so the limit holds only if the strip
    // shortens what it shows.
    EXPECT_LE(*scene.button().length(), 640);
    EXPECT_FALSE(scene.controller->stripView.hidden);
    EXPECT_LE(scene.controller->stripView.groups.size(), 3u);
}

TEST(MenuBarController, BlockingStatesKeepTheGlyphWithTheBadgeUntilTheyEnd) {
    MenuBarScene scene;
    // Set before the install, so that the first presentation already finds permission missing.
    scene.header = needsPermission;
    scene.install();
    const auto segments = twoDesktops();
    // The segments are kept although the glyph stays on show. The later refresh depends on this to
    // bring up the strip without another update.
    scene.run([&] { scene.controller->update(segments); });
    StatusBarButton& button = scene.button();
    EXPECT_TRUE(scene.controller->stripView.hidden) << "glyph mode while permission is missing";
    EXPECT_EQ(button.image(), MenuBarController::badgedGlyphImage());
    ASSERT_TRUE(scene.controller->iconBadge.image);
    EXPECT_EQ(scene.controller->iconBadge.tint, menuBarColour::systemOrange);
    EXPECT_EQ(button.toolTip(), std::optional<std::string>("Kestrune needs permission to move windows. Click for the fix."));
    EXPECT_EQ(scene.world.statusItems().begin()->second.toolTip, button.toolTip());

    // Arranging again: the same segments as tokens, without a new update.
    scene.header = arranging;
    scene.run([&] { scene.controller->refreshHeaderState(); });
    EXPECT_FALSE(scene.controller->stripView.hidden);
    EXPECT_EQ(scene.controller->iconBadge.image, nullptr);
    EXPECT_EQ(button.toolTip(), std::nullopt) << "arranging with the strip shown";
    EXPECT_EQ(button.accessibilityValue(), std::nullopt);

    scene.header = paused;
    scene.run([&] { scene.controller->refreshHeaderState(); });
    // Pausing dims the strip and brings back the badge in the label colour, whereas missing
    // permission replaces the strip with the glyph and an orange badge.
    EXPECT_EQ(scene.controller->stripView.alphaValue, 0.45);
    EXPECT_EQ(scene.controller->iconBadge.tint, menuBarColour::label);
    EXPECT_EQ(button.toolTip(), std::optional<std::string>("Kestrune is paused. Windows are back under macOS."));
    EXPECT_EQ(button.accessibilityValue(), button.toolTip());
}

// The fallback square (a bitmap that cannot be made) placed in glyph mode on
// a 32 × 22 button and in strip mode at a height of 22, flipped or not.
TEST(MenuBarController, TheBadgeSitsWhereTheSmallLetterWas) {
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        MenuBarScene scene;
        int measured = 0;
        // Returning no bitmap forces the fallback square {14.4, 0, 7.2, 7.2}, so the expected
        // frames do not depend on a font. The counter shows how often a measurement is tried.
        scene.controller->badgeBitmap = [&](const TextSystem&, double, double, int, int) {
            ++measured;
            return std::optional<std::vector<std::uint8_t>>();
        };
        // The button is there before the install, because the controller creates its item when it
        // is constructed. Setting the flip now lets the install's placement take account of it.
        scene.button().setFlipped(flipped);
        scene.header = needsPermission;
        scene.install();
        // The 24 × 16 glyph centred on 32 × 22 starts at (4, 3), so the square lands at x = 14.4 +
        // 4 = 18.4 and y = 3. Flipped, y counts from the top: 22 - 3 - 7.2 = 11.8.
        expectRectNear(scene.controller->iconBadge.frame, Rect{18.4, flipped ? 11.8 : 3, 7.2, 7.2});
        EXPECT_TRUE(scene.controller->stripView.glyphBadged);

        // Nothing changed: no image assigned, nothing marked for display.
        const auto assignments = scene.button().imageAssignments();
        const auto requests = scene.controller->stripView.displayRequests();
        scene.run([&] { scene.controller->layoutBadge(); });
        EXPECT_EQ(scene.button().imageAssignments(), assignments);
        EXPECT_EQ(scene.controller->stripView.displayRequests(), requests);

        scene.header = paused;
        // The refresh runs while there are no segments yet, so it is still in glyph mode and
        // reuses the square already measured. The update then switches to the strip, whose glyph
        // size needs the second measurement.
        scene.run([&] {
            scene.controller->refreshHeaderState();
            scene.controller->update(twoDesktops());
        });
        // A glyph 14 high centred in 22 starts at y = 4; flipped, that gives 22 - 4 - 7.2 = 10.8.
        // The square keeps its side of 7.2.
        expectRectNear(scene.controller->iconBadge.frame, Rect{20.4, flipped ? 10.8 : 4, 7.2, 7.2});
        EXPECT_EQ(measured, 2) << "each size measured once";
        EXPECT_EQ(scene.controller->badgeMeasurements(), 2u);
    }
}

TEST(MenuBarController, ThePollPresentsOnlyChangesAndClosesTheMenuWhenItsItemsWouldBeWrong) {
    MenuBarScene scene;
    scene.install();
    // Both baselines are taken after the install, so whatever the install itself did stays out of
    // the comparison.
    const std::uint64_t refreshes = scene.controller->headerRefreshes();
    const std::size_t toolTips = scene.calls("panel.setStatusItemToolTip");
    scene.world.advance(4.0);
    EXPECT_EQ(scene.controller->headerRefreshes(), refreshes + 2) << "every 2 s";
    EXPECT_EQ(scene.calls("panel.setStatusItemToolTip"), toolTips) << "an unchanged state presents nothing";

    scene.header = configError;
    scene.world.advance(2.0);
    // The menu has to be open before the state changes, since the poll also decides whether an
    // open menu may stay.
    scene.clickItem();
    ASSERT_TRUE(scene.world.openMenu());
    scene.header = paused;
    scene.world.advance(2.0);
    EXPECT_TRUE(scene.world.openMenu()) << "both leave the menu whole";
    // Missing permission changes what the menu should offer, so the next poll closes it, with a
    // single platform call.
    scene.header = needsPermission;
    scene.world.advance(2.0);
    EXPECT_FALSE(scene.world.openMenu());
    EXPECT_EQ(scene.calls("panel.closeMenu"), 1u);
    EXPECT_FALSE(scene.controller->menuOpen());
}

TEST(MenuBarController, ClicksOpenTheMenuWhichStaysAttachedUntilItCloses) {
    MenuBarScene scene;
    scene.install();
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        scene.clickItem(right);
        ASSERT_TRUE(scene.world.openMenu());
        EXPECT_EQ(scene.button().menu(), scene.controller->commandMenu);
        scene.closeMenu();
        // On macOS a status item that has a menu opens it on a click without sending the button's
        // action, so a menu left attached would bypass the controller at the next click.
        EXPECT_EQ(scene.button().menu(), nullptr) << "detached at the close";
    }
    // An accessibility press: a click without a current event.
    scene.run([&] { scene.button().performClick(); });
    ASSERT_TRUE(scene.world.openMenu());
    // One call for the left click, one for the right click and one for the press.
    EXPECT_EQ(scene.calls("panel.showMenu"), 3u);
    // Quit runs the application's terminate, after the close.
    EXPECT_EQ(scene.world.chooseMenuPath({"Quit Kestrune"}), sim::World::MenuChoice::chosen);
    // Runs what the choice queued, so the flag is read after terminate had its turn.
    scene.world.advance(0);
    EXPECT_TRUE(scene.terminated);
    EXPECT_FALSE(scene.controller->menuOpen());
}

TEST(MenuBarController, ACommandClickOpensTheMenuOnlyWhenItStartsAndEndsOverTheItem) {
    MenuBarScene scene;
    scene.install();
    const Rect frame = scene.itemFrame();
    const Point over{frame.midX(), frame.midY()};
    // Presses at one point and releases at the other with Command held. The second of simulated
    // time afterwards gives a delayed opening the chance to appear before the test states that
    // there was none.
    const auto commandDrag = [&](Point from, Point to) {
        scene.world.drag(from, to, carbonModifier::command, 0);
        scene.world.advance(1);
    };
    // 200 points left of the centre at 1416 is 1216, well outside an item that starts at 1400.
    commandDrag(over, Point{over.x - 200, over.y});
    EXPECT_FALSE(scene.world.openMenu()) << "dragged before the release";
    commandDrag(Point{300, 300}, over);
    EXPECT_FALSE(scene.world.openMenu()) << "pressed outside the item";
    scene.clickItem(false, carbonModifier::command);
    ASSERT_TRUE(scene.world.openMenu()) << "down then up over the item";
    const std::size_t shown = scene.calls("panel.showMenu");
    // This down and up over the item would make a complete Command-click, so the open menu is the
    // one thing that holds it back.
    scene.controller->commandClick(MonitorEvent{eventType::leftMouseDown, modifierFlag::command, 0, 0, 0, {}, over});
    scene.controller->commandClick(MonitorEvent{eventType::leftMouseUp, modifierFlag::command, 0, 0, 0, {}, over});
    EXPECT_EQ(scene.calls("panel.showMenu"), shown) << "not while the menu is open";
    scene.closeMenu();
    const double nan = std::nan("");
    // Comparisons such as < and >= are false for NaN, so the bounds test must accept points inside
    // rather than reject points outside. The menu is closed by now, which leaves the location
    // alone to decide.
    scene.controller->commandClick(MonitorEvent{eventType::leftMouseDown, modifierFlag::command, 0, 0, 0, {}, {nan, nan}});
    scene.controller->commandClick(MonitorEvent{eventType::leftMouseUp, modifierFlag::command, 0, 0, 0, {}, {nan, nan}});
    EXPECT_EQ(scene.calls("panel.showMenu"), shown) << "a location that is not finite is never over it";
}

TEST(MenuBarController, OpeningPresentsTheHeaderAndRefreshesTheBoxTwiceASecondUntilTheClose) {
    MenuBarScene scene;
    scene.install();
    scene.steps.clear();
    const std::uint64_t refreshes = scene.controller->headerRefreshes();
    // Hiding the preview clears reload, so setting it by hand makes the hide visible below without
    // a card having been shown.
    scene.controller->preview.reload = [] { return std::optional<MenuBarDesktopPreviewData>(); };
    scene.clickItem();
    EXPECT_TRUE(scene.controller->menuOpen());
    // The preview hides, the owner hears it, then the header's full presentation renders anew.
    EXPECT_FALSE(scene.controller->preview.reload);
    ASSERT_GE(scene.steps.size(), 1u);
    EXPECT_EQ(scene.steps[0], "onMenuWillOpen");
    // Checked before the clock moves on, so the two-second poll cannot have added to the count.
    EXPECT_EQ(scene.controller->headerRefreshes(), refreshes + 1);
    EXPECT_EQ(scene.boxAsks, std::vector<bool>{true});
    scene.world.advance(1.5);
    EXPECT_EQ(scene.boxAsks, (std::vector<bool>{true, false, false, false})) << "at 0.5, 1.0 and 1.5 s";
    scene.closeMenu();
    // Two more seconds would add four asks if the half-second timer were still running.
    scene.world.advance(2.0);
    EXPECT_EQ(scene.boxAsks.size(), 4u) << "the live timer ended with the menu";
}

TEST(MenuBarController, HoveringADesktopTokenAsksItsPreviewOnceAHover) {
    MenuBarScene scene;
    scene.install();
    std::vector<std::int64_t> asked;
    // Empty at first, so the first hovers find no data. The callback holds it by reference and
    // returns what it contains at that moment.
    std::optional<MenuBarDesktopPreviewData> answer;
    scene.controller->desktopPreview = [&](const std::string&, std::int64_t index) {
        asked.push_back(index);
        return answer;
    };
    MenuBarStrip::Token desktop;
    desktop.displayUUID = "M1";
    desktop.index = 2;
    desktop.spaceID = 2;
    MenuBarStrip::Token fullscreen = desktop;
    // The two tokens differ in this field alone, so it is what makes the controller treat the
    // second as full-screen.
    fullscreen.fullscreenSpaceID = 9;
    // 878 is 900 - 22: the bar's lower edge counted up from the bottom of the display, whereas the
    // item's frame counts from the top and starts at 0.
    const Rect anchor{1400, 878, 20, 22};
    scene.steps.clear();
    scene.controller->hoverToken(std::pair{desktop, anchor});
    scene.controller->hoverToken(std::pair{desktop, anchor});
    EXPECT_EQ(scene.steps, std::vector<std::string>{"onStripHover"}) << "once; no data, no card";
    answer = MenuBarDesktopPreviewData{2, 2, false, {}};
    scene.controller->hoverToken(std::pair{desktop, anchor});
    ASSERT_TRUE(scene.controller->preview.reload) << "shown, with the way to fetch it again";
    EXPECT_EQ(scene.controller->preview.reload(), answer);
    // Three hovers and one call of reload make the four asks. Repeating a hover over the same
    // token asks for data again, though onStripHover is not sent again.
    EXPECT_EQ(asked, (std::vector<std::int64_t>{2, 2, 2, 2}));
    scene.controller->hoverToken(std::pair{fullscreen, anchor});
    EXPECT_FALSE(scene.controller->preview.reload) << "hidden for a full-screen token";
    EXPECT_EQ(scene.controller->lastHover(), std::nullopt);
    scene.controller->hoverToken(std::nullopt);

    scene.clickItem();
    const std::size_t before = scene.steps.size();
    scene.controller->hoverToken(std::pair{desktop, anchor});
    EXPECT_EQ(scene.steps.size(), before) << "ignored while the menu is open";
    scene.closeMenu();
    // The preview's close forgets its desktop; the strip is laid out again in the hover icon mode only.
    scene.controller->stripView.previewSpaceID = 2;
    scene.controller->stripView.iconSettings.showOn = AppIconsShowOnToken::hover;
    // Taken after both fields are set, so the one extra request can only come from the hide.
    const auto requests = scene.controller->stripView.displayRequests();
    scene.run([&] { scene.controller->preview.hide(); });
    EXPECT_EQ(scene.controller->stripView.previewSpaceID, std::nullopt);
    EXPECT_EQ(scene.controller->stripView.displayRequests(), requests + 1);
}

// An item without a button: nothing of the button's is made or stored.
TEST(MenuBarController, WithoutAButtonOnlyTheBadgeFollowsTheHeader) {
    MenuBarScene scene;
    scene.run([&] {
        // The scene's own controller goes first, and the fault is added before the next is built,
        // because the item is created in the constructor and not by installStatusItem. The first
        // controller's item stays in the world, which explains the one counted at the end.
        scene.controller.reset();
        ASSERT_TRUE(scene.world.addFault(sim::FaultRecord{"panel.createStatusItem", {},
                                                          sim::FaultEffect::of(sim::FaultEffectKind::null), 1, 0,
                                                          std::nullopt}));
        scene.controller =
            std::make_shared<MenuBarController>(scene.host, *scene.commits, scene.logger, scene.text, [] {});
        // The scene's callbacks went with the controller just dropped, so the new one needs its
        // own way to the header.
        scene.controller->headerState = [&] { return scene.header; };
    });
    ASSERT_EQ(scene.controller->button(), nullptr);
    scene.header = needsPermission;
    scene.install();
    scene.run([&] { scene.controller->update(twoDesktops()); });
    // With no button to carry the strip, the update keeps no segments, while the badge is still
    // set from the header.
    EXPECT_TRUE(scene.controller->lastSegments().empty()) << "stored nothing";
    EXPECT_TRUE(scene.controller->iconBadge.image);
    EXPECT_EQ(scene.controller->iconBadge.tint, menuBarColour::systemOrange);
    EXPECT_EQ(scene.world.statusItems().size(), 1u) << "only the first controller's, with its button";
}

// A button whose item has no window: a Command-click is never over it.
TEST(MenuBarController, ACommandClickIsNeverOverAButtonWithoutAWindow) {
    MenuBarScene scene;
    scene.install();
    ASSERT_TRUE(scene.world.addFault(sim::FaultRecord{"panel.statusItemFrame", {},
                                                      sim::FaultEffect::of(sim::FaultEffectKind::null), std::nullopt, 0,
                                                      std::nullopt}));
    // The helper still finds the item's centre, since it asks the world directly; the fault meets
    // the controller's own platform call for the frame.
    scene.clickItem(false, carbonModifier::command);
    EXPECT_FALSE(scene.world.openMenu());
}

// The button as the menu bar shows it at 2×: the glyph alone, and with the
// permission badge in orange (the measured square).
TEST(MenuBarController, TheButtonsPictureInGlyphModeWithoutAndWithTheBadge) {
    for (const bool badged : {false, true}) {
        MenuBarScene scene;
        scene.header = badged ? needsPermission : arranging;
        scene.install();
        // 32 × 22 points at scale 2 make a surface of 64 × 44 pixels, the size of the button in
        // glyph mode.
        ViewSurface surface(Size{32, 22}, 2);
        surface.redraw({{0, 0, surface.pixelWidth(), surface.pixelHeight()}}, [&](cairo_t* cr) {
            CairoGraphicsContext context(cr, 22, scene.text);
            // Draws the button straight onto the test's surface, so the golden comparison does not
            // depend on what was committed to the world.
            scene.button().draw(context);
        });
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/MenuBar/golden" /
                                      (badged ? "status-glyph-badged.png" : "status-glyph.png"));
        // The same pixels reached the simulated Mac at the commit point.
        const auto* kept = scene.world.statusItemPixels(scene.world.statusItems().begin()->first);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->size(), surface.pixels().size());
    }
}

}  // namespace
}  // namespace menu_bar_controller_tests
}  // namespace kestrune
