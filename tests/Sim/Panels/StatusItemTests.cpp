/*
 * Exercises menu bar items and their menus on a single 1440 × 900 display with a 22-point bar.
 * Input and the world's coordinates are top-left, while item frames and event locations come back
 * bottom-left. item makes an item, listen records its pointer events in heard, and show opens a
 * menu whose events land in menuEvents with the menu's id. Those events are read after a small
 * step of the clock, whereas opening a menu takes effect at once. One menu is open at a time, and
 * items and menu last no longer than their client.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include "Platform/HotKeys/HotKeyTypes.hpp"

#include <cstring>
#include <vector>

// The programs' status items and the menu open under one: where they sit,
// what reaches their owner, Command-drags for the monitors, and how a menu
// closes.

namespace kestrune::sim {
namespace status_item_tests {
namespace {

// One display of 1440 × 900 with a menu bar of 22, an application window under the bar.
const char* statusScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "S1", "frame": [0, 0, 1440, 900], "menuBar": 22, "desktops": [1]}],
  "apps": [{"pid": 10, "name": "Editor", "windows": [{"id": 101, "frame": [0, 22, 1440, 878], "spaces": [1]}]}]})";

PanelContent flatContent(std::uint64_t generation, int width, int height, double scale) {
    // Four bytes per pixel, all 0xff, in one patch covering the picture; 48 × 44 makes 8448 bytes.
    // The cast comes first so the product is computed as size_t rather than int.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4, 0xff);
    return PanelContent{generation, width, height, scale,
                        {{0, 0, width, height, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))}}};
}

// host is built on world and panels refers into host, so the three must keep this order.
struct StatusItems : ::testing::Test {
    World world{scenarioFrom(statusScenario)};
    LocalHost host{world};
    Panels& panels = host.panels();
    std::vector<PanelEvent> heard;
    std::vector<std::pair<OpenMenuId, MenuEvent>> menuEvents;

    StatusItemId item(std::optional<double> length) {
        const auto made = panels.createStatusItem();
        EXPECT_TRUE(made);
        panels.setStatusItemLength(*made, length);
        return *made;
    }
    void listen(StatusItemId id) {
        panels.setStatusItemEventHandler(id, [this](const PanelEvent& event) {
            heard.push_back(event);
            return true;
        });
    }
    // Keeps the menu's id with each event, so a test with two menus can tell which one closed.
    std::optional<OpenMenuId> show(StatusItemId id, MenuDescription menu) {
        return panels.showMenu(id, menu, [this](OpenMenuId open, const MenuEvent& event) {
            menuEvents.emplace_back(open, event);
        });
    }
    void input(std::uint32_t type, Point at) {
        world.mouseInput(type, at);
        world.advance(0.001);
    }
    std::vector<PanelEvent::Kind> kinds() const {
        std::vector<PanelEvent::Kind> out;
        for (const PanelEvent& event : heard) out.push_back(event.kind);
        return out;
    }
};

MenuItemDescription entry(std::string title, std::uint64_t id) {
    MenuItemDescription item;
    item.title = std::move(title);
    item.id = id;
    return item;
}

TEST_F(StatusItems, SitAtTheRightOfThePrimaryMenuBarTheFirstMadeRightmost) {
    const StatusItemId first = item(32);
    const StatusItemId second = item(std::nullopt);
    EXPECT_EQ(panels.statusBarThickness(), 22);
    // 1440 - 8 - 32 = 1400 across, and 900 - 22 = 878 up from the bottom. The second item ends
    // another 8 points to the left, at 1392.
    EXPECT_EQ(panels.statusItemFrame(first), (Rect{1400, 878, 32, 22})) << "8 pt from the edge, bottom-left";
    EXPECT_EQ(panels.statusItemFrame(second), (Rect{1392, 878, 0, 22})) << "variable: as wide as no content";
    // 48 pixels at scale 2 are 24 points, and the right edge stays put: 1392 - 24 = 1368.
    EXPECT_EQ(panels.setStatusItemContent(second, flatContent(1, 48, 44, 2)), PanelContentStatus::accepted);
    EXPECT_EQ(panels.statusItemFrame(second), (Rect{1368, 878, 24, 22})) << "its content's width, 8 pt apart";
    EXPECT_EQ(panels.setStatusItemContent(second, flatContent(1, 48, 44, 2)), PanelContentStatus::badContent)
        << "an old generation, as a panel's";
    EXPECT_EQ(panels.setStatusItemContent(99, flatContent(2, 48, 44, 2)), PanelContentStatus::gone);

    const auto journal = world.journal().entries(host.pid());
    const auto content = std::find_if(journal.begin(), journal.end(),
                                      [](const JournalEntry& e) { return e.method == "panel.setStatusItemContent"; });
    ASSERT_NE(content, journal.end());
    EXPECT_NE(content->arguments.back().text().find("48x44@2 1 patches #"), std::string::npos)
        << "a picture by its size and a hash";
    // The world's description uses top-left frames, so the item that is at 878 above is at 0 here.
    EXPECT_NE(world.describe().find("status item " + std::to_string(first) + " pid " + std::to_string(host.pid()) +
                                    " frame 1400,0 32x22 length 32 toolTip none"),
              std::string::npos)
        << world.describe();
}

TEST_F(StatusItems, FaultsTakeTheButtonOrTheWindowAway) {
    ASSERT_TRUE(world.addFault(FaultRecord{"panel.createStatusItem", {}, FaultEffect::of(FaultEffectKind::null), 1, 0, std::nullopt}));
    EXPECT_EQ(panels.createStatusItem(), std::nullopt);
    // The fault covers a single call: creation works again here, and the frame query below
    // recovers the same way on its second call.
    const StatusItemId id = item(30);
    ASSERT_TRUE(world.addFault(FaultRecord{"panel.statusItemFrame", {}, FaultEffect::of(FaultEffectKind::null), 1, 0, std::nullopt}));
    EXPECT_EQ(panels.statusItemFrame(id), std::nullopt);
    EXPECT_TRUE(panels.statusItemFrame(id));
}

// Presses go to the item's owner in the item's own bottom-left points; a
// Command press and what follows it go to every global monitor instead,
// even the frontmost process's; moves enter, move over and leave it.
TEST_F(StatusItems, PointerEventsReachTheOwnerAndCommandDragsTheMonitors) {
    const StatusItemId id = item(32);
    listen(id);
    std::vector<std::uint32_t> monitored;
    // Bits 1, 2 and 6 select left press, left release and left drag.
    host.graphics().addGlobalMonitor((1ULL << 1) | (1ULL << 2) | (1ULL << 6), [&](const MonitorEvent& event) {
        monitored.push_back(event.type);
    });
    input(cgEventType::leftMouseDown, {1410, 5});
    input(cgEventType::leftMouseUp, {1410, 5});
    input(cgEventType::rightMouseDown, {1410, 5});
    input(cgEventType::rightMouseUp, {1410, 5});
    ASSERT_EQ(kinds(), (std::vector<PanelEvent::Kind>{PanelEvent::Kind::leftDown, PanelEvent::Kind::leftUp,
                                                     PanelEvent::Kind::rightDown, PanelEvent::Kind::rightUp}));
    // The item's left edge is 1400 and its bottom 878; the press at (1410, 5) is (1410, 895)
    // bottom-left, hence (10, 17).
    EXPECT_EQ(heard[0].location, (Point{10, 17}));
    EXPECT_EQ(heard[0].screenLocation, (Point{1410, 895}));
    EXPECT_TRUE(monitored.empty()) << "its own press is not another application's";

    heard.clear();
    // Makes the client frontmost, the case in which a global monitor would ordinarily not hear its
    // own application's events.
    world.activate(host.pid());
    world.holdModifiers(carbonModifier::command);
    input(cgEventType::leftMouseDown, {1410, 5});
    // Leaves the item, which spans 1400 to 1432, yet the drag and the release still go to the
    // monitors.
    input(cgEventType::leftMouseDragged, {1300, 5});
    input(cgEventType::leftMouseUp, {1300, 5});
    world.holdModifiers(0);
    EXPECT_TRUE(heard.empty()) << "the system's Command-drag";
    EXPECT_EQ(monitored, (std::vector<std::uint32_t>{1, 6, 2})) << "frontmost or not";

    input(cgEventType::mouseMoved, {1000, 300});
    // No tracking has been set: an item hears entered and moved on the way in, unlike a panel,
    // which has to ask first.
    input(cgEventType::mouseMoved, {1420, 10});
    input(cgEventType::mouseMoved, {1421, 10});
    input(cgEventType::mouseMoved, {1000, 300});
    EXPECT_EQ(kinds(), (std::vector<PanelEvent::Kind>{PanelEvent::Kind::entered, PanelEvent::Kind::moved,
                                                     PanelEvent::Kind::moved, PanelEvent::Kind::exited}));
}

TEST_F(StatusItems, AMenuOpensAtOnceUnderItsItemAndAChoiceClosesIt) {
    const StatusItemId id = item(32);
    MenuDescription menu;
    MenuItemDescription disabled = entry("Disabled", 3);
    disabled.enabled = false;
    MenuItemDescription header = entry("Glide", 4);
    header.sectionHeader = true;
    MenuItemDescription sub = entry("Window", 5);
    sub.submenu = {entry("Move / Left", 6)};
    MenuItemDescription hidden = entry("Hidden", 7);
    hidden.hidden = true;
    MenuItemDescription separator;
    separator.separator = true;
    menu.items = {entry("Settings…", 1), disabled, header, sub, hidden, separator, entry("Quit Kestrune", 2)};
    const auto open = show(id, menu);
    ASSERT_TRUE(open);
    const auto frame = world.openMenuFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->origin.y, 22) << "under the menu bar";
    EXPECT_LE(frame->maxX(), 1440);
    // Five rows of 22, a separator of 12 and 5 at either end make 132.
    EXPECT_EQ(frame->size.height, 5 + 22 * 5 + 12 + 5) << "the hidden item takes no row";

    // A disabled item, a section header and an item with a submenu all refuse to be chosen, and
    // the refusal leaves the menu open for the choice below.
    for (const char* refused : {"Disabled", "Glide", "Window"})
        EXPECT_EQ(world.chooseMenuPath({refused}), World::MenuChoice::notEnabled) << refused;
    EXPECT_EQ(world.chooseMenuPath({"Hidden"}), World::MenuChoice::notFound);
    EXPECT_EQ(world.chooseMenuPath({"Window", "Move / Left"}), World::MenuChoice::chosen);
    world.advance(0.001);
    ASSERT_EQ(menuEvents.size(), 1u);
    // 6 is the id of the submenu's entry, not of Window, which has 5.
    EXPECT_EQ(menuEvents[0], (std::pair{*open, MenuEvent{MenuEvent::Kind::closed, 6, {}}}));
    EXPECT_FALSE(world.openMenu());
    EXPECT_EQ(world.chooseMenuPath({"Quit Kestrune"}), World::MenuChoice::noMenu);
}

// A click outside closes it without a choice and goes no further; a second
// menu closes the first; a menu bar gone closes it too.
TEST_F(StatusItems, AMenuClosesOnAClickOutsideAnotherMenuOrNoMenuBar) {
    const StatusItemId id = item(32);
    MenuDescription menu{{entry("Quit Kestrune", 2)}};
    const auto first = show(id, menu);
    // Opening this one closes the first menu, whose closed event is read after the clock step
    // below.
    const auto second = show(id, menu);
    ASSERT_TRUE(first && second);
    world.advance(0.001);
    ASSERT_EQ(menuEvents.size(), 1u);
    EXPECT_EQ(menuEvents[0].first, *first);

    // Empties the record, so what it holds afterwards can come from this click alone.
    world.clearReceivedMouseEvents();
    input(cgEventType::leftMouseDown, {300, 500});
    input(cgEventType::leftMouseUp, {300, 500});
    ASSERT_EQ(menuEvents.size(), 2u);
    EXPECT_EQ(menuEvents[1], (std::pair{*second, MenuEvent{MenuEvent::Kind::closed, std::nullopt, {}}}));
    EXPECT_TRUE(world.receivedMouseEvents().empty()) << "the click was used up, the window under it heard nothing";

    ASSERT_TRUE(show(id, menu));
    // The display is given the size it already has: a change that keeps the menu bar does not
    // close the menu.
    ASSERT_TRUE(world.resizeDisplay(1, Size{1440, 900}));
    EXPECT_TRUE(world.openMenu()) << "the menu bar is still there";
    world.state().displays.front().menuBar = 0;
    // The state was edited directly, so the world has to be told before it reconsiders the menu.
    world.screenParametersChanged();
    EXPECT_FALSE(world.openMenu());
}

// An alternate replaces the item before it while its extra modifiers are
// held; a hosted row's press leaves the menu open.
TEST_F(StatusItems, AlternatesFollowTheModifiersAndHostedRowsKeepTheMenuOpen) {
    const StatusItemId id = item(32);
    MenuItemDescription follow = entry("Send to Desktop 2 and Follow", 1);
    follow.keyEquivalent = "2";
    MenuItemDescription plain = entry("Send to Desktop 2", 2);
    plain.keyEquivalent = "2";
    plain.keyEquivalentModifierMask = MenuItemDescription::commandModifier | modifierFlag::control;
    // An alternate shares its key with the item before it and differs in modifiers: follow keeps
    // the default Command, this one adds Control. It must come directly after follow in the list.
    plain.isAlternate = true;
    MenuItemDescription row = entry("", 3);
    // The title is empty, so the row's name is what a path uses to address it. 2 × 2 pixels of
    // four bytes take 16.
    row.row = MenuHostedRow{Image::rgba(2, 2, std::vector<std::uint8_t>(16, 0xff)), 30, "Quick Settings"};
    const auto open = show(id, MenuDescription{{row, follow, plain}});
    ASSERT_TRUE(open);
    const auto titles = [](const std::vector<World::MenuRow>& rows) {
        std::vector<std::string> out;
        for (const auto& shown : rows) out.push_back(shown.item->title + " " + World::keyEquivalentText(*shown.item));
        return out;
    };
    const auto& items = world.openMenu()->menu.items;
    EXPECT_EQ(titles(World::menuRows(items, 0, {}, 200)),
              (std::vector<std::string>{" ", "Send to Desktop 2 and Follow \u23182"}));
    // Still two rows: the alternate takes the place of the other item rather than adding one.
    EXPECT_EQ(titles(World::menuRows(items, modifierFlag::control | modifierFlag::command, {}, 200)),
              (std::vector<std::string>{" ", "Send to Desktop 2 \u2303\u23182"}));

    EXPECT_EQ(world.chooseMenuPath({"Quick Settings"}), World::MenuChoice::rowPressed);
    world.advance(0.001);
    ASSERT_EQ(menuEvents.size(), 1u);
    // The event carries the row's id and a point in it; 15 is half of the row's height of 30. No
    // closed event joins it.
    EXPECT_EQ(menuEvents[0].second, (MenuEvent{MenuEvent::Kind::rowPressed, 3, Point{145, 15}}));
    EXPECT_TRUE(world.openMenu());
}

TEST(StatusItemKeyEquivalents, ShowModifiersThenTheKeyAsAMenuDoes) {
    const auto shown = [](std::string key, std::uint64_t mask) {
        MenuItemDescription item;
        item.keyEquivalent = std::move(key);
        item.keyEquivalentModifierMask = mask;
        return World::keyEquivalentText(item);
    };
    const std::uint64_t all = modifierFlag::control | modifierFlag::option | modifierFlag::shift | modifierFlag::command;
    EXPECT_EQ(shown("q", modifierFlag::command), "\u2318Q");
    // With all four set, the symbols come as Control, Option, Shift, Command, then the key. U+F702
    // is AppKit's private code for the left arrow, shown as an arrow glyph.
    EXPECT_EQ(shown("\uF702", all), "\u2303\u2325\u21E7\u2318\u2190");
    EXPECT_EQ(shown("\uF700", 0), "\u2191");
    EXPECT_EQ(shown("\r", 0), "\u21A9");
    EXPECT_EQ(shown("\x1B", 0), "\u238B");
    EXPECT_EQ(shown("\b", 0), "\u232B");
    EXPECT_EQ(shown("\t", 0), "\u21E5");
    EXPECT_EQ(shown(" ", modifierFlag::option), "\u2325Space");
    // Without a key there is no text, even with a modifier set.
    EXPECT_EQ(shown("", modifierFlag::command), "");
}

// Its items and menu go with the process.
TEST_F(StatusItems, GoWithTheirClient) {
    const StatusItemId id = item(32);
    // Asserted so that a menu is really open when the client crashes; otherwise the last check
    // would prove nothing.
    ASSERT_TRUE(show(id, MenuDescription{{entry("Quit Kestrune", 2)}}));
    world.disconnect(host.pid(), ClientEnding::crash);
    EXPECT_TRUE(world.statusItems().empty());
    EXPECT_FALSE(world.openMenu());
}

}  // namespace
}  // namespace status_item_tests
}  // namespace kestrune::sim
