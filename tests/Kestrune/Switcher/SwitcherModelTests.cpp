#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// Desktop 1 (current) holds 1 and 2 and the minimized 3; desktop 2 holds 4;
// a full-screen desktop holds 5 and the minimized 6; 7 is on no desktop.
SwitcherSnapshot modelSnapshot() {
    SwitcherDesktop first = switcherDesktop(10, 1, {switcherWindow(1), switcherWindow(2)}, true);
    first.minimized = {switcherWindow(3)};
    SwitcherDesktop full = switcherDesktop(30, 0, {switcherWindow(5)});
    full.isFullscreen = true;
    full.minimized = {switcherWindow(6)};
    SwitcherMonitor monitor = switcherMonitor(1, "UUID-A", {first, switcherDesktop(20, 2, {switcherWindow(4)}), full});
    monitor.unplaced = {switcherWindow(7)};
    return SwitcherSnapshot{{monitor}};
}

TEST(SwitcherModel, ANewModelHasItsStartingValues) {
    const SwitcherModel model;
    EXPECT_EQ(model.maxWidth(), 960);
    EXPECT_EQ(model.maxHeight(), 720);
    EXPECT_FALSE(model.fullHeight());
    EXPECT_EQ(model.sizePreset(), SwitcherCardSizing::Preset::large);
    EXPECT_EQ(model.mode(), SwitcherJump::Mode::search);
    EXPECT_EQ(model.presentation(), SwitcherPresentation::card);
    EXPECT_TRUE(model.snapshot().monitors.empty());
    EXPECT_TRUE(model.selection().isEmpty());
    EXPECT_EQ(model.jumpKeycapStyle(), SwitcherJumpKeycapStyleToken::neutral);
    EXPECT_FALSE(model.onCommit || model.onCommitDesktop || model.onCancel || model.onJumpContextChanged ||
                 model.onSelectionChanged || model.onDragEnded || model.onLaneDrop || model.laneDropAdmission ||
                 model.onWindowHover);
}

TEST(SwitcherModel, PublishedWritesAnnounceOnceBeforeTheyAreStoredAndChangeRulesFollow) {
    SwitcherModel model;
    std::vector<std::string> told;
    model.willChange.push_back([&] { told.push_back("query was '" + model.query() + "'"); });
    model.onJumpContextChanged = [&] { told.push_back("jump context"); };
    model.setQuery("mail");
    EXPECT_EQ(told, (std::vector<std::string>{"query was ''"}));
    told.clear();
    model.selIndex = 3;
    model.floatsOnly = true;
    model.searchCursor = SwitcherItemID::window(1);
    EXPECT_TRUE(told.empty()) << "plain fields announce nothing";

    model.setSelectedID(SwitcherItemID::window(5));
    EXPECT_EQ(told, (std::vector<std::string>{"query was 'mail'", "jump context"}));
    told.clear();
    model.setSelectedID(SwitcherItemID::window(5));
    EXPECT_EQ(told, (std::vector<std::string>{"query was 'mail'"})) << "the same item: announced, no new context";
    told.clear();
    model.setSelectedID(SwitcherItemID::desktop(5));
    EXPECT_EQ(told, (std::vector<std::string>{"query was 'mail'", "jump context"})) << "a desktop of that number";
}

TEST(SwitcherModel, TheEndOfADragIsMarkedOnce) {
    SwitcherModel model;
    int ended = 0;
    model.onDragEnded = [&] { ++ended; };
    const StripReorderPreview preview{{}, 4, std::nullopt};
    model.setStripDrag(std::nullopt);
    model.setStripDrag(preview);
    EXPECT_TRUE(model.isDragging());
    model.setStripDrag(StripReorderPreview{{}, 9, 2.0});
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(model.dragEndedForPress);
    model.setStripDrag(std::nullopt);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(model.dragEndedForPress);
    EXPECT_FALSE(model.isDragging());

    model.dragEndedForPress = false;
    model.setDraggingWindow(4);
    EXPECT_TRUE(model.isDragging());
    model.setDraggingWindow(std::nullopt);
    model.setDraggingWindow(std::nullopt);
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(model.dragEndedForPress);
}

TEST(SwitcherModel, CardSelectionsSkipFullScreenWindowsAndReportEachChange) {
    SwitcherModel model;
    model.loadSnapshot(modelSnapshot());
    std::vector<StripSelection> reported;
    model.onSelectionChanged = [&](const StripSelection& selection) { reported.push_back(selection); };
    using Kind = SwitcherModel::SelectKind;
    const SwitcherModel::WindowIDs order = model.allWindows();

    model.selectWindow(5, Kind::only, order);
    EXPECT_TRUE(reported.empty()) << "listed on a full-screen desktop";
    EXPECT_TRUE(model.selection().isEmpty());
    model.selectWindow(6, Kind::only, order);
    ASSERT_EQ(reported.size(), 1u) << "only minimized there: selectable";
    EXPECT_EQ(reported.back().ids(), (std::vector<std::uint32_t>{6}));

    model.selectWindow(1, Kind::only, order);
    model.selectWindow(4, Kind::extend, order);
    EXPECT_EQ(reported.back().ids(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    model.selectWindow(2, Kind::toggle, order);
    EXPECT_EQ(reported.back().ids(), (std::vector<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(reported.back(), model.selection());
    EXPECT_EQ(reported.size(), 4u);

    // The selection in strip order for one of it; a window outside it alone.
    EXPECT_EQ(model.actionTargets(3), (SwitcherModel::WindowIDs{1, 3, 4}));
    EXPECT_EQ(model.actionTargets(2), (SwitcherModel::WindowIDs{2}));

    model.replaceSelection({3, 5, 7});
    EXPECT_EQ(model.selection().anchorID(), std::optional<std::uint32_t>(7));
    model.replaceSelection({});
    EXPECT_TRUE(reported.back().isEmpty());
    const std::size_t before = reported.size();
    model.clearSelection();
    EXPECT_EQ(reported.size(), before) << "already empty";
    model.replaceSelection({1});
    model.clearSelection();
    EXPECT_TRUE(reported.back().isEmpty());
}

TEST(SwitcherModel, TablesWindowOrderAndScale) {
    SwitcherModel model;
    EXPECT_EQ(model.target(1), std::nullopt) << "an empty table";
    model.loadSnapshot(modelSnapshot());
    EXPECT_EQ(model.target(99), std::nullopt);
    ASSERT_TRUE(model.target(4));
    EXPECT_EQ(model.target(4)->spaceID, std::optional<SpaceId>(20));
    // Desktop by desktop its windows then its minimized ones; the unplaced window is not in it.
    EXPECT_EQ(model.allWindows(), (SwitcherModel::WindowIDs{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(model.searchFields(SwitcherItemID::desktop(20)), (std::vector<std::string>{"Desktop 2"}));
    EXPECT_TRUE(model.searchFields(SwitcherItemID::desktop(99)).empty());
    EXPECT_TRUE(model.isOnCurrentDesktop(SwitcherItemID::window(2)));
    EXPECT_TRUE(model.isOnCurrentDesktop(SwitcherItemID::desktop(10)));
    EXPECT_FALSE(model.isOnCurrentDesktop(SwitcherItemID::window(4)));
    EXPECT_FALSE(model.isOnCurrentDesktop(SwitcherItemID::window(99)));

    model.camera.updateCamera({0.25, {10, 10}});
    EXPECT_EQ(model.contentScale(), 1.0);
    model.setPresentation(SwitcherPresentation::canvas);
    EXPECT_EQ(model.contentScale(), 0.25);
}

TEST(SwitcherModel, ACommitTakesTheCursorsItemUnlessAStripDragEnds) {
    SwitcherModel model;
    model.loadSnapshot(modelSnapshot());
    std::vector<std::string> commits;
    model.onCommit = [&](const SwitcherTarget& target) { commits.push_back("window " + std::to_string(target.window.windowID)); };
    model.onCommitDesktop = [&](const SwitcherDesktopTarget& target) {
        commits.push_back("desktop " + target.displayName);
    };
    model.setStripDrag(StripReorderPreview{});
    model.setSelectedID(SwitcherItemID::window(2));
    model.commitSelection();
    EXPECT_TRUE(commits.empty());
    EXPECT_FALSE(model.stripDrag()) << "the key ended the drag";
    model.commitSelection();
    model.setSelectedID(SwitcherItemID::desktop(20));
    model.commitSelection();
    model.setSelectedID(SwitcherItemID::window(99));
    model.commitSelection();
    model.setSelectedID(std::nullopt);
    model.commitSelection();
    EXPECT_EQ(commits, (std::vector<std::string>{"window 2", "desktop Desktop 2"}));
}

}  // namespace
}  // namespace kestrune
