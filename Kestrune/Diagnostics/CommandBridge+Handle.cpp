/*
 * Carries out one bridge command on the program's side. The text is labelled and parsed, then its
 * log line is written and the parsed call is matched by type to one hook, to a setting write or to
 * the tiling dump. Calls that share an argument shape pick their hook from a table indexed by
 * their enumerator, so each table must keep its enum's order. Hooks are optional, and an unset one
 * is skipped after the line has been logged. The logger is required: the entry point checks it
 * once and the later steps rely on that.
 */
#include "Kestrune/Diagnostics/CommandBridge.hpp"

#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/Shell/MacTilingControl.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <array>
#include <type_traits>

// The bridge's dispatch: the parser has read the command; here its label is
// pushed, its line logged, its setting written and its one hook called.

namespace kestrune {

namespace {

// Merges one lambda per call type into a single overload set for std::visit. None of the lambdas
// below is generic, so a new BridgeCall alternative without its own lambda fails to compile
// instead of being ignored.
template <class... Visitors>
struct BridgeVisitor : Visitors... {
    using Visitors::operator()...;
};
// Spelled out for compilers without deduction for aggregates.
template <class... Visitors>
BridgeVisitor(Visitors...) -> BridgeVisitor<Visitors...>;

/// Calls the hook when it is set.
template <class Hook, class... Arguments>
void bridgeCall(const Hook& hook, Arguments&&... arguments) {
    // Calling an empty std::function throws std::bad_function_call, so an unset hook has to be
    // skipped here.
    if (hook) hook(std::forward<Arguments>(arguments)...);
}

using BridgePlainMember = std::function<void()> CommandBridge::*;
// Entries stand in the order of BridgePlainHook, because the enumerator's value is the index:
// switcherDump is 2 and so reaches the third entry, onSwitcherDump. Add or move an enumerator and
// its entry together.
constexpr std::array<BridgePlainMember, 28> bridgePlainHooks{
    &CommandBridge::onStackScrollbarAnnounce, &CommandBridge::onReconcileNow, &CommandBridge::onSwitcherDump,
    &CommandBridge::onDragOther, &CommandBridge::onSelectionDump, &CommandBridge::onAxisDump,
    &CommandBridge::onFocusSync, &CommandBridge::onEdgeWarpDump, &CommandBridge::onDesktopContentDump,
    &CommandBridge::onDesktopNamesDump, &CommandBridge::onDumpOrder, &CommandBridge::onDumpCanvases,
    &CommandBridge::onDumpFloatZOrder, &CommandBridge::onDumpFloatHost, &CommandBridge::onAboutDump,
    &CommandBridge::onOpenPrefs, &CommandBridge::onOpenPrefsKeyboard, &CommandBridge::onWelcome,
    &CommandBridge::onReplayOnboarding, &CommandBridge::onToggleGhostKeys, &CommandBridge::onAppHistoryDump,
    &CommandBridge::onBindDump, &CommandBridge::onBindResetAll, &CommandBridge::onBindCustom,
    &CommandBridge::onSnoozeDump, &CommandBridge::onAutoNameNow, &CommandBridge::onSuggestAllNames,
    &CommandBridge::onPreviewsDump,
};
// Ties the last enumerator to the table's length: previewsDump is 27, and 27 + 1 is 28. It
// compares lengths only, so two swapped entries of the same type would still compile and call each
// other's hook. An enumerator added after previewsDump must take its place in this check.
static_assert(static_cast<std::size_t>(BridgePlainHook::previewsDump) + 1 == bridgePlainHooks.size());

using BridgeSwitchMember = std::function<void(bool)> CommandBridge::*;
// Indexed by BridgeSwitchHook; each hook receives the parsed on or off state as its one argument.
constexpr std::array<BridgeSwitchMember, 8> bridgeSwitchHooks{
    &CommandBridge::onStackScrollbarDrag, &CommandBridge::onFloatHostRefuseRelease, &CommandBridge::onEdgeWarpToggle,
    &CommandBridge::onEdgeWarpDebug,      &CommandBridge::onEdgeWarpDrag,           &CommandBridge::onEdgeScrollToggle,
    &CommandBridge::onChordScrollToggle,  &CommandBridge::onChordScrollInvert,
};
static_assert(static_cast<std::size_t>(BridgeSwitchHook::chordScrollInvert) + 1 == bridgeSwitchHooks.size());

using BridgeAmountMember = std::function<void(double)> CommandBridge::*;
// Follows BridgeAmountHook: scrollTo 0, chordScrollBy 1, simNudgeWin 2. The lookup does not check
// its range, so a new enumerator needs its entry here at the same position.
constexpr std::array<BridgeAmountMember, 3> bridgeAmountHooks{&CommandBridge::onScrollTo, &CommandBridge::onChordScrollBy,
                                                      &CommandBridge::onSimNudgeWin};

using BridgeNumberMember = std::function<void(std::int64_t)> CommandBridge::*;
// Follows BridgeNumberHook: simDragWin 0, moveToMonitor 1.
constexpr std::array<BridgeNumberMember, 2> bridgeNumberHooks{&CommandBridge::onSimDragWin, &CommandBridge::onMoveToMonitor};

using BridgeTextMember = std::function<void(const std::string&)> CommandBridge::*;
// Indexed by BridgeTextHook. The hooks get the text as received, not the one-line version made for
// the log.
constexpr std::array<BridgeTextMember, 6> bridgeTextHooks{
    &CommandBridge::onMinimapCreateDesktop, &CommandBridge::onRecoveryEvent, &CommandBridge::onStackHostProbe,
    &CommandBridge::onEdgeWarpTest,         &CommandBridge::onEdgeWarpOrder, &CommandBridge::onBackdrop,
};
static_assert(static_cast<std::size_t>(BridgeTextHook::backdrop) + 1 == bridgeTextHooks.size());

using BridgeWindowMember = std::function<void(WindowNumber)> CommandBridge::*;
// Indexed by BridgeWindowHook. closeWindow (0) and windowClose (6) are separate entries with
// separate hooks, so keep them apart when editing.
constexpr std::array<BridgeWindowMember, 8> bridgeWindowHooks{
    &CommandBridge::onCloseWindow, &CommandBridge::onSwitcherSelect,    &CommandBridge::onMinimapUnsnooze,
    &CommandBridge::onWindowSnoozePicker, &CommandBridge::onFocusWid,   &CommandBridge::onWindowToggleFloat,
    &CommandBridge::onWindowClose, &CommandBridge::onWindowQuit,
};
static_assert(static_cast<std::size_t>(BridgeWindowHook::windowQuit) + 1 == bridgeWindowHooks.size());

using BridgeDisplayWindowMember = std::function<void(const std::string&, WindowNumber)> CommandBridge::*;
// These hooks take the display before the window number; the order of the arguments in the
// dispatch below must match.
constexpr std::array<BridgeDisplayWindowMember, 2> bridgeDisplayWindowHooks{&CommandBridge::onMinimapRaiseFloat,
                                                                    &CommandBridge::onMinimapTileToFloat};

using BridgeWindowSlotMember = std::function<void(const std::string&, WindowNumber, std::int64_t)> CommandBridge::*;
// Same order as the display and window hooks, with the slot index last.
constexpr std::array<BridgeWindowSlotMember, 2> bridgeWindowSlotHooks{&CommandBridge::onMinimapFloatToTile,
                                                              &CommandBridge::onMinimapMinimizedToTile};

// Picks the member a table names for an enumerator and returns a reference to this bridge's own
// std::function, so nothing is copied and the caller can still find it unset.
template <class Hooks, class Name>
const auto& bridgeHook(const CommandBridge& bridge, const Hooks& hooks, Name name) {
    // The subscript binds before .*, so the member pointer is fetched first and then applied to
    // the bridge.
    return bridge.*hooks[static_cast<std::size_t>(name)];
}

// Finds the tab by comparing the pane with each tab's case name, so the parser's pane names must
// be spelled exactly like those cases.
std::optional<PreferencesWindowController::Tab> bridgeSettingsTab(std::string_view pane) {
    for (const auto tab : PreferencesWindowController::allCases)
        if (pane == PreferencesWindowController::caseName(tab)) return tab;
    return std::nullopt;
}

}  // namespace

void CommandBridge::handle(const DistributedNotification& notification) {
    // A notification without text is dropped without a word.
    if (!notification.object) return;
    // The view refers to the notification's text, which stays alive because the command is handled
    // before this call returns.
    handle(std::string_view(*notification.object));
}

void CommandBridge::handle(std::string_view command) {
    // Must come first: run and dumpTiling dereference the logger without a check of their own.
    // Without a logger a command is neither parsed nor carried out.
    if (!logger_) return;
    // Declared outside the condition so that a label, once made, lasts until this function returns
    // and covers both the parsing and the hook. For "focusWid:12" the label is "bridge:focusWid",
    // without the argument.
    std::optional<OperationLabelScope> label;
    // The label is read into stall reports: one line, like the log's.
    if (labels_ && labels_->taking()) label.emplace(*labels_, oneLineTitle("bridge:" + std::string(bridgeLabelVerb(command))));
    // Text that gives no call ends here without a log line.
    if (const auto parsed = parseBridgeCommand(command)) run(*parsed);
}

// Works in a fixed order: the probe check, then the log line, then the call. A command whose hook
// is unset therefore still leaves its line in the log.
void CommandBridge::run(const BridgeParsed& parsed) {
    Logger& logger = *logger_;
    // Checked before the parsed line is logged, so an ignored command leaves the warning alone and
    // not also a line that reads as if it had been carried out.
    if (const auto* overview = std::get_if<BridgePreEnterOverview>(&parsed.call)) {
        // The overview probe is read at each call: without it, only the warning.
        if (!services_ || !JQX246MissionControlCurtain::probeEnabled(services_->process.environment())) {
            logger.log(LogLevel::warn, std::string("bridge ") +
                                           (overview->appExpose ? "preEnterAppExpose" : "preEnterMissionControl") +
                                           ": ignored without JQX246 probe flag");
            return;
        }
    }
    if (parsed.line) logger.log(parsed.line->level, parsed.line->text);
    // The lambdas capture by reference, which holds because std::visit runs the matching one
    // before it returns.
    std::visit(
        BridgeVisitor{
            [&](const BridgePlain& c) { bridgeCall(bridgeHook(*this, bridgePlainHooks, c.hook)); },
            [&](const BridgeLaneCentering& c) { bridgeCall(onFocusedLaneCentering, c.mode); },
            [&](const BridgeSwitch& c) { bridgeCall(bridgeHook(*this, bridgeSwitchHooks, c.hook), c.on); },
            [&](const BridgeSetting& c) { writeSetting(c); },
            [&](const BridgeTilingDump&) { dumpTiling(); },
            [&](const BridgeAmount& c) { bridgeCall(bridgeHook(*this, bridgeAmountHooks, c.hook), c.amount); },
            [&](const BridgeNumber& c) { bridgeCall(bridgeHook(*this, bridgeNumberHooks, c.hook), c.value); },
            [&](const BridgeText& c) { bridgeCall(bridgeHook(*this, bridgeTextHooks, c.hook), c.text); },
            [&](const BridgeWindow& c) { bridgeCall(bridgeHook(*this, bridgeWindowHooks, c.hook), c.window); },
            [&](const BridgeDisplayWindow& c) {
                bridgeCall(bridgeHook(*this, bridgeDisplayWindowHooks, c.hook), c.display, c.window);
            },
            [&](const BridgeWindowSlot& c) {
                bridgeCall(bridgeHook(*this, bridgeWindowSlotHooks, c.hook), c.display, c.window, c.index);
            },
            [&](const BridgeMinimapDesktop& c) { bridgeCall(onMinimapDesktop, c.display, c.index); },
            [&](const BridgeRemoveDesktop& c) { bridgeCall(onMinimapRemoveDesktop, c.display, c.space); },
            [&](const BridgeRenameDesktop& c) { bridgeCall(onRenameDesktop, c.space, c.name); },
            [&](const BridgeClearDesktopName& c) { bridgeCall(onClearDesktopName, c.space); },
            [&](const BridgeMoveFloat& c) { bridgeCall(onSimMoveFloat, c.window, c.x, c.y); },
            [&](const BridgeStripPromote& c) { bridgeCall(onSimSmartStripPromote, c.window, c.name); },
            [&](const BridgeStripSort& c) { bridgeCall(onSimSmartStripSort, c.label); },
            [&](const BridgeRuleOverride& c) {
                bridgeCall(onSimOverride, c.bundleID, c.title, c.scope, c.action, c.on);
            },
            [&](const BridgeNativeSwitch& c) {
                // A word that is neither "prev" nor "next" has no direction: its line is already
                // logged, and no hook is called.
                if (c.direction) bridgeCall(onSimNativeSwitch, *c.direction);
            },
            [&](const BridgeSwitcherMatch& c) { bridgeCall(onSwitcherMatch, c.query, c.mode); },
            [&](const BridgeSwitcherReorder& c) { bridgeCall(onSwitcherReorder, c.reorder); },
            [&](const BridgeSimResize& c) { bridgeCall(onSimResize, c.edge, c.amount); },
            [&](const BridgeReorder& c) { bridgeCall(onReorder, c.from, c.to); },
            [&](const BridgeMinimapReorder& c) { bridgeCall(onMinimapReorder, c.display, c.from, c.to); },
            [&](const BridgeMinimapResize& c) {
                bridgeCall(onMinimapResize, c.display, c.window, c.width, c.anchorFar);
            },
            [&](const BridgeSelect& c) { bridgeCall(onSelect, c.display, c.window, c.intent); },
            [&](const BridgeAxisOverride& c) { bridgeCall(onAxisOverride, c.display, c.axis); },
            [&](const BridgeEdgeWarpAxis& c) { bridgeCall(onEdgeWarpAxis, c.axis); },
            [&](const BridgeDumpWidth& c) { bridgeCall(onDumpWidth, c.bundleID, c.title); },
            [&](const BridgeSettingsPane& c) {
                // A pane without a tab of that name opens nothing.
                if (const auto tab = bridgeSettingsTab(c.pane)) bridgeCall(onOpenPrefsPane, *tab);
            },
            [&](const BridgeWindowSnooze& c) { bridgeCall(onWindowSnooze, c.window, c.deadline); },
            [&](const BridgeWindowSend& c) { bridgeCall(onWindowSend, c.window, c.offset); },
            [&](const BridgeWindowSendDisplay& c) { bridgeCall(onWindowSendDisplay, c.window, c.display); },
            [&](const BridgeWindowSendSpace& c) { bridgeCall(onWindowSendSpace, c.window, c.space, c.parked); },
            [&](const BridgePreEnterOverview& c) { bridgeCall(onPreEnterOverview, c.appExpose); },
            [&](const BridgeChordScrollBase& c) { bridgeCall(onChordScrollBase, c.base); },
            [&](const BridgeBindPreset& c) { bridgeCall(onBindPreset, c.base, c.layout); },
            [&](const BridgeBindReset& c) { bridgeCall(onBindReset, c.command); },
            [&](const BridgeBindChord& c) { bridgeCall(c.add ? onBindAdd : onBindRemove, c.command, c.chord); },
            [&](const BridgeLogOnly&) {},
            [&](const BridgePerform& c) { bridgeCall(handler_, c.command); },
        },
        parsed.call);
}

// Writes first and calls second, so a hook that reads the setting back finds the new value. The
// two switches are independent: the target says where the value goes, and the follow-up says who
// is told.
void CommandBridge::writeSetting(const BridgeSetting& setting) {
    using Target = BridgeSetting::Target;
    // Without services there is nowhere to write; the follow-up call below does not depend on
    // them.
    if (services_) {
        Settings& settings = services_->settings;
        switch (setting.target) {
        case Target::configFlag: settings.config()->set(setting.key, JSONValue(setting.flag)); break;
        // The setting holds only a view of its text, so a string is built for the JSON value to
        // own.
        case Target::configText: settings.config()->set(setting.key, JSONValue(std::string(setting.text))); break;
        case Target::scrollMode:
            // A word that names no scroll mode leaves the current mode as it is.
            if (const auto mode = scrollMode(setting.text)) settings.setScrollMode(*mode);
            break;
        // This switch and the next are plain assignments to the settings object and do not go
        // through the configuration.
        case Target::lanesExperiment: settings.lanesExperiment = setting.flag; break;
        case Target::floatHostEnabled: settings.floatHostEnabled = setting.flag; break;
        case Target::dragReorder: settings.defaults()->setBool("dragReorder", setting.flag); break;
        // True switches the system's tiling off and false restores it, the reverse of the
        // "effectivelyEnabled" value the dump reports.
        case Target::nativeTilingDisabled: setNativeTilingDisabled(*services_, setting.flag); break;
        }
    }
    switch (setting.then) {
    case BridgeSetting::Then::nothing: break;
    case BridgeSetting::Then::settingsChanged: bridgeCall(onSettingsChanged); break;
    // The one follow-up that passes the flag on; the others are called without arguments.
    case BridgeSetting::Then::floatHostToggle: bridgeCall(onFloatHostToggle, setting.flag); break;
    case BridgeSetting::Then::autoNameNow: bridgeCall(onAutoNameNow); break;
    }
}

// Reports the configured wish, the actual state and the saved earlier state side by side, since
// the first two come from different stores and can differ.
void CommandBridge::dumpTiling() {
    // These starting values are what gets logged without services: disableMacosTiling=false
    // effectivelyEnabled=true prior=nil.
    std::string disabled = "false";
    std::string enabled = "true";
    std::string prior = "nil";
    if (services_) {
        // Only a Boolean the file itself sets counts; anything else reads false.
        const auto key = ConfigKeyPath::get(services_->settings.config()->config, "system.disable-macos-tiling");
        // The key's presence and its explicit mark are tested before the value is read, and the
        // Boolean is dereferenced only once it is known to exist.
        if (key && key->explicit_ && key->value.boolValue()) disabled = *key->value.boolValue() ? "true" : "false";
        // Read from the user defaults, not from the configuration key above.
        enabled = isNativeTilingEnabled(services_->defaults) ? "true" : "false";
        // Stays "nil" when no earlier state has been saved.
        if (const auto state = services_->settings.tilingPriorState()) prior = state->json();
    }
    logger_->log(LogLevel::info, "bridge tilingDump: disableMacosTiling=" + disabled +
                                     " effectivelyEnabled=" + enabled + " prior=" + prior);
}

}  // namespace kestrune
