// A program's status item and its menu over the daemon, as the command line
// lists, clicks and chooses them, and the permissions it grants and revokes.

#include "DaemonProcess.hpp"
#include "RemoteClient.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace kestrune::sim::daemon_test {
namespace status_item_command_line_tests {
namespace {

using Json = nlohmann::json;

// The id is what a menu event reports for a chosen entry, so entries in one menu need different
// ids.
MenuItemDescription menuEntry(std::string title, std::uint64_t id) {
    MenuItemDescription item;
    item.title = std::move(title);
    item.id = id;
    return item;
}

TEST(SimStatusItems, AProgramsItemAndMenuThroughTheTool) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    Panels& panels = program.host->panels();
    const auto item = panels.createStatusItem();
    ASSERT_TRUE(item);
    // A variable-length item as wide as its content: 64 × 74 pixels at 2, in parts like a panel's.
    std::vector<std::uint8_t> pixels(64 * 74 * 4);
    // Four bytes make one pixel, hence the step of 4; the buffer holds 64 × 74 × 4 = 18944 bytes.
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], "\x10\x20\x30\xff", 4);
    EXPECT_EQ(panels.setStatusItemContent(
                  *item, PanelContent{1, 64, 74, 2, {{0, 0, 64, 74, std::make_shared<const std::vector<std::uint8_t>>(pixels)}}}),
              PanelContentStatus::accepted);
    panels.setStatusItemToolTip(*item, "Kestrune");
    panels.setStatusItemAccessibility(
        *item, StatusItemAccessibility{"Kestrune \u2014 Desktop 1", std::nullopt, {{"Desktop 1", "AXButton", {6, 4, 20, 29}, true}}});
    // The size follows from the content: 64 × 74 pixels at scale 2 are 32 × 37 points.
    EXPECT_EQ(panels.statusItemFrame(*item), (Rect{1472, 945, 32, 37}));
    EXPECT_EQ(panels.statusBarThickness(), 37);
    std::vector<PanelEvent> heard;
    // The handler writes to a local by reference, so the list must outlive the events that the
    // pumping below delivers.
    panels.setStatusItemEventHandler(*item, [&](const PanelEvent& event) {
        heard.push_back(event);
        return true;
    });

    const auto listed = daemon.tool({"status-item", "list", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Json items = Json::parse(listed.out);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["toolTip"], "Kestrune");
    EXPECT_EQ(items[0]["label"], "Kestrune \u2014 Desktop 1");
    // The tool counts y from the top of the screen while the host counts from the bottom. The
    // frame's top edge at 945 + 37 = 982 is therefore y 0 here.
    EXPECT_EQ(items[0]["frame"], Json::array({1472.0, 0.0, 32.0, 37.0}));
    EXPECT_EQ(items[0]["children"][0]["selected"], true);
    EXPECT_EQ(Json::parse(daemon.tool({"list", "--json"}).out)["statusItems"], items);

    // The position is measured from the item's own left edge, which is why the press is later
    // expected at x 4 and not at 1476.
    ASSERT_EQ(daemon.tool({"status-item", "click", "--at", "4"}).status, 0);
    // The press is searched for on each call because other events, such as the pointer entering,
    // come before it in the list.
    const auto pressed = [&] {
        return std::find_if(heard.begin(), heard.end(),
                            [](const PanelEvent& event) { return event.kind == PanelEvent::Kind::leftDown; });
    };
    ASSERT_TRUE(program.pumpUntil([&] { return pressed() != heard.end(); }));
    EXPECT_EQ(heard.front().kind, PanelEvent::Kind::entered) << "the pointer came over it first";
    EXPECT_EQ(pressed()->location.x, 4);

    std::vector<MenuEvent> menuEvents;
    // The ids differ from the entries' order on purpose of the check below: an event carrying 4
    // can only mean the submenu's entry, not a position.
    MenuItemDescription disabled = menuEntry("Settings\u2026", 1);
    disabled.enabled = false;
    MenuItemDescription window = menuEntry("Window", 3);
    window.submenu = {menuEntry("Move / Left", 4)};
    MenuItemDescription quit = menuEntry("Quit Kestrune", 2);
    quit.keyEquivalent = "q";
    ASSERT_TRUE(panels.showMenu(*item, MenuDescription{{disabled, window, quit}},
                                [&](OpenMenuId, const MenuEvent& event) { menuEvents.push_back(event); }));
    const auto shown = daemon.tool({"menu", "list"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // After the tab comes the entry's state: disabled, the submenu arrow, or the shortcut, where
    // the key equivalent "q" is shown as ⌘Q.
    EXPECT_EQ(shown.out, "Settings\u2026\tdisabled\nWindow\t\u25B8\nQuit Kestrune\t\u2318Q\n");
    EXPECT_EQ(Json::parse(daemon.tool({"menu", "list", "--json", "--path", "Window"}).out)[0]["title"], "Move / Left");
    // A refused choice fails with status 1 but leaves the menu open, and the screenshot and the
    // next choice rely on that.
    const auto refused = daemon.tool({"menu", "choose", "Settings\u2026"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("menu item not enabled: Settings\u2026"), std::string::npos) << refused.err;
    EXPECT_NE(Json::parse(daemon.tool({"list", "--json"}).out)["menu"], Json(nullptr)) << "still open";
    const std::string picture = daemon.directory() + "/menu.png";
    EXPECT_EQ(daemon.tool({"screenshot", picture}).status, 0);
    // Opened at its end, the file gives its size as the position; a file that cannot be opened
    // gives -1 and fails the check too.
    EXPECT_GT(std::ifstream(picture, std::ios::binary | std::ios::ate).tellg(), 0);

    // A slash separates the levels of the path, so one inside a title needs a backslash. The tool
    // receives Window/Move \/ Left and finds "Move / Left" under "Window".
    ASSERT_EQ(daemon.tool({"menu", "choose", "Window/Move \\/ Left"}).status, 0);
    ASSERT_TRUE(program.pumpUntil([&] { return !menuEvents.empty(); }));
    EXPECT_EQ(menuEvents[0], (MenuEvent{MenuEvent::Kind::closed, 4, {}}));
    // Choosing an entry closed the menu, so both listing and cancelling now have nothing to act
    // on.
    for (const char* verb : {"list", "cancel"}) {
        const auto none = daemon.tool({"menu", verb});
        EXPECT_EQ(none.status, 1) << verb;
        EXPECT_NE(none.err.find("no menu is open"), std::string::npos) << none.err;
    }

    EXPECT_TRUE(program.host->accessibility().isProcessTrusted());
    ASSERT_EQ(daemon.tool({"trust", "revoke", "accessibility", "org.kestrune.Test"}).status, 0);
    EXPECT_FALSE(program.host->accessibility().isProcessTrusted());
    // An unknown verb exits with 2, apart from the 1 of a well-formed command that could not be
    // carried out.
    EXPECT_EQ(daemon.tool({"trust", "lend", "accessibility", "org.kestrune.Test"}).status, 2);
}

}  // namespace
}  // namespace status_item_command_line_tests
}  // namespace kestrune::sim::daemon_test
