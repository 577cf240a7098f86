#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using namespace kestrune::testing;
using Key = SwitcherKey;

// Desktop 1 (current): Safari "Apple", Mail "Inbox"; desktop 2: Terminal "zsh"
// and the minimized Notes "Groceries"; desktop 3 is called "Mail drafts".
SwitcherSnapshot keysSnapshot() {
    SwitcherDesktop second = switcherDesktop(20, 2, {switcherWindow(3, "Terminal", "zsh")});
    second.minimized = {switcherWindow(4, "Notes", "Groceries")};
    SwitcherDesktop third = switcherDesktop(30, 3, {});
    third.customName = "Mail drafts";
    return SwitcherSnapshot{{switcherMonitor(
        1, "UUID-A",
        {switcherDesktop(10, 1, {switcherWindow(1, "Safari", "Apple"), switcherWindow(2, "Mail", "Inbox")}, true),
         second, third})}};
}

SwitcherModel& loaded(SwitcherModel& model) {
    model.loadSnapshot(keysSnapshot());
    return model;
}

void type(SwitcherModel& model, const std::string& text) { model.handleKey(Key{Key::Text{text}}); }

TEST(SwitcherKeys, TypingRanksAndSelectsTheBestMatch) {
    SwitcherModel model;
    loaded(model);
    // The empty query lists the windows only, the cursor on the current desktop.
    EXPECT_EQ(model.navigable, windowItems({1, 2, 3, 4}));
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(1));
    EXPECT_EQ(model.matchCount(), 0);

    type(model, "ma");
    EXPECT_EQ(model.navigable.front(), SwitcherItemID::window(2));
    EXPECT_TRUE(model.highlighted().contains(SwitcherItemID::desktop(30))) << "desktops match by their label";
    EXPECT_EQ(model.matchCount(), static_cast<std::int64_t>(model.navigable.size()));
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(2));
    EXPECT_EQ(model.selIndex, 0);

    // Only spaces rank as the empty query.
    model.clearQuery();
    type(model, "   ");
    EXPECT_EQ(model.query(), "   ");
    EXPECT_EQ(model.navigable, windowItems({1, 2, 3, 4}));
    EXPECT_TRUE(model.highlighted().empty());
    EXPECT_EQ(model.matchCount(), 0);

    // Nothing matches: no cursor.
    model.clearQuery();
    type(model, "qqq");
    EXPECT_TRUE(model.navigable.empty());
    EXPECT_EQ(model.selIndex, 0);
    EXPECT_EQ(model.selectedID(), std::nullopt);
    model.handleKey(Key{Key::Next{}});
    EXPECT_EQ(model.selectedID(), std::nullopt) << "nothing to move over";
}

TEST(SwitcherKeys, TypedTextDropsLineBreaksAndKeepsOtherControls) {
    SwitcherModel model;
    loaded(model);
    int ranks = 0;
    model.onJumpContextChanged = [&] { ++ranks; };
    model.setFieldSelected(true);
    model.setQuery("old");
    type(model, "a");
    EXPECT_EQ(model.query(), "a");
    EXPECT_FALSE(model.fieldSelected());

    model.setFieldSelected(true);
    for (const char* breaks : {"\n", "\r\n", "\u2028", "\n\r\u2029\u0085"}) {
        const int before = ranks;
        const auto navigable = model.navigable;
        type(model, breaks);
        EXPECT_EQ(model.query(), "a");
        EXPECT_TRUE(model.fieldSelected()) << "nothing typed";
        EXPECT_EQ(model.navigable, navigable);
        EXPECT_EQ(ranks, before);
    }
    model.setFieldSelected(false);
    type(model, "b\n\tc\u0001");
    EXPECT_EQ(model.query(), "ab\tc\u0001");
    model.handleKey(Key{Key::Backspace{}});
    EXPECT_EQ(model.query(), "ab\tc");
    type(model, "e\u0301");
    model.handleKey(Key{Key::Backspace{}});
    EXPECT_EQ(model.query(), "ab\tc") << "one character goes, its mark with it";
}

TEST(SwitcherKeys, APastedDocumentIsCutToTheQuerysCapacityAndRanksOnce) {
    SwitcherProcess process(std::map<std::string, std::string>{{"KESTRUNE_DEV_LOG", "1"}});
    process.onLane([&] {
        SwitcherModel model(process.context.get());
        loaded(model);
        std::string document;
        std::string kept;
        for (int i = 0; i < 10'000; ++i) {
            const char* character = i % 7 == 0 ? "\u00e9" : "x";
            document += character;
            if (i < SwitcherModel::queryCapacity) kept += character;
        }
        process.world->setPasteboard(document);
        model.handleKey(Key{Key::Paste{}});
        EXPECT_EQ(model.query(), kept);
        type(model, "y");
        EXPECT_EQ(model.query(), kept) << "a full query takes no more";
        return true;
    });
    EXPECT_EQ(process.logLines("switcher query applied"),
              (std::vector<std::string>{"switcher query applied len=256 n=0", "switcher query applied len=256 n=0"}))
        << "one ranking for the paste";
}

TEST(SwitcherKeys, DeveloperLoggingReportsTheQuerysLength) {
    for (const bool devLog : {true, false}) {
        SwitcherProcess process(devLog ? std::map<std::string, std::string>{{"KESTRUNE_DEV_LOG", "1"}}
                                       : std::map<std::string, std::string>{});
        process.onLane([&] {
            SwitcherModel model(process.context.get());
            loaded(model);
            type(model, "m\u00e9l");
            return true;
        });
        const auto received = process.logLines("switcher query received");
        const auto applied = process.logLines("switcher query applied");
        if (!devLog) {
            EXPECT_TRUE(received.empty() && applied.empty());
            continue;
        }
        EXPECT_EQ(received, (std::vector<std::string>{"switcher query received len=3"}));
        EXPECT_EQ(applied, (std::vector<std::string>{"switcher query applied len=3 n=0"}));
    }
}

TEST(SwitcherKeys, ClipboardKeysEditTheQuery) {
    SwitcherProcess process;
    process.onLane([&] {
        SwitcherModel model(process.context.get());
        loaded(model);
        Workspace& workspace = process.host->workspace();
        process.world->setPasteboard("kept");
        const std::int64_t count = workspace.pasteboardChangeCount();
        model.handleKey(Key{Key::SelectAll{}});
        EXPECT_FALSE(model.fieldSelected()) << "nothing to select";
        model.handleKey(Key{Key::Copy{}});
        model.handleKey(Key{Key::Cut{}});
        EXPECT_EQ(workspace.pasteboardChangeCount(), count) << "an empty query writes nothing";
        EXPECT_EQ(workspace.pasteboardString(), "kept");

        type(model, "mail");
        model.handleKey(Key{Key::Cut{}});
        EXPECT_EQ(workspace.pasteboardString(), "mail");
        EXPECT_EQ(model.query(), "");
        model.handleKey(Key{Key::Paste{}});
        EXPECT_EQ(model.query(), "mail");
        model.handleKey(Key{Key::SelectAll{}});
        EXPECT_TRUE(model.fieldSelected());
        model.handleKey(Key{Key::Copy{}});
        EXPECT_EQ(model.query(), "mail");

        // Backspace on a selected query clears it, the cursor back on the current desktop.
        model.setSelectedID(SwitcherItemID::window(3));
        model.handleKey(Key{Key::Backspace{}});
        EXPECT_EQ(model.query(), "");
        EXPECT_EQ(model.selectedID(), SwitcherItemID::window(3)) << "the prior item is still there";
        type(model, "zsh");
        model.handleKey(Key{Key::SelectAll{}});
        model.handleKey(Key{Key::Backspace{}});
        EXPECT_EQ(model.selectedID(), SwitcherItemID::window(3));

        workspace.clearPasteboard();
        model.handleKey(Key{Key::Paste{}});
        EXPECT_EQ(model.query(), "") << "no plain text inserts nothing";
        return true;
    });
}

TEST(SwitcherKeys, MovesWrapAroundTheNavigableItems) {
    SwitcherModel model;
    model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(
        1, "UUID-A", {switcherDesktop(10, 1, {switcherWindow(1), switcherWindow(2), switcherWindow(3)}, true)})}});
    model.setFieldSelected(true);
    ASSERT_EQ(model.selectedID(), SwitcherItemID::window(1));
    model.handleKey(Key{Key::Prev{}});
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(3));
    EXPECT_EQ(model.selIndex, 2);
    EXPECT_FALSE(model.fieldSelected());
    model.handleKey(Key{Key::Next{}});
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(1));
    model.handleKey(Key{Key::Down{}});
    model.handleKey(Key{Key::Down{}});
    model.handleKey(Key{Key::Up{}});
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(2));

    // A known window off the navigable list keeps the position; an unknown one changes nothing.
    model.navigable = windowItems({1, 3});
    model.selIndex = 1;
    model.moveCursor(2);
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(2));
    EXPECT_EQ(model.selIndex, 1);
    model.moveCursor(99);
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(2));
    model.moveCursor(3);
    EXPECT_EQ(model.selIndex, 1);
}

TEST(SwitcherKeys, CancelEndsADragThenClearsTheQueryThenCloses) {
    SwitcherProcess process;
    process.onLane([&] {
        SwitcherModel model(process.context.get());
        loaded(model);
        int cancels = 0;
        int ended = 0;
        model.onCancel = [&] { ++cancels; };
        model.onDragEnded = [&] { ++ended; };
        type(model, "ma");
        model.setDraggingWindow(2);
        model.setDropBeforeID(1);
        model.setDropTargetSpaceID(20);
        model.handleKey(Key{Key::Cancel{}});
        EXPECT_FALSE(model.isDragging());
        EXPECT_EQ(model.dropBeforeID(), std::nullopt);
        EXPECT_EQ(model.dropTargetSpaceID(), std::nullopt);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(model.query(), "ma") << "only the drag ends";
        model.handleKey(Key{Key::Cancel{}});
        EXPECT_EQ(model.query(), "");
        EXPECT_EQ(cancels, 0);
        model.handleKey(Key{Key::Cancel{}});
        EXPECT_EQ(cancels, 1);
        return true;
    });
    EXPECT_EQ(process.logLines("switcher cancel"), (std::vector<std::string>{"switcher cancel"}));
}

TEST(SwitcherKeys, JumpModeListsEveryWindowAndGivesTheSearchCursorBack) {
    SwitcherModel model;
    loaded(model);
    type(model, "mail");
    ASSERT_EQ(model.selectedID(), SwitcherItemID::window(2));
    model.setMode(SwitcherJump::Mode::jump);
    EXPECT_EQ(model.navigable, windowItems({1, 2, 3, 4})) << "the query does not filter";
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(2));
    model.moveCursor(4);
    model.setMode(SwitcherJump::Mode::search);
    EXPECT_EQ(model.selectedID(), SwitcherItemID::window(2)) << "where the search left it";
    EXPECT_EQ(model.searchCursor, SwitcherItemID::window(2));
    model.setMode(SwitcherJump::Mode::jump);
    type(model, "zsh");
    EXPECT_EQ(model.navigable, windowItems({1, 2, 3, 4})) << "nor does one typed now";
}

TEST(SwitcherKeys, FitBoardMovesOnlyTheCanvasCamera) {
    SwitcherModel model;
    model.camera.board = {4000, 1000};
    model.camera.visible = {0, 0, 1000, 500};
    int changes = 0;
    model.camera.onChange = [&] { ++changes; };
    model.handleKey(Key{Key::FitBoard{}});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model.camera.camera().scale, 1);
    model.setPresentation(SwitcherPresentation::canvas);
    model.handleKey(Key{Key::FitBoard{}});
    EXPECT_EQ(changes, 1);
    EXPECT_LT(model.camera.camera().scale, 1);
}

TEST(SwitcherKeys, ExactSearchFollowsTheSettingAndTheLocale) {
    SwitcherProcess process({}, "[switcher]\nsearch-mode = \"exact\"\n");
    process.onLane([&] {
        SwitcherModel model(process.context.get());
        loaded(model);
        type(model, "ml");
        EXPECT_TRUE(model.navigable.empty()) << "no window holds 'ml' as it is";
        model.clearQuery();
        type(model, "MAIL");
        EXPECT_EQ(model.navigable,
                  (std::vector<SwitcherItemID>{SwitcherItemID::window(2), SwitcherItemID::desktop(30)}));
        return true;
    });
}

}  // namespace
}  // namespace kestrune
