/*
 * Covers the strip menu from its list of entries, through the dialogs they open, to the minimap
 * that shows it. A strip state with recording callbacks stands at the centre: entries are computed
 * from it, and their actions either perform at once or ask through StripMenuDialogs first. The
 * recorded texts therefore show both what was performed and in which order the modal notice came.
 * The last test runs the same route in a minimap scene, from a click on a lane's tag to the
 * model's lane action.
 */
#include "Kestrune/MenuBar/StripMenuEntry.hpp"
#include "Kestrune/MenuBar/StripMenuItems.hpp"
#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

/// A strip's menu state whose `perform` and `willPresentModal` write what they hear into `heard`.
StripMenuState heardState(std::vector<std::string>& heard) {
    StripMenuState state;
    state.name = "Strip 2";
    state.defaultName = "Strip 2";
    state.willPresentModal = [&heard] { heard.push_back("modal"); };
    state.perform = [&heard](const MinimapLaneAction& action) {
        // A record is the action kind's number, a space, the text, and then the app if there is
        // one. An action without text thus leaves a trailing space, as in "4 ". Reordering the
        // kinds changes the numbers expected below.
        heard.push_back(std::to_string(static_cast<int>(action.kind)) + " " + action.text + (action.app.empty() ? "" : " " + action.app));
    };
    return state;
}

std::vector<std::string> titles(const std::vector<StripMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.title);
    return out;
}

TEST(StripMenuEntry, TheEntriesFollowTheStripsKindItsAppsAndTheSmartStripsSwitch) {
    MinimapLaneScene s;
    std::vector<std::string> heard;
    const LaneName::App mail{"com.example.mail", "Mail"};
    const LaneName::App notes{"com.example.notes", "Notes"};
    struct Case {
        const char* what;
        bool labs;
        std::optional<std::string> stored;
        std::optional<std::string> icon;
        std::vector<LaneName::App> apps;
        bool canMakeSmart;
        std::vector<std::string> titles;
    };
    // A stored name turns Name into Rename, and an icon is what makes a strip smart. Becoming
    // smart needs the switch, at least one app and canMakeSmart; a strip that is already smart is
    // not offered it again. Four windows of two apps give two always-open lines, one per app.
    const std::vector<Case> cases = {
        {"Smart Strips off", false, std::nullopt, "star", {mail}, true, {"Name Strip…"}},
        {"plain, may become smart", true, "Work", std::nullopt, {mail}, true, {"Rename Strip…", "Make Smart Strip…"}},
        {"plain without apps", true, std::nullopt, std::nullopt, {}, true, {"Name Strip…"}},
        {"plain that may not", true, std::nullopt, std::nullopt, {mail}, false, {"Name Strip…"}},
        {"smart", true, std::nullopt, "star", {mail, notes, mail, mail}, true,
         {"Name Strip…", "Change Icon…", "Always Open Mail Here", "Always Open Notes Here", "Sort This Desktop",
          "Edit Smart Strips…"}},
    };
    for (const Case& c : cases) {
        // The switch is changed between calls on the same settings, so a list must be computed
        // from its current value.
        s.defaults->setBool("labsSmartStripsEnabled", c.labs);
        StripMenuState state = heardState(heard);
        state.storedName = c.stored;
        state.icon = c.icon;
        state.apps = c.apps;
        state.canMakeSmart = c.canMakeSmart;
        EXPECT_EQ(titles(StripMenuEntry::entries(state, s.view->settings.get(), {})), c.titles) << c.what;
    }

    // Each always-open line, the sort and the edit perform their action at once.
    s.defaults->setBool("labsSmartStripsEnabled", true);
    StripMenuState smart = heardState(heard);
    smart.icon = "star";
    smart.apps = {mail, notes};
    const auto entries = StripMenuEntry::entries(smart, s.view->settings.get(), {});
    // The first two entries, Name and Change Icon, open dialogs and are skipped. The list of
    // records was never cleared, so the four lines below also prove that building the entries
    // performs nothing.
    for (std::size_t i = 2; i < entries.size(); ++i) entries[i].action();
    EXPECT_EQ(heard, (std::vector<std::string>{"3 com.example.mail", "3 com.example.notes", "4 ", "5 "}));

    // A plain strip proposes its preferred app when it has windows of it, else the app with most windows.
    for (const auto& [preferred, proposed] :
         std::vector<std::pair<std::optional<std::string>, std::string>>{{"com.example.notes", "Notes"}, {std::nullopt, "Mail"}}) {
        std::vector<std::string> asked;
        StripMenuDialogs dialogs;
        dialogs.askText = [&](const AlertDescription& alert, const std::string& text, const std::string&) {
            asked.push_back(alert.informativeText + " " + text);
            // An empty optional stands for Cancel, so the proposal is recorded and nothing is made
            // smart.
            return std::optional<std::string>();
        };
        StripMenuState plain = heardState(heard);
        // Mail has two windows and Notes one, so without a preference Mail is proposed.
        plain.apps = {mail, notes, mail};
        plain.preferredApp = preferred;
        plain.canMakeSmart = true;
        // Index 1 is Make Smart Strip, which follows the naming entry on a plain strip.
        StripMenuEntry::entries(plain, s.view->settings.get(), dialogs)[1].action();
        EXPECT_EQ(asked, (std::vector<std::string>{"Always open " + proposed + " here. " + proposed}));
    }
}

TEST(StripMenuDialogs, EachDialogAsksThenPerformsWhatWasTypedOrChosenAndCancelPerformsNothing) {
    std::vector<std::string> heard;
    std::optional<std::string> answer;
    std::vector<std::string> asked;
    StripMenuDialogs dialogs;
    dialogs.askText = [&](const AlertDescription& alert, const std::string& text, const std::string& placeholder) {
        std::string buttons;
        for (const auto& button : alert.buttons) buttons += "[" + button + "]";
        // Joins all that the user would see into one line: message, explanation, buttons, initial
        // text and placeholder.
        asked.push_back(alert.message + "|" + alert.informativeText + "|" + buttons + "|" + text + "|" + placeholder);
        return answer;
    };
    dialogs.pickIcon = [&](const std::string& current) {
        asked.push_back("icon " + current);
        return answer;
    };

    StripMenuState named = heardState(heard);
    named.name = "Work";
    // The surrounding blanks are dropped for the text offered for editing, which appears below as
    // plain Work.
    named.storedName = "  Work \n";
    answer = "";
    dialogs.promptRename(named);
    StripMenuState smart = named;
    // A smart strip's prompt lacks the hint about leaving the text blank, though the name is the
    // same.
    smart.icon = "star";
    answer.reset();
    dialogs.promptRename(smart);
    StripMenuState unnamed = heardState(heard);
    // Typed text is passed on with its blanks, unlike the stored name shown in the field. The
    // record therefore has two spaces after the 0: the separator and the typed one.
    answer = " Mine ";
    dialogs.promptRename(unnamed);
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Rename \"Work\"|Leave blank to clear the custom name.|[Rename][Cancel]|Work|Strip 2",
                         "Rename \"Work\"||[Rename][Cancel]|Work|Strip 2",
                         "Name \"Strip 2\"||[Name][Cancel]||Strip 2",
                     }));
    EXPECT_EQ(heard, (std::vector<std::string>{"modal", "0 ", "modal", "modal", "0  Mine "}))
        << "an empty text is performed as typed; a cancel performs nothing";

    asked.clear();
    heard.clear();
    answer = "Mail";
    // The app's name is trimmed for the initial text alone; the explanation and the placeholder
    // keep it as given.
    dialogs.promptMakeSmart(unnamed, "com.example.mail", " Mail ");
    answer = "sparkles";
    dialogs.promptChangeIcon(smart, "no.such.symbol");
    answer.reset();
    dialogs.promptChangeIcon(smart, "star");
    EXPECT_EQ(asked, (std::vector<std::string>{"Make Smart Strip|Always open  Mail  here.|[Make Smart][Cancel]|Mail| Mail ",
                                               "icon no.such.symbol", "icon star"}));
    // The modal notice precedes each dialog, also the cancelled one, which leaves a lone "modal"
    // at the end.
    EXPECT_EQ(heard, (std::vector<std::string>{"modal", "1 Mail com.example.mail", "modal", "2 sparkles", "modal"}));

    // Without the platform's dialogs nothing opens, nothing is performed.
    heard.clear();
    // Its callbacks are unset. Even the modal notice must stay away, so the check for a callback
    // has to come before the notice.
    StripMenuDialogs none;
    none.promptRename(named);
    none.promptMakeSmart(unnamed, "com.example.mail", "Mail");
    none.promptChangeIcon(smart, "star");
    EXPECT_TRUE(heard.empty());
}

TEST(StripMenuItems, TheTagsClickOpensTheStripMenuAndTheRowsMenuListsTheSameEntries) {
    MinimapLaneScene s;
    std::vector<std::vector<std::string>> shown;
    s.view->popUpMenu = [&](ViewMenu menu) { shown.push_back(menu.titles()); };
    std::vector<std::string> typed;
    s.view->stripMenuDialogs.askText = [&](const AlertDescription& alert, const std::string&, const std::string&) {
        typed.push_back(alert.message);
        return std::optional<std::string>("Inbox");
    };
    std::vector<std::string> performed;
    s.model.onLaneAction = [&](const SpaceKey& key, const std::string& lane, MinimapLaneAction action) {
        performed.push_back(key.text() + " " + lane + " " + action.text);
    };
    const Point tag = s.centre(MinimapView::laneTagID("b"));
    // With no further points the press and release stay in place, which makes this a click.
    s.dragAlong(tag, {});
    ASSERT_EQ(shown, (std::vector<std::vector<std::string>>{{"Name Strip…"}}));

    s.dragAlong(tag, {}, MinimapLaneScene::chord);
    EXPECT_EQ(shown.size(), 1u) << "a click with the chord held belongs to a chord gesture";

    // Lane 1 is the b whose tag was clicked, so both ways into the menu can be compared title by
    // title.
    const ViewMenu row = s.view->stripMenu(s.model.state().lanes[1]);
    EXPECT_EQ(row.titles(), shown.front());
    // Choosing the entry asks for a name, gets Inbox from the scripted dialog, and reports it to
    // the model with the desktop's key and the lane.
    EXPECT_TRUE(row.choose("Name Strip…"));
    EXPECT_EQ(typed, (std::vector<std::string>{"Name \"Strip b\""}));
    EXPECT_EQ(performed, (std::vector<std::string>{"D1:100 b Inbox"}));
}

}  // namespace
}  // namespace kestrune
