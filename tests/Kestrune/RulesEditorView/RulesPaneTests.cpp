/*
 * Sends clicks, typing and slider drags through the window, then reads the outcome back from the
 * pane's nodes, the rule list, the assignments the scene recorded, and the configuration and its
 * file. List and nodes are read straight after an edit, whereas the file's text is read after the
 * world's clock has moved on. Cell ids are built from the rule's id at the moment of the call, so
 * a place such as 0 means whichever rule stands first then. Each test makes its own scene, and no
 * state passes between tests.
 */
#include "tests/Kestrune/RulesEditorView/RulesPaneScene.hpp"

#include "Kestrune/Views/ViewLabel.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <set>

// The Rules pane in its window: the switch, the action bar, the refresh
// counter, and each cell's edit reaching the store, the configuration and
// the file.

namespace kestrune::testing {
namespace {

using Tab = PreferencesWindowController::Tab;

// Only a stored boolean false shows the switch as off. A missing key and a value of the wrong
// type, here the string "no", both read as on.
TEST(RulesPane, TheSwitchIsOnUnlessExplicitlyFalseAndEachFlipWritesAnExplicitValue) {
    const struct {
        const char* config;
        const char* shown;
    } cases[] = {{"rules = []\n", "1"},
                 {"rules = []\n[layout]\nmanage-accessory-windows = false\n", "0"},
                 {"rules = []\n[layout]\nmanage-accessory-windows = true\n", "1"},
                 {"rules = []\n[layout]\nmanage-accessory-windows = \"no\"\n", "1"}};
    for (const auto& c : cases) {
        RulesPaneScene scene(c.config);
        EXPECT_EQ(scene.value(RulesEditorView::switchID), c.shown) << c.config;
    }
    // The default configuration has no layout table, so the key starts out unset. The first flip
    // goes from that implied on to a written false, and the second writes true instead of removing
    // the key.
    RulesPaneScene scene;
    EXPECT_EQ(scene.switchKey(), "unset");
    scene.click(RulesEditorView::switchID);
    EXPECT_EQ(scene.switchKey(), "false");
    EXPECT_EQ(scene.settingsChanges, 1);
    EXPECT_EQ(scene.value(RulesEditorView::switchID), "0");
    scene.click(RulesEditorView::switchID);
    EXPECT_EQ(scene.switchKey(), "true") << "flipping back keeps the key, explicit";
    EXPECT_EQ(scene.settingsChanges, 2);
    // The configuration already holds the value; the clock is moved so that the delayed write
    // reaches the file before it is read.
    scene.world.advance(1);
    EXPECT_NE(scene.configFile().find("manage-accessory-windows = true"), std::string::npos) << scene.configFile();
    EXPECT_TRUE(scene.assigned.empty()) << "the switch is no rule edit";
}

// One scene runs through adding, selecting, removing, removing with a stale selection, and
// applying. Each step starts from the list the step before it left.
TEST(RulesPane, PlusAppendsFreshRulesMinusRemovesTheSelectionAndApplyOnlyApplies) {
    RulesPaneScene scene;
    EXPECT_FALSE(scene.enabled(RulesEditorView::removeID)) << "nothing selected";
    scene.click(RulesEditorView::addID);
    scene.click(RulesEditorView::addID);
    const auto rules = scene.list();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_NE(rules[0].id, rules[1].id);
    // A default rule given the same id is compared as a whole, so a value that plus filled in on
    // its own would break the equality.
    for (const AppRule& rule : rules) {
        AppRule fresh;
        fresh.id = rule.id;
        EXPECT_EQ(rule, fresh) << "enabled, everything else absent";
    }
    EXPECT_FALSE(scene.run([&] { return scene.pane().selection.has_value(); })) << "the selection stays where it was";

    // A click on a row selects it; minus removes it and clears the selection.
    scene.click(scene.run([&] { return scene.pane().rowID(rules[0].id); }));
    EXPECT_EQ(scene.run([&] { return scene.pane().selection; }), rules[0].id);
    ASSERT_TRUE(scene.enabled(RulesEditorView::removeID));
    scene.click(RulesEditorView::removeID);
    EXPECT_EQ(scene.list(), std::vector<AppRule>{rules[1]});
    EXPECT_FALSE(scene.enabled(RulesEditorView::removeID));

    // A selection whose rule vanished keeps minus on; it assigns the list as it is.
    scene.run([&] {
        // A random id matches no rule in the list. The field is written from outside the pane, so
        // onStateChange is called by hand to have the buttons follow it.
        scene.pane().selection = UUID::random();
        scene.rootView().rulesPane().onStateChange();
        return true;
    });
    ASSERT_TRUE(scene.enabled(RulesEditorView::removeID));
    // Counting from here isolates the stale removal: it must add exactly one assignment even
    // though the list comes out equal.
    const std::size_t assignments = scene.assigned.size();
    scene.click(RulesEditorView::removeID);
    EXPECT_EQ(scene.assigned.size(), assignments + 1);
    EXPECT_EQ(scene.list(), std::vector<AppRule>{rules[1]});
    EXPECT_FALSE(scene.run([&] { return scene.pane().selection.has_value(); }));

    // Waiting first lets the write of the earlier edits finish. Without it that write could land
    // between the two reads of the file and look like the work of the apply button.
    scene.world.advance(1);
    const std::string file = scene.configFile();
    const auto config = scene.run([&] { return scene.context->configStore().config; });
    scene.click(RulesEditorView::applyID);
    EXPECT_EQ(scene.applies, 1);
    EXPECT_EQ(scene.assigned.size(), assignments + 1);
    scene.world.advance(1);
    EXPECT_EQ(scene.configFile(), file);
    EXPECT_EQ(scene.run([&] { return scene.context->configStore().config; }), config);
}

TEST(RulesPane, TheMenuWritesTheIdentifierThenTheNameAndTypingClearsTheName) {
    RulesPaneScene scene;
    scene.click(RulesEditorView::addID);
    scene.run([&] {
        // The menu offers running applications, so they are read from the simulated workspace
        // before it is opened.
        scene.model().setRunningApps(RulesEditorView::runningAppChoices(scene.context->axClient(),
                                                                        scene.host->workspace(), "en_US"));
        return true;
    });
    // Drops the assignment made by plus, so that indexes 0 and 1 below are the menu's own two
    // writes.
    scene.assigned.clear();
    // The answer is scripted before the click because clickOnScreen runs the world until it is
    // idle, and the open menu needs its choice during that run.
    scene.world.scriptMenuChoice(std::vector<sim::World::MenuStep>{std::string("Editor")});
    scene.clickOnScreen(scene.cell(0, "app") + ".menu");
    ASSERT_EQ(scene.assigned.size(), 2u) << "two writes";
    EXPECT_EQ(scene.assigned[0][0].bundleID, "com.example.editor");
    EXPECT_FALSE(scene.assigned[0][0].displayName);
    EXPECT_EQ(scene.assigned[1][0].displayName, "Editor");
    EXPECT_EQ(scene.text(scene.cell(0, "app") + ".field"), "com.example.editor");

    // One typed character is enough: the text goes on after the identifier already in the field,
    // giving "com.example.editorx", and the name that belonged to the old identifier is dropped.
    scene.type(scene.cell(0, "app") + ".field", "x");
    EXPECT_EQ(scene.rule(0).bundleID, "com.example.editorx");
    EXPECT_FALSE(scene.rule(0).displayName) << "typed over, the chooser's name goes";

    // Deleting every character leaves the identifier absent, never "".
    scene.run([&] {
        ViewProbe probe = scene.keys();
        // "com.example.editorx" has 19 characters, so 19 presses of the delete key, code 51, empty
        // the field. The focus is still there from the typing above.
        for (int i = 0; i < 19; ++i) probe.press(51);
        return true;
    });
    EXPECT_FALSE(scene.rule(0).bundleID);
    EXPECT_FALSE(scene.rule(0).displayName);
    scene.type(scene.cell(0, "app") + ".field", "com.a ");
    EXPECT_EQ(scene.rule(0).bundleID, "com.a ") << "no trimming";
}

TEST(RulesPane, TheTitleMarkFollowsThePatternWhichIsStoredAsTyped) {
    RulesPaneScene scene;
    scene.click(RulesEditorView::addID);
    const std::string mark = scene.cell(0, "title") + ".mark";
    // The node is looked up on each call, since an edit may rebuild the tree and leave an older
    // pointer dangling. The assertion on a missing node leaves only this lambda, not the test.
    const auto markIs = [&](const char* symbol, const char* help) {
        const ViewNode* node = scene.node(mark);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->symbol, symbol);
        EXPECT_EQ(node->helpText, help);
    };
    markIs("checkmark.circle", "Valid pattern");
    // An unclosed group cannot compile, yet the rule must hold it unchanged: the mark reports on
    // the pattern and does not block the edit.
    scene.type(scene.cell(0, "title") + ".field", "(");
    EXPECT_EQ(scene.rule(0).titleRegex, "(");
    markIs("exclamationmark.triangle.fill", "Invalid regular expression");
    EXPECT_EQ(scene.node(mark)->foreground, ViewLabel::colourOf(LabelColour::red));
    scene.run([&] { return scene.keys().press(51); });
    EXPECT_FALSE(scene.rule(0).titleRegex) << "empty: absent";
    markIs("checkmark.circle", "Valid pattern");
    scene.type(scene.cell(0, "title") + ".field", "^Mail");
    markIs("checkmark.circle", "Valid pattern");

    // The mark compiles each pattern text once; a catastrophic one only compiles.
    const std::size_t compiles = scene.run([&] { return scene.pane().patternValidity().compiles(); });
    // A state change with the same patterns must be answered from the results already held, so the
    // count of compiles stays where it was.
    scene.run([&] {
        scene.rootView().rulesPane().onStateChange();
        return true;
    });
    EXPECT_EQ(scene.run([&] { return scene.pane().patternValidity().compiles(); }), compiles);
    // Nested repeats like these can backtrack exponentially when matched against a long text that
    // fails. The point is that the call returns promptly; its answer is not compared.
    scene.run([&] { return scene.pane().patternValidity().isValid(std::string("(a+)+$")); });
}

// A rule without an application or a title applies to every window, so the boxes stay locked until
// one is typed. After that, checking stores a value and unchecking removes it.
TEST(RulesPane, FloatIgnoreAndWidthStoreTrueOrAbsentAndWaitForAnAppOrATitle) {
    RulesPaneScene scene;
    scene.click(RulesEditorView::addID);
    // Taken after plus has made its own assignment, so an equal count later proves that the three
    // clicks on locked boxes wrote nothing.
    const std::size_t before = scene.assigned.size();
    // A fresh rule would reach every window: its boxes take no click until it is scoped.
    for (const char* box : {"float", "ignore"}) {
        EXPECT_FALSE(scene.enabled(scene.cell(0, box))) << box;
        EXPECT_EQ(scene.node(scene.cell(0, box))->helpText, RulesEditorView::scopeFirstHelp);
        scene.click(scene.cell(0, box));
    }
    EXPECT_FALSE(scene.enabled(scene.cell(0, "width") + ".box"));
    scene.click(scene.cell(0, "width") + ".box");
    EXPECT_EQ(scene.assigned.size(), before) << "nothing written";

    // An identifier alone is enough scope: the same boxes become enabled and their help changes
    // from the scope hint to their own text.
    scene.type(scene.cell(0, "app") + ".field", "com.example.editor");
    EXPECT_TRUE(scene.enabled(scene.cell(0, "ignore")));
    EXPECT_EQ(scene.node(scene.cell(0, "ignore"))->helpText, RulesEditorView::ignoreHelp);
    EXPECT_EQ(scene.node(scene.cell(0, "float"))->helpText, RulesEditorView::floatHelp);
    scene.click(scene.cell(0, "float"));
    scene.click(scene.cell(0, "ignore"));
    EXPECT_EQ(scene.rule(0).isFloating, true);
    EXPECT_EQ(scene.rule(0).isIgnored, true) << "both may be checked";
    scene.click(scene.cell(0, "float"));
    EXPECT_FALSE(scene.rule(0).isFloating) << "unchecked: absent, not false";
    scene.click(scene.cell(0, "enabled"));
    EXPECT_FALSE(scene.rule(0).isEnabled);

    EXPECT_EQ(scene.text(scene.cell(0, "width") + ".default"), "Default");
    // Checking the box stores a starting width of 0.5, shown as 50%. The drag then ends at 1.0,
    // shown as 100%, and unchecking takes the value out of the rule again.
    scene.click(scene.cell(0, "width") + ".box");
    EXPECT_EQ(scene.rule(0).widthFraction, 0.5);
    EXPECT_EQ(scene.text(scene.cell(0, "width") + ".label"), "50%");
    const std::string slider = scene.cell(0, "width") + ".slider";
    scene.run([&] { return scene.keys().dragSlider(slider, {0.5, 1.0}); });
    EXPECT_EQ(scene.rule(0).widthFraction, 1.0);
    EXPECT_EQ(scene.text(scene.cell(0, "width") + ".label"), "100%");
    scene.click(scene.cell(0, "width") + ".box");
    EXPECT_FALSE(scene.rule(0).widthFraction);

    // Each edit is in the configuration at once and in the file after the write.
    const auto entry = scene.run([&] { return scene.context->configStore().config.rules; });
    ASSERT_TRUE(entry && entry->size() == 1);
    EXPECT_EQ(entry->front().bundleID, "com.example.editor");
    EXPECT_EQ(entry->front().ignore, true);
    EXPECT_FALSE(entry->front().float_);
    scene.world.advance(0.3);
    EXPECT_NE(scene.configFile().find("bundle-id = \"com.example.editor\""), std::string::npos) << scene.configFile();
    EXPECT_NE(scene.configFile().find("ignore = true"), std::string::npos);
}

TEST(RulesPane, ARuleReadWithFalseShowsUncheckedAndKeepsUnknownFieldsThroughEdits) {
    // The file has an unknown key at the top level and another inside the rule. The top one has to
    // come before the [[rules]] header, because in TOML a key after it would belong to the rule.
    RulesPaneScene scene("mystery = 7\n\n[[rules]]\nbundle-id = \"com.a\"\nfloat = false\nwidth-fraction = 0.333\n"
                         "future-field = \"kept\"\n");
    EXPECT_EQ(scene.value(scene.cell(0, "float")), "0");
    // The label rounds to whole percent: 0.333 is shown as 33%.
    EXPECT_EQ(scene.text(scene.cell(0, "width") + ".label"), "33%");
    // Editing a different field of the rule must not tidy the stored false into an absent value,
    // nor drop the keys the program does not know.
    scene.click(scene.cell(0, "ignore"));
    EXPECT_EQ(scene.rule(0).isFloating, false) << "a stored false stays until checked";
    scene.type(scene.cell(0, "title") + ".field", "Mail");
    scene.world.advance(0.3);
    const std::string file = scene.configFile();
    EXPECT_NE(file.find("future-field = \"kept\""), std::string::npos) << file;
    EXPECT_NE(file.find("mystery = 7"), std::string::npos) << file;
    EXPECT_NE(file.find("title-regex = \"Mail\""), std::string::npos) << file;
    EXPECT_NE(file.find("float = false"), std::string::npos) << file;
}

// The counter goes from 1 on first showing to 2 on a notification, stays at 2 while another tab is
// shown, and reaches 3 when the pane comes back.
TEST(RulesPane, TheRefreshCounterRisesOnNotificationsWhileShownAndWhenShown) {
    RulesPaneScene scene;
    const auto tick = [&] { return scene.run([&] { return scene.pane().refreshTick; }); };
    const std::int64_t shown = tick();
    EXPECT_EQ(shown, 1) << "created at 0, shown once";
    const auto post = [&] {
        scene.run([&] {
            scene.host->notificationCenter().post(std::string(userDefaultsDidChangeNotification));
            return true;
        });
    };
    post();
    EXPECT_EQ(tick(), shown + 1);

    // Hidden (another tab), a change of the key through the store raises nothing.
    scene.run([&] {
        scene.model().setTab(Tab::general);
        return true;
    });
    scene.run([&] {
        scene.context->configStore().set(RulesEditorView::switchKey, JSONValue(false));
        return true;
    });
    // The clock is moved while the pane is hidden so that anything the store queued is delivered
    // then. The extra post after it makes sure a notification really was sent.
    scene.world.advance(1);
    post();
    EXPECT_EQ(tick(), shown + 1);
    scene.run([&] {
        scene.model().setTab(Tab::rules);
        return true;
    });
    EXPECT_EQ(tick(), shown + 2);
    // The value changed while the pane was hidden, so showing it again has to read the key afresh
    // instead of keeping the old state.
    EXPECT_EQ(scene.value(RulesEditorView::switchID), "0");
}

}  // namespace
}  // namespace kestrune::testing
