/*
 * Follows panels from creation to their client's end and checks them from two sides: through the
 * Panels interface that made them, and through window lists, Space queries and notifications.
 * Frames go in bottom-left and come out top-left in window descriptions. A new panel is not on
 * screen until a test orders it, and listed turns a window list into plain numbers so that
 * stacking can be compared front to back. Later tests cover alpha animation, which moves with the
 * world's clock, and light or dark appearance.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"
#include <algorithm>
#include <limits>

namespace kestrune::sim {
namespace {

// Window numbers of a list answer, front to back.
std::vector<std::int64_t> listed(Graphics& graphics, std::uint32_t options) {
    std::vector<std::int64_t> out;
    auto list = graphics.windowList(options, 0);
    for (const auto& entry : *list->asArray()) out.push_back(*entry.asDictionary()->at("kCGWindowNumber").asInteger());
    return out;
}

struct PanelsTest : WindowServerTest {
    Panels& panels = host.panels();
    Graphics& graphics = host.graphics();

    PanelId make(std::int32_t level, Rect frame = {100, 500, 200, 100}) {
        return panels.create(PanelOptions{"Border", frame, level, 1, false});
    }
};

TEST_F(PanelsTest, APanelIsAWindowOfItsClientInWindowLists) {
    const PanelId panel = make(0);
    const WindowNumber number = panels.windowNumber(panel);
    EXPECT_GT(number, 104u);
    EXPECT_FALSE(panels.isVisible(panel));
    EXPECT_EQ(listed(graphics, 1), (std::vector<std::int64_t>{101, 103}));

    panels.orderFront(panel);
    EXPECT_TRUE(panels.isVisible(panel));
    EXPECT_EQ(listed(graphics, 1), (std::vector<std::int64_t>{number, 101, 103}));
    auto list = graphics.windowList(8, number);
    const PlistDictionary& entry = *list->asArray()->front().asDictionary();
    EXPECT_EQ(entry.at("kCGWindowOwnerPID"), PlistValue(std::int64_t{host.pid()}));
    // Bottom-left in, top-left in the World: the primary display is 900 high.
    const PlistDictionary& bounds = *entry.at("kCGWindowBounds").asDictionary();
    // 900 - 500 - 100 = 300, while frame below still answers the bottom-left rectangle that went
    // in.
    EXPECT_EQ(bounds.at("Y"), PlistValue(300.0));
    EXPECT_EQ(panels.frame(panel), (Rect{100, 500, 200, 100}));
    // It joined the current Space of the display holding it.
    EXPECT_EQ(world.panel(number)->window.spaces, (std::vector<SpaceId>{1}));

    panels.orderOut(panel);
    EXPECT_EQ(listed(graphics, 1), (std::vector<std::int64_t>{101, 103}));
    EXPECT_EQ(listed(graphics, 0).front(), number);  // still a window, off screen

    panels.close(panel);
    // A closed panel's id can still be asked about: it answers 0 and the zero rectangle.
    EXPECT_EQ(panels.windowNumber(panel), 0u);
    EXPECT_EQ(panels.frame(panel), Rect::zero());
}

// A marker-like panel: its options reach the World, its description carries its
// title, bounds and on-screen flag, and clicks pass through it.
TEST_F(PanelsTest, OptionsReachTheWorldAndDescriptionsListPanels) {
    PanelOptions options{"Kestrune Desktop motion reference", {300, 800, 40, 40}, 0, 0.01, false};
    // 72 is kept as given and leaves the panel on the current Space; collection 1, further down,
    // makes the same options join every Space.
    options.collection = 72;
    options.ignoresMouse = true;
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    const PanelId marker = panels.create(options);
    const WindowNumber number = panels.windowNumber(marker);
    panels.orderFrontRegardless(marker);
    EXPECT_TRUE(panels.isVisible(marker));
    const PanelState& state = *world.panel(number);
    EXPECT_FALSE(state.joinsAllSpaces);
    EXPECT_EQ(state.window.spaces, (std::vector<SpaceId>{1}));
    EXPECT_TRUE(state.ignoresMouse);
    EXPECT_EQ(state.collection, 72u);

    const std::vector<WindowNumber> asked{number};
    auto described = graphics.describeWindows(asked);
    ASSERT_TRUE(described && described->asArray() && described->asArray()->size() == 1);
    const PlistDictionary& entry = *described->asArray()->front().asDictionary();
    EXPECT_EQ(entry.at("kCGWindowName"), PlistValue(std::string("Kestrune Desktop motion reference")));
    EXPECT_EQ(entry.at("kCGWindowBounds").asDictionary()->at("X"), PlistValue(300.0));
    EXPECT_EQ(entry.at("kCGWindowIsOnscreen"), PlistValue(true));
    EXPECT_EQ(entry.at("kCGWindowAlpha"), PlistValue(0.01));
    // The click at its middle reaches what lies behind it, not the panel.
    EXPECT_NE(world.click({320, 80}), std::optional<WindowNumber>(number));

    options.collection = 1;
    const PanelId everywhere = panels.create(options);
    EXPECT_TRUE(world.panel(panels.windowNumber(everywhere))->joinsAllSpaces);
}

TEST_F(PanelsTest, APanelOnEverySpaceIsAMemberOfEveryDesktopAndOfNoContainer) {
    PanelOptions options{"Everywhere", {100, 500, 200, 100}, 0, 1, false};
    options.collection = 1;
    const PanelId onEvery = panels.create(options);
    const PanelId onOne = make(0);
    panels.orderFront(onEvery);
    panels.orderFront(onOne);
    const WindowNumber everywhere = panels.windowNumber(onEvery);
    const WindowNumber here = panels.windowNumber(onOne);
    const SpaceId container = world.createContainer();
    ASSERT_TRUE(world.addWindowToSpace(everywhere, container, false));
    std::uint64_t set = 0, clear = 0;
    // Window numbers the window server lists for the given Spaces, with no tags asked for; no
    // answer counts as an empty list.
    const auto members = [&](std::vector<SpaceId> spaces) {
        std::vector<std::uint64_t> out;
        if (const auto list = ws.copyWindowsWithOptionsAndTags(cid, 0, spaces, 7, set, clear))
            for (const auto& entry : *list->asArray()) out.push_back(static_cast<std::uint64_t>(*entry.asInteger()));
        return out;
    };
    const auto has = [](const std::vector<std::uint64_t>& list, WindowNumber number) {
        return std::find(list.begin(), list.end(), number) != list.end();
    };
    // Neither desktop is Space 1, the current one when the panels were made, so membership here
    // comes from joining every Space.
    for (const SpaceId desktop : {SpaceId{2}, SpaceId{11}}) EXPECT_TRUE(has(members({desktop}), everywhere)) << desktop;
    EXPECT_FALSE(has(members({container}), everywhere)) << "on every Space, not in a container it was put in";
    EXPECT_TRUE(has(members({1}), here));
    // Membership of one of the asked Spaces is enough.
    EXPECT_TRUE(has(members({container, 1}), here));
    EXPECT_FALSE(has(members({2}), here));
}

TEST_F(PanelsTest, OrderingPlacesAPanelNextToAWindowWithinItsLevel) {
    const PanelId low = make(0);
    const PanelId high = make(3);
    const WindowNumber lowNumber = panels.windowNumber(low);
    const WindowNumber highNumber = panels.windowNumber(high);
    panels.orderFront(low);
    panels.orderFront(high);
    const auto a = static_cast<std::int64_t>(lowNumber);
    const auto b = static_cast<std::int64_t>(highNumber);
    EXPECT_EQ(listed(graphics, 1), (std::vector<std::int64_t>{b, a, 101, 103}));
    // Within level 0 the panel lands directly behind 101 and stays ahead of 103.
    panels.order(low, PanelOrder::below, 101);
    EXPECT_EQ(listed(graphics, 1), (std::vector<std::int64_t>{b, 101, a, 103}));
    // Behind a window of a lower level, the higher panel still shows in front of it.
    panels.order(high, PanelOrder::below, 101);
    EXPECT_EQ(listed(graphics, 1), (std::vector<std::int64_t>{b, 101, a, 103}));
    // With 0 in place of a window the panel goes to the front of its own level; b, at level 3,
    // stays ahead although a was ordered last.
    panels.order(low, PanelOrder::above, 0);
    EXPECT_EQ(listed(graphics, 1), (std::vector<std::int64_t>{b, a, 101, 103}));
}

TEST_F(PanelsTest, FrameChangesAreMovesAndTheClientsEndTakesItsPanels) {
    std::vector<std::vector<std::uint8_t>> moves;
    // The registration says which event to record; requestNotificationsForWindows below names the
    // windows. Both come before the frame changes. The bytes are copied because a span is only a
    // view.
    ws.registerNotifyProc(
        [&](std::uint32_t, std::span<const std::uint8_t> data) { moves.emplace_back(data.begin(), data.end()); },
        wsEvent::windowMoved);
    const PanelId panel = make(0);
    const WindowNumber number = panels.windowNumber(panel);
    const WindowNumber set[] = {number};
    ws.requestNotificationsForWindows(cid, set);
    panels.orderFront(panel);
    panels.setFrame(panel, {100, 500, 200, 100}, true);  // unchanged: no move
    panels.setFrame(panel, {150, 500, 200, 100}, true);
    world.runUntilIdle();
    ASSERT_EQ(moves.size(), 1u);
    // The payload starts with the window number, low byte first: number 300 would begin with 44
    // and 1.
    EXPECT_EQ(moves[0][0], static_cast<std::uint8_t>(number));
    EXPECT_EQ(moves[0][1], static_cast<std::uint8_t>(number >> 8));

    // The client's end must clear both the panel's record and its place in the stacking order, or
    // the order would name a window that no longer exists.
    host.disconnect(ClientEnding::crash);
    EXPECT_EQ(world.panel(number), nullptr);
    EXPECT_EQ(std::count(world.state().zOrder.begin(), world.state().zOrder.end(), number), 0);
}

}  // namespace
}  // namespace kestrune::sim

namespace kestrune::sim {
namespace {

TEST_F(PanelsTest, AnAlphaAnimationMovesThePresentedAlphaOnTheClockAndAnyNewOneStopsItWhereItStands) {
    const PanelId panel = make(0);
    panels.setAlpha(panel, 0.2);
    panels.animateAlpha(panel, 1.0, 1.0, {});
    // Half of the way from 0.2 to 1.0 is 0.6. The next animation starts at that 0.6, so half of
    // its two seconds leaves 0.3.
    world.advance(0.5);
    EXPECT_NEAR(panels.alpha(panel), 0.6, 1e-9);
    panels.animateAlpha(panel, 0.0, 2.0, {});
    world.advance(1.0);
    EXPECT_NEAR(panels.alpha(panel), 0.3, 1e-9) << "from where the first stood";
    // A zero-length animation to the present value stops the running one, which would otherwise
    // have reached 0 during the five seconds.
    panels.animateAlpha(panel, panels.alpha(panel), 0, {});
    world.advance(5);
    EXPECT_NEAR(panels.alpha(panel), 0.3, 1e-9) << "stopped";
    // A target that is not a number leaves the alpha as it is.
    panels.animateAlpha(panel, std::numeric_limits<double>::quiet_NaN(), 1, {});
    EXPECT_NEAR(panels.alpha(panel), 0.3, 1e-9);
}

TEST_F(PanelsTest, APanelFollowsTheSystemAppearanceUnlessItHasItsOwn) {
    const PanelId plain = make(0);
    PanelOptions own{"Own", {100, 500, 200, 100}, 0, 1, false};
    // Aqua is the light appearance, so this panel stays light when the system turns dark.
    own.appearance = "NSAppearanceNameAqua";
    const PanelId aqua = panels.create(own);
    EXPECT_FALSE(panels.darkAppearance(plain));
    world.setDarkTheme(true);
    EXPECT_TRUE(panels.darkAppearance(plain));
    EXPECT_FALSE(panels.darkAppearance(aqua));
}

}  // namespace
}  // namespace kestrune::sim
