/*
 * Checks the tab list through the controller's own look-up functions, then shows the window in a
 * simulated process and reads its placed view tree through a probe. A click on a sidebar row
 * changes the model's scroll target and tab, and the title and the stacked panes follow the model.
 * Clicks and the checks of their effect mostly sit in separate `run` calls, so the world goes idle
 * in between and the tree catches up. The last test draws the view and compares it with a stored
 * picture.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The tab list and the Settings window's root: the sidebar's sections and
// rows, a pick of a row, the detail title, which of the five stacked panes
// is live on each tab, the panes kept across switches, and the pictures of
// the window on General and on About.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using Pane = PreferencesRootView::Pane;
using testing::SettingsWindowScene;

TEST(SettingsTabs, TitlesSymbolsAndLookUpByTitle) {
    const struct {
        Tab tab;
        const char* title;
        const char* symbol;
    } tabs[] = {
        {Tab::general, "General", "gearshape"},
        {Tab::keyboard, "Keyboard", "keyboard"},
        {Tab::layout, "Layout", "rectangle.split.2x1"},
        {Tab::mouse, "Mouse & Trackpad", "computermouse"},
        {Tab::minimap, "Minimap & Switcher", "map"},
        {Tab::desktops, "Desktops", "square.grid.2x2"},
        {Tab::focus, "Limelight & Border", "viewfinder"},
        {Tab::rules, "Rules", "ruler"},
        {Tab::permissions, "Permissions", "lock.shield"},
        {Tab::labs, "Labs", "flask"},
        {Tab::advanced, "Advanced", "slider.horizontal.3"},
        {Tab::about, "About", "info.circle"},
        {Tab::developer, "Developer", "hammer"},
    };
    // Stops the test on a mismatch, because the loop uses the table's index to read `allCases`.
    ASSERT_EQ(std::size(tabs), PreferencesWindowController::allCases.size());
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
        SCOPED_TRACE(tabs[i].title);
        EXPECT_EQ(PreferencesWindowController::allCases[i], tabs[i].tab) << "declaration order";
        EXPECT_STREQ(PreferencesWindowController::title(tabs[i].tab), tabs[i].title);
        EXPECT_STREQ(PreferencesWindowController::symbol(tabs[i].tab), tabs[i].symbol);
        EXPECT_EQ(PreferencesWindowController::tab(tabs[i].title), tabs[i].tab);
    }
    EXPECT_STREQ(PreferencesWindowController::caseName(Tab::mouse), "mouse");
    // The look-up takes the exact title alone. Case names, another letter case and a trailing
    // space find nothing: "general" fails where "General" succeeds.
    for (const char* other : {"mouse", "general", "", "About ", "mouse & trackpad"})
        EXPECT_EQ(PreferencesWindowController::tab(other), std::nullopt) << other;
}

TEST(SettingsTabs, SidebarSectionsAddDeveloperOnlyWithTheBridgeSwitch) {
    using Section = PreferencesWindowController::SidebarSection;
    const std::vector<Section> off{
        {"Workspace", {Tab::general, Tab::keyboard, Tab::layout, Tab::mouse, Tab::minimap, Tab::desktops, Tab::focus, Tab::rules}},
        {"Access", {Tab::permissions}},
        {"Kestrune", {Tab::labs, Tab::advanced, Tab::about}},
    };
    FixedProcessEnvironment environment;
    EXPECT_EQ(PreferencesWindowController::sidebarSections(environment), off);
    environment.variables["KESTRUNE_BRIDGE"] = "true";
    EXPECT_EQ(PreferencesWindowController::sidebarSections(environment), off) << "only exactly 1";
    environment.variables["KESTRUNE_BRIDGE"] = "1";
    std::vector<Section> on = off;
    // Developer joins the last section, after About, and does not open a section of its own.
    on.back().tabs.push_back(Tab::developer);
    EXPECT_EQ(PreferencesWindowController::sidebarSections(environment), on) << "read anew on each call";
}

TEST(SettingsRootView, TheSidebarListsTheSectionsAndAPickDropsTheTargetThenSetsTheTab) {
    SettingsWindowScene scene;
    scene.show(std::nullopt, "border");
    // "border" is served once shown; a target of no tab stays until a pick drops it.
    scene.run([&] {
        scene.model().setScrollTarget("gaps");
        return true;
    });
    scene.run([&] {
        ViewProbe probe = scene.probe();
        // An ASSERT needs a function that returns void, and this lambda returns a value. Each
        // pointer is therefore tested inside its expectation, so a missing node fails the test
        // without being dereferenced.
        const PlacedNode* sidebar = probe.byID(PreferencesRootView::sidebarID);
        EXPECT_TRUE(sidebar && sidebar->node->accessibility.label == "Settings panes");
        EXPECT_TRUE(sidebar && sidebar->frame.width() == 212);
        // A sidebar block counts as a section when its first child carries the header trait; that
        // child's label is the section's title.
        std::vector<std::string> headers;
        if (sidebar)
            for (const PlacedNode& block : sidebar->children)
                if (!block.children.empty() && block.children.front().node->accessibility.traits.contains(AccessibilityTrait::header))
                    headers.push_back(block.children.front().node->accessibility.label);
        EXPECT_EQ(headers, (std::vector<std::string>{"Workspace", "Access", "Kestrune"}));
        std::vector<std::string> rows;
        // The role search covers the whole tree, panes included. Sidebar rows are told apart by
        // ids that begin with the sidebar's own id.
        for (const PlacedNode* row : probe.byRole("AXRow"))
            if (row->node->id.starts_with(PreferencesRootView::sidebarID)) rows.push_back(row->node->accessibility.label);
        EXPECT_EQ(rows, (std::vector<std::string>{"General", "Keyboard", "Layout", "Mouse & Trackpad", "Minimap & Switcher",
                                                  "Desktops", "Limelight & Border", "Rules", "Permissions", "Labs",
                                                  "Advanced", "About"}));
        const PlacedNode* mouse = probe.byID(PreferencesRootView::rowID(Tab::mouse));
        EXPECT_TRUE(mouse && mouse->children.size() == 2 && mouse->children[0].node->symbol == "computermouse");
        EXPECT_EQ(probe.text(PreferencesRootView::titleID), "Limelight & Border");
        const PlacedNode* title = probe.byID(PreferencesRootView::titleID);
        EXPECT_TRUE(title && title->node->text->runs[0].size == 20 &&
                    title->node->text->runs[0].weight == FontWeight::bold &&
                    title->node->accessibility.traits.contains(AccessibilityTrait::header));
        return true;
    });

    // The scroll target goes before the tab changes; the switch builds the tree only as the click does.
    std::vector<std::pair<Tab, std::optional<std::string>>> seen;
    const std::uint64_t builds = scene.run([&] { return scene.controller->hosting().view().builds(); });
    scene.run([&] {
        // The hook runs before a value is stored, so each entry shows the state that is about to
        // change. The first entry still has "gaps", as the target is about to be dropped. The
        // second has no target but still Focus, as the tab is about to change. Setting the tab
        // first would give About in the second entry.
        scene.model().willChange.push_back([&] { seen.emplace_back(scene.model().tab(), scene.model().scrollTarget()); });
        EXPECT_TRUE(scene.probe().click(PreferencesRootView::rowID(Tab::about)));
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<Tab, std::optional<std::string>>>{{Tab::focus, "gaps"}, {Tab::focus, std::nullopt}}));
    EXPECT_EQ(scene.run([&] { return scene.controller->hosting().view().builds(); }), builds + 2)
        << "the press and the release build the tree; the model's change adds no build of its own";
    EXPECT_EQ(scene.tab(), Tab::about);
    EXPECT_EQ(scene.scrollTarget(), std::nullopt);
    EXPECT_EQ(scene.run([&] { return scene.probe().text(PreferencesRootView::titleID); }), "About");
}

TEST(SettingsRootView, OnlyTheCurrentTabsPaneIsLiveAndThePanesLastAcrossSwitches) {
    // The bridge variable puts the Developer row in the sidebar, so the loop below can click a row
    // for every tab.
    SettingsWindowScene scene(std::map<std::string, std::string>{{"KESTRUNE_BRIDGE", "1"}});
    scene.show(Tab::general);
    const Pane panes[] = {Pane::general, Pane::rules, Pane::keyboard, Pane::permissions, Pane::about};
    // Nine tabs share the general pane; Keyboard, Rules, Permissions and About each have their
    // own.
    const struct {
        Tab tab;
        Pane live;
    } cases[] = {{Tab::general, Pane::general},   {Tab::keyboard, Pane::keyboard}, {Tab::layout, Pane::general},
                 {Tab::mouse, Pane::general},     {Tab::minimap, Pane::general},   {Tab::desktops, Pane::general},
                 {Tab::focus, Pane::general},     {Tab::rules, Pane::rules},       {Tab::permissions, Pane::permissions},
                 {Tab::labs, Pane::general},      {Tab::advanced, Pane::general},  {Tab::about, Pane::about},
                 {Tab::developer, Pane::general}};
    // The pane's address and a random selection are kept from before the switches. A pane made
    // anew on a switch would lose the selection, even if it happened to land at the same address.
    const RulesEditorView* rules = &scene.rootView().rulesPane();
    const UUID chosen = UUID::random();
    scene.run([&] {
        scene.rootView().rulesPane().selection = chosen;
        return true;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(PreferencesWindowController::caseName(c.tab));
        scene.run([&] {
            EXPECT_TRUE(scene.probe().click(PreferencesRootView::rowID(c.tab)));
            return true;
        });
        scene.run([&] {
            ViewProbe probe = scene.probe();
            for (const Pane pane : panes) {
                const std::string id = PreferencesRootView::paneID(pane);
                const PlacedNode* node = probe.byID(id);
                // A missing pane is reported and skipped, so the remaining panes are still checked
                // and the null pointer is not used.
                if (!node) {
                    ADD_FAILURE() << id << ": every pane stays in the tree";
                    continue;
                }
                const bool live = pane == c.live;
                // A pane that is not current stays laid out, so transparency alone would leave it
                // reachable. It must also take no clicks, be disabled and be hidden from
                // accessibility, and all four have to change together.
                EXPECT_EQ(node->node->opacity, live ? 1 : 0) << id;
                EXPECT_EQ(probe.hitTestable(id), live) << id;
                EXPECT_EQ(probe.enabled(id), live) << id;
                EXPECT_EQ(node->node->accessibility.hidden, !live) << id;
            }
            EXPECT_EQ(scene.rootView().rulesPane().isVisible, c.tab == Tab::rules);
            return true;
        });
    }
    EXPECT_EQ(&scene.rootView().rulesPane(), rules);
    EXPECT_EQ(scene.run([&] { return scene.rootView().rulesPane().selection; }), chosen)
        << "the pane's own state outlives the switches";

    // Rules on screen only while the window is.
    scene.run([&] {
        EXPECT_TRUE(scene.probe().click(PreferencesRootView::rowID(Tab::rules)));
        return true;
    });
    EXPECT_TRUE(scene.run([&] { return scene.rootView().rulesPane().isVisible; }));
    // The tab stays on Rules, so the pane's `isVisible` turns false because of the window alone.
    ASSERT_TRUE(scene.world.miniaturizePanel(scene.number()));
    scene.world.runUntilIdle();
    EXPECT_FALSE(scene.run([&] { return scene.rootView().rulesPane().isVisible; }));
}

TEST(SettingsRootView, TheWindowOnGeneralWithTheSidebarOfThreeSections) {
    SettingsWindowScene scene;
    scene.show(Tab::general);
    // The surface takes its size from the window's content area, so a change of the default window
    // size changes the picture too and no longer fits the stored one.
    scene.run([&] {
        // The window's content lies under its title bar.
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 1);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-general.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
