#pragma once

// The developer command bridge: a distributed notification that end-to-end
// runs post to drive the program. It listens only when KESTRUNE_BRIDGE=1 was
// set at launch. It holds the hooks the delegate fills; each heard command is
// read by the parser (BridgeCommandParser) and run here: its label, its log
// line, its setting, then one hook, or the command it names. A hook left
// unset does nothing; its line and setting are still written. Main thread.

#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Shell/TweakServices.hpp"
#include "Kestrune/Switcher/SwitcherReorder.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Switcher/SwitcherSearch.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class Logger;
class MainThreadOperationLabels;
struct BridgeParsed;
struct BridgeSetting;
class ProcessEnvironment;
class Workspace;
struct DistributedNotification;

class CommandBridge {
public:
    using Handler = std::function<void(const CommandIdentity&)>;

    CommandBridge() = default;
    // Its listener calls back into this very object.
    CommandBridge(const CommandBridge&) = delete;
    CommandBridge& operator=(const CommandBridge&) = delete;

    /// KESTRUNE_BRIDGE is exactly "1".
    static bool enabled(const ProcessEnvironment& environment);
    /// The notification the bridge listens for: the bundle identifier and ".command".
    static std::string notificationName();

    /// Closes a managed window by its id.
    std::function<void(WindowNumber)> onCloseWindow;

    // The developer switches of the pointer controllers and the settings.
    std::function<void()> onSettingsChanged;
    std::function<void(bool)> onEdgeWarpToggle;
    std::function<void(Axis)> onEdgeWarpAxis;
    std::function<void(bool)> onEdgeWarpDrag;
    std::function<void(bool)> onEdgeWarpDebug;
    std::function<void(bool)> onEdgeScrollToggle;
    std::function<void(bool)> onChordScrollToggle;
    std::function<void(bool)> onChordScrollInvert;
    /// None: follow the key-binding preset's base.
    std::function<void(std::optional<ChordModifierBase>)> onChordScrollBase;

    // The onboarding and preferences hooks.
    std::function<void()> onOpenPrefs;
    std::function<void()> onOpenPrefsKeyboard;
    std::function<void(PreferencesWindowController::Tab)> onOpenPrefsPane;
    /// Brings the setup gate or the welcome card forward.
    std::function<void()> onWelcome;
    /// "front", "behind", or anything else to hide the backdrop.
    std::function<void(const std::string&)> onBackdrop;
    std::function<void()> onReplayOnboarding;

    // The developer drag commands, with their arguments parsed.
    std::function<void()> onDragOther;
    /// An edge word and a delta in points.
    std::function<void(const std::string&, double)> onSimResize;
    /// Two strip-wide indices.
    std::function<void(std::int64_t, std::int64_t)> onReorder;
    std::function<void(const std::string&, std::int64_t, std::int64_t)> onMinimapReorder;
    /// Display, window, width, and whether the far edge stays.
    std::function<void(const std::string&, WindowNumber, double, bool)> onMinimapResize;
    std::function<void(const SwitcherReorder&)> onSwitcherReorder;
    std::function<void(std::int64_t)> onSimDragWin;
    std::function<void(double)> onSimNudgeWin;
    /// Counted from 1, left to right.
    std::function<void(std::int64_t)> onMoveToMonitor;
    std::function<void()> onAxisDump;
    /// A display UUID and its axis; none clears the override.
    std::function<void(const std::string&, std::optional<Axis>)> onAxisOverride;

    // The window manager's developer verbs, with their arguments parsed.
    /// Scrolls the canvas under the pointer to an offset.
    std::function<void(double)> onScrollTo;
    /// True: application windows, else Mission Control.
    std::function<void(bool)> onPreEnterOverview;
    std::function<void(const std::string&, std::int64_t)> onMinimapDesktop;
    std::function<void(const std::string&)> onMinimapCreateDesktop;
    std::function<void(const std::string&, SpaceId)> onMinimapRemoveDesktop;
    std::function<void(SpaceId, const std::string&)> onRenameDesktop;
    std::function<void(SpaceId)> onClearDesktopName;
    std::function<void()> onDesktopNamesDump;
    /// The preview coverage report.
    std::function<void()> onPreviewsDump;
    std::function<void()> onAutoNameNow;
    /// Left unset: the probe has no receiver.
    std::function<void(SpaceId)> onAutoNameProbe;
    std::function<void()> onSuggestAllNames;
    std::function<void(std::int64_t)> onSimNativeSwitch;
    /// Bundle id, title, scope ("window" or else the application), action ("ignore" or else float), on.
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&, bool)>
        onSimOverride;
    std::function<void()> onReconcileNow;
    /// The focused strip's own centring mode; none: back to the global one.
    std::function<void(std::optional<CenteringMode>)> onFocusedLaneCentering;
    std::function<void(const std::string&, WindowNumber)> onMinimapRaiseFloat;
    /// Display, window and the strip slot it becomes a tile at.
    std::function<void(const std::string&, WindowNumber, std::int64_t)> onMinimapFloatToTile;
    /// Display, window and the slot to restore it at.
    std::function<void(const std::string&, WindowNumber, std::int64_t)> onMinimapMinimizedToTile;
    std::function<void(WindowNumber)> onMinimapUnsnooze;
    std::function<void(const std::string&, WindowNumber)> onMinimapTileToFloat;
    std::function<void(WindowNumber)> onWindowToggleFloat;
    std::function<void(WindowNumber)> onFocusWid;
    std::function<void(WindowNumber)> onWindowClose;
    std::function<void(WindowNumber)> onWindowQuit;
    /// Window and deadline (seconds since 1970).
    std::function<void(WindowNumber, double)> onWindowSnooze;
    std::function<void()> onSnoozeDump;
    std::function<void(WindowNumber)> onWindowSnoozePicker;
    /// Window and display offset.
    std::function<void(WindowNumber, std::int64_t)> onWindowSend;
    std::function<void(WindowNumber, const std::string&)> onWindowSendDisplay;
    /// Window, Space and the windows parked there with it (empty: a plain send).
    std::function<void(WindowNumber, SpaceId, const std::vector<WindowNumber>&)> onWindowSendSpace;
    /// A float's id and its new top-left corner.
    std::function<void(WindowNumber, double, double)> onSimMoveFloat;
    /// Window and the Smart Strip's name.
    std::function<void(WindowNumber, const std::string&)> onSimSmartStripPromote;
    /// A label for the sort's log line; none: the plain sort.
    std::function<void(const std::optional<std::string>&)> onSimSmartStripSort;
    std::function<void(bool)> onStackScrollbarDrag;
    std::function<void()> onStackScrollbarAnnounce;
    /// The probe text after "stackHostProbe:".
    std::function<void(const std::string&)> onStackHostProbe;
    /// Display, window and the intent word ("replace" when the verb names none).
    std::function<void(const std::string&, WindowNumber, const std::string&)> onSelect;
    std::function<void()> onSelectionDump;
    std::function<void()> onFocusSync;
    std::function<void()> onSwitcherDump;
    /// A query and its search mode; none: the configured one.
    std::function<void(const std::string&, std::optional<SwitcherSearch::Mode>)> onSwitcherMatch;
    std::function<void(WindowNumber)> onSwitcherSelect;
    std::function<void()> onDesktopContentDump;
    /// Bundle identifier and title.
    std::function<void(const std::string&, const std::string&)> onDumpWidth;
    std::function<void()> onDumpOrder;
    std::function<void()> onDumpCanvases;
    std::function<void()> onDumpFloatZOrder;
    std::function<void()> onDumpFloatHost;
    std::function<void(bool)> onFloatHostToggle;
    std::function<void(bool)> onFloatHostRefuseRelease;
    std::function<void()> onAboutDump;
    /// A sleep or wake event's name ("willSleep", "screensDidWake", …).
    std::function<void(const std::string&)> onRecoveryEvent;
    /// Display ids in ring order.
    std::function<void(const std::string&)> onEdgeWarpOrder;
    /// An edge's side.
    std::function<void(const std::string&)> onEdgeWarpTest;
    std::function<void()> onEdgeWarpDump;
    std::function<void(double)> onChordScrollBy;
    std::function<void(const CommandIdentity&, const KeyChord&)> onBindAdd;
    std::function<void(const CommandIdentity&, const KeyChord&)> onBindRemove;
    std::function<void(const CommandIdentity&)> onBindReset;
    std::function<void()> onBindResetAll;
    std::function<void(ChordModifierBase, ChordKeyLayout)> onBindPreset;
    std::function<void()> onBindCustom;
    std::function<void()> onBindDump;
    std::function<void()> onAppHistoryDump;
    std::function<void()> onToggleGhostKeys;

    /// What the setting forms write through (the settings, their store and
    /// user defaults, the system's tiling preferences) and what the checked
    /// forms read (the process environment), and the main thread's
    /// operation labels. Given before `start`; without them the setting
    /// forms only log.
    void attach(const TweakServices& services, MainThreadOperationLabels& labels);
    /// Keeps the handler; listens only when `bridgeEnabled`, logging either way.
    void start(bool bridgeEnabled, Workspace& workspace, Logger& logger, Handler handler);
    bool listening() const { return observer_.has_value(); }
    const Handler& handler() const { return handler_; }
    /// Runs the command a heard notification carries; one without text is
    /// dropped without a word.
    void handle(const DistributedNotification& notification);
    /// Runs one command text as received.
    void handle(std::string_view command);

private:
    void run(const BridgeParsed& parsed);
    void writeSetting(const BridgeSetting& setting);
    void dumpTiling();

    Handler handler_;
    Logger* logger_ = nullptr;
    std::optional<TweakServices> services_;
    MainThreadOperationLabels* labels_ = nullptr;
    std::optional<WorkspaceSubscription> observer_;
};

}  // namespace kestrune
