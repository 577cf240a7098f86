#pragma once

// The command bridge's reading of one command text: the first of its forms
// that matches (exact, or its verb and a colon or full stop, then arguments)
// gives a call with its arguments parsed and the log line to write; any
// other text is looked up as a command name. Pure: nothing here logs, writes
// or calls, so outside text can be read and tested without a program.
//
// Arguments are read strictly: integers are decimal digits with one optional
// sign that must fit their type, doubles are whole finite numbers, and the
// field counts are exact. A form whose arguments do not read gives nothing.
// Outside text in a log line is made one-line first; the calls carry it as
// received.

#include "Kestrune/Switcher/SwitcherReorder.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Log/LogLine.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Switcher/SwitcherSearch.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune {

// ---- The calls, one kind per shape of arguments; where several forms share a
// shape, the hook they reach is named.

enum class BridgePlainHook : std::uint8_t {
    stackScrollbarAnnounce, reconcileNow, switcherDump, dragOther, selectionDump, axisDump, focusSync,
    edgeWarpDump, desktopContentDump, desktopNamesDump, dumpOrder, dumpCanvases, dumpFloatZOrder, dumpFloatHost,
    aboutDump, openPrefs, openPrefsKeyboard, welcome, replayOnboarding, toggleGhostKeys, appHistoryDump, bindDump,
    bindResetAll, bindCustom, snoozeDump, autoNameNow, suggestAllNames, previewsDump,
};
struct BridgePlain {
    BridgePlainHook hook;
    friend bool operator==(const BridgePlain&, const BridgePlain&) = default;
};

/// The focused lane's own centring; none: back to the global mode.
struct BridgeLaneCentering {
    std::optional<CenteringMode> mode;
    friend bool operator==(const BridgeLaneCentering&, const BridgeLaneCentering&) = default;
};

enum class BridgeSwitchHook : std::uint8_t {
    stackScrollbarDrag, floatHostRefuseRelease, edgeWarpToggle, edgeWarpDebug, edgeWarpDrag, edgeScrollToggle,
    chordScrollToggle, chordScrollInvert,
};
struct BridgeSwitch {
    BridgeSwitchHook hook;
    bool on = false;
    friend bool operator==(const BridgeSwitch&, const BridgeSwitch&) = default;
};

/// A setting the bridge writes itself, then what it calls.
struct BridgeSetting {
    enum class Target : std::uint8_t {
        /// `key` = `flag` in the configuration.
        configFlag,
        /// `key` = `text` in the configuration.
        configText,
        /// "scrolling.mode" = `text` through the settings.
        scrollMode,
        /// The settings' in-memory switches.
        lanesExperiment,
        floatHostEnabled,
        /// The user default "dragReorder".
        dragReorder,
        /// The system's own tiling switched off (`flag`) or restored.
        nativeTilingDisabled,
    };
    enum class Then : std::uint8_t { nothing, settingsChanged, floatHostToggle, autoNameNow };
    Target target = Target::configFlag;
    std::string_view key;
    bool flag = false;
    std::string_view text;
    Then then = Then::nothing;
    friend bool operator==(const BridgeSetting&, const BridgeSetting&) = default;
};

/// Its line reads the configuration and the system: the dispatcher writes it.
struct BridgeTilingDump {
    friend bool operator==(const BridgeTilingDump&, const BridgeTilingDump&) = default;
};

enum class BridgeAmountHook : std::uint8_t { scrollTo, chordScrollBy, simNudgeWin };
struct BridgeAmount {
    BridgeAmountHook hook;
    double amount = 0;
    friend bool operator==(const BridgeAmount&, const BridgeAmount&) = default;
};

enum class BridgeNumberHook : std::uint8_t { simDragWin, moveToMonitor };
struct BridgeNumber {
    BridgeNumberHook hook;
    std::int64_t value = 0;
    friend bool operator==(const BridgeNumber&, const BridgeNumber&) = default;
};

enum class BridgeTextHook : std::uint8_t {
    minimapCreateDesktop, recoveryEvent, stackHostProbe, edgeWarpTest, edgeWarpOrder, backdrop,
};
struct BridgeText {
    BridgeTextHook hook;
    std::string text;
    friend bool operator==(const BridgeText&, const BridgeText&) = default;
};

enum class BridgeWindowHook : std::uint8_t {
    closeWindow, switcherSelect, minimapUnsnooze, windowSnoozePicker, focusWid, windowToggleFloat, windowClose,
    windowQuit,
};
struct BridgeWindow {
    BridgeWindowHook hook;
    WindowNumber window = 0;
    friend bool operator==(const BridgeWindow&, const BridgeWindow&) = default;
};

enum class BridgeDisplayWindowHook : std::uint8_t { minimapRaiseFloat, minimapTileToFloat };
struct BridgeDisplayWindow {
    BridgeDisplayWindowHook hook;
    std::string display;
    WindowNumber window = 0;
    friend bool operator==(const BridgeDisplayWindow&, const BridgeDisplayWindow&) = default;
};

enum class BridgeWindowSlotHook : std::uint8_t { minimapFloatToTile, minimapMinimizedToTile };
struct BridgeWindowSlot {
    BridgeWindowSlotHook hook;
    std::string display;
    WindowNumber window = 0;
    std::int64_t index = 0;
    friend bool operator==(const BridgeWindowSlot&, const BridgeWindowSlot&) = default;
};

struct BridgeMinimapDesktop {
    std::string display;
    std::int64_t index = 0;
    friend bool operator==(const BridgeMinimapDesktop&, const BridgeMinimapDesktop&) = default;
};
struct BridgeRemoveDesktop {
    std::string display;
    SpaceId space = 0;
    friend bool operator==(const BridgeRemoveDesktop&, const BridgeRemoveDesktop&) = default;
};
struct BridgeRenameDesktop {
    SpaceId space = 0;
    std::string name;
    friend bool operator==(const BridgeRenameDesktop&, const BridgeRenameDesktop&) = default;
};
struct BridgeClearDesktopName {
    SpaceId space = 0;
    friend bool operator==(const BridgeClearDesktopName&, const BridgeClearDesktopName&) = default;
};
struct BridgeMoveFloat {
    WindowNumber window = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const BridgeMoveFloat&, const BridgeMoveFloat&) = default;
};
struct BridgeStripPromote {
    WindowNumber window = 0;
    std::string name;
    friend bool operator==(const BridgeStripPromote&, const BridgeStripPromote&) = default;
};
struct BridgeStripSort {
    std::optional<std::string> label;
    friend bool operator==(const BridgeStripSort&, const BridgeStripSort&) = default;
};
struct BridgeRuleOverride {
    std::string bundleID;
    std::string title;
    std::string scope;
    std::string action;
    bool on = false;
    friend bool operator==(const BridgeRuleOverride&, const BridgeRuleOverride&) = default;
};
/// -1 or +1; none for a word that is neither "prev" nor "next".
struct BridgeNativeSwitch {
    std::optional<std::int64_t> direction;
    friend bool operator==(const BridgeNativeSwitch&, const BridgeNativeSwitch&) = default;
};
/// None: the configured search mode.
struct BridgeSwitcherMatch {
    std::string query;
    std::optional<SwitcherSearch::Mode> mode;
    friend bool operator==(const BridgeSwitcherMatch&, const BridgeSwitcherMatch&) = default;
};
struct BridgeSwitcherReorder {
    SwitcherReorder reorder;
    friend bool operator==(const BridgeSwitcherReorder&, const BridgeSwitcherReorder&) = default;
};
struct BridgeSimResize {
    std::string edge;
    double amount = 0;
    friend bool operator==(const BridgeSimResize&, const BridgeSimResize&) = default;
};
struct BridgeReorder {
    std::int64_t from = 0;
    std::int64_t to = 0;
    friend bool operator==(const BridgeReorder&, const BridgeReorder&) = default;
};
struct BridgeMinimapReorder {
    std::string display;
    std::int64_t from = 0;
    std::int64_t to = 0;
    friend bool operator==(const BridgeMinimapReorder&, const BridgeMinimapReorder&) = default;
};
struct BridgeMinimapResize {
    std::string display;
    WindowNumber window = 0;
    double width = 0;
    bool anchorFar = false;
    friend bool operator==(const BridgeMinimapResize&, const BridgeMinimapResize&) = default;
};
struct BridgeSelect {
    std::string display;
    WindowNumber window = 0;
    std::string intent;
    friend bool operator==(const BridgeSelect&, const BridgeSelect&) = default;
};
/// None: the display's override is cleared.
struct BridgeAxisOverride {
    std::string display;
    std::optional<Axis> axis;
    friend bool operator==(const BridgeAxisOverride&, const BridgeAxisOverride&) = default;
};
struct BridgeEdgeWarpAxis {
    Axis axis;
    friend bool operator==(const BridgeEdgeWarpAxis&, const BridgeEdgeWarpAxis&) = default;
};
struct BridgeDumpWidth {
    std::string bundleID;
    std::string title;
    friend bool operator==(const BridgeDumpWidth&, const BridgeDumpWidth&) = default;
};
/// A settings pane by its name, one of `bridgeSettingsPanes`.
struct BridgeSettingsPane {
    std::string_view pane;
    friend bool operator==(const BridgeSettingsPane&, const BridgeSettingsPane&) = default;
};
/// The deadline in seconds since 1970, finite.
struct BridgeWindowSnooze {
    WindowNumber window = 0;
    double deadline = 0;
    friend bool operator==(const BridgeWindowSnooze&, const BridgeWindowSnooze&) = default;
};
struct BridgeWindowSend {
    WindowNumber window = 0;
    std::int64_t offset = 0;
    friend bool operator==(const BridgeWindowSend&, const BridgeWindowSend&) = default;
};
struct BridgeWindowSendDisplay {
    WindowNumber window = 0;
    std::string display;
    friend bool operator==(const BridgeWindowSendDisplay&, const BridgeWindowSendDisplay&) = default;
};
struct BridgeWindowSendSpace {
    WindowNumber window = 0;
    SpaceId space = 0;
    std::vector<WindowNumber> parked;
    friend bool operator==(const BridgeWindowSendSpace&, const BridgeWindowSendSpace&) = default;
};
/// Runs only with the overview probe on; the dispatcher checks it and warns otherwise.
struct BridgePreEnterOverview {
    bool appExpose = false;
    friend bool operator==(const BridgePreEnterOverview&, const BridgePreEnterOverview&) = default;
};
/// None: follow the key-binding preset's base.
struct BridgeChordScrollBase {
    std::optional<ChordModifierBase> base;
    friend bool operator==(const BridgeChordScrollBase&, const BridgeChordScrollBase&) = default;
};
struct BridgeBindPreset {
    ChordModifierBase base;
    ChordKeyLayout layout;
    friend bool operator==(const BridgeBindPreset&, const BridgeBindPreset&) = default;
};
struct BridgeBindReset {
    CommandIdentity command;
    friend bool operator==(const BridgeBindReset&, const BridgeBindReset&) = default;
};
struct BridgeBindChord {
    /// True: added; false: removed.
    bool add = true;
    CommandIdentity command;
    KeyChord chord;
    friend bool operator==(const BridgeBindChord&, const BridgeBindChord&) = default;
};
/// A form that only logs (its warning, or a word it takes no action for).
struct BridgeLogOnly {
    friend bool operator==(const BridgeLogOnly&, const BridgeLogOnly&) = default;
};
/// No form matched: the text names a command.
struct BridgePerform {
    CommandIdentity command;
    friend bool operator==(const BridgePerform&, const BridgePerform&) = default;
};

using BridgeCall =
    std::variant<BridgePlain, BridgeLaneCentering, BridgeSwitch, BridgeSetting, BridgeTilingDump, BridgeAmount,
                 BridgeNumber, BridgeText, BridgeWindow, BridgeDisplayWindow, BridgeWindowSlot, BridgeMinimapDesktop,
                 BridgeRemoveDesktop, BridgeRenameDesktop, BridgeClearDesktopName, BridgeMoveFloat,
                 BridgeStripPromote, BridgeStripSort, BridgeRuleOverride, BridgeNativeSwitch, BridgeSwitcherMatch,
                 BridgeSwitcherReorder, BridgeSimResize, BridgeReorder, BridgeMinimapReorder, BridgeMinimapResize,
                 BridgeSelect, BridgeAxisOverride, BridgeEdgeWarpAxis, BridgeDumpWidth, BridgeSettingsPane,
                 BridgeWindowSnooze, BridgeWindowSend, BridgeWindowSendDisplay, BridgeWindowSendSpace,
                 BridgePreEnterOverview, BridgeChordScrollBase, BridgeBindPreset, BridgeBindReset, BridgeBindChord,
                 BridgeLogOnly, BridgePerform>;

struct BridgeLogLine {
    LogLevel level = LogLevel::info;
    /// One line: outside text in it has been made one-line.
    std::string text;
    friend bool operator==(const BridgeLogLine&, const BridgeLogLine&) = default;
};

struct BridgeParsed {
    BridgeCall call;
    /// None for the forms that act without a word.
    std::optional<BridgeLogLine> line;
    friend bool operator==(const BridgeParsed&, const BridgeParsed&) = default;
};

/// The command as a form or a command name; none when it is neither or its
/// arguments do not read.
std::optional<BridgeParsed> parseBridgeCommand(std::string_view command);

/// The verb the main thread's operation label names: the first field of the
/// command cut at every colon with empty fields dropped, else the whole text.
std::string_view bridgeLabelVerb(std::string_view command);

/// The pane names "openPrefs." takes, each the settings tab of that name.
inline constexpr std::array<std::string_view, 13> bridgeSettingsPanes{
    "general", "layout", "mouse", "focus", "minimap", "desktops", "keyboard",
    "rules", "permissions", "labs", "advanced", "about", "developer"};

// ---- The argument rules the forms share.

/// Cut at colons, at most `maxSplits` times. Dropping empty fields, a colon
/// that would close an empty field neither cuts nor counts, and an empty
/// last field is left out; keeping them, every colon up to the limit cuts.
std::vector<std::string_view> bridgeSplit(std::string_view text, bool keepEmpty,
                                          std::size_t maxSplits = std::numeric_limits<std::size_t>::max());

/// Decimal digits with one optional leading "+" or "-", in range of `Int`
/// ("-0" is 0 for every type).
template <class Int>
std::optional<Int> bridgeInteger(std::string_view field) {
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    if (field.empty()) return std::nullopt;
    for (const char c : field)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), magnitude);
    if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    if (!negative) {
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
        return static_cast<Int>(magnitude);
    }
    if (magnitude == 0) return Int{0};
    if constexpr (std::numeric_limits<Int>::is_signed) {
        const auto limit = static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + 1;
        if (magnitude > limit) return std::nullopt;
        return static_cast<Int>(-static_cast<Int>(magnitude - 1) - 1);
    } else {
        return std::nullopt;
    }
}

/// The whole field as a finite double: no blanks, no hexadecimal, no
/// locale; one leading "+" before a digit or a point is allowed.
std::optional<double> bridgeDouble(std::string_view field);

/// Shortest round-trip text, ".0" after a whole value ("120.0").
std::string bridgeDoubleText(double value);

/// A finite double truncated toward zero and saturated to 64 bits.
std::int64_t bridgeTruncated(double value);

}  // namespace kestrune
