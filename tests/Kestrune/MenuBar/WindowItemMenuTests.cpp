/*
 * Exercises a window's menu from the records it is built from to the callbacks its items call. A
 * recorder supplies the actions, logging callbacks as text and counting queries, so a test can
 * tell what a build asks from what a choice does. A scene passes those actions with the minimap's
 * settings to windowItemMenu and reads titles, states and submenus off the result. The submenus
 * for centering, height and overrides are also built directly, to reach their edge cases. The last
 * test attaches the menu to a view, where it must be built at each opening and not before.
 */
#include "Kestrune/MenuBar/WindowItemMenu.hpp"
#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace kestrune {
namespace {

/// Records every callback the menu calls, as text, and counts every query.
struct MenuRecords {
    std::vector<std::string> calls;
    // A query never asked reads as 0, because indexing the map creates the missing count.
    std::map<std::string, int> asked;

    // Builds the full set of actions, or with false the part without displays, selection and strip
    // sections. The closures point back to this object, so it must outlive the menus made from
    // them.
    WindowMenuActions actions(bool everySection) {
        WindowMenuActions a;
        // Makes a callback for any argument list. It writes its word and then each argument after
        // a space, so onSend called with 7 and -1 records "send 7 -1".
        const auto note = [this](std::string text) {
            return [this, text](auto&&... args) {
                std::string line = text;
                ((line += " " + describe(args)), ...);
                calls.push_back(line);
            };
        };
        a.onToggleFloat = note("float");
        a.onMinimize = note("minimize");
        a.onSnooze = note("snooze");
        a.onSendToScratchpad = note("scratchpad");
        a.onClose = note("close");
        a.onQuit = note("quit");
        a.onSend = note("send");
        a.onSendToDisplay = note("send to display");
        a.onCreateDesktopOnDisplay = note("new desktop");
        a.onEditRules = note("edit rules");
        // Written out because the command is a record and not a plain argument. Title, level,
        // dimension and the new state are logged, giving for instance "override Notes.txt app
        // ignore on".
        a.onOverride = [this](const RuleOverrideCommand& c) {
            calls.push_back("override " + c.title + (c.level == RuleLevel::app ? " app" : " window") +
                            (c.dimension == RuleOverride::Dimension::ignore ? " ignore" : " float") + (c.on ? " on" : " off"));
        };
        a.onStripMove = [this](const StripReorderRequest& r) { calls.push_back("strip move " + r.before.value_or("end")); };
        // The comma operator counts the query and then gives the answer, so the tally rises on
        // each call.
        a.canSendToScratchpad = [this](WindowNumber) { return ++asked["scratchpad"], true; };
        a.ruleState = [this](const std::string&, const std::string&) { return ++asked["rules"], WindowRuleState{}; };
        // Leaving the remaining callbacks unset is what makes their sections disappear from the
        // menu.
        if (!everySection) return a;
        a.displayTargets = [this] {
            ++asked["displays"];
            // Studio is the current display and Side the other one, so just Side can be a
            // destination for the window while both can get a new desktop.
            return std::vector<WindowMenuDisplayTarget>{{"U1", 1, "Studio", true}, {"U2", 2, "Side", false}};
        };
        WindowMenuSelectionActions selection;
        selection.arrangeCount = 3;
        selection.fittingCount = 3;
        selection.hasSelection = true;
        selection.showsArrange = true;
        selection.onArrange = note("arrange");
        selection.onSelectAll = note("select all");
        selection.onClear = note("clear");
        selection.canGroupVerticalSplit = [this](WindowNumber) { return ++asked["split"], true; };
        selection.onGroupVerticalSplit = note("group split");
        WindowGroupMenuActions groups;
        groups.state = [this](WindowNumber) {
            ++asked["groups"];
            // The state brings its own title for the lock item, and the false turns up as that
            // item being disabled.
            return WindowGroupMenuState{"Lock as Group (not adjacent)", false, true};
        };
        groups.onLock = note("lock");
        groups.onRemove = note("remove");
        groups.onUngroup = note("ungroup");
        groups.onSplit = note("split");
        selection.groups = groups;
        a.selection = selection;
        a.stripMenu = [this](WindowNumber) {
            ++asked["strip"];
            StripMenuState state;
            state.name = "Strip 1";
            return std::optional<StripMenuState>(state);
        };
        a.stripOrder = [this](WindowNumber) {
            ++asked["order"];
            StripReorderRequest down;
            down.before = "c";
            // The first request is the move up. Having none disables that item but keeps it in the
            // menu, while the move down goes before lane c.
            return std::optional<StripOrderMenuState>(StripOrderMenuState{std::nullopt, down});
        };
        a.stripCentering = [this](WindowNumber) {
            ++asked["centering"];
            StripCenteringMenuState state;
            // An empty mode means giving up the strip's own choice and is recorded as global.
            state.commit = [this](std::optional<CenteringMode> mode) {
                calls.push_back("centering " + (mode ? std::string(toString(*mode)) : "global"));
                return true;
            };
            return std::optional<StripCenteringMenuState>(state);
        };
        a.stripHeight = [this](WindowNumber) {
            ++asked["height"];
            StripHeightMenuState state;
            // The strip is already at full height, and 1.0 is also among the presets, where it
            // must not give a second line.
            state.fraction = 1.0;
            state.presets = {0.5, 0.75, 1.0};
            state.commit = [this](double f) { return calls.push_back("height " + laneEditNumber(f)), true; };
            state.makeAllFullHeight = [this] { return calls.push_back("all full"), true; };
            return std::optional<StripHeightMenuState>(state);
        };
        return a;
    }
    // The overloads turn callback arguments into text. A callback with a new argument type needs
    // an overload here before note can record it.
    static std::string describe(WindowNumber n) { return std::to_string(n); }
    static std::string describe(std::int64_t n) { return std::to_string(n); }
    static std::string describe(int n) { return std::to_string(n); }
    static std::string describe(const std::string& s) { return s; }
    // A boundary is logged as a fixed word, so records do not show which boundary was meant.
    static std::string describe(const WindowGroups::Boundary&) { return "boundary"; }
};

// The window most tests use: number 7, with a bundle and a title, neither floating nor minimized.
// Tests copy it and change one field to get their variants.
WindowMenuItem editorWindow() { return {7, "Editor", std::string("com.example.editor"), "Notes.txt", false, false}; }

// Joins the minimap fixture, which supplies defaults and settings, with a recorder. The recorder
// lives as long as the scene, so menus built in a test can call into it.
struct WindowMenuScene : MinimapLaneScene {
    MenuRecords records;
    // The shows flag is the one that empties the menu altogether when false, whatever the actions
    // hold.
    ViewMenu build(const WindowMenuItem& item, const WindowMenuActions& actions, bool shows = true) {
        return windowItemMenu(shows, item, actions, view->settings.get(), {});
    }
    // Dividers become "-", so a list of titles also pins down where the sections begin and end.
    std::vector<std::string> topTitles(const ViewMenu& menu) {
        std::vector<std::string> out;
        for (const auto& item : menu.items) out.push_back(item.role == ViewMenuItem::Role::divider ? "-" : item.title);
        return out;
    }
    // Returns the first item with the title on this level, or null. The pointer leads into the
    // given list, so the menu must stay alive while it is used.
    const ViewMenuItem* find(const std::vector<ViewMenuItem>& level, const std::string& title) {
        for (const auto& item : level)
            if (item.title == title) return &item;
        return nullptr;
    }
};

TEST(WindowItemMenu, TheTopLevelFollowsTheRecords) {
    WindowMenuScene s;
    // Send to Scratchpad depends on this switch as well as on the actions, so it has to be on for
    // the full list.
    s.defaults->setBool("labsScratchpadEnabled", true);
    const std::vector<std::string> all = {
        "Float Window", "Minimize", "Snooze…", "Send to Scratchpad", "-", "Send To Display", "-",
        "Group into Vertical Split", "Lock as Group (not adjacent)", "Remove from Group", "Ungroup", "Arrange 3 Evenly",
        "Select All on this Desktop", "Clear Selection", "-", "Move to Left Display", "Move to Right Display", "-",
        "Strip", "Name Strip…", "Move Strip Up", "Move Strip Down", "-", "Strip Focus Centering", "-", "Strip Height",
        "-", "Window Overrides", "-", "Close Window", "Quit App"};
    const ViewMenu full = s.build(editorWindow(), s.records.actions(true));
    EXPECT_EQ(s.topTitles(full), all);
    EXPECT_EQ(full.items.front().symbol, "macwindow.on.rectangle");
    EXPECT_EQ(full.items.back().role, ViewMenuItem::Role::destructive);
    EXPECT_EQ(full.items.back().symbol, "power");
    // Strip is a heading and not an item to choose, which its title alone would not show.
    EXPECT_EQ(s.find(full.items, "Strip")->role, ViewMenuItem::Role::header);
    EXPECT_FALSE(s.find(full.items, "Lock as Group (not adjacent)")->enabled);
    EXPECT_FALSE(s.find(full.items, "Move Strip Up")->enabled);
    EXPECT_TRUE(s.find(full.items, "Move Strip Down")->enabled);
    // Every query asked once a build.
    for (const char* query : {"scratchpad", "rules", "displays", "split", "groups", "strip", "order", "centering", "height"})
        EXPECT_EQ(s.records.asked[query], 1) << query;

    struct Case {
        const char* what;
        WindowMenuItem item;
        bool labs;
        std::vector<std::string> titles;
    };
    WindowMenuItem floating = editorWindow();
    floating.isFloating = true;
    WindowMenuItem minimized = editorWindow();
    minimized.isMinimized = true;
    WindowMenuItem unbundled = editorWindow();
    // Without a bundle there is no app to write rules for, so the overrides section goes away
    // together with its divider, and the rules are not asked.
    unbundled.bundleID.reset();
    // The two display moves and the dividers around them are common to the three cases; with puts
    // them between the differing start and end.
    const std::vector<std::string> tail = {"-", "Move to Left Display", "Move to Right Display", "-"};
    const auto with = [&](std::vector<std::string> head, std::vector<std::string> rest) {
        head.insert(head.end(), tail.begin(), tail.end());
        head.insert(head.end(), rest.begin(), rest.end());
        return head;
    };
    // The scratchpad item is missing for two different reasons: the switch is off in the first
    // case, and the window is minimized in the second although the switch is on. A floating window
    // gets Tile Window in place of Float Window.
    const Case cases[] = {
        {"floating, lab off", floating, false,
         with({"Tile Window", "Minimize", "Snooze…"}, {"Window Overrides", "-", "Close Window", "Quit App"})},
        {"minimized, lab on", minimized, true,
         with({"Float Window", "Minimize", "Snooze…"}, {"Window Overrides", "-", "Close Window", "Quit App"})},
        {"no bundle", unbundled, true,
         with({"Float Window", "Minimize", "Snooze…", "Send to Scratchpad"}, {"Close Window", "Quit App"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.defaults->setBool("labsScratchpadEnabled", c.labs);
        // The counts add up over builds, so they are cleared to measure the next build alone.
        s.records.asked.clear();
        const ViewMenu menu = s.build(c.item, s.records.actions(false));
        EXPECT_EQ(s.topTitles(menu), c.titles);
        // A query is skipped when its answer could not matter. Of the three cases just the window
        // without a bundle has the switch on and is not minimized, so it alone expects 1.
        EXPECT_EQ(s.records.asked["scratchpad"], c.labs && !c.item.isMinimized ? 1 : 0);
        EXPECT_EQ(s.records.asked["rules"], c.item.bundleID ? 1 : 0);
    }
    // The first item's symbol changes along with its title when the window floats.
    EXPECT_EQ(s.build(floating, s.records.actions(false)).items.front().symbol, "rectangle.split.2x1");
    EXPECT_TRUE(s.build(editorWindow(), s.records.actions(true), false).items.empty());
}

TEST(WindowItemMenu, ChoicesCallTheirCallbackOnceWithTheWindowAndTheRecordsAsBuilt) {
    WindowMenuScene s;
    // Not const, because the records are replaced below, after the menu has been built.
    WindowMenuActions actions = s.records.actions(true);
    const ViewMenu menu = s.build(editorWindow(), actions);
    // The caller's records change after the build: the menu's copies still act.
    actions = WindowMenuActions{};
    // A path names the submenu first and then the item in it. The order matters, since the records
    // below are compared as one sequence.
    for (const std::vector<std::string>& path : std::vector<std::vector<std::string>>{
             {"Float Window"}, {"Snooze…"}, {"Send To Display", "Monitor 2: Side"},
             {"Send To Display", "New Desktop on Monitor 1: Studio"}, {"Remove from Group"}, {"Arrange 3 Evenly"},
             {"Move to Left Display"}, {"Move to Right Display"}, {"Move Strip Down"},
             {"Strip Focus Centering", "Fill to Edges"}, {"Strip Focus Centering", "Use Global Default — Always Center"},
             {"Strip Height", "50%"}, {"Strip Height", "Make All Strips Full Height"},
             {"Window Overrides", "Don't Manage Editor"}, {"Window Overrides", "Edit Rules…"}, {"Quit App"}})
        EXPECT_TRUE(menu.choosePath(path)) << path.back();
    // Sixteen choices give sixteen records, so no callback ran twice. Left and right become -1 and
    // 1, and 50% becomes 0.5. The override carries the window's title even at app level, and it
    // says on because the default rule state has it off.
    EXPECT_EQ(s.records.calls, (std::vector<std::string>{"float 7", "snooze 7", "send to display 7 U2", "new desktop U1",
                                                         "remove 7", "arrange", "send 7 -1", "send 7 1", "strip move c",
                                                         "centering fillToEdges", "centering global", "height 0.5",
                                                         "all full", "override Notes.txt app ignore on", "edit rules",
                                                         "quit 7"}));
    // Disabled items, headers and text lines are never chosen.
    EXPECT_FALSE(menu.choosePath({"Move Strip Up"}));
    EXPECT_FALSE(menu.choosePath({"Lock as Group (not adjacent)"}));
    // A header has a title that the path matches, so its role must be what refuses the choice.
    EXPECT_FALSE(menu.choosePath({"Strip"}));
    // Toggles and headers reach the platform's description.
    const MenuDescription described = menu.description();
    EXPECT_EQ(described.items.front().symbol, "macwindow.on.rectangle");
    for (const auto& item : described.items) {
        if (item.title == "Strip") {
            EXPECT_TRUE(item.sectionHeader);
        }
        if (item.title != "Strip Focus Centering") continue;
        // Without an override the global line carries the tick. Index 2 is Always Center, after
        // the divider; it stays off although that is the global mode, so the ticks show the
        // strip's own choice and not the mode in effect.
        EXPECT_EQ(item.submenu[0].state, MenuItemState::on);
        EXPECT_EQ(item.submenu[2].state, MenuItemState::off);
    }
}

TEST(WindowItemMenu, SubmenusFollowTheirStates) {
    // Send To Display: only the current display, or another one beside it.
    WindowMenuScene s;
    // The switch decides whether a line stands before the display submenu, and the index used
    // below counts on it being absent.
    s.defaults->setBool("labsScratchpadEnabled", false);
    WindowMenuActions actions = s.records.actions(false);
    actions.displayTargets = [] { return std::vector<WindowMenuDisplayTarget>{{"U1", 1, "Studio", true}}; };
    const ViewMenu alone = s.build(editorWindow(), actions);
    // The titles are flattened, with submenu items written as a path. Positions 0 to 4 are the
    // three window items, a divider and the submenu itself, so its first item is at 5.
    EXPECT_EQ(alone.titles()[5], "Send To Display/New Desktop on Monitor 1: Studio");
    EXPECT_EQ(s.find(alone.items, "Send To Display")->submenu.size(), 1u);
    WindowMenuActions two = s.records.actions(true);
    // The menu is a temporary that lives to the end of the statement, long enough for the pointer
    // from find.
    EXPECT_EQ(s.find(s.build(editorWindow(), two).items, "Send To Display")->submenu.size(), 4u);
    // No targets: the separator before the selection group's own stays.
    actions.displayTargets = [] { return std::vector<WindowMenuDisplayTarget>{}; };
    // A default selection has nothing selected and no arranging to show, which leaves Select All
    // as the section's one item.
    actions.selection = WindowMenuSelectionActions{};
    EXPECT_EQ(s.topTitles(s.build(editorWindow(), actions)),
              (std::vector<std::string>{"Float Window", "Minimize", "Snooze…", "-", "-", "Select All on this Desktop",
                                        "-", "Move to Left Display", "Move to Right Display", "-", "Window Overrides",
                                        "-", "Close Window", "Quit App"}));

    struct ArrangeCase {
        std::int64_t arrange, fitting;
        const char* title;
        bool enabled;
    };
    // The item is enabled when all the windows fit and there is more than one. With 4 chosen and
    // room for 3 it names the limit, and a single window is refused with the same wording though
    // it fits.
    for (const ArrangeCase& c : {ArrangeCase{3, 3, "Arrange 3 Evenly", true},
                                 ArrangeCase{4, 3, "Arrange Evenly (only 3 fit)", false},
                                 ArrangeCase{1, 1, "Arrange Evenly (only 1 fit)", false}}) {
        WindowMenuSelectionActions selection;
        selection.arrangeCount = c.arrange;
        selection.fittingCount = c.fitting;
        selection.showsArrange = true;
        actions.selection = selection;
        // The menu is kept in a variable because the item found below points into it.
        const ViewMenu menu = s.build(editorWindow(), actions);
        const auto* item = s.find(menu.items, c.title);
        // Stops the test here if the title is absent, since the next check dereferences the
        // pointer.
        ASSERT_NE(item, nullptr) << c.title;
        EXPECT_EQ(item->enabled, c.enabled) << c.title;
    }

    StripCenteringMenuState held;
    // The global mode differs from the override, so the first title shows that it names the global
    // one. A hold adds two lines of text at the end and leaves the choices in place.
    held.global = CenteringMode::edgePacked;
    held.centeringOverride = CenteringMode::fillToEdges;
    held.hasArrangeHold = true;
    EXPECT_EQ(ViewMenu{StripFocusCenteringMenu{held}.items()}.titles(),
              (std::vector<std::string>{"Use Global Default — Edge Packed", "-", "Always Center", "Fill to Edges",
                                        "Edge Packed", "-", "Arrange Evenly keeps its layout while held.",
                                        "Your choice applies when the hold ends."}));

    struct HeightCase {
        double fraction;
        std::vector<double> presets;
        std::vector<std::string> titles;
        std::vector<bool> checked;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Full Height is a fixed first line, so the preset 1.0 is dropped, as are 1.5, NaN and both
    // infinities. A preset of 0.999 is below full height and stays, though it rounds to 100%. The
    // tick follows the value and not the text, so a fraction of 0.333 ticks 33%.
    for (const HeightCase& c : {
             HeightCase{1.0, {0.5, 1.0}, {"Full Height", "50%"}, {true, false}},
             HeightCase{0.5, {0.5, 1.0}, {"Full Height", "50%"}, {false, true}},
             HeightCase{0.333, {0.333, 0.999, nan, -inf, inf, 1.5}, {"Full Height", "33%", "100%"}, {false, true, false}},
         }) {
        StripHeightMenuState state;
        state.fraction = c.fraction;
        state.presets = c.presets;
        const auto items = StripHeightMenu{state}.items();
        std::vector<std::string> titles;
        std::vector<bool> checked;
        // Leaves out the last two items, which are not heights to pick. Adding 2 to the index,
        // rather than subtracting it from the size, keeps a short list from wrapping around below
        // zero.
        for (std::size_t i = 0; i + 2 < items.size(); ++i) {
            titles.push_back(items[i].title);
            // An item without a check state counts as unticked.
            checked.push_back(items[i].checked.value_or(false));
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(items.back().title, "Make All Strips Full Height");
    }
}

TEST(WindowItemMenu, OverridesShortenTheTitleAtCharactersAndSendItWhole) {
    // Up to 32 characters a title is shown whole. One more and it is cut to 31 plus the ellipsis,
    // so the result is again 32 long.
    const std::string thirtyTwo(32, 'a');
    const std::string thirtyThree(33, 'b');
    // 33 characters of an emoji with a skin tone and of letters with combining marks.
    std::string marks;
    // Every character here consists of two code points, so the 33 characters are 66 code points
    // and, with 17 emoji of 8 bytes and 16 letters of 3, 184 bytes. Counting either of those would
    // cut too early or split a character.
    for (int i = 0; i < 33; ++i) marks += i % 2 ? "e\u0301" : "\U0001F44D\U0001F3FD";
    struct Case {
        std::string title;
        std::string shown;
    };
    std::string marksShown;
    // Built by the same rule with 31 rounds, so it is exactly the first 31 characters of the long
    // title.
    for (int i = 0; i < 31; ++i) marksShown += i % 2 ? "e\u0301" : "\U0001F44D\U0001F3FD";
    for (const Case& c : {Case{thirtyTwo, thirtyTwo}, Case{thirtyThree, std::string(31, 'b') + "…"},
                          Case{marks, marksShown + "…"}})
        EXPECT_EQ(WindowOverridesMenu::shortTitle(c.title), c.shown);

    std::vector<RuleOverrideCommand> sent;
    // The second flag says that the app is already unmanaged. Choosing that item must therefore
    // ask for the opposite, which is the false at the end of the first command.
    WindowOverridesMenu menu{7, "com.example.editor", "Editor", thirtyThree, {false, true, false, false},
                             [&](const RuleOverrideCommand& c) { sent.push_back(c); }, {}};
    const ViewMenu built{menu.items()};
    EXPECT_EQ(built.titles(), (std::vector<std::string>{"Always Float Editor", "Don't Manage Editor", "-",
                                                        "Always Float “" + std::string(31, 'b') + "…”",
                                                        "Don't Manage “" + std::string(31, 'b') + "…”", "-",
                                                        "Edit Rules…"}));
    ASSERT_TRUE(built.choose("Don't Manage Editor"));
    // An item is chosen by its shortened title, while the command has to carry the full one, as a
    // rule made from the cut text would name a different title.
    ASSERT_TRUE(built.choose("Always Float “" + std::string(31, 'b') + "…”"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (RuleOverrideCommand{7, "com.example.editor", "Editor", thirtyThree, RuleLevel::app,
                                            RuleOverride::Dimension::ignore, false}));
    EXPECT_EQ(sent[1].title, thirtyThree);
    EXPECT_EQ(sent[1].level, RuleLevel::window);
    EXPECT_TRUE(sent[1].on);

    // The items are computed from the fields at each call, so clearing the title takes effect at
    // once. Both window lines go, along with one divider.
    menu.windowTitle.clear();
    EXPECT_EQ(ViewMenu{menu.items()}.titles(),
              (std::vector<std::string>{"Always Float Editor", "Don't Manage Editor", "-", "Edit Rules…"}));
}

TEST(WindowItemMenu, TheContextMenuModifierPutsTheReporterBehindAndBuildsTheMenuAtEachOpening) {
    WindowMenuScene s;
    int opened = 0;
    int built = 0;
    bool hostGone = false;
    ViewNode view;
    view.kind = ViewNode::Kind::zstack;
    // Stands for the view's own content, so the reporter's place relative to it can be checked.
    view.children.push_back(ViewNode{});
    // The source is a function that may return nothing, which is how a menu learns that its host
    // has gone. It counts its calls, so building can be told apart from opening.
    WindowMenuSource source{[&]() -> std::optional<WindowMenuActions> {
                                ++built;
                                if (hostGone) return std::nullopt;
                                return s.records.actions(false);
                            },
                            nullptr, {}};
    windowItemContextMenu(view, "tile-menu-open", {40, 20}, true, editorWindow(), source, [&] { ++opened; });
    ASSERT_EQ(view.children.size(), 2u);
    // First in the children of a zstack means behind the content. It covers the given size of 40
    // by 20 and takes no part in hit testing, so the content still gets the clicks.
    const ViewNode& reporter = view.children.front();
    EXPECT_EQ(reporter.id, "tile-menu-open");
    EXPECT_FALSE(reporter.allowsHitTesting);
    EXPECT_EQ(reporter.placedAt, (Rect{0, 0, 40, 20}));
    reporter.onMenuOpen();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(built, 0) << "nothing is built before the menu opens";
    // Each call to contextMenu builds anew, so this line and the next account for the two builds.
    // The menu made through the scene for comparison does not go through the source.
    EXPECT_EQ(view.contextMenu().items.front().title, "Float Window");
    EXPECT_EQ(view.contextMenu().items.size(), s.build(editorWindow(), s.records.actions(false)).items.size());
    EXPECT_EQ(built, 2);
    hostGone = true;
    EXPECT_TRUE(view.contextMenu().items.empty());

    // The default reports into nothing; without items the menu is empty.
    ViewNode plain;
    windowItemContextMenu(plain, "chip-menu-open", {22, 22}, false, editorWindow(), source);
    // The host is back, so the empty menu below is due to the false passed for showing items and
    // not to a missing host.
    hostGone = false;
    // No report callback was passed here, so the handler may be unset or do nothing; the test
    // accepts both.
    EXPECT_NO_THROW(plain.children.front().onMenuOpen ? plain.children.front().onMenuOpen() : void());
    EXPECT_TRUE(plain.contextMenu().items.empty());
}

}  // namespace
}  // namespace kestrune
