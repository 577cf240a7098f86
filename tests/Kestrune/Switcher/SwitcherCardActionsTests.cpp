#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"

#include <gtest/gtest.h>

// A card's actions on a started program: what the switcher's model asks
// reaches the window manager and the desktop names, and the cards follow.

namespace kestrune {
namespace {

// One display with Desktops 1 and 2: Editor's two windows on Desktop 1,
// Viewer's and Safari's on Desktop 2.
constexpr const char* cardActionsScenario = R"({"format": 1,
  "displays": [
    {"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1}],
  "apps": [
    {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
      {"id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 900, 700], "spaces": [1]},
      {"id": 12, "element": 2, "title": "draft", "frame": [60, 80, 900, 700], "spaces": [1]}]},
    {"pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "windows": [
      {"id": 21, "element": 1, "title": "photo", "frame": [100, 100, 600, 400], "spaces": [2]}]},
    {"pid": 503, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
      {"id": 31, "element": 1, "title": "news", "frame": [120, 120, 800, 600], "spaces": [2]}]}],
  "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]}})";

class CardActionsProgram : public DelegateProgram {
public:
    explicit CardActionsProgram(bool shown = true) : DelegateProgram({"kestrune"}, "", cardActionsScenario) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(0.5);
        now([&](AppDelegate& d) {
            switcher = d.switcher;
            // Every rebuild asks for the utility windows once: a capture.
            auto windows = switcher->utilityWindows;
            switcher->utilityWindows = [this, windows] {
                ++captures;
                return windows ? windows() : std::vector<KestruneUtilityWindow>{};
            };
            if (shown) switcher->show(false, false, false);
        });
    }
    std::vector<WindowNumber> cards() const {
        std::vector<WindowNumber> ids;
        for (const SwitcherTarget& target : switcher->model.targets) ids.push_back(target.window.windowID);
        return ids;
    }
    std::shared_ptr<SwitcherController> switcher;
    int captures = 0;
};

TEST(SwitcherCardActions, ClosingFromACardReachesTheManagerAndTheCardsFollow) {
    CardActionsProgram program;
    // The manager acts on the switcher's selection, mirrored in the switcher's window order.
    program.now([&](AppDelegate& d) {
        SwitcherModel& model = program.switcher->model;
        model.selectWindow(12, SwitcherModel::SelectKind::toggle, model.allWindows());
        model.selectWindow(11, SwitcherModel::SelectKind::toggle, model.allWindows());
        const auto& mirrored = d.windowManager->notes.switcherSelection;
        ASSERT_TRUE(mirrored);
        EXPECT_EQ(mirrored->order, model.allWindows());
        EXPECT_EQ(mirrored->selection.targets(12, mirrored->order), (std::vector<WindowNumber>{11, 12}));
        model.clearSelection();
    });
    program.now([&](AppDelegate&) {
        program.captures = 0;
        program.switcher->model.onCloseWindow(12);
    });
    EXPECT_EQ(program.world.window(12).window, nullptr) << "the manager closed it";
    // The two follow-ups rebuild from fresh captures (the manager may ask for more as the window goes).
    program.world.advance(1.3);
    EXPECT_GE(program.captures, 2);
    EXPECT_TRUE(program.switcher->visible) << "the switcher stays open";
    EXPECT_EQ(program.cards(), (std::vector<WindowNumber>{11, 21, 31})) << "the closed card went";
}

TEST(SwitcherCardActions, ARenamedDesktopIsStoredAndShownByTheNextRebuild) {
    CardActionsProgram program;
    const auto shown = [&](SpaceId space) {
        const auto& table = program.switcher->model.desktopByID;
        const auto found = table.find(space);
        return found == table.end() ? std::string("(none)") : found->second.displayName;
    };
    program.now([&](AppDelegate& d) {
        SwitcherModel& model = program.switcher->model;
        model.beginRename(2, std::nullopt);
        model.handleKey(SwitcherKey{SwitcherKey::Text{" Photos "}});
        model.handleKey(SwitcherKey{SwitcherKey::Commit{}});
        EXPECT_EQ(d.desktopNames->displayName(2), "Photos");
        EXPECT_EQ(shown(2), "Photos");

        // A name changed elsewhere reaches a shown switcher at once.
        d.desktopNames->clearName(2);
        EXPECT_EQ(shown(2), "Desktop 2");
        model.beginRename(2, std::nullopt);
        model.handleKey(SwitcherKey{SwitcherKey::Text{"Archive"}});
        model.handleKey(SwitcherKey{SwitcherKey::Commit{}});
        program.switcher->refreshSnapshot(false);
        EXPECT_EQ(shown(2), "Archive");
    });
}

TEST(SwitcherCardActions, TheHotKeyOpensTheSwitcherTypingPicksAWindowAndReturnFocusesIt) {
    CardActionsProgram program(false);
    program.now([&](AppDelegate& d) {
        d.windowManager->performCommand(CommandIdentity(CommandIdentity::Kind::toggleSwitcher), CommandOrigin::hotkey);
        SwitcherController& switcher = *program.switcher;
        ASSERT_TRUE(switcher.visible);
        ASSERT_EQ(switcher.panels.size(), 1u);
        const auto& panel = switcher.panels.begin()->second;
        EXPECT_TRUE(panel->panels().isKey(panel->id()));
        const auto selected = switcher.model.selectedID();
        ASSERT_TRUE(selected);
        EXPECT_TRUE(switcher.model.isOnCurrentDesktop(*selected));
    });
    for (const std::uint16_t key : {std::uint16_t{1}, std::uint16_t{0}}) {  // s, a
        program.world.pressKey(key, 0);
        program.world.advance(0.05);
    }
    EXPECT_EQ(program.switcher->model.query(), "sa");
    EXPECT_EQ(program.switcher->model.selectedID(), SwitcherItemID::window(31));
    const std::size_t mark = program.world.journal().entries(program.host->pid()).size();
    program.world.pressKey(36, 0);  // Return
    program.world.advance(1.0);
    EXPECT_FALSE(program.switcher->visible);
    const auto reply = program.onLaneNow([&] { return program.delegate->windowManager->focusedWindowReply(); });
    ASSERT_TRUE(reply.window);
    EXPECT_EQ(reply.window->windowID, 31u);
    // No focus handed back to what was frontmost before: only Safari's activation.
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = mark; i < entries.size(); ++i)
        if (entries[i].method == "workspace.activate") {
            EXPECT_EQ(entries[i].text().find("501"), std::string::npos) << entries[i].text();
        }
}

TEST(SwitcherCardActions, TypingThenEscapeTwiceHandsFocusBackToTheCapturedWindow) {
    CardActionsProgram program(false);
    program.world.activate(501);
    program.world.advance(0.5);
    std::optional<WindowNumber> captured;
    program.now([&](AppDelegate& d) {
        d.windowManager->performCommand(CommandIdentity(CommandIdentity::Kind::toggleSwitcher), CommandOrigin::hotkey);
        captured = program.switcher->previousWindowID;
    });
    ASSERT_TRUE(captured);
    program.world.pressKey(45, 0);  // n
    program.world.advance(0.05);
    EXPECT_EQ(program.switcher->model.query(), "n");
    program.world.pressKey(53, 0);  // Escape: the query goes
    program.world.advance(0.05);
    EXPECT_TRUE(program.switcher->visible);
    EXPECT_EQ(program.switcher->model.query(), "");
    program.world.pressKey(53, 0);  // Escape: closed, focus handed back through the manager
    program.world.advance(1.0);
    EXPECT_FALSE(program.switcher->visible);
    const auto reply = program.onLaneNow([&] { return program.delegate->windowManager->focusedWindowReply(); });
    ASSERT_TRUE(reply.window);
    EXPECT_EQ(reply.window->windowID, *captured);
    EXPECT_EQ(program.world.keyWindow(), captured);
}

}  // namespace
}  // namespace kestrune
