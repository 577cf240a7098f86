/*
 * Covers key status, window notifications and pop-up menus of a client's panels. PanelKeyTest
 * subscribes to the client's notifications through OwnWindowNotes, and its heard runs the world
 * until idle and hands back what arrived since the last call. Menus are driven by choices queued
 * in the world beforehand: a pop-up takes the next one, spends the modal time and answers a
 * position, or a path of positions when submenus count.
 */
#include "tests/Sim/OnLane.hpp"
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"
#include "Sim/World/LineText.hpp"

namespace kestrune::sim {
namespace {

// The callbacks capture this, so an instance has to stay where it was constructed; a copy's
// callbacks would keep filling the original.
struct OwnWindowNotes {
    std::vector<std::string> heard;
    std::vector<WorkspaceSubscription> subscriptions;

    explicit OwnWindowNotes(LocalHost& host) {
        for (std::string_view name : {windowDidBecomeKeyNotification, windowDidMoveNotification, windowDidResizeNotification})
            subscriptions.push_back(host.workspace().observe(name, [this](const WorkspaceNotification& note) {
                // Drops the eight characters of NSWindow, leaving for example "DidMoveNotification
                // 105"; a note without a window shows 0.
                heard.push_back(note.name.substr(8) + " " + std::to_string(note.window.value_or(0)));
            }));
    }
};

struct PanelKeyTest : WindowServerTest {
    Panels& panels = host.panels();
    OwnWindowNotes notes{host};

    PanelId make(Rect frame = {100, 500, 200, 100}) { return panels.create(PanelOptions{"Settings", frame, 3}); }
    std::vector<std::string> heard() {
        world.runUntilIdle();
        // Taking and emptying in one step keeps the notes of one phase out of the next.
        return std::exchange(notes.heard, {});
    }
};

TEST_F(PanelKeyTest, KeyPassesBetweenTheClientsPanelsAndBecomingKeyIsPostedOnce) {
    const PanelId first = make();
    const PanelId second = make();
    const WindowNumber a = panels.windowNumber(first), b = panels.windowNumber(second);
    panels.orderFront(first);
    panels.makeKey(first);
    panels.makeKey(first);  // already key: nothing new
    EXPECT_TRUE(panels.isKey(first));
    panels.makeKey(second);
    EXPECT_FALSE(panels.isKey(first));
    EXPECT_TRUE(panels.isKey(second));
    EXPECT_EQ(heard(), (std::vector<std::string>{"DidBecomeKeyNotification " + std::to_string(a),
                                                 "DidBecomeKeyNotification " + std::to_string(b)}));
    // Hiding the key panel takes key from it, and an id that names no panel answers false.
    panels.orderOut(second);
    EXPECT_FALSE(panels.isKey(second));
    EXPECT_FALSE(panels.isKey(99));
}

// Bottom-left frames: a resize that keeps the bottom-left corner is no move.
TEST_F(PanelKeyTest, AFrameChangePostsAMoveAResizeOrBothAndASameFrameNothing) {
    const PanelId panel = make();
    const std::string number = std::to_string(panels.windowNumber(panel));
    struct Case {
        Rect frame;
        std::vector<std::string> expected;
    } cases[] = {
        {{100, 500, 200, 100}, {}},
        {{140, 500, 200, 100}, {"DidMoveNotification " + number}},
        {{140, 500, 260, 120}, {"DidResizeNotification " + number}},
        {{10, 20, 30, 40}, {"DidMoveNotification " + number, "DidResizeNotification " + number}},
    };
    // The cases share one panel, so each frame is compared with the one before: 200 × 100 to 260 ×
    // 120 at the same origin is a resize alone.
    for (const auto& c : cases) {
        panels.setFrame(panel, c.frame, true);
        EXPECT_EQ(heard(), c.expected) << rectText(c.frame);
    }
}

TEST_F(PanelKeyTest, AnotherProcessHearsNothingOfThesePanels) {
    ClientSetup otherSetup;
    otherSetup.bundle = "org.kestrune.Other";
    LocalHost other(world, otherSetup);
    OwnWindowNotes otherNotes(other);
    const PanelId panel = make();
    panels.makeKey(panel);
    panels.setFrame(panel, {0, 0, 50, 50}, true);
    // One note for becoming key, one for the move and one for the resize. The call also runs the
    // world until idle, so the other client has had its chance to hear them.
    EXPECT_EQ(heard().size(), 3u);
    EXPECT_TRUE(otherNotes.heard.empty());
    // The other process cannot reach this one's panel either.
    other.panels().makeKey(panel);
    EXPECT_FALSE(other.panels().isKey(panel));
}

// A pop-up answers an item's position, not its id: Editor is 2, though its id is 102. The divider
// takes up position 1.
const MenuDescription windowsMenu{{{"notes.md", 101, std::nullopt, true, false},
                            {"", 0, std::nullopt, true, true},
                            {"Editor", 102, std::nullopt, true, false},
                            {"Disabled", 103, std::nullopt, false, false}}};

TEST_F(PanelKeyTest, AMenuAnswersTheScriptedItemsInOrderThenNone) {
    world.knobs().modalSeconds = 0.25;
    world.scriptMenuChoice(2);
    world.scriptMenuChoice(0);
    world.scriptMenuChoice(1);             // a divider: no choice
    world.scriptMenuChoice(3);             // disabled: no choice
    world.scriptMenuChoice(9);             // past the items
    world.scriptMenuChoice(std::nullopt);  // closed without one
    std::vector<std::optional<std::size_t>> answers;
    const double start = world.now();
    // Six choices are scripted for seven pop-ups; the last finds nothing queued and answers none,
    // yet takes the same 0.25 s, hence 1.75 s in total.
    for (int i = 0; i < 7; ++i) answers.push_back(panels.popUpMenu(windowsMenu, {300, 400}));
    EXPECT_EQ(answers, (std::vector<std::optional<std::size_t>>{2, 0, std::nullopt, std::nullopt, std::nullopt,
                                                                std::nullopt, std::nullopt}));
    EXPECT_DOUBLE_EQ(world.now() - start, 7 * 0.25);
    EXPECT_EQ(panels.popUpMenu(MenuDescription{{}}, {0, 0}), std::nullopt);

    std::vector<JournalEntry> menus;
    for (const auto& entry : world.journal().entries(host.pid()))
        if (entry.method == "panel.popUpMenu") menus.push_back(entry);
    // Seven pop-ups and the empty menu, which is journalled too.
    ASSERT_EQ(menus.size(), 8u);
    EXPECT_EQ(menus[0].arguments, (std::vector<JournalValue>{"[\"notes.md\", -, \"Editor\", \"Disabled\"]", "300,400"}));
    EXPECT_EQ(menus[0].result, JournalValue("2"));
    EXPECT_EQ(menus[2].result, JournalValue("none"));
    EXPECT_EQ(menus[7].arguments.front(), JournalValue("[]"));
}

}  // namespace
}  // namespace kestrune::sim

namespace kestrune::sim {
namespace {

TEST_F(PanelKeyTest, AMenuPathNamesAnItemInsideASubmenuByPlaceOrTitle) {
    MenuDescription menu{{{"Hide Scratchpad", 0, std::nullopt, true, false},
                   {"", 1, std::nullopt, true, true},
                   {"Notes — Draft", 2, std::nullopt, true, false}}};
    menu.items[2].submenu = {{"Return to Desktop", 0, std::nullopt, true, false},
                             {"Disabled", 1, std::nullopt, false, false}};
    // The first two choices name the same item, once by titles and once by positions, so both give
    // {2, 0}.
    world.scriptMenuChoice(std::vector<World::MenuStep>{std::string("Notes — Draft"), std::string("Return to Desktop")});
    world.scriptMenuChoice(std::vector<World::MenuStep>{std::size_t{2}, std::size_t{0}});
    world.scriptMenuChoice(std::vector<World::MenuStep>{std::string("Notes — Draft")});  // a submenu: none
    world.scriptMenuChoice(std::vector<World::MenuStep>{std::size_t{2}, std::size_t{1}});  // disabled: none
    world.scriptMenuChoice(std::vector<World::MenuStep>{std::string("Nothing")});
    world.scriptMenuChoice(std::vector<World::MenuStep>{std::string("Hide Scratchpad")});
    world.scriptMenuChoice(std::vector<World::MenuStep>{std::size_t{2}, std::size_t{0}});
    using Path = std::optional<std::vector<std::size_t>>;
    std::vector<Path> answers;
    // Six of the seven scripted choices are used here. The seventh, path {2, 0}, is left for
    // popUpMenu below, which can answer top-level positions alone.
    for (int i = 0; i < 6; ++i) answers.push_back(panels.popUpMenuPath(menu, {0, 0}));
    EXPECT_EQ(answers, (std::vector<Path>{std::vector<std::size_t>{2, 0}, std::vector<std::size_t>{2, 0}, std::nullopt,
                                          std::nullopt, std::nullopt, std::vector<std::size_t>{0}}));
    EXPECT_EQ(panels.popUpMenu(menu, {0, 0}), std::nullopt) << "a top-level reader sees no deeper choice";
}

}  // namespace
}  // namespace kestrune::sim
