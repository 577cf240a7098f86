/*
 * Exercises the configuration file rows, the command-line tool rows and the frame meter switch,
 * first as plain functions from state to rows, then through a settings window in a simulated
 * world. AdvancedScene opens that window on the Advanced tab, and ToolScene adds a tool file and
 * an installer working under a private prefix. A test prepares files and scripted alert answers
 * first, then clicks and lets simulated time pass. It reads the outcome from the pane, the files
 * on disk, the shown alerts and the journal of calls. The last tests render single sections and
 * compare them with stored pictures.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"
#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Shell/CLIInstaller.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/HotKeys/HotKeyTypes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

// The Advanced tab's configuration file and command-line tool sections, the
// Developer tab's switch, and the alerts they show.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using sim::JournalEntry;
using sim::JournalValue;
using Rows = GeneralSettingsView::ConfigFileRows;
using State = GeneralSettingsView::ConfigFileState;

// Node IDs are built by appending a row's name to these prefixes, and notes also carry an index:
// the first error is "settings.advanced.configFile.error.0".
constexpr const char* configFile = "settings.advanced.configFile.";
constexpr const char* commandLine = "settings.advanced.commandLineTool.";

ConfigDiagnostic diagnostic(std::string severity, std::optional<std::int64_t> line, std::optional<std::int64_t> column,
                            std::string message) {
    ConfigDiagnostic made;
    made.severity = std::move(severity);
    made.line = line;
    made.column = column;
    made.message = std::move(message);
    return made;
}

TEST(ConfigFileSection, DiagnosticTextPlacesLineAndColumnBeforeTheCleanedMessage) {
    // The place is built from whichever parts are known, so a column can stand without a line. The
    // phrase "config parse error: " is cut out wherever it occurs, not just at the start: with it
    // removed twice, the last case leaves "a " and "b", which read "a b".
    const struct {
        std::optional<std::int64_t> line, column;
        const char* message;
        const char* text;
    } cases[] = {
        {3, 7, "config parse error: bad", "line 3, column 7: bad"},
        {3, std::nullopt, "bad", "line 3: bad"},
        {std::nullopt, 7, "bad", "column 7: bad"},
        {std::nullopt, std::nullopt, "bad", "bad"},
        {std::nullopt, std::nullopt, "config parse error: a config parse error: b", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralSettingsView::diagnosticText(diagnostic("error", c.line, c.column, c.message)), c.text)
            << c.message;
}

// The defaults describe a file that loaded without trouble, so each case in the table names just
// what differs from that.
State stateOf(std::vector<ConfigDiagnostic> diagnostics, bool onDefaults = false, bool unparseable = false,
              std::optional<std::string> movedAside = std::nullopt) {
    State state;
    state.diagnostics = std::move(diagnostics);
    state.runningOnDefaults = onDefaults;
    state.onDiskUnparseable = unparseable;
    state.movedAsidePath = std::move(movedAside);
    return state;
}

Rows rowsOf(std::vector<std::string> errors, std::optional<std::string> notice = std::nullopt,
            std::optional<std::string> movedAside = std::nullopt, std::vector<std::string> warnings = {}) {
    Rows rows;
    // Has to come before the next line, which moves the vector away; after that its emptiness
    // would say nothing about the errors passed in.
    rows.hasError = !errors.empty();
    rows.errorNotes = std::move(errors);
    rows.notice = std::move(notice);
    rows.movedAside = std::move(movedAside);
    rows.warningNotes = std::move(warnings);
    return rows;
}

TEST(ConfigFileSection, RowsFollowTheStoresState) {
    const std::string defaultsNotice = "Kestrune is using defaults. Fix config.toml before saving changes.";
    const std::string brokenNotice =
        "Changing a setting here moves the broken file aside as config.toml.invalid-<date> and starts a fresh one.";
    const auto note = [](const char* severity, const char* message) {
        return diagnostic(severity, std::nullopt, std::nullopt, message);
    };
    // Errors appear without a prefix, warnings get "Warning: " and do not set hasError, and an
    // info diagnostic gives no row. When the program runs on defaults and the file cannot be
    // parsed either, the defaults notice wins and the other one is left out.
    const struct {
        const char* name;
        State state;
        Rows rows;
    } cases[] = {
        {"clean", stateOf({}), rowsOf({})},
        {"an error", stateOf({diagnostic("error", 2, std::nullopt, "x")}), rowsOf({"line 2: x"})},
        {"warnings only", stateOf({note("warning", "a"), note("warning", "b")}),
         rowsOf({}, std::nullopt, std::nullopt, {"Warning: a", "Warning: b"})},
        {"info", stateOf({note("info", "i")}), rowsOf({})},
        {"both notices", stateOf({}, true, true), rowsOf({}, defaultsNotice)},
        {"unparseable", stateOf({}, false, true), rowsOf({}, brokenNotice)},
        {"moved aside", stateOf({}, false, false, "/c/config.toml.invalid-1"),
         rowsOf({}, std::nullopt, "/c/config.toml.invalid-1")},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralSettingsView::configFileRows(c.state), c.rows) << c.name;
}

// The flag and the note go together: a found link gives false and no note, while no link gives
// true and the text that explains what installing does.
TEST(CommandLineToolSection, TheRowSaysWhereTheToolIsLinkedOrOffersTheInstall) {
    EXPECT_EQ(GeneralSettingsView::cliRow("/usr/local/bin/kestrune"),
              (GeneralSettingsView::CommandLineToolRow{"Installed at /usr/local/bin/kestrune", false, std::nullopt}));
    EXPECT_EQ(GeneralSettingsView::cliRow(std::nullopt),
              (GeneralSettingsView::CommandLineToolRow{
                  "Not installed", true,
                  "Links /usr/local/bin/kestrune to this copy of Kestrune so you can run kestrune in Terminal. macOS may "
                  "ask for an administrator password."}));
}

// A settings window already showing the Advanced tab when the constructor returns. The parameters
// are ordered by how often tests set them, not as the base takes them, so a change to either list
// has to be matched in the initializer.
struct AdvancedScene : testing::SettingsWindowScene {
    explicit AdvancedScene(const std::string& config = "", const std::string& scenario = testing::settingsScenario,
                           const std::map<std::string, std::string>& environment = {},
                           PreferenceHooks hooks = {})
        : SettingsWindowScene(environment, bundle(), config, std::move(hooks), scenario) {
        show(Tab::advanced);
    }
    // Static because its result is an argument to the base constructor, when no object exists yet.
    // The path is the same for every scene, and ToolScene puts its tool file there.
    static MainBundle bundle() {
        MainBundle made;
        made.bundlePath = "/tmp/kestrune-advanced-app";
        return made;
    }
    GeneralSettingsView& pane() { return rootView().generalPane(); }
    std::string text(const std::string& id) {
        return run([&] { return probe().text(id); });
    }
    bool has(const std::string& id) {
        return run([&] { return probe().byID(id) != nullptr; });
    }
    // The click happens inside run, while the clock is moved on outside it, so work the click has
    // put off gets 0.3 seconds to finish before the caller looks at the result. An ID that is not
    // found fails the expectation and names itself, but the test goes on.
    void click(const std::string& id) {
        run([&] {
            ViewProbe p = probe();
            EXPECT_TRUE(p.click(id)) << id;
            return true;
        });
        world.advance(0.3);
    }
    // Looks only at entries of the host's own process, so an empty result means that this process
    // never made the call.
    std::vector<JournalEntry> calls(std::string_view method) {
        std::vector<JournalEntry> found;
        for (JournalEntry& entry : world.journal().entries(host->pid()))
            if (entry.method == method) found.push_back(std::move(entry));
        return found;
    }
};

TEST(ConfigFileSection, ABrokenFileShowsItsErrorAndReloadShowsItFixed) {
    AdvancedScene scene("[layout]\ninner-gap = 4\ninner-gap = = 5\n");
    EXPECT_EQ(scene.text(std::string(configFile) + "path"), scene.root + "/config.toml");
    EXPECT_EQ(scene.text(std::string(configFile) + "status"), "Has an error");
    // The repeated equals sign stands on the third line of the text above. Only the line number is
    // pinned; the column and the parser's wording are left open.
    EXPECT_TRUE(scene.text(std::string(configFile) + "error.0").starts_with("line 3, column "))
        << scene.text(std::string(configFile) + "error.0");

    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Reload is clicked.
    std::ofstream(scene.root + "/config.toml") << "[layout]\ninner-gap = 4\n";
    scene.click(std::string(configFile) + "reload");
    EXPECT_EQ(scene.text(std::string(configFile) + "status"), "Loaded");
    EXPECT_FALSE(scene.has(std::string(configFile) + "error.0"));
}

TEST(ConfigFileSection, OpenAndRevealReachTheWorkspaceOrSayTheFileCannotBeReached) {
    {
        AdvancedScene scene;
        // With no file left, the open click has to create one before it can hand over a URL. The
        // reveal further down then works on that new file.
        std::filesystem::remove(scene.root + "/config.toml");
        scene.click(std::string(configFile) + "open");
        EXPECT_TRUE(std::filesystem::exists(scene.root + "/config.toml")) << "written first";
        EXPECT_EQ(scene.world.state().openedURLs, std::vector<std::string>{"file://" + scene.root + "/config.toml"});
        scene.click(std::string(configFile) + "reveal");
        const auto revealed = scene.calls("workspace.revealInFileBrowser");
        ASSERT_EQ(revealed.size(), 1u);
        EXPECT_EQ(revealed[0].arguments.size(), 1u);
        EXPECT_TRUE(scene.world.shownAlerts().empty());
    }
    {
        // The workspace refuses to open it.
        std::string scenario = testing::settingsScenario;
        // The scenario must end exactly in its closing brace, with no newline after it: that brace
        // is dropped here, and the appended text brings it back after the "faults" member.
        scenario.pop_back();
        scenario += R"(, "faults": [{"on": "workspace.openURL", "effect": "refuse:silent"}]})";
        AdvancedScene scene("", scenario);
        scene.click(std::string(configFile) + "open");
        ASSERT_EQ(scene.world.shownAlerts().size(), 1u);
        const auto& alert = scene.world.shownAlerts()[0];
        // The escapes are the UTF-8 bytes of a curly apostrophe. The t after them is not a hex
        // digit, so it ends the last escape and needs no split literal.
        EXPECT_EQ(alert.message, "Couldn\xE2\x80\x99t access the Kestrune config file");
        EXPECT_EQ(alert.informativeText, "Check that " + scene.root +
                                             "/config.toml is a writable file and that macOS has an app available for "
                                             "this action, then try again.");
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
        EXPECT_FALSE(scene.calls("workspace.activate").empty()) << "brought forward first";
    }
    {
        // A directory where the file should be: no URL at all.
        AdvancedScene scene;
        std::filesystem::remove(scene.root + "/config.toml");
        // A directory passes a plain check for existence, so this case differs from the missing
        // file above: nothing can be written in its place, and the click ends in an alert without
        // reaching the workspace.
        std::filesystem::create_directory(scene.root + "/config.toml");
        scene.click(std::string(configFile) + "reveal");
        EXPECT_EQ(scene.world.shownAlerts().size(), 1u);
        EXPECT_TRUE(scene.calls("workspace.revealInFileBrowser").empty());
    }
}

TEST(ConfigFileSection, ResetAsksFirstAndOnlyResetMovesTheFileAside) {
    const std::string config = "[layout]\ninner-gap = 4\n";
    // Each answer is a function because it has to be given to a world that is created afresh for
    // every case. Both key cases must leave the settings alone: Return presses Cancel, not the
    // destructive button.
    const struct {
        const char* name;
        std::function<void(sim::World&)> answer;
        bool resets;
    } cases[] = {
        {"escape", [](sim::World& world) { world.scriptAlertKey(53); }, false},
        {"return", [](sim::World& world) { world.scriptAlertKey(36); }, false},
        {"cancel", [](sim::World& world) { world.scriptAlertAnswer(sim::World::AlertScript{std::string("Cancel"), {}}); }, false},
        {"reset", [](sim::World& world) { world.scriptAlertAnswer(sim::World::AlertScript{std::string("Reset"), {}}); }, true},
    };
    for (const auto& c : cases) {
        AdvancedScene scene(config);
        const std::uint64_t tick = scene.run([&] { return scene.pane().refreshTick; });
        // Scripted before the click, so that the answer is already waiting when the click raises
        // the alert.
        c.answer(scene.world);
        scene.click(std::string(configFile) + "reset");
        ASSERT_EQ(scene.world.shownAlerts().size(), 1u) << c.name;
        const auto& alert = scene.world.shownAlerts()[0];
        EXPECT_EQ(alert.message, "Reset all settings to their defaults?");
        EXPECT_EQ(alert.informativeText, "Kestrune saves your current file next to it as a backup first.");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Reset", "Cancel"}));
        // Responses count the buttons from 1000 in the order they were added: Reset, the first,
        // gives 1000 and Cancel, the second, gives 1001. Swapping the buttons would swap these
        // numbers.
        EXPECT_EQ(alert.response, c.resets ? 1000 : 1001) << c.name;
        std::vector<std::string> backups;
        // The backup's name holds a time stamp, so it is searched for by its fixed beginning
        // instead of being looked up by its full name.
        for (const auto& entry : std::filesystem::directory_iterator(scene.root))
            if (entry.path().filename().string().starts_with("config.toml.backup-"))
                backups.push_back(entry.path().filename().string());
        const std::uint64_t after = scene.run([&] { return scene.pane().refreshTick; });
        if (c.resets) {
            ASSERT_EQ(backups.size(), 1u) << c.name;
            // Only the length is compared, since the stamp depends on the clock: 19 characters up
            // to the last fixed hyphen and 15 of stamp make 34.
            EXPECT_EQ(backups[0].size(), std::string("config.toml.backup-yyyyMMdd-HHmmss").size()) << backups[0];
            EXPECT_GT(after, tick);
            // The file had set 4, so reading 8 shows that the pane has left the file's value for
            // the default.
            EXPECT_EQ(scene.run([&] { return scene.pane().innerGap; }), 8) << "on defaults";
        } else {
            EXPECT_TRUE(backups.empty()) << c.name;
            EXPECT_EQ(scene.configFile(), config) << c.name;
            EXPECT_EQ(after, tick) << c.name;
        }
        // The Escape monitor is added before the alert runs and removed after.
        std::optional<std::string> added;
        // The journal is read in order as a small state machine: a key-down monitor counts as
        // added only while ran is false, and as removed only once ran is true.
        bool ran = false, removed = false;
        for (const JournalEntry& entry : scene.world.journal().entries(scene.host->pid())) {
            // Each match overwrites the one before, so the identifier kept is that of the last
            // key-down monitor added before the alert. The result of the add call is what the
            // remove call later passes as its first argument, which ties the two entries together.
            if (entry.method == "graphics.addMonitor" && !ran && entry.arguments.size() == 2 &&
                entry.arguments[1] == JournalValue(std::to_string(eventMask::keyDown)))
                added = entry.result.text();
            if (entry.method == "panel.runAlert") {
                ran = true;
                // One role for each button, in their order: Reset is destructive and has no key,
                // and Cancel answers to Return. That is why the "return" case above ends in 1001.
                EXPECT_EQ(entry.arguments.back(), JournalValue("roles=[none destructive, return]"));
            }
            if (entry.method == "graphics.removeMonitor" && ran && added && entry.arguments[0].text() == *added)
                removed = true;
        }
        EXPECT_TRUE(added && removed) << c.name;
        // Escape has no button of its own: the monitor clicked "Cancel".
        EXPECT_EQ(scene.calls("panel.clickAlertButton").size(), std::string(c.name) == "escape" ? 1u : 0u) << c.name;
    }
}

// A missing file leaves nothing to back up, and that must not count as a failed backup. The single
// alert is the question itself; a failure would add a second one.
TEST(ConfigFileSection, ResetWithoutAFileResetsWithoutABackup) {
    AdvancedScene scene("[layout]\ninner-gap = 4\n");
    std::filesystem::remove(scene.root + "/config.toml");
    scene.world.scriptAlertAnswer(sim::World::AlertScript{std::string("Reset"), {}});
    scene.click(std::string(configFile) + "reset");
    EXPECT_EQ(scene.world.shownAlerts().size(), 1u) << "no failure alert";
    for (const auto& entry : std::filesystem::directory_iterator(scene.root))
        EXPECT_FALSE(entry.path().filename().string().starts_with("config.toml.backup-"));
}

TEST(ConfigFileSection, AFailedBackupResetsNothingAndSaysWhy) {
    const std::string config = "[layout]\ninner-gap = 4\n";
    AdvancedScene scene(config);
    // A backup of this second and the next two is there already: the move may not replace it.
    const auto now = scene.run([&] { return scene.host->processInfo().wallClock(); });
    // Backup names are stamped to the second, and the simulated clock may pass into the next
    // second before the backup is made. Taking three names in a row blocks the move whichever of
    // these seconds it falls in.
    std::vector<std::string> kept;
    for (int second = 0; second < 3; ++second) {
        kept.push_back(scene.root + "/config.toml.backup-" + ConfigStore::stamp(now + std::chrono::seconds(second)));
        std::ofstream(kept.back()) << "kept " << second;
    }
    const std::uint64_t tick = scene.run([&] { return scene.pane().refreshTick; });
    scene.world.scriptAlertAnswer(sim::World::AlertScript{std::string("Reset"), {}});
    scene.click(std::string(configFile) + "reset");

    // The first alert is the question, answered by the script, and the second reports the failure.
    // No answer is scripted for the second, so it ends with its default button.
    ASSERT_EQ(scene.world.shownAlerts().size(), 2u);
    const auto& alert = scene.world.shownAlerts()[1];
    EXPECT_EQ(alert.message, "Couldn't back up the config file, so nothing was reset.");
    // The wording of a system error differs between platforms, so the expected text is taken from
    // the error code instead of being spelled out.
    EXPECT_EQ(alert.informativeText, std::make_error_code(std::errc::file_exists).message()) << "the store's description";
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(alert.response, 1000) << "its default button";
    EXPECT_EQ(scene.configFile(), config) << "the file is untouched";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Every blocking file must still hold its own text, which shows that the move replaced
        // none of them. The empty braces on the next line make the iterator that marks the end of
        // the input.
        std::ifstream in(kept[i]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept " + std::to_string(i));
    }
    EXPECT_EQ(scene.run([&] { return scene.pane().innerGap; }), 4) << "still on the file";
    // A failed reset still raises the counter, unlike a cancelled one, where the earlier test
    // expects it to stay the same.
    EXPECT_GT(scene.run([&] { return scene.pane().refreshTick; }), tick) << "refreshed all the same";
}

// An AdvancedScene with a tool file at the bundle's path and an installer whose links land under
// root + "/prefix", not in the machine's own /usr/local/bin. The rows still show paths without the
// prefix. Keep one of these alive at a time: they share the bundle directory, and the first to be
// destroyed removes it for the others.
struct ToolScene : AdvancedScene {
    ToolScene() {
        std::filesystem::create_directories(AdvancedScene::bundle().bundlePath);
        const std::string tool = AdvancedScene::bundle().bundlePath + "/kestrune";
        std::ofstream(tool) << "#!/bin/sh\n";
        // A file written through a stream gets no execute permission, so it is granted here.
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        prefix = root + "/prefix";
        run([&] {
            // Needs prefix to be set already. The base constructor has shown the pane before this
            // replacement, so the rows may still come from the earlier installer until something
            // refreshes them; status() does.
            pane().cliInstaller = std::make_shared<CLIInstaller>(*host, context->logger(), prefix);
            return true;
        });
    }
    // Runs before the base class is torn down, so the tool's directory goes while the window still
    // exists.
    ~ToolScene() { std::filesystem::remove_all(AdvancedScene::bundle().bundlePath); }
    // The prefix is joined as a string on purpose: the path operator / would drop it, because the
    // right side is absolute. The target is stored just as given, without the prefix. A second
    // link at the same place would throw.
    void link(const std::string& at, const std::string& to) {
        std::filesystem::create_directories(std::filesystem::path(prefix + at).parent_path());
        std::filesystem::create_symlink(to, prefix + at);
    }
    // Changing a link on disk does not redraw the pane by itself, so this raises the counter,
    // reports a state change and lets a little time pass before it reads the row. As it moves
    // refreshTick, do not use it between two readings of that counter that a test compares.
    std::string status() {
        run([&] {
            ++pane().refreshTick;
            if (pane().onStateChange) pane().onStateChange();
            return true;
        });
        world.advance(0.1);
        return text(std::string(commandLine) + "status");
    }
    std::string prefix;
};

TEST(CommandLineToolSection, TheLinkOnDiskDecidesWhatTheRowSays) {
    const std::string tool = AdvancedScene::bundle().bundlePath + "/kestrune";
    {
        // Each scene has its own block, so its links and the shared tool directory are gone before
        // the next scene is built.
        ToolScene scene;
        EXPECT_EQ(scene.status(), "Not installed");
        EXPECT_TRUE(scene.has(std::string(commandLine) + "note"));
        scene.link("/usr/local/bin/kestrune", tool);
        EXPECT_EQ(scene.status(), "Installed at /usr/local/bin/kestrune");
        EXPECT_FALSE(scene.has(std::string(commandLine) + "install"));
    }
    {
        ToolScene scene;
        scene.link("/opt/homebrew/bin/kestrune", tool);
        EXPECT_EQ(scene.status(), "Installed at /opt/homebrew/bin/kestrune");
    }
    {
        // Another copy's link at the first path hides a good second one.
        ToolScene scene;
        scene.link("/usr/local/bin/kestrune", "/Applications/Other.app/Contents/Helpers/kestrune");
        scene.link("/opt/homebrew/bin/kestrune", tool);
        EXPECT_EQ(scene.status(), "Not installed");
    }
}

TEST(AdvancedPane, TheFilesPathAndTheToolsPlaceAreSelectedAndCopiedAsOnAMac) {
    ToolScene scene;
    scene.link("/usr/local/bin/kestrune", AdvancedScene::bundle().bundlePath + "/kestrune");
    ASSERT_EQ(scene.status(), "Installed at /usr/local/bin/kestrune");
    // Command-C and Command-A act through the key equivalents of menu items, so an Edit menu
    // holding both has to be in place before the keys are pressed.
    scene.run([&] {
        MenuItemDescription copy;
        copy.title = "Copy";
        copy.action = "copy:";
        copy.keyEquivalent = "c";
        MenuItemDescription selectAll = copy;
        selectAll.title = "Select All";
        selectAll.action = "selectAll:";
        selectAll.keyEquivalent = "a";
        MenuItemDescription edit;
        edit.title = "Edit";
        edit.submenu = {copy, selectAll};
        scene.panels().setMainMenu(MenuDescription{{edit}});
        return true;
    });
    // A point of a text on the screen (top-left): at a byte's glyph, or past its end.
    const auto at = [&](const std::string& id, std::optional<std::size_t> index) {
        return scene.run([&] {
            const PlacedNode* text = scene.controller->hosting().view().find(id);
            const Rect content = scene.panels().contentRect(scene.controller->hosting().panel());
            // Half a point inside the glyph's left edge puts the pointer clearly on that glyph,
            // and four points past the text's width puts it beyond the last one.
            const double x = index ? scene.context->textSystem().rangeRects(*text->node->text, *index, *index + 1).at(0).minX() + 0.5
                                   : text->frame.width() + 4;
            // Window rectangles count up from the bottom of the screen, while the pointer and the
            // view's frames count down from the top. 1080 has to be the height of the simulated
            // screen: with a content top edge at 900 and a text centred 40 below it, y is 1080 -
            // 900 + 40 = 220.
            return Point{content.minX() + text->frame.minX() + x, 1080 - content.maxY() + text->frame.midY()};
        });
    };
    const std::string path = std::string(configFile) + "path";
    const std::string shown = scene.root + "/config.toml";
    // Searches from the end because the root directory's name may hold the word too. The drag runs
    // from the file name's first letter to past the end, so the selection is the name without its
    // directory.
    scene.world.drag(at(path, shown.rfind("config")), at(path, std::nullopt), 0);
    scene.world.runUntilIdle();
    // Key codes name places on a Mac keyboard, not characters: 8 is C and 0 is A.
    scene.world.pressKey(8, carbonModifier::command);
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.world.pasteboard(), "config.toml");

    // The click moves the focus to the status text; without it, Select All would act on the path
    // selected before.
    scene.world.click(at(std::string(commandLine) + "status", 0), false, 0, 1);
    scene.world.pressKey(0, carbonModifier::command);
    scene.world.pressKey(8, carbonModifier::command);
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.world.pasteboard(), "Installed at /usr/local/bin/kestrune");
}

TEST(CommandLineToolSection, InstallRunsOnceAtATimeAndTheRowTurnsInstalled) {
    ToolScene scene;
    const std::uint64_t tick = scene.run([&] { return scene.pane().refreshTick; });
    scene.run([&] {
        // A double click: the second finds the first running and starts nothing.
        scene.pane().installCommandLineTool();
        EXPECT_TRUE(scene.pane().installingCommandLineTool);
        // Both calls are made within one run, before simulated time moves on, so the first install
        // cannot have ended when the second is asked for.
        scene.pane().installCommandLineTool();
        return true;
    });
    scene.world.advance(1);
    EXPECT_FALSE(scene.run([&] { return scene.pane().installingCommandLineTool; }));
    // The counter goes up once for each install that ends, so a second one started by mistake
    // would make it tick + 2.
    EXPECT_EQ(scene.run([&] { return scene.pane().refreshTick; }), tick + 1) << "one install ended";
    // Read with text() and not status(), which would refresh the pane itself and so hide an
    // install that forgot to.
    EXPECT_EQ(scene.text(std::string(commandLine) + "status"), "Installed at /usr/local/bin/kestrune");
    EXPECT_TRUE(scene.world.shownAlerts().empty());
}

TEST(CommandLineToolSection, AFailedInstallRaisesTheCounterThenSaysWhy) {
    ToolScene scene;
    // Something not ours at the link path.
    std::filesystem::create_directories(scene.prefix + "/usr/local/bin");
    // A regular file, not a link, stands at the place the installer wants, so it has to refuse and
    // leave the row as it was.
    std::ofstream(scene.prefix + "/usr/local/bin/kestrune") << "another program";
    scene.run([&] {
        scene.pane().installCommandLineTool();
        return true;
    });
    scene.world.advance(1);
    ASSERT_EQ(scene.world.shownAlerts().size(), 1u);
    EXPECT_EQ(scene.world.shownAlerts()[0].message, "Couldn\xE2\x80\x99t install the command-line tool");
    EXPECT_NE(scene.world.shownAlerts()[0].informativeText.find("belongs to another program"), std::string::npos)
        << scene.world.shownAlerts()[0].informativeText;
    EXPECT_EQ(scene.text(std::string(commandLine) + "status"), "Not installed");
}

TEST(DeveloperPane, TheFrameMeterSwitchNeedsTheBridgeAndReadsTheDefault) {
    // The empty string stands for leaving the variable out altogether. Being set is not enough:
    // "true" shows no rows either, while the "1" used further down does.
    for (const char* value : {"", "true"}) {
        std::map<std::string, std::string> environment;
        if (*value) environment["KESTRUNE_BRIDGE"] = value;
        AdvancedScene scene("", testing::settingsScenario, environment);
        EXPECT_TRUE(scene.run([&] {
            return scene.pane().developerDiagnosticsRows(ViewEnvironment{}).empty();
        })) << value;
    }
    std::vector<bool> toggled;
    PreferenceHooks hooks;
    // The hook is an argument of the scene's constructor, so it cannot capture the scene; it
    // reaches it through this pointer, which must be filled in before the switch is clicked. The
    // pointer and the list are declared before the scene and so outlive the hook's use of them.
    AdvancedScene* at = nullptr;
    hooks.frameMeterToggle = [&](bool on) {
        toggled.push_back(on);
        // Storing the default is part of the hook's work: the switch takes its state from there,
        // which is why it reads "1" after the click.
        at->context->host().defaults().userDefaults().standard()->setBool(FrameMeterHUD::defaultsKey, on);
    };
    AdvancedScene scene("", testing::settingsScenario, {{"KESTRUNE_BRIDGE", "1"}}, hooks);
    at = &scene;
    scene.show(Tab::developer);
    EXPECT_EQ(scene.run([&] { return scene.probe().value("settings.developer.frameMeter"); }), "0");
    scene.click("settings.developer.frameMeter");
    EXPECT_EQ(toggled, std::vector<bool>{true});
    EXPECT_EQ(scene.run([&] { return scene.probe().value("settings.developer.frameMeter"); }), "1");
}

/// One section of the Advanced tab under its header, laid out at the pane's
/// width in the window's colours, at 2×.
void expectSectionPicture(AdvancedScene& scene, const std::string& header,
                          const std::function<std::vector<ViewNode>(const ViewEnvironment&)>& rows, const char* golden) {
    // The section is built in a host of its own, apart from the window, so the picture holds no
    // other section. The scene lends its text system, pane width and row builders.
    scene.run([&] {
        const double width = scene.pane().paneWidth;
        const ViewEnvironment environment;
        ViewHost view(scene.context->textSystem(), [] { return 0.0; });
        view.setRoot(
            [&] {
                ViewForm form;
                form.id = "picture";
                form.variant = ViewForm::Variant::fullHeight;
                form.sections.push_back(ViewForm::Section{"picture.section", header, std::nullopt, rows(environment)});
                ViewNode node = form.node(environment);
                // The window's colours: its text and background, which its root hands down.
                node.foreground = ViewPalette::of(environment).text;
                node.backgrounds.insert(node.backgrounds.begin(), ViewShape{ShapeKind::roundedRect, 0,
                                                                            ViewPalette::of(environment).window,
                                                                            std::nullopt, 0, {}});
                return node;
            },
            width);
        const PlacedNode* placed = view.find("picture");
        EXPECT_TRUE(placed);
        // The failed expectation above does not leave the lambda, so this return keeps the frame
        // from being read through a null pointer.
        if (!placed) return true;
        // The height follows the laid-out rows and is rounded up, so a last part of a point is not
        // cut off: 120.3 points become 121, which is 242 pixels at scale 2.
        ViewSurface surface(Size{width, std::ceil(placed->frame.height())}, 2);
        view.render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden" / golden);
        return true;
    });
}

TEST(AdvancedPane, ThePictures) {
    {
        AdvancedScene scene;
        // Written by hand so that an error, a notice, a moved file and a warning all show at once.
        // The fixed paths matter too: the scene's own root would put a changing text into the
        // picture.
        Rows shown = rowsOf({"line 3, column 7: expected a value"},
                            "Changing a setting here moves the broken file aside as config.toml.invalid-<date> and "
                            "starts a fresh one.",
                            "/Users/me/.config/kestrune/config.toml.invalid-20270102-101500",
                            {"Warning: layout.inner-gap: 400 is out of range; using 8"});
        expectSectionPicture(
            scene, "Config file",
            [&](const ViewEnvironment& environment) {
                return scene.pane().configFileSection("/Users/me/.config/kestrune/config.toml", shown, environment);
            },
            "settings-config-file.png");
    }
    {
        ToolScene scene;
        // Refreshes the pane with the scene's installer and makes sure that no link is found, so
        // the picture shows the offer to install.
        EXPECT_EQ(scene.status(), "Not installed");
        expectSectionPicture(
            scene, "Command-line tool",
            [&](const ViewEnvironment& environment) { return scene.pane().commandLineToolRows(environment); },
            "settings-command-line-tool.png");
    }
}

}  // namespace
}  // namespace kestrune
