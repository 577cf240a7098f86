/*
 * Drives the menu bar controller against a simulated Mac: tests click the status item, read the
 * menu the world then holds, choose items by title path, and look at the resulting configuration,
 * callbacks, alerts and journal. The StatusMenuText tests need no world and check the pure helpers
 * for key texts, glide states, pairs, report lines and accent colours. The fixture's callbacks
 * append to shared lists, which the tests compare for content and order. Work for the controller
 * is mostly put on the host's main queue and drained by advancing the world, and a test installs
 * the status item before it opens the menu.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Support/LogNumber.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Kestrune/Store/StoreFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The status menu on the simulated Mac: its items in order with the
// shortcuts of the active preset, the Send Window pairs, the glide choice,
// the box's rows and header actions, the collapsed menu, tour entries, the
// diagnostics item and the configuration report.

namespace kestrune {
namespace status_menu_tests {
namespace {

using Kind = CommandIdentity::Kind;

// One display with two desktops. The menu's Displays item does not follow this scenario but the
// fixture's displays field, which a test raises to 2 while the world keeps its single display.
constexpr const char* statusMenuScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "M1", "frame": [0, 0, 1440, 900], "menuBar": 22, "scale": 2, "desktops": [1, 2]}]})";

// Throws when the scenario cannot be decoded. As this runs while the fixture's world member is
// initialised, a bad scenario fails the test before any of its steps.
sim::Scenario statusMenuWorld() {
    auto scenario = sim::Scenario::decode(statusMenuScenario, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

constexpr std::uint64_t command = modifierFlag::command;
constexpr std::uint64_t option = modifierFlag::option;
constexpr std::uint64_t control = modifierFlag::control;
constexpr std::uint64_t shift = modifierFlag::shift;

// Holds the world, the controller and everything the controller reports to. Tests change header
// and displays between openings, and read commands, steps and boxAsks afterwards.
class StatusMenuTest : public testing::StoreFixture {
protected:
    // Builds from the bottom up: the store, then the settings on top of it, then the commits that
    // the controller takes by reference. The last two are made on the main queue, where the tests
    // also call the controller.
    void SetUp() override {
        StoreFixture::SetUp();
        store = makeStore();
        defaults = std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>());
        settings = std::make_unique<Settings>(store, defaults);
        run([&] {
            commits = std::make_unique<ViewCommits>(host);
            controller = std::make_shared<MenuBarController>(host, *commits, *logger, text, [this] { ++terminated; });
            controller->settings = settings.get();
            controller->headerState = [this] { return header; };
            // Notes each request and its opening flag, then answers from the current header and
            // displays. A test can therefore change those fields after installing and see the
            // change at the next opening.
            controller->boxInputs = [this](bool opening) {
                boxAsks.push_back(opening);
                MenuBox::Inputs inputs;
                inputs.header = header;
                inputs.displays = displays;
                return inputs;
            };
            controller->onCommand = [this](const CommandIdentity& c) { commands.push_back(c.id()); };
            // These callbacks write to one shared list, so a test can check the order between
            // different kinds of step as well as their number.
            controller->onSettingsChanged = [this] { steps.push_back("settingsChanged"); };
            controller->onToggleTiling = [this] { steps.push_back("toggleTiling"); };
            controller->onFixPermission = [this] { steps.push_back("fixPermission"); };
            controller->onOpenSettingsTab = [this](PreferencesWindowController::Tab tab) {
                steps.push_back(tab == PreferencesWindowController::Tab::advanced ? "settingsTab advanced" : "tab");
            };
            controller->onMinimapEnabled = [this](bool on) { steps.push_back(on ? "minimap on" : "minimap off"); };
        });
    }
    // The controller goes before the commits it was given by reference, and both go on the main
    // queue before the base fixture takes down its own part.
    void TearDown() override {
        run([&] {
            controller.reset();
            commits.reset();
        });
        StoreFixture::TearDown();
    }
    template <class F>
    void run(F fn) {
        // The queued closure refers to fn, a parameter of this call, so the queue has to be
        // drained before run returns. Advancing by zero does that without moving the simulated
        // time.
        host.mainQueue().async([&] { fn(); });
        world.advance(0);
    }
    void install() {
        run([&] { controller->installStatusItem(); });
    }
    void open() {
        // Takes the first status item in the world, so install must have run before; with no item
        // there would be nothing to dereference.
        const auto item = world.statusItems().begin()->first;
        const Rect frame = *world.statusItemFrame(item);
        world.click(Point{frame.midX(), frame.midY()}, false, 0, 1);
        world.advance(0);
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // no open menu.
        ASSERT_TRUE(world.openMenu());
    }
    // Does nothing to the menu when none is open, so it can follow steps that may or may not have
    // closed it already.
    void close() {
        if (world.openMenu()) world.closeMenu(world.openMenu()->id);
        world.advance(0);
    }
    /// The titles a level of the open menu shows with `flags` held ("-" for a separator).
    std::vector<std::string> shown(const std::vector<std::string>& path = {}, std::uint64_t flags = 0) const {
        std::vector<std::string> titles;
        const auto* items = world.openMenuItems(path);
        // A path that leads to no open level gives an empty list, so a mistyped title shows up as
        // a failed comparison and not as a crash.
        if (!items) return titles;
        // The rows depend on the held modifiers, which is how an alternate item takes the place of
        // its partner. Hidden items yield no row.
        for (const auto& row : sim::World::menuRows(*items, flags, Point{0, 0}, 200))
            titles.push_back(row.item->separator ? "-" : row.item->title);
        return titles;
    }
    const MenuItemDescription* item(const std::vector<std::string>& path) const {
        // The path needs at least one title: the last names the item and those before it name its
        // level.
        std::vector<std::string> parent(path.begin(), path.end() - 1);
        const auto* items = world.openMenuItems(parent);
        if (!items) return nullptr;
        // Searches the level's raw descriptions and not the rows on screen, so it also finds
        // alternates and hidden items that shown leaves out. With equal titles the first wins. The
        // pointer leads into the open menu, so it is fetched again after a reopening.
        const auto found = std::find_if(items->begin(), items->end(),
                                        [&](const MenuItemDescription& i) { return i.title == path.back(); });
        return found == items->end() ? nullptr : &*found;
    }
    std::string configValue(const std::string& key) const {
        const auto read = ConfigKeyPath::get(store->config, key);
        // A key that holds just its default counts as unset, so a test can tell a value that was
        // written from one that was always in effect.
        if (!read || !read->explicit_) return "unset";
        if (const auto b = read->value.boolValue()) return *b ? "true" : "false";
        // Numbers take the same text form as in the log, so 0.12 is compared as "0.12" and not
        // with a tail of digits.
        if (const auto d = read->value.doubleValue()) return logNumberText(*d);
        if (const auto s = read->value.stringValue()) return *s;
        return "?";
    }

    // The world comes before the host that refers to it. Members are destroyed in reverse order,
    // so the host is gone before its world.
    sim::World world{statusMenuWorld()};
    sim::LocalHost host{world};
    TextSystem text;
    std::shared_ptr<ConfigStore> store;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<ViewCommits> commits;
    std::shared_ptr<MenuBarController> controller;
    MenuHeaderState header;
    std::int64_t displays = 1;
    std::vector<bool> boxAsks;
    std::vector<std::string> commands;
    std::vector<std::string> steps;
    int terminated = 0;
};

TEST(StatusMenuText, KeyEquivalentTextsOfKeyCodes) {
    // The numbers are the Mac's virtual key codes. The arrows 123 to 126 give the private
    // characters that AppKit uses for arrow keys, which are not in code order: 123 is left, 124
    // right, 125 down and 126 up. A key without such a text gives no value at all, not an empty
    // string.
    const std::vector<std::pair<std::uint32_t, std::optional<std::string>>> cases{
        {36, "\r"},       {48, "\t"},       {49, " "},        {51, "\b"},       {53, "\x1b"},
        {123, "\uF702"},  {124, "\uF703"},  {125, "\uF701"},  {126, "\uF700"},  {4, "h"},
        {18, "1"},        {43, ","},        {122, std::nullopt}, {127, std::nullopt}};
    for (const auto& [code, text] : cases) EXPECT_EQ(keyEquivalentString(code), text) << code;
}

TEST(StatusMenuText, ExactlyFifteenCommandsHaveNoDefaultChord) {
    const std::vector<Kind> without{Kind::cycleLanePresetNext, Kind::toggleFullHeightLane,
                                    Kind::makeAllLanesFullHeight, Kind::toggleZoomOverview,
                                    Kind::zoomIn, Kind::zoomOut, Kind::toggleInfiniteCanvas,
                                    Kind::laneJumpUp, Kind::laneJumpDown, Kind::stackLeft,
                                    Kind::stackRight, Kind::unstack, Kind::cycleStackPresetUp,
                                    Kind::cycleStackPresetDown, Kind::toggleFullHeightInStack};
    for (const CommandIdentity& c : CommandIdentity::all()) {
        // The comparison works in both directions: a listed command that gains a chord fails, and
        // so does an unlisted one that loses its own. A command that is not plain counts as
        // unlisted whatever its kind, so it must have a chord.
        const bool listed = c.isPlain() && std::find(without.begin(), without.end(), c.kind()) != without.end();
        EXPECT_EQ(c.hasDefaultChord(), !listed) << c.id();
    }
}

TEST(StatusMenuText, GlideStatesFromTheSeconds) {
    struct Case {
        bool glides;
        double seconds;
        GlideMenuState expected;
    };
    // The number after the title is the place among the choices: 0 for Instant, 2 for Normal, 3
    // for Slow and -1 for Custom. The flag after it tells whether the Custom row is hidden, which
    // depends on the seconds and not on the mode: 0.12 is a preset, so Custom stays hidden even
    // under Instant.
    const std::vector<Case> cases{
        {true, 0.35, {"Moving Between Windows: Glide, Slow", 3, true, "Custom (0.35 s)", 0.35}},
        {true, 0.6, {"Moving Between Windows: Glide, Custom", -1, false, "Custom (0.60 s)", 0.6}},
        {false, 0.12, {"Moving Between Windows: Instant", 0, true, "Custom (0.12 s)", 0.12}},
        {true, 0.22, {"Moving Between Windows: Glide, Normal", 2, true, "Custom (0.22 s)", 0.22}},
    };
    for (const auto& c : cases) EXPECT_EQ(glideMenuState(c.glides, c.seconds), c.expected) << c.seconds;

    // The file's seconds: numbers clamped, anything else (or nothing) the default.
    const auto secondsOf = [](std::optional<JSONValue> value) {
        KestruneConfig config;
        if (value) {
            EXPECT_TRUE(ConfigKeyPath::set(config, "scrolling.navigation-animation-seconds", *value));
        }
        return glideMenuSeconds(config);
    };
    EXPECT_DOUBLE_EQ(secondsOf(std::nullopt), 0.22);
    // The range is 0.05 to 0.6. So 0.9 comes down to 0.6, and 0.01 goes up to 0.05. A whole-number
    // zero is still a number, so it is raised to 0.05 too and does not fall back to 0.22.
    EXPECT_DOUBLE_EQ(secondsOf(JSONValue(0.9)), 0.6);
    EXPECT_DOUBLE_EQ(secondsOf(JSONValue(0.01)), 0.05);
    EXPECT_DOUBLE_EQ(secondsOf(JSONValue(0)), 0.05);
}

TEST(StatusMenuText, SendWindowPairsByTheirChords) {
    // Two items pair up when they share a key that is not empty and the second chord is the first
    // plus Control. Each line below breaks one part of that condition.
    EXPECT_TRUE(sendWindowAlternates("1", command | option, "1", command | option | control));
    EXPECT_FALSE(sendWindowAlternates("", command, "", command | control)) << "no key equivalent";
    EXPECT_FALSE(sendWindowAlternates("1", command, "2", command | control)) << "another key";
    EXPECT_FALSE(sendWindowAlternates("1", command, "1", command | shift)) << "another modifier";
    EXPECT_FALSE(sendWindowAlternates("1", command | control, "1", command | control)) << "Control already held";
}

TEST(StatusMenuText, ReportLinesAndAccentColours) {
    // The column, 9 here, does not appear in the line. Key and line number are each left out when
    // absent, together with the space around them, and a line break in the message is kept.
    EXPECT_EQ(reportLine(ConfigDiagnostic{DiagnosticSeverity::warning, "switcher.max-width", 4, 9, "is out of range"}),
              "[warning] switcher.max-width (line 4) is out of range");
    EXPECT_EQ(reportLine(ConfigDiagnostic{DiagnosticSeverity::error, std::nullopt, std::nullopt, std::nullopt, "cannot read"}), "[error] cannot read");
    EXPECT_EQ(reportLine(ConfigDiagnostic{DiagnosticSeverity::error, std::nullopt, 2, std::nullopt, "a\nb"}), "[error] (line 2) a\nb");

    // Known whole numbers pick a colour. An unknown number such as 7, a missing value and the text
    // "3" all give the system blue; the text is not read as a number.
    const std::vector<std::pair<std::optional<PlistValue>, SRGBColor>> accents{
        {PlistValue(-1), {142.0 / 255, 142.0 / 255, 147.0 / 255, 1}},
        {PlistValue(0), {1, 59.0 / 255, 48.0 / 255, 1}},
        {PlistValue(5), {175.0 / 255, 82.0 / 255, 222.0 / 255, 1}},
        {PlistValue(4), AccentColor::systemBlue},
        {PlistValue(7), AccentColor::systemBlue},
        {PlistValue(std::string("3")), AccentColor::systemBlue},
        {std::nullopt, AccentColor::systemBlue}};
    for (const auto& [value, colour] : accents) EXPECT_EQ(systemAccentColor(value), colour);
}

TEST_F(StatusMenuTest, TheMenuInOrderWithTheDefaultPresetsShortcuts) {
    controller->canCheckForUpdates = true;
    install();
    open();
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "Kestrune", "-", "Minimap", "Focused window", "New windows open", "Float focused window",
                           "Limelight", "Outline focused window", "-", "Layout", "Moving Between Windows: Instant", "-",
                           CommandIdentity(Kind::toggleZoomOverview).displayTitle(),
                           CommandIdentity(Kind::toggleInfiniteCanvas).displayTitle(),
                           CommandIdentity(Kind::toggleSwitcher).displayTitle(),
                           CommandIdentity(Kind::openJump).displayTitle(), "-", "Window", "Strips (Vertical Lanes)",
                           "Desktops", "Send Window", "-", "Settings\u2026", "Help & Troubleshooting", "-",
                           "Quit Kestrune"}))
        << "Displays hidden with one display, the diagnostics item without an entry";
    EXPECT_EQ(shown({"Help & Troubleshooting"}),
              (std::vector<std::string>{"Replay Tour", "What's New\u2026", "Check for Updates\u2026", "-",
                                        "Open Config File", "Reload Config", "Export Diagnostics\u2026", "-",
                                        "About Kestrune"}));
    const auto desktops = shown({"Desktops"});
    // Guards the lookup two from the end below, which would run outside a shorter list.
    ASSERT_GE(desktops.size(), 2u);
    EXPECT_EQ(desktops.back(), "Name All Desktops");
    EXPECT_EQ(desktops[desktops.size() - 2], "-");
    EXPECT_EQ(std::count(desktops.begin(), desktops.end(), "-"), 2) << "prev/next/… then Go to Desktop 1–9";
    // The scratchpad group and its separator stay hidden while the labs switch is off.
    const auto window = shown({"Window"});
    EXPECT_EQ(std::count(window.begin(), window.end(), "-"), 3);
    EXPECT_EQ(std::count(window.begin(), window.end(), CommandIdentity(Kind::toggleScratchpad).displayTitle()), 0);

    const auto* settingsItem = item({"Settings\u2026"});
    ASSERT_TRUE(settingsItem);
    EXPECT_EQ(settingsItem->keyEquivalent, ",");
    EXPECT_EQ(settingsItem->keyEquivalentModifierMask, command);
    EXPECT_EQ(item({"Quit Kestrune"})->keyEquivalent, "q");
    const auto* left = item({"Window", CommandIdentity(Kind::moveWindowLeft).displayTitle()});
    ASSERT_TRUE(left);
    EXPECT_EQ(left->keyEquivalent, "\uF702");
    // Tests just the Command bit, so this check does not depend on which other modifiers the
    // preset adds to the arrow key.
    EXPECT_NE(left->keyEquivalentModifierMask & command, 0u);
    const auto* glide = item({"Moving Between Windows: Instant"});
    ASSERT_TRUE(glide);
    EXPECT_EQ(glide->toolTip, "How the Strip moves when you go to another window with the keyboard. Also in Settings "
                              "\u203A Layout.");

    EXPECT_EQ(world.chooseMenuPath({"Window", CommandIdentity(Kind::retile).displayTitle()}),
              sim::World::MenuChoice::chosen);
    // Gives the main queue a turn, so that the chosen item's action has run before the recorded
    // commands are read.
    world.advance(0);
    EXPECT_EQ(commands, std::vector<std::string>{"retile"});
    run([&] {
        MenuItem stray("stray");
        // The text equals a real command's id, yet the handler must ignore it: what counts is that
        // the object is a command, not how it reads.
        stray.setRepresentedObject(std::string("retile"));
        controller->handle(stray);
    });
    EXPECT_EQ(commands.size(), 1u) << "a represented object that is not a command does nothing";
}

TEST_F(StatusMenuTest, OverridesAndTheSendWindowPairs) {
    auto keybindings = KeybindingStore::create(store);
    const CommandIdentity switcher(Kind::toggleSwitcher);
    run([&] {
        // Handed over before the menu is installed, so the first opening already shows the
        // override and no refresh is needed.
        controller->keybindings = keybindings;
        // The plain send to Desktop 3 on a chord of its own: set aside below a separator.
        keybindings->setOverrides({{CommandIdentity::sendToSpace(3, false).id(), {KeyChord{4, KeyModifiers::command.rawValue}}}});
    });
    install();
    open();
    const std::string follow3 = CommandIdentity::sendToSpace(3, true).displayTitle();
    const std::string plain3 = CommandIdentity::sendToSpace(3, false).displayTitle();
    const std::string plain4 = CommandIdentity::sendToSpace(4, false).displayTitle();
    const auto plainRows = shown({"Send Window"});
    const auto* plain4Item = item({"Send Window", plain4});
    ASSERT_TRUE(plain4Item);
    // The alternate flag is read from the description, since the item has no row of its own while
    // no modifier is held.
    EXPECT_TRUE(plain4Item->isAlternate);
    // Holds the item's whole chord and not just Control, because an alternate takes its partner's
    // place when its full modifier mask is down.
    const auto heldRows = shown({"Send Window"}, plain4Item->keyEquivalentModifierMask);
    ASSERT_EQ(plainRows.size(), 13u) << "eleven pairs, a separator and the one set aside";
    // The eleven pairs show one row each at 0 to 10, so the separator is at 11 and the send to
    // Desktop 3 that was set aside is at 12.
    EXPECT_EQ(plainRows[11], "-");
    EXPECT_EQ(plainRows[12], plain3);
    EXPECT_EQ(std::count(plainRows.begin(), plainRows.end(), plain4), 0);
    EXPECT_EQ(std::count(heldRows.begin(), heldRows.end(), plain4), 1) << "the plain item while Control is held";
    EXPECT_EQ(std::count(heldRows.begin(), heldRows.end(), follow3), 1) << "its pair has no alternate";
    close();

    // An override to Control-Option-H shows "h" with those two; applied again after the change.
    run([&] {
        keybindings->setOverrides(
            {{switcher.id(), {KeyChord{4, KeyModifiers::control.rawValue | KeyModifiers::option.rawValue}}}});
        controller->refreshKeyEquivalents();
    });
    open();
    // The local variable hides the fixture's method of the same name, so the call has to go
    // through this.
    const auto* item = this->item({switcher.displayTitle()});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->keyEquivalent, "h");
    EXPECT_EQ(item->keyEquivalentModifierMask, control | option);
    run([&] {
        // Code 122 has no key text. The modifiers must then be cleared as well as the key, or the
        // item would keep a mask with nothing to press.
        keybindings->setOverrides({{switcher.id(), {KeyChord{122, KeyModifiers::command.rawValue}}}});
        controller->refreshKeyEquivalents();
    });
    EXPECT_EQ(controller->commandItems.at(switcher.id())->keyEquivalent(), "") << "F1 has no key-equivalent text";
    EXPECT_EQ(controller->commandItems.at(switcher.id())->keyEquivalentModifierMask(), 0u);
}

TEST_F(StatusMenuTest, GlideChoicesWriteTheFileAndRetitle) {
    install();
    open();
    // The submenu's title carries the current choice, so the path to it changes with each choice
    // and every step below has to use the title of the moment.
    const std::string normal = "Moving Between Windows: Instant";
    const auto* glideItems = world.openMenuItems({normal});
    ASSERT_TRUE(glideItems);
    // Instant, a section header, the three presets and Custom. The header moves the presets one
    // place on from their numbers in the glide state: Normal is 2 there and index 3 here.
    ASSERT_EQ(glideItems->size(), 6u);
    EXPECT_EQ((*glideItems)[0].title, "Instant");
    EXPECT_EQ((*glideItems)[0].toolTip, "Show the next window at once.");
    EXPECT_TRUE((*glideItems)[1].sectionHeader);
    EXPECT_EQ((*glideItems)[2].title, "Fast (0.12 s)");
    EXPECT_EQ((*glideItems)[2].toolTip, "Ease the Strip to the next window over 0.12 s.");
    EXPECT_EQ((*glideItems)[0].state, MenuItemState::on);
    // The default of 0.22 s matches Normal, but its mark stays off because the mode is Instant.
    // One choice is marked at a time, and the mode decides before the seconds do.
    EXPECT_EQ((*glideItems)[3].state, MenuItemState::off);
    EXPECT_TRUE((*glideItems)[5].hidden) << "Custom hidden while a preset matches";
    EXPECT_EQ((*glideItems)[5].toolTip, "The glide time set in the config file.");

    EXPECT_EQ(world.chooseMenuPath({normal, "Fast (0.12 s)"}), sim::World::MenuChoice::chosen);
    world.advance(0);
    EXPECT_EQ(configValue("scrolling.navigation-animation"), "glide");
    EXPECT_EQ(configValue("scrolling.navigation-animation-seconds"), "0.12");
    EXPECT_EQ(logged("menu: moving between windows = glide 0.12s"), 1);
    open();
    EXPECT_TRUE(item({"Moving Between Windows: Glide, Fast"}));

    EXPECT_EQ(world.chooseMenuPath({"Moving Between Windows: Glide, Fast", "Instant"}), sim::World::MenuChoice::chosen);
    world.advance(0);
    EXPECT_EQ(configValue("scrolling.navigation-animation"), "instant");
    EXPECT_EQ(configValue("scrolling.navigation-animation-seconds"), "0.12") << "Instant writes only the mode";
    EXPECT_EQ(logged("menu: moving between windows = instant 0.12s"), 1);

    // A file's 0.9 is shown as Custom at 0.60 s; choosing Custom writes only the mode.
    run([&] { ASSERT_TRUE(ConfigKeyPath::set(store->config, "scrolling.navigation-animation-seconds", JSONValue(0.9))); });
    // The text is read back here and compared again after the choice, to show that the 0.9 is not
    // overwritten by the clamped 0.6 that the title and the log use.
    const std::string fileSeconds = configValue("scrolling.navigation-animation-seconds");
    open();
    const std::string instant = "Moving Between Windows: Instant";
    const auto* custom = item({instant, "Custom (0.60 s)"});
    ASSERT_TRUE(custom);
    EXPECT_FALSE(custom->hidden);
    EXPECT_EQ(world.chooseMenuPath({instant, "Custom (0.60 s)"}), sim::World::MenuChoice::chosen);
    world.advance(0);
    EXPECT_EQ(configValue("scrolling.navigation-animation"), "glide");
    EXPECT_EQ(configValue("scrolling.navigation-animation-seconds"), fileSeconds) << "Custom writes only the mode";
    EXPECT_EQ(logged("menu: moving between windows = glide 0.6s"), 1);
    open();
    // Fetched again because the choice retitled the submenu and the earlier pointer belonged to
    // the previous opening.
    custom = item({"Moving Between Windows: Glide, Custom", "Custom (0.60 s)"});
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->state, MenuItemState::on);
}

TEST_F(StatusMenuTest, BoxRowsWriteInOrderThenRefreshTheOpenBox) {
    install();
    open();
    // Opening the menu has already asked for inputs, so later checks count from here.
    const std::size_t asked = boxAsks.size();
    // Calls the box's handlers directly, without clicking its rows, and the menu stays open
    // through all of them. Peek turns off always-show and sets both wake keys; manual then has to
    // clear the two wake keys again.
    run([&] { controller->box.onMinimapMode(MinimapMenuMode::peek); });
    EXPECT_EQ(configValue("minimap.always-show"), "false");
    EXPECT_EQ(configValue("minimap.wake-on-navigation"), "true");
    EXPECT_EQ(configValue("minimap.wake-on-external-focus"), "true");
    run([&] { controller->box.onMinimapMode(MinimapMenuMode::manual); });
    EXPECT_EQ(configValue("minimap.wake-on-navigation"), "false");
    EXPECT_EQ(configValue("minimap.wake-on-external-focus"), "false");
    run([&] { controller->box.onMinimapMode(MinimapMenuMode::pinned); });
    EXPECT_EQ(configValue("minimap.always-show"), "true");
    EXPECT_EQ(configValue("minimap.wake-on-navigation"), "false") << "pinned writes only always-show";
    run([&] { controller->box.onCentering(CenteringMode::fillToEdges); });
    EXPECT_EQ(configValue("scrolling.centering"), "fill-to-edges");
    run([&] { controller->box.onPlacement(StripPlacement::PlacementMode::end); });
    EXPECT_EQ(configValue("layout.new-window-placement"), "end");
    // These four go to the program's callbacks and not to the configuration: the first reports
    // through onMinimapEnabled, the others as commands. None of them adds a settingsChanged step.
    run([&] {
        controller->box.onMinimap(false);
        controller->box.onFloat();
        controller->box.onLimelight();
        controller->box.onOutline();
    });
    EXPECT_EQ(commands, (std::vector<std::string>{"toggleFloat", "toggleLimelight", "toggleBorder"}));
    // Three minimap modes, the centering and the placement each wrote settings once, which makes
    // five.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "settingsChanged"), 5);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "minimap off"), 1);
    // Five rows that write settings and four that do not make nine requests. Their flag is false,
    // which marks a refresh and not an opening.
    EXPECT_EQ(boxAsks.size() - asked, 9u) << "each row refreshes the open box with live inputs";
    EXPECT_TRUE(std::none_of(boxAsks.begin() + static_cast<std::ptrdiff_t>(asked), boxAsks.end(), [](bool b) { return b; }));
    // Takes the same command through the ordinary menu path, which still works because the rows
    // left the menu open.
    EXPECT_EQ(world.chooseMenuPath({"Layout", "Limelight"}), sim::World::MenuChoice::chosen);
    world.advance(0);
    EXPECT_EQ(commands.back(), "toggleLimelight") << "the box's mirror item is the command item";
}

TEST_F(StatusMenuTest, HeaderActionsRunAtOnceOrAfterTheMenuCloses) {
    install();
    const std::vector<std::pair<MenuHeaderState::Kind, std::string>> cases{
        {MenuHeaderState::Kind::paused, "toggleTiling"},
        {MenuHeaderState::Kind::arranging, "toggleTiling"},
        {MenuHeaderState::Kind::configError, "settingsTab advanced"},
        {MenuHeaderState::Kind::needsPermission, "fixPermission"}};
    for (const auto& [kind, step] : cases) {
        open();
        steps.clear();
        // Toggling the tiling is the one step expected while the handler is still running; the
        // other two wait for the menu to close.
        const bool atOnce = step == "toggleTiling";
        // The kind is copied by name because a structured binding cannot portably be captured by
        // reference before C++20.
        host.mainQueue().async([&, kind = kind] {
            controller->box.onHeaderAction(MenuHeaderState{kind, std::nullopt});
            // Marks the moment the handler returns. A step noted before it ran at once, and one
            // noted after it was put off. For a paused header the list is toggleTiling, returned;
            // for a configuration error it is returned, settingsTab advanced.
            steps.push_back("returned");
        });
        world.advance(0);
        EXPECT_FALSE(world.openMenu() && !atOnce) << step << ": the menu closes first";
        const std::vector<std::string> expected =
            atOnce ? std::vector<std::string>{step, "returned"} : std::vector<std::string>{"returned", step};
        EXPECT_EQ(steps, expected);
        // The menu may still be open after an immediate step and is already closed after a delayed
        // one; close copes with both, so the next pass starts the same way.
        close();
    }
    open();
    run([&] { controller->box.onHeaderAction(MenuHeaderState{MenuHeaderState::Kind::needsSeparateSpaces, std::nullopt}); });
    // Compares the whole list, so it also shows that none of the four earlier actions opened an
    // address.
    EXPECT_EQ(world.state().openedURLs,
              std::vector<std::string>{"x-apple.systempreferences:com.apple.Desktop-Settings.extension"});
}

TEST_F(StatusMenuTest, ACollapsedMenuAndTheDisplaysItem) {
    install();
    // Set after the item was installed, to show that the number is asked for at each opening and
    // not kept from the start.
    displays = 2;
    open();
    const auto rows = shown();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Displays"), 1) << "two displays";
    close();
    header = MenuHeaderState{MenuHeaderState::Kind::needsPermission, std::nullopt};
    // Adds an entry to show that tour steps remain when the menu is collapsed.
    controller->tourItems = [] { return std::vector<MenuBarController::TourMenuEntry>{{"Next Step", true, [] {}}}; };
    open();
    // The number of displays is still 2 here, yet the Displays item is gone: the collapsed form
    // outranks the rule that shows it. Layout, Settings, Help and Quit stay.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Kestrune", "-", "Layout", "-", "Next Step", "-", "Settings\u2026",
                                                 "Help & Troubleshooting", "-", "Quit Kestrune"}));
}

TEST_F(StatusMenuTest, TourEntriesAreRebuiltAtEachOpening) {
    int ran = 0;
    // The second action adds 100 and not 1, so the total tells which entry ran: 1 means just the
    // first.
    std::vector<MenuBarController::TourMenuEntry> entries{{"Try Switching", true, [&] { ++ran; }},
                                                          {"Later Step", false, [&] { ran += 100; }}};
    // Hands out the list as it is at the time of the call, so removing an entry below is seen at
    // the next opening without installing again.
    controller->tourItems = [&] { return entries; };
    install();
    open();
    auto rows = shown();
    const auto at = std::find(rows.begin(), rows.end(), "Try Switching");
    // Stops the test before the neighbours of a missing row are read.
    ASSERT_NE(at, rows.end());
    EXPECT_EQ(*(at - 1), "-") << "right after the box's trailing separator";
    EXPECT_EQ(*(at + 1), "Later Step");
    EXPECT_EQ(*(at + 2), "-");
    EXPECT_FALSE(item({"Later Step"})->enabled);
    // A refused choice leaves the menu open, so the next line can choose from it without a new
    // opening.
    EXPECT_EQ(world.chooseMenuPath({"Later Step"}), sim::World::MenuChoice::notEnabled);
    EXPECT_EQ(world.chooseMenuPath({"Try Switching"}), sim::World::MenuChoice::chosen);
    world.advance(0);
    EXPECT_EQ(ran, 1);
    entries.pop_back();
    open();
    rows = shown();
    // One row and not two: the entries from the earlier opening are replaced, not added to.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Try Switching"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Later Step"), 0);
    run([&] {
        MenuItem stray("stray");
        // One entry is left, so the tag 7 lies outside the list. The click handler has to check
        // the range before it uses the tag as an index.
        stray.setTag(7);
        controller->tourItemClicked(stray);
    });
    EXPECT_EQ(ran, 1) << "a tag outside the entries runs nothing";
}

TEST_F(StatusMenuTest, TheDiagnosticsItemFollowsItsEntry) {
    int ran = 0;
    std::optional<MenuBarController::DiagnosticsEntry> entry;
    // Returns the variable's present value, so filling it later changes the next opening with no
    // further call to the controller.
    controller->diagnostics = [&] { return entry; };
    install();
    open();
    EXPECT_EQ(shown().front(), "Kestrune") << "no entry: item and separator hidden";
    close();
    // Set while the menu is closed. The item then appears above the box's own row, followed by the
    // separator that was hidden with it.
    entry = MenuBarController::DiagnosticsEntry{"Recovered 2 windows", [&] { ++ran; }};
    open();
    EXPECT_EQ(shown()[0], "Recovered 2 windows");
    EXPECT_EQ(shown()[1], "-");
    EXPECT_EQ(world.chooseMenuPath({"Recovered 2 windows"}), sim::World::MenuChoice::chosen);
    world.advance(0);
    EXPECT_EQ(ran, 1);
    // An entry may come without an action. It still shows its text, and being disabled keeps the
    // empty function from being called.
    entry = MenuBarController::DiagnosticsEntry{"Watching", nullptr};
    open();
    EXPECT_FALSE(item({"Watching"})->enabled) << "without an action it shows disabled";
}

TEST_F(StatusMenuTest, ReloadShowsTheReportAndOpenConfigFileOpensTheFile) {
    // Loads a valid file first, so that there is a last good configuration for the broken reload
    // to fall back on.
    writeConfig("[scrolling]\ncentering = \"always-center\"\n");
    run([&] { store->load(false); });
    install();
    open();
    EXPECT_EQ(world.chooseMenuPath({"Help & Troubleshooting", "Reload Config"}), sim::World::MenuChoice::chosen);
    // Lets a second of simulated time pass, so that an alert would have had time to appear before
    // its absence is checked.
    world.advance(1);
    EXPECT_TRUE(world.shownAlerts().empty()) << "a clean reload shows nothing";

    // The table header is never closed, so the whole file fails to parse, and no single value can
    // be taken from it.
    writeConfig("[scrolling\ncentering = ");
    open();
    EXPECT_EQ(world.chooseMenuPath({"Help & Troubleshooting", "Reload Config"}), sim::World::MenuChoice::chosen);
    world.advance(1);
    ASSERT_EQ(world.shownAlerts().size(), 1u);
    EXPECT_EQ(world.shownAlerts().front().style, "warning");
    EXPECT_EQ(world.shownAlerts().front().message, "Config not applied \u2014 keeping last-good");
    // Finding the text at position 0 means that it starts with it; the rest of the parser's
    // message is left open.
    EXPECT_EQ(world.shownAlerts().front().informativeText.rfind("[error]", 0), 0u);
    EXPECT_EQ(configValue("scrolling.centering"), "always-center") << "the last good configuration stays";

    open();
    EXPECT_EQ(world.chooseMenuPath({"Help & Troubleshooting", "Open Config File"}), sim::World::MenuChoice::chosen);
    world.advance(0);
    ASSERT_EQ(world.state().openedURLs.size(), 1u);
    // Just the start and the end of the address are checked, as the folder between them depends on
    // where the test keeps its files.
    EXPECT_EQ(world.state().openedURLs.front().rfind("file:///", 0), 0u);
    EXPECT_NE(world.state().openedURLs.front().find("/kestrune/config.toml"), std::string::npos);
}

TEST_F(StatusMenuTest, TheReportsStyleMessageAndLines) {
    install();
    run([&] {
        // Neither diagnostic is an error, so the alert takes the informational style; the parse
        // error in the reload test gave the warning style.
        controller->showConfigReport(
            {ConfigDiagnostic{DiagnosticSeverity::warning, "switcher.max-width", 4, 2, "is too wide"},
             ConfigDiagnostic{DiagnosticSeverity::warning, std::nullopt, std::nullopt, std::nullopt, "two\nlines"}},
            true);
    });
    world.advance(1);
    ASSERT_EQ(world.shownAlerts().size(), 1u);
    const auto& shownAlert = world.shownAlerts().front();
    EXPECT_EQ(shownAlert.style, "informational") << "warnings only";
    EXPECT_EQ(shownAlert.message, "Kestrune configuration");
    // One diagnostic per line in the order given, without the column. The break inside the second
    // message stays, so two diagnostics fill three lines.
    EXPECT_EQ(shownAlert.informativeText, "[warning] switcher.max-width (line 4) is too wide\n[warning] two\nlines");
    EXPECT_EQ(shownAlert.buttons, std::vector<std::string>{"OK"});
    const auto entries = world.journal().entries(host.pid());
    // Finds the alert's place in the journal. Searching for the activation just in the entries
    // before it proves the order, which looking through the whole journal would not.
    const auto alert = std::find_if(entries.begin(), entries.end(),
                                    [](const sim::JournalEntry& e) { return e.method == "panel.runAlert"; });
    ASSERT_NE(alert, entries.end());
    EXPECT_NE(alert->arguments[0].text().find("Kestrune configuration"), std::string::npos);
    EXPECT_NE(alert->arguments[1].text().find("[warning] switcher.max-width (line 4) is too wide"), std::string::npos);
    EXPECT_NE(alert->arguments[2].text().find("OK"), std::string::npos);
    EXPECT_TRUE(std::any_of(entries.begin(), alert,
                            [](const sim::JournalEntry& e) { return e.method.find("activate") != std::string::npos; }))
        << "the program comes to the front first";
}

}  // namespace
}  // namespace status_menu_tests
}  // namespace kestrune
