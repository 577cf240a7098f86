/*
 * Drives a closable panel through the simulated world and checks which events its handler hears
 * when it is clicked, closed or typed into. Every panel the fixture makes gets a handler that
 * appends to the one list `heard`. kinds() runs the world until idle and then empties that list,
 * so each expectation covers just what happened since the list was last emptied. Clicks and keys
 * enter through `world`, while the program's own calls go through `panels`.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <vector>

namespace kestrune::sim {
namespace panel_close_tests {
namespace {

using Kind = PanelEvent::Kind;

// A closable panel at (100, 500) bottom-left, 200 × 100: its top-left frame
// on the 900-point-high primary display is (100, 300, 200, 100), its close
// button the box (108, 308, 12, 12).
struct PanelClose : WindowServerTest {
    Panels& panels = host.panels();
    // Member order matters: make() needs `panels`, and `number` is looked up from the `panel` that
    // make() returned.
    PanelId panel = make(true);
    WindowNumber number = panels.windowNumber(panel);
    std::vector<PanelEvent> heard;

    PanelId make(bool closable) {
        PanelOptions options{"Snooze", {100, 500, 200, 100}, 3};
        options.closable = closable;
        const PanelId made = panels.create(options);
        panels.orderFront(made);
        panels.setEventHandler(made, [this](const PanelEvent& event) {
            heard.push_back(event);
            return true;
        });
        return made;
    }
    // The world must run before the list is read, or events still under way would turn up in the
    // next call. std::exchange leaves `heard` empty.
    std::vector<Kind> kinds() {
        world.runUntilIdle();
        std::vector<Kind> out;
        for (const PanelEvent& event : std::exchange(heard, {})) out.push_back(event.kind);
        return out;
    }
};

TEST_F(PanelClose, AClickOnTheCloseButtonSendsWillCloseAndThePanelGoesAClickBesideItIsAPress) {
    ASSERT_EQ(world.closeButton(number), (std::optional<Rect>{Rect{108, 308, 12, 12}}));
    world.click({130, 330}, false, 0, 1);  // beside the button: the content's press, which makes it key
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::becameKey, Kind::leftDown, Kind::leftUp}));
    EXPECT_TRUE(panels.isVisible(panel));

    // (114, 314) is the middle of the button box: 108 + 6, 308 + 6. The press before made the
    // panel key, so it resigns key before it closes.
    world.click({114, 314}, false, 0, 1);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::resignedKey, Kind::willClose})) << "the press never reaches the content";
    EXPECT_EQ(panels.windowNumber(panel), 0u);
    EXPECT_FALSE(world.panel(number));
    EXPECT_FALSE(world.closeButton(number));
    EXPECT_FALSE(world.pressCloseButton(number)) << "a panel gone has no button";
}

TEST_F(PanelClose, TheProgramClosingItAndTheWorldsPressBothSendWillCloseOnce) {
    panels.close(panel);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::willClose}));

    // This panel was never made key, so willClose comes alone, without a resignedKey before it.
    const PanelId second = make(true);
    EXPECT_TRUE(world.pressCloseButton(panels.windowNumber(second)));
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::willClose}));
    panels.close(second);  // gone already: nothing more
    EXPECT_TRUE(kinds().empty());
}

TEST_F(PanelClose, APanelNotClosableOrNotShownHasNoButton) {
    // Both panels have the same frame, so the point clicked below also lies in the first panel's
    // close button.
    const PanelId plain = make(false);
    const WindowNumber plainNumber = panels.windowNumber(plain);
    EXPECT_FALSE(world.closeButton(plainNumber));
    EXPECT_FALSE(world.pressCloseButton(plainNumber));
    world.click({114, 314}, false, 0, 1);  // the plain panel lies in front: its content takes the press
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::becameKey, Kind::leftDown, Kind::leftUp}));
    EXPECT_TRUE(panels.isVisible(plain));

    panels.orderOut(panel);
    // Ordering out, unlike closing, keeps the panel in the world under its number; only the button
    // goes.
    EXPECT_FALSE(world.closeButton(number));
    EXPECT_FALSE(world.pressCloseButton(number));
    EXPECT_EQ(world.panel(number)->visible, false);
}

// Keys reach the key panel of the frontmost process with the layout's
// characters: a letter, a digit, Return and Escape, each once.
TEST_F(PanelClose, KeysTypedGoToTheKeyPanelWithTheirCharacters) {
    panels.makeKey(panel);
    ASSERT_TRUE(world.activate(host.pid()));
    world.runUntilIdle();
    // Drops what making the panel key and activating the process sent, so that only the typing is
    // left.
    heard.clear();
    constexpr std::uint16_t h = 4, two = 19, returnKey = 36, escape = 53;
    for (std::uint16_t code : {h, two, returnKey, escape}) world.pressKey(code, 0);
    world.runUntilIdle();
    std::vector<std::pair<std::uint16_t, std::string>> downs;
    for (const PanelEvent& event : heard)
        if (event.kind == Kind::keyDown) downs.emplace_back(event.keyCode, event.characters.value_or("?"));
    EXPECT_EQ(downs, (std::vector<std::pair<std::uint16_t, std::string>>{
                         {h, "h"}, {two, "2"}, {returnKey, "\r"}, {escape, "\x1b"}}));
}

}  // namespace
}  // namespace panel_close_tests
}  // namespace kestrune::sim
