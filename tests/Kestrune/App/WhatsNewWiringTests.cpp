/*
 * Drives a started program through its delegate and then checks both the delegate's own objects
 * and the journal that the simulated Mac keeps of its calls. A test builds a bundle whose build
 * number, feed and key steer the program, calls create before it touches the delegate, and for the
 * menu and the updater also calls finishLaunching. Work on the delegate goes in as a lambda
 * through onLane, onLaneNow or now, and what the assertions need is copied out of it. Work queued
 * for a later main-queue turn runs when the world advances, so the release-notes test advances by
 * zero before it looks.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include <gtest/gtest.h>

// The release notes after an update, the what's-new window, the Edit menu
// and the update framework's wrapper, on a started program of the simulated
// Mac.

namespace kestrune {
namespace {

// The builds stand out of order and reach past the running one. With 40 last seen and 42 running,
// 41 and 42 qualify, 43 is newer than the program and 40 was already seen. Since 41 is listed
// before 42, the expected order 1.5, 1.4 can't come from the order of this text.
std::string releaseNotesJSON() {
    return R"([{"version":"1.4","build":41,"sections":[{"kind":"fixed","items":["a"]}]},
               {"version":"1.5","build":42,"date":"2026-12-01","sections":[]},
               {"version":"1.6","build":43,"sections":[]},
               {"version":"1.3","build":40,"sections":[]}])";
}

// The build goes in as text, while the tests expect it back from the defaults as the integer 42. A
// feed or key that isn't given leaves its entry out of the bundle altogether, which is a different
// input from an empty string; the updater test uses both.
MainBundle wiringBundle(std::string build = "42", std::optional<std::string> feed = std::nullopt,
                        std::optional<std::string> key = std::nullopt) {
    MainBundle bundle;
    bundle.info["CFBundleVersion"] = build;
    bundle.info["CFBundleShortVersionString"] = "1.5";
    if (feed) bundle.info[UpdaterController::feedURLKey] = *feed;
    if (key) bundle.info[UpdaterController::publicKeyKey] = *key;
    bundle.resources["release-notes.json"] = releaseNotesJSON();
    return bundle;
}

struct WiredProgram {
    explicit WiredProgram(MainBundle bundle = wiringBundle())
        : program({"kestrune"}, "", tileHostingScenario, {}, bundle) {}
    // Gives the versions in the order the view holds them. A missing window, a missing view and a
    // view without releases all come back as an empty list.
    std::vector<std::string> shownVersions() {
        std::vector<std::string> out;
        program.onLane([&] {
            if (program.delegate->whatsNew->window && program.delegate->whatsNew->view)
                for (const auto& note : program.delegate->whatsNew->view->releases) out.push_back(note.version);
            return true;
        });
        return out;
    }
    /// The journal's methods of this process, with the first argument when it has one.
    std::vector<std::string> calls(std::string_view prefix) {
        std::vector<std::string> out;
        for (const auto& entry : program.world.journal().entries(program.host->pid())) {
            const std::string method(entry.method);
            // Activations stay in the list whatever the prefix, so a test can check where one
            // falls among the calls it asked for. Other calls in between are dropped, so
            // neighbours in the result need not be neighbours in the journal.
            if (method.rfind(prefix, 0) != 0 && method != "workspace.activate") continue;
            out.push_back(method + (entry.arguments.empty() || method == "workspace.activate"
                                        ? ""
                                        : " " + entry.arguments[0].text()));
        }
        return out;
    }
    DelegateProgram program;
};

TEST(WhatsNewWiring, ReleaseNotesAtStartShowOncePerBuild) {
    // First launch ever: nothing shows and the running build is recorded.
    {
        WiredProgram wired;
        wired.program.create();
        wired.program.now([](AppDelegate& delegate) { delegate.showUnseenReleaseNotes(); });
        // Runs the turn on which a window would open. Without it the check below would pass even
        // if one were still queued.
        wired.program.world.advance(0);
        EXPECT_TRUE(wired.shownVersions().empty());
        EXPECT_EQ(wired.program.standardDefaults().object("whatsNewLastSeenBuild"), PlistValue(std::int64_t{42}));
    }
    // An update from 40: the releases between show newest first on the next
    // main-queue turn, recorded before they show; the same build again shows nothing.
    WiredProgram wired;
    // Set before create, so the program finds 40 as the last seen build from its very start.
    wired.program.standardDefaults().setObject("whatsNewLastSeenBuild", PlistValue(std::int64_t{40}));
    wired.program.create();
    // Both checks share one lane body with the call, so the main queue has had no turn yet: the
    // build is already 42 while the window is still missing.
    wired.program.onLane([&] {
        wired.program.delegate->showUnseenReleaseNotes();
        EXPECT_FALSE(wired.program.delegate->whatsNew->window);
        EXPECT_EQ(wired.program.standardDefaults().object("whatsNewLastSeenBuild"), PlistValue(std::int64_t{42}));
        return true;
    });
    wired.program.world.advance(0);
    EXPECT_EQ(wired.shownVersions(), (std::vector<std::string>{"1.5", "1.4"}));
    wired.program.now([](AppDelegate& delegate) {
        // Closing first makes the empty result below meaningful, as the window from before would
        // still list its releases. The second call finds 42 recorded and 42 running, so no release
        // lies between.
        delegate.whatsNew->closeWindow();
        delegate.showUnseenReleaseNotes();
    });
    wired.program.world.advance(0);
    EXPECT_TRUE(wired.shownVersions().empty());
}

TEST(WhatsNewWiring, TheWindowIsAFloatingPanelThatKeepsItsListAndDismissesOnce) {
    WiredProgram wired;
    wired.program.create();
    int dismissals = 0;
    const ReleaseNote first{"1.5", 42, {}, {}, {}};
    const ReleaseNote second{"1.4", 41, {}, {}, {}};
    // The lambda returns a bool, and gtest's ASSERT macros need a function that returns void, so
    // the checks in here are all EXPECT.
    wired.program.onLane([&] {
        auto& controller = *wired.program.delegate->whatsNew;
        Panels& panels = wired.program.host->panels();
        // This callback counts into dismissals too. The total of 1 further down therefore also
        // proves that an empty show neither runs its callback nor keeps it for later.
        controller.show({}, [&] { ++dismissals; });
        EXPECT_FALSE(controller.window);  // an empty list shows nothing

        controller.show({first}, [&] { ++dismissals; });
        EXPECT_TRUE(controller.window);
        const PanelId panel = *controller.window;
        EXPECT_TRUE(panels.isVisible(panel));
        EXPECT_TRUE(panels.isKey(panel));
        EXPECT_EQ(panels.frame(panel).size, (Size{480, 520}));
        // Looks the panel up on the simulated system's side by its window number, so title, level
        // and collection are what the system was given and not only what the controller believes.
        const sim::PanelState* state = wired.program.world.panel(panels.windowNumber(panel));
        EXPECT_TRUE(state && state->window.title == "What's New in Kestrune");
        EXPECT_TRUE(state && state->window.layer == WhatsNewWindowController::floatingLevel);
        EXPECT_TRUE(state && state->joinsAllSpaces);
        EXPECT_TRUE(state && (state->collection & WhatsNewWindowController::fullScreenAuxiliary));

        // Open: only brought forward; the list and the callback stay.
        int other = 0;
        controller.show({second}, [&] { ++other; });
        EXPECT_EQ(controller.window, panel);
        EXPECT_EQ(controller.view->releases, std::vector<ReleaseNote>{first});

        // "Got it" (or Return) closes through windowWillClose; a second close does nothing.
        controller.view->pressGotIt();
        EXPECT_FALSE(controller.window);
        EXPECT_FALSE(panels.isVisible(panel));
        // The button has already gone through windowWillClose, so this is the second call for the
        // same window. The callback must have been used up by then, or dismissals would reach 2.
        controller.windowWillClose();
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(other, 0);

        // The next show builds a new window.
        controller.show({second}, [&] { ++other; });
        EXPECT_TRUE(controller.window);
        EXPECT_NE(*controller.window, panel);
        controller.windowWillClose();
        EXPECT_EQ(other, 1);
        return true;
    });
    const auto calls = wired.calls("panel.create");
    // The list also holds activations, and one may come before the panel exists. The search skips
    // to the first panel.create, and the entry right after it is the one that has to be the
    // activation.
    const auto created = std::find_if(calls.begin(), calls.end(),
                                      [](const std::string& call) { return call.rfind("panel.create", 0) == 0; });
    ASSERT_NE(created, calls.end());
    ASSERT_NE(created + 1, calls.end());
    EXPECT_EQ(*(created + 1), "workspace.activate");  // brought to the front after it was made
}

TEST(WhatsNewWiring, EditMenuIsTheMainMenu) {
    WiredProgram wired;
    wired.program.create();
    wired.program.finishLaunching();
    std::optional<MenuDescription> menu;
    wired.program.onLaneNow([&] {
        menu = wired.program.host->panels().mainMenu();
        return true;
    });
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].title, "Edit");
    struct Row {
        std::string title, action, key;
        std::uint64_t mask;
        bool separator;
        bool operator==(const Row&) const = default;
    };
    // The AppKit modifier bits for Command and Shift. Undo and Redo share the key "z" and differ
    // by mask alone: 1048576 against 1048576 + 131072 = 1179648.
    constexpr std::uint64_t command = 1ull << 20, shift = 1ull << 17;
    std::vector<Row> rows;
    for (const auto& item : menu->items[0].submenu)
        rows.push_back({item.title, item.action, item.keyEquivalent, item.keyEquivalentModifierMask, item.separator});
    const std::vector<Row> expected{
        {"Undo", "undo:", "z", command, false},        {"Redo", "redo:", "z", command | shift, false},
        {"", "", "", command, true},                   {"Cut", "cut:", "x", command, false},
        {"Copy", "copy:", "c", command, false},        {"Paste", "paste:", "v", command, false},
        {"Delete", "delete:", "", command, false},     {"Select All", "selectAll:", "a", command, false},
    };
    EXPECT_TRUE(rows == expected);
    // Compares just the beginning of the logged menu, up to the separator, which the log writes as
    // a dash. As calls also keeps activations, back() finds the menu only when no activation came
    // after it.
    EXPECT_EQ(wired.calls("panel.setMainMenu").back().rfind("panel.setMainMenu [\"Edit\" [\"Undo\", \"Redo\", -,", 0), 0u)
        << wired.calls("panel.setMainMenu").back();
}

TEST(WhatsNewWiring, UpdaterStartsOnlyWithBothEntriesAndNeverRefusesACheck) {
    struct Case {
        std::optional<std::string> feed, key;
        bool enabled;
    };
    // One complete case and three that fall short: no key, no feed, and a feed that is present but
    // empty, which counts as missing.
    for (const Case& c : std::vector<Case>{{"https://updates.example.org/feed.xml", "KEY", true},
                                           {"https://updates.example.org/feed.xml", std::nullopt, false},
                                           {std::nullopt, "KEY", false},
                                           {"", "KEY", false}}) {
        WiredProgram wired(wiringBundle("42", c.feed, c.key));
        wired.program.create();
        wired.program.finishLaunching();
        bool canCheck = false;
        wired.program.onLaneNow([&] {
            canCheck = wired.program.delegate->menuBar().canCheckForUpdates;
            return true;
        });
        EXPECT_EQ(canCheck, c.enabled) << c.feed.value_or("-");
        const auto lines = wired.program.logLines("UpdaterController: ");
        // One line is expected in either outcome, so a build with updates disabled says so in the
        // log as well.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("INFO  UpdaterController: "), std::string::npos);
        if (c.enabled) {
            EXPECT_NE(lines[0].find("update framework started"), std::string::npos) << lines[0];
            // Cuts the trailing newlines so that the end of the text can be compared. The feed has
            // 36 characters, so the last 37 must be the feed and a full stop.
            const std::string line = lines[0].substr(0, lines[0].find_last_not_of('\n') + 1);
            EXPECT_EQ(line.substr(line.size() - c.feed->size() - 1), *c.feed + ".") << line;
        } else {
            EXPECT_NE(lines[0].find("disabled for this build"), std::string::npos) << lines[0];
        }
    }
}

TEST(WhatsNewWiring, ACheckActivatesFirstAndAnUpdateComesToTheFront) {
    WiredProgram wired(wiringBundle("42", "https://updates.example.org/feed.xml", "KEY"));
    wired.program.create();
    wired.program.finishLaunching();
    // Launching may already have logged matching calls. Their number is cut from the front of each
    // later list, which leaves just what the checks themselves caused.
    const auto before = wired.calls("updates").size();
    wired.program.now([](AppDelegate& delegate) { delegate.menuBar().onCheckForUpdates(); });
    auto calls = wired.calls("updates");
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(calls, (std::vector<std::string>{"workspace.activate", "updates updates.check 1 may check: yes",
                                               "updates updates.check 1 nothing new"}));

    wired.program.world.setAvailableUpdate(AvailableUpdate{"1.6", 43});
    wired.program.now([](AppDelegate& delegate) { delegate.menuBar().onCheckForUpdates(); });
    calls = wired.calls("updates");
    // The extra 3 are the entries of the first check: its activation, the permission and the empty
    // outcome. What remains belongs to the second check, where a further activation has to fall
    // between willShow and show.
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before) + 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"workspace.activate", "updates updates.check 1 may check: yes",
                                               "updates updates.willShow 1.6 (43)", "workspace.activate",
                                               "updates updates.show 1.6 (43)"}));
}

}  // namespace
}  // namespace kestrune
