/*
 * Feeds text commands to a CommandBridge built on a simulated host and compares the log lines and
 * hook calls that come out. The fixture builds the host, context, settings and bridge in that
 * order, points the bridge's hooks at a recorder that turns their arguments into text, and takes
 * everything down in reverse. A command goes through send, which clears the recorded calls, runs
 * the command on the host's lane and returns the new bridge lines together with the calls. One
 * test is a table of such commands; the others look at the store, the config file, macOS tiling,
 * operation labels and notifications. A derived fixture launches the same process with one more
 * environment variable.
 */
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Shell/MacTilingControl.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The bridge's dispatch on a simulated process: each command's log line, the
// setting it writes and the one hook it calls, against hooks that only
// record their arguments.

namespace kestrune {
namespace {

// The hook recorder picks among these overloads by the type the bridge passes. Strings get quotes,
// so an empty one shows as '' and cannot be mistaken for an absent optional, which prints none. A
// const char* would choose the bool overload, because a built-in conversion ranks above a
// constructor call, so text has to arrive here as std::string.
std::string bridgeArgument(const std::string& text) { return "'" + text + "'"; }
std::string bridgeArgument(bool on) { return on ? "true" : "false"; }
// Whole doubles keep a decimal part, 120 giving 120.0, so the expected text also shows whether a
// hook was handed a double or an integer.
std::string bridgeArgument(double value) { return bridgeDoubleText(value); }
std::string bridgeArgument(std::int64_t value) { return std::to_string(value); }
std::string bridgeArgument(std::uint64_t value) { return std::to_string(value); }
std::string bridgeArgument(std::uint32_t value) { return std::to_string(value); }
std::string bridgeArgument(CenteringMode mode) { return std::string(toString(mode)); }
std::string bridgeArgument(Axis axis) { return axis.isHorizontal() ? "horizontal" : "vertical"; }
std::string bridgeArgument(ChordModifierBase base) { return std::string(toString(base)); }
std::string bridgeArgument(ChordKeyLayout layout) { return std::string(toString(layout)); }
std::string bridgeArgument(SwitcherSearch::Mode mode) { return mode == SwitcherSearch::Mode::fuzzy ? "fuzzy" : "exact"; }
std::string bridgeArgument(const CommandIdentity& command) { return command.id(); }
std::string bridgeArgument(const KeyChord& chord) { return chord.displayString(); }
std::string bridgeArgument(PreferencesWindowController::Tab tab) { return PreferencesWindowController::caseName(tab); }
// The opening bracket alone has size 1, so the size test is false for the first id and true from
// the second on: ids 1 and 3 give [1,3], and an empty list gives [].
std::string bridgeArgument(const std::vector<WindowNumber>& ids) {
    std::string out = "[";
    for (const WindowNumber id : ids) out += (out.size() > 1 ? "," : "") + std::to_string(id);
    return out + "]";
}
// Five fields separated by spaces, not commas, since the hook receives them as one argument. An
// absent beforeID prints end: display ABC, space 5, window 9 and no later window give 'ABC' 5 9
// end [].
std::string bridgeArgument(const SwitcherReorder& r) {
    return bridgeArgument(r.displayUUID) + " " + std::to_string(r.spaceID) + " " + std::to_string(r.movedID) + " " +
           (r.beforeID ? std::to_string(*r.beforeID) : "end") + " " + bridgeArgument(r.resultingOrder);
}
// Stands after the plain overloads on purpose of lookup: for std::string or double,
// argument-dependent lookup does not search this namespace, so the inner call sees only overloads
// declared above this point. A new overload for a standard or built-in type that may come wrapped
// in an optional belongs above it.
template <class T>
std::string bridgeArgument(const std::optional<T>& value) {
    return value ? bridgeArgument(*value) : "none";
}

// Owns one whole simulated process per test: a temporary directory for config and logs, the host,
// and the objects built on it. Tests change the hooks and settings freely, because the next test
// gets a new set.
class CommandBridgeProcess : public ::testing::Test {
protected:
    void SetUp() override { launch({}); }
    void TearDown() override { stop(); }

    // Takes the environment as an argument so that a derived fixture can add variables before the
    // process exists. It must run once per stop, since a second call would overwrite the directory
    // name and descriptor that stop has to release.
    void launch(std::map<std::string, std::string> environment) {
        // mkdtemp replaces the six X characters in place, which is why this is a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kestrune-bridge-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.environment = std::move(environment);
        // Assigned after the caller's environment is moved in, so the config path in the temporary
        // directory wins over one the caller passed.
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        sim::onLane(*host, [&] {
            context = std::make_unique<ProcessContext>(*host, options);
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            bridge = std::make_unique<CommandBridge>();
            // The recorders go in before the bridge is attached and started, so from its first
            // command on the bridge finds these hooks filled. A test that wants a different hook,
            // or none, replaces it afterwards.
            record();
            bridge->attach(TweakServices{*settings, host->defaults(), host->processInfo(), context->logger()},
                           context->operationLabels());
            // Commands that resolve to a CommandIdentity leave through this callback and not
            // through a hook field. It writes into the same list, as perform(id), so a single
            // comparison covers both ways out.
            bridge->start(false, host->workspace(), context->logger(),
                          [this](const CommandIdentity& command) { calls.push_back("perform(" + command.id() + ")"); });
            return true;
        });
    }
    void stop() {
        // Reverse order of launch: the bridge was given the settings and the context's logger, the
        // settings were built on the context's config store, and the context was built on the
        // host. Releasing an earlier one first would leave a later one with references to a
        // destroyed object.
        sim::onLane(*host, [&] {
            bridge.reset();
            settings.reset();
            context.reset();
            return true;
        });
        // The host goes once nothing built on it is left, then the directory that held the config
        // and the session log, and last the descriptor the context used as its stderr.
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }

    // The field's type is a template parameter because the hooks differ in signature; one generic
    // lambda fits them all by taking any number of arguments.
    template <class Hook>
    void hook(Hook& field, std::string name) {
        // The name is captured by value, as the lambda lives on in the bridge after this call has
        // returned.
        field = [this, name](const auto&... arguments) {
            std::string text = name + "(";
            // The fold below runs from left to right through the comma operator, so the flag is
            // true for the first argument only. Arguments ABC and 2 for onMinimapDesktop build
            // onMinimapDesktop('ABC', 2); a hook without arguments skips the fold and gives
            // onReconcileNow().
            bool first = true;
            ((text += (first ? "" : ", ") + bridgeArgument(arguments), first = false), ...);
            calls.push_back(text + ")");
        };
    }
    /// Every hook records its name and arguments.
    void record() {
        CommandBridge& b = *bridge;
// The stringized field name is what the tests compare against, so the recorded name always matches
// the member's spelling. A hook not listed below keeps whatever the bridge gave it, and its calls
// do not show up in the recorded list.
#define KESTRUNE_BRIDGE_HOOK(field) hook(b.field, #field)
        KESTRUNE_BRIDGE_HOOK(onCloseWindow);
        KESTRUNE_BRIDGE_HOOK(onSettingsChanged);
        KESTRUNE_BRIDGE_HOOK(onEdgeWarpToggle);
        KESTRUNE_BRIDGE_HOOK(onEdgeWarpAxis);
        KESTRUNE_BRIDGE_HOOK(onEdgeWarpDrag);
        KESTRUNE_BRIDGE_HOOK(onEdgeWarpDebug);
        KESTRUNE_BRIDGE_HOOK(onEdgeScrollToggle);
        KESTRUNE_BRIDGE_HOOK(onChordScrollToggle);
        KESTRUNE_BRIDGE_HOOK(onChordScrollInvert);
        KESTRUNE_BRIDGE_HOOK(onChordScrollBase);
        KESTRUNE_BRIDGE_HOOK(onOpenPrefs);
        KESTRUNE_BRIDGE_HOOK(onOpenPrefsKeyboard);
        KESTRUNE_BRIDGE_HOOK(onOpenPrefsPane);
        KESTRUNE_BRIDGE_HOOK(onWelcome);
        KESTRUNE_BRIDGE_HOOK(onBackdrop);
        KESTRUNE_BRIDGE_HOOK(onReplayOnboarding);
        KESTRUNE_BRIDGE_HOOK(onDragOther);
        KESTRUNE_BRIDGE_HOOK(onSimResize);
        KESTRUNE_BRIDGE_HOOK(onReorder);
        KESTRUNE_BRIDGE_HOOK(onMinimapReorder);
        KESTRUNE_BRIDGE_HOOK(onMinimapResize);
        KESTRUNE_BRIDGE_HOOK(onSwitcherReorder);
        KESTRUNE_BRIDGE_HOOK(onSimDragWin);
        KESTRUNE_BRIDGE_HOOK(onSimNudgeWin);
        KESTRUNE_BRIDGE_HOOK(onMoveToMonitor);
        KESTRUNE_BRIDGE_HOOK(onAxisDump);
        KESTRUNE_BRIDGE_HOOK(onAxisOverride);
        KESTRUNE_BRIDGE_HOOK(onScrollTo);
        KESTRUNE_BRIDGE_HOOK(onPreEnterOverview);
        KESTRUNE_BRIDGE_HOOK(onMinimapDesktop);
        KESTRUNE_BRIDGE_HOOK(onMinimapCreateDesktop);
        KESTRUNE_BRIDGE_HOOK(onMinimapRemoveDesktop);
        KESTRUNE_BRIDGE_HOOK(onRenameDesktop);
        KESTRUNE_BRIDGE_HOOK(onClearDesktopName);
        KESTRUNE_BRIDGE_HOOK(onDesktopNamesDump);
        KESTRUNE_BRIDGE_HOOK(onAutoNameNow);
        KESTRUNE_BRIDGE_HOOK(onAutoNameProbe);
        KESTRUNE_BRIDGE_HOOK(onSuggestAllNames);
        KESTRUNE_BRIDGE_HOOK(onSimNativeSwitch);
        KESTRUNE_BRIDGE_HOOK(onSimOverride);
        KESTRUNE_BRIDGE_HOOK(onReconcileNow);
        KESTRUNE_BRIDGE_HOOK(onFocusedLaneCentering);
        KESTRUNE_BRIDGE_HOOK(onMinimapRaiseFloat);
        KESTRUNE_BRIDGE_HOOK(onMinimapFloatToTile);
        KESTRUNE_BRIDGE_HOOK(onMinimapMinimizedToTile);
        KESTRUNE_BRIDGE_HOOK(onMinimapUnsnooze);
        KESTRUNE_BRIDGE_HOOK(onMinimapTileToFloat);
        KESTRUNE_BRIDGE_HOOK(onWindowToggleFloat);
        KESTRUNE_BRIDGE_HOOK(onFocusWid);
        KESTRUNE_BRIDGE_HOOK(onWindowClose);
        KESTRUNE_BRIDGE_HOOK(onWindowQuit);
        KESTRUNE_BRIDGE_HOOK(onWindowSnooze);
        KESTRUNE_BRIDGE_HOOK(onSnoozeDump);
        KESTRUNE_BRIDGE_HOOK(onWindowSnoozePicker);
        KESTRUNE_BRIDGE_HOOK(onWindowSend);
        KESTRUNE_BRIDGE_HOOK(onWindowSendDisplay);
        KESTRUNE_BRIDGE_HOOK(onWindowSendSpace);
        KESTRUNE_BRIDGE_HOOK(onSimMoveFloat);
        KESTRUNE_BRIDGE_HOOK(onSimSmartStripPromote);
        KESTRUNE_BRIDGE_HOOK(onSimSmartStripSort);
        KESTRUNE_BRIDGE_HOOK(onStackScrollbarDrag);
        KESTRUNE_BRIDGE_HOOK(onStackScrollbarAnnounce);
        KESTRUNE_BRIDGE_HOOK(onStackHostProbe);
        KESTRUNE_BRIDGE_HOOK(onSelect);
        KESTRUNE_BRIDGE_HOOK(onSelectionDump);
        KESTRUNE_BRIDGE_HOOK(onFocusSync);
        KESTRUNE_BRIDGE_HOOK(onSwitcherDump);
        KESTRUNE_BRIDGE_HOOK(onSwitcherMatch);
        KESTRUNE_BRIDGE_HOOK(onSwitcherSelect);
        KESTRUNE_BRIDGE_HOOK(onDesktopContentDump);
        KESTRUNE_BRIDGE_HOOK(onDumpWidth);
        KESTRUNE_BRIDGE_HOOK(onDumpOrder);
        KESTRUNE_BRIDGE_HOOK(onDumpCanvases);
        KESTRUNE_BRIDGE_HOOK(onDumpFloatZOrder);
        KESTRUNE_BRIDGE_HOOK(onDumpFloatHost);
        KESTRUNE_BRIDGE_HOOK(onFloatHostToggle);
        KESTRUNE_BRIDGE_HOOK(onFloatHostRefuseRelease);
        KESTRUNE_BRIDGE_HOOK(onAboutDump);
        KESTRUNE_BRIDGE_HOOK(onRecoveryEvent);
        KESTRUNE_BRIDGE_HOOK(onEdgeWarpOrder);
        KESTRUNE_BRIDGE_HOOK(onEdgeWarpTest);
        KESTRUNE_BRIDGE_HOOK(onEdgeWarpDump);
        KESTRUNE_BRIDGE_HOOK(onChordScrollBy);
        KESTRUNE_BRIDGE_HOOK(onBindAdd);
        KESTRUNE_BRIDGE_HOOK(onBindRemove);
        KESTRUNE_BRIDGE_HOOK(onBindReset);
        KESTRUNE_BRIDGE_HOOK(onBindResetAll);
        KESTRUNE_BRIDGE_HOOK(onBindPreset);
        KESTRUNE_BRIDGE_HOOK(onBindCustom);
        KESTRUNE_BRIDGE_HOOK(onBindDump);
        KESTRUNE_BRIDGE_HOOK(onAppHistoryDump);
        KESTRUNE_BRIDGE_HOOK(onToggleGhostKeys);
#undef KESTRUNE_BRIDGE_HOOK
    }

    /// The bridge's lines (level tag and text) and the hooks called for one command.
    std::pair<std::vector<std::string>, std::vector<std::string>> send(const std::string& command) {
        // Clearing here limits the returned calls to this one command. The list is copied into the
        // result, so an earlier result stays valid when the next command empties it.
        calls.clear();
        // The number of lines before the command marks where its own lines begin. This relies on
        // the snapshot only growing at its end while the command runs.
        const std::size_t before = context->logger().tailSnapshot().size();
        sim::onLane(*host, [&] {
            bridge->handle(command);
            return true;
        });
        std::vector<std::string> lines;
        const auto tail = context->logger().tailSnapshot();
        for (std::size_t i = before; i < tail.size(); ++i) {
            std::string line = tail[i];
            if (!line.empty() && line.back() == '\n') line.pop_back();
            // Drops the prefix up to the first closing bracket and space, leaving the level tag
            // and the message. A line without that mark is kept whole.
            const auto tag = line.find("] ");
            // The filter below counts on a level tag padded to five characters: in "INFO  bridge
            // soloOn" the tag and its padding fill positions 0 to 4, so " bridge" begins at 5. A
            // line that mentions the bridge further on is left out.
            if (tag != std::string::npos) line = line.substr(tag + 2);
            // Only the bridge's own lines: the tiling tweak logs its own.
            if (line.find(" bridge") == 5) lines.push_back(line);
        }
        return {lines, calls};
    }
    // Gives the stored value only when it is marked explicit; a missing key and a value that is
    // merely a default both come back as nullopt. Comparing the result with a JSONValue therefore
    // also proves that the command wrote something, even where it equals the default.
    std::optional<JSONValue> explicitSetting(const std::string& key) {
        const auto value = ConfigKeyPath::get(context->configStore().config, key);
        if (!value || !value->explicit_) return std::nullopt;
        return value->value;
    }
    // Reads the file anew at each call, so it shows what has reached the disk and not what the
    // store holds in memory. A file that cannot be opened reads as an empty string.
    std::string configFile() {
        std::ifstream in(root + "/config.toml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The world comes first among the members, so it is destroyed last and outlives the host that
    // was built on it.
    sim::World world;
    std::string root;
    // Write end of /dev/null, opened by launch and handed to the context in place of stderr. It
    // stays open until the context is gone.
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<CommandBridge> bridge;
    // Hook and perform entries in the order they happened, for the latest command sent.
    std::vector<std::string> calls;
};

// One table entry: a command and everything it may cause. Both lists are compared as a whole, so
// an extra line or a second hook call fails the row just as a missing one does.
struct BridgeRow {
    const char* command;
    /// Level tag and text; empty: no line.
    std::vector<std::string> lines;
    std::vector<std::string> calls;
};

// Names are matched with their case: scrollLeft runs, scrollleft does nothing. An alias is logged
// as typed but performed under its id, so space3 logs space3 and performs gotoSpace.3. Refused
// text is mostly silent, with empty lists on both sides; the checked forms at the end of the table
// answer with a WARN line and no call. One form, simNativeSwitch:sideways, logs and still calls
// nothing.
TEST_F(CommandBridgeProcess, EachFormLogsItsLineAndCallsItsHookWithItsArguments) {
    // Empty pieces between colons are dropped in some forms and meaningful in others.
    // mmDesktop::ABC:2 equals mmDesktop:ABC:2, while mmRenameDesktop:42: passes an empty name and
    // mmRenameDesktop:42 is refused. A trailing text keeps its own colons, so
    // mmRenameDesktop:42:Mail: work yields the name "Mail: work". simMoveFloat discards pieces
    // that are not finite numbers and then needs exactly three: 12:100:x:200 becomes 12, 100, 200,
    // but 12:inf:200 leaves two and is refused.
    const std::vector<BridgeRow> rows{
        // Commands by name, and what is nothing.
        {"scrollLeft", {"INFO  bridge command: scrollLeft"}, {"perform(scrollLeft)"}},
        {"space3", {"INFO  bridge command: space3"}, {"perform(gotoSpace.3)"}},
        {"gotoSpace.3", {"INFO  bridge command: gotoSpace.3"}, {"perform(gotoSpace.3)"}},
        {"scrollleft", {}, {}},
        {"", {}, {}},
        // Exact forms win over the prefixed ones tried later.
        {"openPrefs", {"INFO  bridge openPrefs"}, {"onOpenPrefs()"}},
        {"openPrefs.keyboard", {"INFO  bridge openPrefs.keyboard"}, {"onOpenPrefsPane(keyboard)"}},
        {"openPrefs.mouse", {"INFO  bridge openPrefs.mouse"}, {"onOpenPrefsPane(mouse)"}},
        {"openPrefs.bogus", {}, {}},
        {"openPrefs.Keyboard", {}, {}},
        {"simSmartStripSort", {"INFO  bridge simSmartStripSort"}, {"onSimSmartStripSort(none)"}},
        {"simSmartStripSort:x", {"INFO  bridge simSmartStripSort"}, {"onSimSmartStripSort('x')"}},
        // Plain forms and their three other lines.
        {"reconcileNow", {"INFO  bridge reconcileNow"}, {"onReconcileNow()"}},
        {"onboarding", {"INFO  bridge onboarding (replay)"}, {"onReplayOnboarding()"}},
        {"ghostKeys", {"INFO  bridge ghostKeys (toggle)"}, {"onToggleGhostKeys()"}},
        {"snoozeDump", {}, {"onSnoozeDump()"}},
        {"dumpFloatHost", {"INFO  bridge dumpFloatHost"}, {"onDumpFloatHost()"}},
        {"stripCenterAlways", {}, {"onFocusedLaneCentering(alwaysCenter)"}},
        {"stripCenterFill", {}, {"onFocusedLaneCentering(fillToEdges)"}},
        {"stripCenterEdge", {}, {"onFocusedLaneCentering(edgePacked)"}},
        {"stripCenterInherit", {}, {"onFocusedLaneCentering(none)"}},
        {"reconcileNow:", {}, {}},
        // Switch pairs.
        {"stackScrollbarDrag:on", {"INFO  bridge stackScrollbarDrag:on"}, {"onStackScrollbarDrag(true)"}},
        {"stackScrollbarDrag:off", {"INFO  bridge stackScrollbarDrag:off"}, {"onStackScrollbarDrag(false)"}},
        {"stackScrollbarDrag:x", {}, {}},
        {"edgeWarpDebugOff", {"INFO  bridge edgeWarpDebugOff"}, {"onEdgeWarpDebug(false)"}},
        {"floatHostRefuseReleaseOn", {"INFO  bridge floatHostRefuseReleaseOn"}, {"onFloatHostRefuseRelease(true)"}},
        {"chordScrollInvertOff", {"INFO  bridge chordScrollInvertOff"}, {"onChordScrollInvert(false)"}},
        // Splitting.
        {"mmDesktop:ABC:2", {"INFO  bridge mmDesktop ABC #2"}, {"onMinimapDesktop('ABC', 2)"}},
        {"mmDesktop::ABC:2", {"INFO  bridge mmDesktop ABC #2"}, {"onMinimapDesktop('ABC', 2)"}},
        {"mmDesktop:ABC:x", {}, {}},
        {"mmDesktop:ABC", {}, {}},
        {"mmCreateDesktop:", {"INFO  bridge mmCreateDesktop "}, {"onMinimapCreateDesktop('')"}},
        {"mmRenameDesktop:42:Mail: work", {"INFO  bridge mmRenameDesktop space 42 name='Mail: work'"},
         {"onRenameDesktop(42, 'Mail: work')"}},
        {"mmRenameDesktop:42:", {"INFO  bridge mmRenameDesktop space 42 name=''"}, {"onRenameDesktop(42, '')"}},
        {"mmRenameDesktop:42", {}, {}},
        {"mmRemoveDesktop:ABC:18446744073709551615", {"INFO  bridge mmRemoveDesktop ABC space 18446744073709551615"},
         {"onMinimapRemoveDesktop('ABC', 18446744073709551615)"}},
        // Numbers.
        {"scrollTo:120", {"INFO  bridge scrollTo: 120.0"}, {"onScrollTo(120.0)"}},
        {"scrollTo:-0.5", {"INFO  bridge scrollTo: -0.5"}, {"onScrollTo(-0.5)"}},
        {"scrollTo:abc", {}, {}},
        {"scrollTo: 5", {}, {}},
        {"scrollTo:0x10", {}, {}},
        {"scrollTo:nan", {}, {}},
        {"chordScrollBy:inf", {}, {}},
        {"simResize:right:nan", {}, {}},
        {"simResize:right:12", {"INFO  bridge simResize right 12.0"}, {"onSimResize('right', 12.0)"}},
        {"simNudgeWin:inf", {}, {}},
        {"minimapResize:ABC:7:inf", {}, {}},
        {"closeWindow:4294967296", {}, {}},
        {"closeWindow:-0", {"INFO  bridge closeWindow wid=0"}, {"onCloseWindow(0)"}},
        {"closeWindow:", {}, {}},
        {"reorder:-1:+3", {"INFO  bridge reorder -1\u21923"}, {"onReorder(-1, 3)"}},
        {"minimapReorder:ABC:1:2:3", {}, {}},
        // Argument forms.
        {"simOverride:MailApp:Inbox::ignore:1", {"INFO  bridge simOverride MailApp title='Inbox'  ignore on=true"},
         {"onSimOverride('MailApp', 'Inbox', '', 'ignore', true)"}},
        {"simOverride:MailApp:Inbox:window:ignore", {}, {}},
        {"simMoveFloat:12:100:x:200", {"INFO  bridge simMoveFloat 12 \u2192 100.0,200.0"},
         {"onSimMoveFloat(12, 100.0, 200.0)"}},
        {"simMoveFloat:12.9:nan:1:2", {"INFO  bridge simMoveFloat 12 \u2192 1.0,2.0"}, {"onSimMoveFloat(12, 1.0, 2.0)"}},
        {"simMoveFloat:12:inf:200", {}, {}},
        {"simMoveFloat:-1:1:2", {}, {}},
        {"simMoveFloat:4294967296:1:2", {}, {}},
        {"simMoveFloat:1:2:3:4", {}, {}},
        {"simSmartStripPromote:12", {}, {}},
        {"simSmartStripPromote:12:", {"INFO  bridge simSmartStripPromote 12 ''"}, {"onSimSmartStripPromote(12, '')"}},
        {"simSmartStripPromote:12:a:b", {"INFO  bridge simSmartStripPromote 12 'a:b'"},
         {"onSimSmartStripPromote(12, 'a:b')"}},
        {"select:ABC:7", {"INFO  bridge select ABC wid=7 intent=replace"}, {"onSelect('ABC', 7, 'replace')"}},
        {"select::ABC::007:toggle", {"INFO  bridge select ABC wid=7 intent=toggle"}, {"onSelect('ABC', 7, 'toggle')"}},
        {"select:ABC:-1", {}, {}},
        {"switcherReorder:ABC:5:9:", {"INFO  bridge switcherReorder ABC sp=5 9\u2192before end"},
         {"onSwitcherReorder('ABC' 5 9 end [])"}},
        {"switcherReorder:ABC:5:9:11", {"INFO  bridge switcherReorder ABC sp=5 9\u2192before 11"},
         {"onSwitcherReorder('ABC' 5 9 11 [])"}},
        {"switcherReorder:ABC:5:9", {}, {}},
        {"windowSendSpace:9:5:1,x,,3", {"INFO  bridge windowSendSpace 9 \u2192 space 5 (2 parked ids)"},
         {"onWindowSendSpace(9, 5, [1,3])"}},
        {"windowSendSpace:9:5", {"INFO  bridge windowSendSpace 9 \u2192 space 5 (0 parked ids)"},
         {"onWindowSendSpace(9, 5, [])"}},
        {"windowSendDisplay:9:ABCDEFGH-1234", {"INFO  bridge windowSendDisplay 9 \u2192 ABCDEFGH"},
         {"onWindowSendDisplay(9, 'ABCDEFGH-1234')"}},
        {"windowSendDisplay:9:\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         {"INFO  bridge windowSendDisplay 9 \u2192 \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
         {"onWindowSendDisplay(9, '\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9')"}},
        {"windowSend:9:-1", {"INFO  bridge windowSend 9 delta=-1"}, {"onWindowSend(9, -1)"}},
        {"minimapResize:ABC:7:640.9:L", {"INFO  bridge minimapResize ABC wid=7 \u2192 640px anchorFar=true"},
         {"onMinimapResize('ABC', 7, 640.9, true)"}},
        {"minimapResize:ABC:7:1e300", {"INFO  bridge minimapResize ABC wid=7 \u2192 9223372036854775807px anchorFar=false"},
         {"onMinimapResize('ABC', 7, 1e+300, false)"}},
        {"minimapFloatToTile:ABC:7:2", {"INFO  bridge minimapFloatToTile ABC wid=7 idx=2"},
         {"onMinimapFloatToTile('ABC', 7, 2)"}},
        {"minimapRaiseFloat:ABC:7:2", {}, {}},
        {"dumpWidth:com.x", {"INFO  bridge dumpWidth com.x | "}, {"onDumpWidth('com.x', '')"}},
        {"dumpWidth:com.x:A: B", {"INFO  bridge dumpWidth com.x | A: B"}, {"onDumpWidth('com.x', 'A: B')"}},
        {"axisOverride:ABC:h", {"INFO  bridge axisOverride ABC h"}, {"onAxisOverride('ABC', horizontal)"}},
        {"axisOverride:ABC:q", {"INFO  bridge axisOverride ABC q"}, {"onAxisOverride('ABC', none)"}},
        {"edgeWarpAxis:v", {"INFO  bridge edgeWarpAxis v"}, {"onEdgeWarpAxis(vertical)"}},
        {"edgeWarpAxis:V", {"INFO  bridge edgeWarpAxis V"}, {"onEdgeWarpAxis(horizontal)"}},
        {"simNativeSwitch:sideways", {"INFO  bridge simNativeSwitch sideways"}, {}},
        {"simNativeSwitch:prev", {"INFO  bridge simNativeSwitch prev"}, {"onSimNativeSwitch(-1)"}},
        {"switcherMatchFuzzy:ma", {"INFO  bridge switcherMatchFuzzy 'ma'"}, {"onSwitcherMatch('ma', fuzzy)"}},
        {"switcherMatch:ma", {"INFO  bridge switcherMatch 'ma'"}, {"onSwitcherMatch('ma', none)"}},
        {"switcherSelect:7", {"INFO  bridge switcherSelect 7"}, {"onSwitcherSelect(7)"}},
        {"windowSnooze:9:1700000000", {}, {"onWindowSnooze(9, 1700000000.0)"}},
        {"windowSnooze:9:inf", {}, {}},
        {"windowSnooze:9", {}, {}},
        {"windowSnoozePicker:9", {}, {"onWindowSnoozePicker(9)"}},
        {"recoveryEvent:didWake", {}, {"onRecoveryEvent('didWake')"}},
        {"stackHostProbe:", {}, {}},
        {"backdrop.front", {"INFO  bridge backdrop.front"}, {"onBackdrop('front')"}},
        // Checked forms.
        {"chordScrollBase:Hyper",
         {"WARN  bridge chordScrollBase: unknown value 'Hyper' (use follow|option|commandOption|hyper)"},
         {}},
        {"chordScrollBase:follow", {"INFO  bridge chordScrollBase follow"}, {"onChordScrollBase(none)"}},
        {"chordScrollBase:hyper", {"INFO  bridge chordScrollBase hyper"}, {"onChordScrollBase(hyper)"}},
        {"bindAdd:scrollLeft:123", {"WARN  bridge bindAdd: bad args in bindAdd:scrollLeft:123"}, {}},
        {"bindAdd:scrollLeft:123:1048576", {"INFO  bridge bindAdd scrollLeft " + KeyChord{123, 1048576}.displayString()},
         {"onBindAdd(scrollLeft, " + KeyChord{123, 1048576}.displayString() + ")"}},
        {"bindRemove:nope:1:2", {"WARN  bridge bindRemove: bad args in bindRemove:nope:1:2"}, {}},
        {"bindReset:nope", {"WARN  bridge bindReset: unknown command id nope"}, {}},
        {"bindReset:scrollLeft", {"INFO  bridge bindReset scrollLeft"}, {"onBindReset(scrollLeft)"}},
        {"bindPreset:hyper:vim", {"INFO  bridge bindPreset hyper vim"}, {"onBindPreset(hyper, vim)"}},
        {"bindPreset:hyper", {"WARN  bridge bindPreset: bad args in bindPreset:hyper"}, {}},
        {"bindPreset:Hyper:vim", {"WARN  bridge bindPreset: bad args in bindPreset:Hyper:vim"}, {}},
        {"preEnterAppExpose", {"WARN  bridge preEnterAppExpose: ignored without JQX246 probe flag"}, {}},
        {"preEnterMissionControl", {"WARN  bridge preEnterMissionControl: ignored without JQX246 probe flag"}, {}},
    };
    // Log text and hook arguments may differ on purpose. minimapResize with 640.9 logs 640px and
    // passes 640.9; with 1e300 the logged number stops at 9223372036854775807, the largest signed
    // 64-bit value, while the hook gets 1e+300. windowSendDisplay logs the first eight characters
    // of the display, counted as characters and not bytes, so nine two-byte letters lose exactly
    // one, and the hook gets all nine.
    for (const BridgeRow& row : rows) {
        // All rows share one process and one log, so each result depends on send cutting out just
        // the part its own command added.
        const auto [said, called] = send(row.command);
        // EXPECT lets the loop go on after a mismatch, and the command in the message tells which
        // row it was.
        EXPECT_EQ(said, row.lines) << row.command;
        EXPECT_EQ(called, row.calls) << row.command;
    }
}

// Follows a setting from the command to the store, to the Settings object and to the config file.
// Commands act on the store at once, whereas the file is looked at only after simulated time has
// passed.
TEST_F(CommandBridgeProcess, SettingFormsWriteThroughTheStoreTheSettingsAndTheDefaults) {
    // Written once, logged and announced each time.
    EXPECT_EQ(send("soloOn"), (std::pair<std::vector<std::string>, std::vector<std::string>>{
                                  {"INFO  bridge soloOn"}, {"onSettingsChanged()"}}));
    // Gives a pending write a simulated second to reach the file before its text is searched.
    world.advance(1);
    EXPECT_NE(configFile().find("maximize-solo-window = true"), std::string::npos);
    // The file moved away: a write would bring it back.
    std::filesystem::rename(root + "/config.toml", root + "/config.away");
    // The value is already true, yet the line and the hook call come again: only the write is
    // skipped when nothing changed.
    EXPECT_EQ(send("soloOn"), (std::pair<std::vector<std::string>, std::vector<std::string>>{
                                  {"INFO  bridge soloOn"}, {"onSettingsChanged()"}}));
    // The absence check means something only after the same second in which the first write got
    // through; without it a late write would go unnoticed.
    world.advance(1);
    EXPECT_FALSE(std::filesystem::exists(root + "/config.toml")) << "an unchanged value is not written again";
    std::filesystem::rename(root + "/config.away", root + "/config.toml");

    send("modeFlow");
    // Read from the store's config in memory, so no time has to pass between the command and this
    // check.
    EXPECT_EQ(explicitSetting("scrolling.mode"), JSONValue("flow"));
    send("centerFill");
    EXPECT_EQ(explicitSetting("scrolling.centering"), JSONValue("fill-to-edges"));
    send("peekTrim");
    EXPECT_EQ(explicitSetting("layout.peek-tail"), JSONValue("trim"));
    send("wrapOff");
    EXPECT_EQ(explicitSetting("scrolling.wrap-at-ends"), JSONValue(false));
    // This form announces itself through onAutoNameNow alone. The whole list is compared, so an
    // additional onSettingsChanged would fail here.
    EXPECT_EQ(send("autoNameLLMOff").second, std::vector<std::string>{"onAutoNameNow()"});
    EXPECT_EQ(explicitSetting("desktops.auto-name-llm"), JSONValue(false));
    // Switching on and then off makes at least one of the two a real change, whatever value the
    // setting started with.
    send("reorderOn");
    EXPECT_TRUE(settings->dragReorder());
    send("reorderOff");
    EXPECT_FALSE(settings->dragReorder());

    // In memory only: nothing more for the file.
    world.advance(1);
    // The baseline is taken after the second above, so that writes still pending from the earlier
    // commands are in it. Otherwise they could land later and look like the work of the in-memory
    // forms.
    const std::string written = configFile();
    EXPECT_EQ(send("lanesOff").second, std::vector<std::string>{"onSettingsChanged()"});
    EXPECT_FALSE(settings->lanesExperiment);
    EXPECT_EQ(send("floatHostOff").second, std::vector<std::string>{"onFloatHostToggle(false)"});
    EXPECT_FALSE(settings->floatHostEnabled);
    EXPECT_EQ(send("floatHostOn").second, std::vector<std::string>{"onFloatHostToggle(true)"});
    EXPECT_TRUE(settings->floatHostEnabled);
    world.advance(1);
    // Compares the whole text, so a key added for any of the three commands would show.
    EXPECT_EQ(configFile(), written);

    // A setting form without its hook still writes and logs.
    bridge->onSettingsChanged = nullptr;
    // An unset hook is skipped and does not stop the command: the line is logged, the call list
    // stays empty and the store takes the new value.
    EXPECT_EQ(send("soloOff"), (std::pair<std::vector<std::string>, std::vector<std::string>>{{"INFO  bridge soloOff"}, {}}));
    EXPECT_EQ(explicitSetting("layout.maximize-solo-window"), JSONValue(false));
    bridge->onOpenPrefs = nullptr;
    EXPECT_EQ(send("openPrefs").first, std::vector<std::string>{"INFO  bridge openPrefs"});
}

// The sense is easy to read backwards: tilingOn turns on the setting that disables macOS tiling,
// so the dump afterwards says disableMacosTiling=true and effectivelyEnabled=false. While the
// setting is on, a prior state is held; after tilingOff it is nil again.
TEST_F(CommandBridgeProcess, TheTilingFormsSwitchTheSystemsTilingAndDumpIt) {
    // Nothing set, the simulated Mac's tiling on.
    EXPECT_EQ(send("tilingDump").first,
              std::vector<std::string>{"INFO  bridge tilingDump: disableMacosTiling=false effectivelyEnabled=true prior=nil"});
    EXPECT_EQ(send("tilingOn").first, std::vector<std::string>{"INFO  bridge tilingOn"});
    EXPECT_EQ(explicitSetting("system.disable-macos-tiling"), JSONValue(true));
    const auto on = send("tilingDump").first;
    // An assertion that stops the test, because the next check indexes the first line.
    ASSERT_EQ(on.size(), 1u);
    // Compares only up to the opening brace, leaving the contents of the prior state open.
    EXPECT_TRUE(on[0].starts_with("INFO  bridge tilingDump: disableMacosTiling=true effectivelyEnabled=false prior={"))
        << on[0];
    send("tilingOff");
    // The dump prints the same text for a setting never made and for one set to false. This check
    // tells them apart: tilingOff stores an explicit false and does not remove the key.
    EXPECT_EQ(explicitSetting("system.disable-macos-tiling"), JSONValue(false));
    sim::onLane(*host, [&] { return isNativeTilingEnabled(host->defaults()); });
    EXPECT_EQ(send("tilingDump").first,
              std::vector<std::string>{"INFO  bridge tilingDump: disableMacosTiling=false effectivelyEnabled=true prior=nil"});
}

// The labels exist only while a command runs, so they have to be looked at from inside a hook. Two
// hooks are replaced by ones that copy the label stack at that moment.
TEST_F(CommandBridgeProcess, ACommandRunsUnderItsLabelWhileBenchlogIsOn) {
    std::vector<std::vector<std::string>> seen;
    const auto look = [&] { seen.push_back(context->operationLabels().snapshot()); };
    bridge->onRenameDesktop = [&](SpaceId, const std::string&) { look(); };
    bridge->onReconcileNow = look;
    send("mmRenameDesktop:5:Work");
    // The expected value is a list holding one empty list, not an empty list: the hook did run
    // once, and it saw no label.
    EXPECT_EQ(seen, std::vector<std::vector<std::string>>{{}}) << "benchlog off: no label";
    context->benchSwitches().set(BenchSwitch::benchlog, true);
    // Drops the snapshot taken with benchlog off, so that indexes 0 and 1 below belong to the two
    // commands that follow.
    seen.clear();
    // The depth is remembered and compared at the end, so the test does not assume an empty stack
    // between commands.
    std::size_t depth = 0;
    sim::onLane(*host, [&] { return depth = context->operationLabels().snapshot().size(), true; });
    send("mmRenameDesktop:5:Work");
    send("reconcileNow");
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_FALSE(seen[0].empty());
    // Only the name before the first colon enters the label: mmRenameDesktop:5:Work runs under
    // bridge:mmRenameDesktop. Looking at the last entry allows for other labels beneath it.
    EXPECT_EQ(seen[0].back(), "bridge:mmRenameDesktop");
    EXPECT_EQ(seen[1].back(), "bridge:reconcileNow");
    // Also for a command that does nothing.
    send("::");
    // Together with the lines around it this covers text made of separators only, empty text and a
    // known form with bad arguments. A label left behind by an early exit would raise the depth
    // checked below.
    send("");
    send("mmRenameDesktop:x\ny");
    std::size_t after = 0;
    sim::onLane(*host, [&] { return after = context->operationLabels().snapshot().size(), true; });
    EXPECT_EQ(after, depth);
}

// A notification without text says nothing; one that is not for the bridge
// is not heard; a text with a line feed writes one line.
TEST_F(CommandBridgeProcess, NotificationsCarryTheCommandAsText) {
    sim::onLane(*host, [&] {
        // Uses the handle overload that takes a notification, with no object in it. Nothing was
        // sent before in this test, so an empty call list means this notification called nothing.
        bridge->handle(DistributedNotification{CommandBridge::notificationName(), std::nullopt});
        return true;
    });
    EXPECT_TRUE(calls.empty());
    // The line feed is replaced by a space in the log line only, so the second half cannot pass
    // for a log line of its own. The hook still receives the name with its line feed.
    const auto [said, renamed] = send("mmRenameDesktop:5:a\nMAINSTALL 999 ms");
    EXPECT_EQ(said, std::vector<std::string>{"INFO  bridge mmRenameDesktop space 5 name='a MAINSTALL 999 ms'"});
    EXPECT_EQ(renamed, std::vector<std::string>{"onRenameDesktop(5, 'a\nMAINSTALL 999 ms')"});
}

// The probe variable has to be in the environment when the process is built, so it needs a fixture
// of its own and cannot be switched on inside a test.
class CommandBridgeProbeProcess : public CommandBridgeProcess {
protected:
    // Replaces the base SetUp without calling it, since that would launch a first process whose
    // directory and descriptor stop could no longer reach.
    void SetUp() override { launch({{"KESTRUNE_JQX246_MC_PROBE", "1"}}); }
};

TEST_F(CommandBridgeProbeProcess, TheOverviewFormsRunWithTheProbeFlag) {
    // The same command that only warns in the table above now reaches its hook. The argument tells
    // the two forms apart: true for preEnterAppExpose, false for preEnterMissionControl.
    EXPECT_EQ(send("preEnterAppExpose"), (std::pair<std::vector<std::string>, std::vector<std::string>>{
                                             {"INFO  bridge preEnterAppExpose"}, {"onPreEnterOverview(true)"}}));
    EXPECT_EQ(send("preEnterMissionControl").second, std::vector<std::string>{"onPreEnterOverview(false)"});
}

}  // namespace
}  // namespace kestrune
