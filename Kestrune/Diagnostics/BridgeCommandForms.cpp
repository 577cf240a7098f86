#include "Kestrune/Diagnostics/BridgeCommandForms.hpp"

#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// Each form reads its arguments and says its line; a form whose arguments do
// not read gives nothing, and no later form is tried. Numbers print in
// decimal, doubles in their shortest text.

namespace kestrune {

namespace {

using BridgeFormParsed = std::optional<BridgeParsed>;

BridgeFormParsed bridgeSaying(BridgeCall call, const std::string& line, LogLevel level = LogLevel::info) {
    return BridgeParsed{std::move(call), BridgeLogLine{level, oneLineTitle(line)}};
}

BridgeFormParsed bridgeQuietly(BridgeCall call) { return BridgeParsed{std::move(call), std::nullopt}; }

/// "bridge " and the command as received.
BridgeFormParsed bridgeVerbSaid(BridgeCall call, BridgeInput in) { return bridgeSaying(std::move(call), "bridge " + std::string(in.command)); }

std::string bridgeText(std::string_view field) { return std::string(field); }
std::string bridgeNumberText(std::int64_t value) { return std::to_string(value); }
std::string bridgeNumberText(std::uint64_t value) { return std::to_string(value); }

std::optional<WindowNumber> bridgeWindow(std::string_view field) { return bridgeInteger<WindowNumber>(field); }
std::optional<SpaceId> bridgeSpace(std::string_view field) { return bridgeInteger<SpaceId>(field); }
std::optional<std::int64_t> bridgeIndex(std::string_view field) { return bridgeInteger<std::int64_t>(field); }

std::vector<std::string_view> bridgeAll(std::string_view text) { return bridgeSplit(text, false); }
std::vector<std::string_view> bridgeAllKept(std::string_view text) { return bridgeSplit(text, true); }
std::vector<std::string_view> bridgeOnce(std::string_view text) { return bridgeSplit(text, false, 1); }
std::vector<std::string_view> bridgeOnceKept(std::string_view text) { return bridgeSplit(text, true, 1); }

/// The first `count` characters (code points) of a text.
std::string_view bridgeLeading(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80) continue;
        if (seen++ == count) break;
    }
    return text.substr(0, at);
}

// ---- The families, each a reader a form's row hands its own values.

template <BridgePlainHook hook>
BridgeFormParsed bridgePlainForm(BridgeInput in) {
    return bridgeVerbSaid(BridgePlain{hook}, in);
}

template <BridgeSwitchHook hook, bool on>
BridgeFormParsed bridgeSwitchForm(BridgeInput in) {
    return bridgeVerbSaid(BridgeSwitch{hook, on}, in);
}

template <std::optional<CenteringMode> (*mode)()>
BridgeFormParsed bridgeCenteringForm(BridgeInput) {
    return bridgeQuietly(BridgeLaneCentering{mode()});
}
std::optional<CenteringMode> bridgeAlwaysCenter() { return CenteringMode::alwaysCenter; }
std::optional<CenteringMode> bridgeFillToEdges() { return CenteringMode::fillToEdges; }
std::optional<CenteringMode> bridgeEdgePacked() { return CenteringMode::edgePacked; }
std::optional<CenteringMode> bridgeInheritCentering() { return std::nullopt; }

template <const BridgeSetting& setting>
BridgeFormParsed bridgeSettingForm(BridgeInput in) {
    return bridgeVerbSaid(setting, in);
}

using BridgeFormThen = BridgeSetting::Then;
using BridgeFormTarget = BridgeSetting::Target;
constexpr BridgeSetting bridgeFlag(std::string_view key, bool on, BridgeFormThen then = BridgeFormThen::nothing) {
    return {BridgeFormTarget::configFlag, key, on, {}, then};
}
constexpr BridgeSetting bridgeWord(std::string_view key, std::string_view text, BridgeFormThen then = BridgeFormThen::nothing) {
    return {BridgeFormTarget::configText, key, false, text, then};
}
constexpr BridgeSetting bridgeSwitchOnly(BridgeFormTarget target, bool on, BridgeFormThen then = BridgeFormThen::nothing) {
    return {target, {}, on, {}, then};
}

constexpr BridgeSetting modeCycle{BridgeFormTarget::scrollMode, {}, false, "cycle"};
constexpr BridgeSetting modeFlow{BridgeFormTarget::scrollMode, {}, false, "flow"};
constexpr BridgeSetting wrapOn = bridgeFlag("scrolling.wrap-at-ends", true);
constexpr BridgeSetting wrapOff = bridgeFlag("scrolling.wrap-at-ends", false);
constexpr BridgeSetting mouseFollowsOn = bridgeFlag("mouse.follows-focus", true);
constexpr BridgeSetting mouseFollowsOff = bridgeFlag("mouse.follows-focus", false);
constexpr BridgeSetting soloOn = bridgeFlag("layout.maximize-solo-window", true, BridgeFormThen::settingsChanged);
constexpr BridgeSetting soloOff = bridgeFlag("layout.maximize-solo-window", false, BridgeFormThen::settingsChanged);
constexpr BridgeSetting lanesOn = bridgeSwitchOnly(BridgeFormTarget::lanesExperiment, true, BridgeFormThen::settingsChanged);
constexpr BridgeSetting lanesOff = bridgeSwitchOnly(BridgeFormTarget::lanesExperiment, false, BridgeFormThen::settingsChanged);
constexpr BridgeSetting floatHostOn = bridgeSwitchOnly(BridgeFormTarget::floatHostEnabled, true, BridgeFormThen::floatHostToggle);
constexpr BridgeSetting floatHostOff = bridgeSwitchOnly(BridgeFormTarget::floatHostEnabled, false, BridgeFormThen::floatHostToggle);
constexpr BridgeSetting peekPark = bridgeWord("layout.peek-tail", "park", BridgeFormThen::settingsChanged);
constexpr BridgeSetting peekTrim = bridgeWord("layout.peek-tail", "trim", BridgeFormThen::settingsChanged);
constexpr BridgeSetting reorderOn = bridgeSwitchOnly(BridgeFormTarget::dragReorder, true);
constexpr BridgeSetting reorderOff = bridgeSwitchOnly(BridgeFormTarget::dragReorder, false);
constexpr BridgeSetting centerAlways = bridgeWord("scrolling.centering", "always-center", BridgeFormThen::settingsChanged);
constexpr BridgeSetting centerFill = bridgeWord("scrolling.centering", "fill-to-edges", BridgeFormThen::settingsChanged);
constexpr BridgeSetting centerEdge = bridgeWord("scrolling.centering", "edge-packed", BridgeFormThen::settingsChanged);
constexpr BridgeSetting minimapVertOn = bridgeFlag("minimap.vertical-for-portrait", true, BridgeFormThen::settingsChanged);
constexpr BridgeSetting minimapVertOff = bridgeFlag("minimap.vertical-for-portrait", false, BridgeFormThen::settingsChanged);
constexpr BridgeSetting flowFloatsOn = bridgeFlag("scrolling.flow-includes-floats", true);
constexpr BridgeSetting flowFloatsOff = bridgeFlag("scrolling.flow-includes-floats", false);
constexpr BridgeSetting autoNameOn = bridgeFlag("desktops.auto-name", true, BridgeFormThen::autoNameNow);
constexpr BridgeSetting autoNameOff = bridgeFlag("desktops.auto-name", false, BridgeFormThen::autoNameNow);
constexpr BridgeSetting autoNameLLMOn = bridgeFlag("desktops.auto-name-llm", true, BridgeFormThen::autoNameNow);
constexpr BridgeSetting autoNameLLMOff = bridgeFlag("desktops.auto-name-llm", false, BridgeFormThen::autoNameNow);
constexpr BridgeSetting tilingOn = bridgeSwitchOnly(BridgeFormTarget::nativeTilingDisabled, true);
constexpr BridgeSetting tilingOff = bridgeSwitchOnly(BridgeFormTarget::nativeTilingDisabled, false);

// ---- Forms with a rest of one kind.

template <BridgeAmountHook hook>
BridgeFormParsed bridgeAmountForm(BridgeInput in, std::string_view said) {
    const auto amount = bridgeDouble(in.arguments);
    if (!amount) return std::nullopt;
    return bridgeSaying(BridgeAmount{hook, *amount}, std::string(said) + bridgeDoubleText(*amount));
}

template <BridgeNumberHook hook>
BridgeFormParsed bridgeNumberForm(BridgeInput in, std::string_view said) {
    const auto value = bridgeIndex(in.arguments);
    if (!value) return std::nullopt;
    return bridgeSaying(BridgeNumber{hook, *value}, std::string(said) + bridgeNumberText(*value));
}

/// The rest as text, which must not be empty.
template <BridgeTextHook hook>
BridgeFormParsed bridgeTextForm(BridgeInput in, std::string_view said) {
    if (in.arguments.empty()) return std::nullopt;
    return bridgeSaying(BridgeText{hook, bridgeText(in.arguments)}, std::string(said) + bridgeText(in.arguments));
}

template <BridgeTextHook hook>
BridgeFormParsed bridgeTextVerbForm(BridgeInput in) {
    if (in.arguments.empty()) return std::nullopt;
    return bridgeVerbSaid(BridgeText{hook, bridgeText(in.arguments)}, in);
}

template <BridgeWindowHook hook>
BridgeFormParsed bridgeWindowForm(BridgeInput in, std::string_view said) {
    const auto window = bridgeWindow(in.arguments);
    if (!window) return std::nullopt;
    if (said.empty()) return bridgeQuietly(BridgeWindow{hook, *window});
    return bridgeSaying(BridgeWindow{hook, *window}, std::string(said) + std::to_string(*window));
}

template <BridgeDisplayWindowHook hook>
BridgeFormParsed bridgeDisplayWindowForm(BridgeInput in, std::string_view said) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto window = bridgeWindow(fields[1]);
    if (!window) return std::nullopt;
    return bridgeSaying(BridgeDisplayWindow{hook, bridgeText(fields[0]), *window},
                        std::string(said) + bridgeText(fields[0]) + " wid=" + std::to_string(*window));
}

template <BridgeWindowSlotHook hook>
BridgeFormParsed bridgeWindowSlotForm(BridgeInput in, std::string_view said) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() != 3) return std::nullopt;
    const auto window = bridgeWindow(fields[1]);
    const auto index = bridgeIndex(fields[2]);
    if (!window || !index) return std::nullopt;
    return bridgeSaying(BridgeWindowSlot{hook, bridgeText(fields[0]), *window, *index},
                        std::string(said) + bridgeText(fields[0]) + " wid=" + std::to_string(*window) +
                            " idx=" + bridgeNumberText(*index));
}

BridgeFormParsed bridgeSwitcherMatchForm(BridgeInput in, std::string_view said, std::optional<SwitcherSearch::Mode> mode) {
    if (in.arguments.empty()) return std::nullopt;
    return bridgeSaying(BridgeSwitcherMatch{bridgeText(in.arguments), mode},
                        std::string(said) + "'" + bridgeText(in.arguments) + "'");
}

// ---- The forms with their own arguments.

BridgeFormParsed bridgePreEnter(BridgeInput in, bool appExpose) { return bridgeVerbSaid(BridgePreEnterOverview{appExpose}, in); }

BridgeFormParsed bridgeChordScrollBaseForm(BridgeInput in) {
    const std::string_view value = in.arguments;
    if (value == "follow") return bridgeSaying(BridgeChordScrollBase{std::nullopt}, "bridge chordScrollBase follow");
    for (const ChordModifierBase base : allChordModifierBases)
        if (toString(base) == value)
            return bridgeSaying(BridgeChordScrollBase{base}, "bridge chordScrollBase " + bridgeText(value));
    return bridgeSaying(BridgeLogOnly{},
                        "bridge chordScrollBase: unknown value '" + bridgeText(value) +
                            "' (use follow|option|commandOption|hyper)",
                        LogLevel::warn);
}

BridgeFormParsed bridgeMinimapDesktopForm(BridgeInput in) {
    const auto fields = bridgeOnce(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto index = bridgeIndex(fields[1]);
    if (!index) return std::nullopt;
    return bridgeSaying(BridgeMinimapDesktop{bridgeText(fields[0]), *index},
                        "bridge mmDesktop " + bridgeText(fields[0]) + " #" + bridgeNumberText(*index));
}

BridgeFormParsed bridgeCreateDesktopForm(BridgeInput in) {
    // The one rest that may be empty.
    return bridgeSaying(BridgeText{BridgeTextHook::minimapCreateDesktop, bridgeText(in.arguments)},
                        "bridge mmCreateDesktop " + bridgeText(in.arguments));
}

BridgeFormParsed bridgeRemoveDesktopForm(BridgeInput in) {
    const auto fields = bridgeOnce(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto space = bridgeSpace(fields[1]);
    if (!space) return std::nullopt;
    return bridgeSaying(BridgeRemoveDesktop{bridgeText(fields[0]), *space},
                        "bridge mmRemoveDesktop " + bridgeText(fields[0]) + " space " + bridgeNumberText(*space));
}

BridgeFormParsed bridgeRenameDesktopForm(BridgeInput in) {
    const std::size_t colon = in.arguments.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto space = bridgeSpace(in.arguments.substr(0, colon));
    if (!space) return std::nullopt;
    const std::string name = bridgeText(in.arguments.substr(colon + 1));
    return bridgeSaying(BridgeRenameDesktop{*space, name},
                        "bridge mmRenameDesktop space " + bridgeNumberText(*space) + " name='" + name + "'");
}

BridgeFormParsed bridgeClearDesktopNameForm(BridgeInput in) {
    const auto space = bridgeSpace(in.arguments);
    if (!space) return std::nullopt;
    return bridgeSaying(BridgeClearDesktopName{*space}, "bridge mmClearDesktopName space " + bridgeNumberText(*space));
}

BridgeFormParsed bridgeRecoveryEventForm(BridgeInput in) {
    if (in.arguments.empty()) return std::nullopt;
    return bridgeQuietly(BridgeText{BridgeTextHook::recoveryEvent, bridgeText(in.arguments)});
}

BridgeFormParsed bridgeMoveFloatForm(BridgeInput in) {
    std::vector<double> numbers;
    for (const std::string_view field : bridgeAll(in.arguments))
        if (const auto number = bridgeDouble(field)) numbers.push_back(*number);
    if (numbers.size() != 3) return std::nullopt;
    // The id is truncated toward zero and must then be a window number.
    const double id = std::trunc(numbers[0]);
    if (id < 0 || id > static_cast<double>(std::numeric_limits<WindowNumber>::max())) return std::nullopt;
    const auto window = static_cast<WindowNumber>(id);
    return bridgeSaying(BridgeMoveFloat{window, numbers[1], numbers[2]},
                        "bridge simMoveFloat " + std::to_string(window) + " \u2192 " + bridgeDoubleText(numbers[1]) +
                            "," + bridgeDoubleText(numbers[2]));
}

BridgeFormParsed bridgeStripPromoteForm(BridgeInput in) {
    const auto fields = bridgeOnceKept(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto window = bridgeWindow(fields[0]);
    if (!window) return std::nullopt;
    return bridgeSaying(BridgeStripPromote{*window, bridgeText(fields[1])},
                        "bridge simSmartStripPromote " + std::to_string(*window) + " '" + bridgeText(fields[1]) + "'");
}

BridgeFormParsed bridgeStripSortForm(BridgeInput in) {
    if (in.arguments.empty()) return std::nullopt;
    return bridgeSaying(BridgeStripSort{bridgeText(in.arguments)}, "bridge simSmartStripSort");
}

BridgeFormParsed bridgeRuleOverrideForm(BridgeInput in) {
    const auto fields = bridgeAllKept(in.arguments);
    if (fields.size() != 5) return std::nullopt;
    const bool on = fields[4] == "1";
    return bridgeSaying(BridgeRuleOverride{bridgeText(fields[0]), bridgeText(fields[1]), bridgeText(fields[2]),
                                           bridgeText(fields[3]), on},
                        "bridge simOverride " + bridgeText(fields[0]) + " title='" + bridgeText(fields[1]) + "' " +
                            bridgeText(fields[2]) + " " + bridgeText(fields[3]) + " on=" + (on ? "true" : "false"));
}

BridgeFormParsed bridgeNativeSwitchForm(BridgeInput in) {
    if (in.arguments.empty()) return std::nullopt;
    std::optional<std::int64_t> direction;
    if (in.arguments == "prev") direction = -1;
    if (in.arguments == "next") direction = 1;
    return bridgeSaying(BridgeNativeSwitch{direction}, "bridge simNativeSwitch " + bridgeText(in.arguments));
}

BridgeFormParsed bridgeSwitcherReorderForm(BridgeInput in) {
    const auto fields = bridgeAllKept(in.arguments);
    if (fields.size() != 4) return std::nullopt;
    const auto space = bridgeSpace(fields[1]);
    const auto moved = bridgeWindow(fields[2]);
    if (!space || !moved) return std::nullopt;
    const auto before = bridgeWindow(fields[3]);
    SwitcherReorder reorder{bridgeText(fields[0]), *space, *moved, before, {}};
    return bridgeSaying(BridgeSwitcherReorder{std::move(reorder)},
                        "bridge switcherReorder " + bridgeText(fields[0]) + " sp=" + bridgeNumberText(*space) + " " +
                            std::to_string(*moved) + "\u2192before " + (before ? std::to_string(*before) : "end"));
}

BridgeFormParsed bridgeSimResizeForm(BridgeInput in) {
    const auto fields = bridgeOnce(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto amount = bridgeDouble(fields[1]);
    if (!amount) return std::nullopt;
    return bridgeSaying(BridgeSimResize{bridgeText(fields[0]), *amount},
                        "bridge simResize " + bridgeText(fields[0]) + " " + bridgeDoubleText(*amount));
}

BridgeFormParsed bridgeReorderForm(BridgeInput in) {
    const auto fields = bridgeOnce(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto from = bridgeIndex(fields[0]);
    const auto to = bridgeIndex(fields[1]);
    if (!from || !to) return std::nullopt;
    return bridgeSaying(BridgeReorder{*from, *to},
                        "bridge reorder " + bridgeNumberText(*from) + "\u2192" + bridgeNumberText(*to));
}

BridgeFormParsed bridgeMinimapReorderForm(BridgeInput in) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() != 3) return std::nullopt;
    const auto from = bridgeIndex(fields[1]);
    const auto to = bridgeIndex(fields[2]);
    if (!from || !to) return std::nullopt;
    return bridgeSaying(BridgeMinimapReorder{bridgeText(fields[0]), *from, *to},
                        "bridge minimapReorder " + bridgeText(fields[0]) + " " + bridgeNumberText(*from) + "\u2192" +
                            bridgeNumberText(*to));
}

BridgeFormParsed bridgeMinimapResizeForm(BridgeInput in) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() < 3) return std::nullopt;
    const auto window = bridgeWindow(fields[1]);
    const auto width = bridgeDouble(fields[2]);
    if (!window || !width) return std::nullopt;
    const bool anchorFar = fields.size() > 3 && fields[3] == "L";
    return bridgeSaying(BridgeMinimapResize{bridgeText(fields[0]), *window, *width, anchorFar},
                        "bridge minimapResize " + bridgeText(fields[0]) + " wid=" + std::to_string(*window) +
                            " \u2192 " + bridgeNumberText(bridgeTruncated(*width)) +
                            "px anchorFar=" + (anchorFar ? "true" : "false"));
}

BridgeFormParsed bridgeSelectForm(BridgeInput in) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() < 2) return std::nullopt;
    const auto window = bridgeWindow(fields[1]);
    if (!window) return std::nullopt;
    const std::string intent = fields.size() > 2 ? bridgeText(fields[2]) : "replace";
    return bridgeSaying(BridgeSelect{bridgeText(fields[0]), *window, intent},
                        "bridge select " + bridgeText(fields[0]) + " wid=" + std::to_string(*window) +
                            " intent=" + intent);
}

BridgeFormParsed bridgeAxisOverrideForm(BridgeInput in) {
    const auto fields = bridgeOnce(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    std::optional<Axis> axis;
    if (fields[1] == "v") axis = Axis::vertical;
    if (fields[1] == "h") axis = Axis::horizontal;
    return bridgeSaying(BridgeAxisOverride{bridgeText(fields[0]), axis},
                        "bridge axisOverride " + bridgeText(fields[0]) + " " + bridgeText(fields[1]));
}

BridgeFormParsed bridgeEdgeWarpAxisForm(BridgeInput in) {
    if (in.arguments.empty()) return std::nullopt;
    const Axis axis = in.arguments == "v" ? Axis::vertical : Axis::horizontal;
    return bridgeSaying(BridgeEdgeWarpAxis{axis}, "bridge edgeWarpAxis " + bridgeText(in.arguments));
}

BridgeFormParsed bridgeDumpWidthForm(BridgeInput in) {
    const auto fields = bridgeOnceKept(in.arguments);
    const std::string bundle = bridgeText(fields[0]);
    const std::string title = fields.size() > 1 ? bridgeText(fields[1]) : std::string();
    return bridgeSaying(BridgeDumpWidth{bundle, title}, "bridge dumpWidth " + bundle + " | " + title);
}

BridgeFormParsed bridgeSettingsPaneForm(BridgeInput in) {
    const auto pane = std::find(bridgeSettingsPanes.begin(), bridgeSettingsPanes.end(), in.arguments);
    if (pane == bridgeSettingsPanes.end()) return std::nullopt;
    return bridgeSaying(BridgeSettingsPane{*pane}, "bridge openPrefs." + bridgeText(*pane));
}

BridgeFormParsed bridgeBindPresetForm(BridgeInput in) {
    const auto fields = bridgeAll(in.arguments);
    std::optional<ChordModifierBase> base;
    std::optional<ChordKeyLayout> layout;
    if (fields.size() == 2) {
        for (const ChordModifierBase each : allChordModifierBases)
            if (toString(each) == fields[0]) base = each;
        for (const ChordKeyLayout each : allChordKeyLayouts)
            if (toString(each) == fields[1]) layout = each;
    }
    if (!base || !layout)
        return bridgeSaying(BridgeLogOnly{}, "bridge bindPreset: bad args in " + bridgeText(in.command), LogLevel::warn);
    return bridgeSaying(BridgeBindPreset{*base, *layout},
                        "bridge bindPreset " + bridgeText(fields[0]) + " " + bridgeText(fields[1]));
}

BridgeFormParsed bridgeBindResetForm(BridgeInput in) {
    const auto command = CommandIdentity::fromID(in.arguments);
    if (!command)
        return bridgeSaying(BridgeLogOnly{}, "bridge bindReset: unknown command id " + bridgeText(in.arguments),
                            LogLevel::warn);
    return bridgeSaying(BridgeBindReset{*command}, "bridge bindReset " + bridgeText(in.arguments));
}

BridgeFormParsed bridgeBindChordForm(BridgeInput in, bool add) {
    const std::string verb = add ? "bindAdd" : "bindRemove";
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() == 3) {
        const auto command = CommandIdentity::fromID(fields[0]);
        const auto keyCode = bridgeInteger<std::uint32_t>(fields[1]);
        const auto modifiers = bridgeInteger<std::uint32_t>(fields[2]);
        if (command && keyCode && modifiers) {
            const KeyChord chord{*keyCode, *modifiers};
            return bridgeSaying(BridgeBindChord{add, *command, chord},
                                "bridge " + verb + " " + bridgeText(fields[0]) + " " + chord.displayString());
        }
    }
    return bridgeSaying(BridgeLogOnly{}, "bridge " + verb + ": bad args in " + bridgeText(in.command), LogLevel::warn);
}

BridgeFormParsed bridgeWindowSnoozeForm(BridgeInput in) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto window = bridgeWindow(fields[0]);
    const auto deadline = bridgeDouble(fields[1]);
    if (!window || !deadline) return std::nullopt;
    return bridgeQuietly(BridgeWindowSnooze{*window, *deadline});
}

BridgeFormParsed bridgeWindowSendForm(BridgeInput in) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto window = bridgeWindow(fields[0]);
    const auto offset = bridgeIndex(fields[1]);
    if (!window || !offset) return std::nullopt;
    return bridgeSaying(BridgeWindowSend{*window, *offset},
                        "bridge windowSend " + std::to_string(*window) + " delta=" + bridgeNumberText(*offset));
}

BridgeFormParsed bridgeWindowSendDisplayForm(BridgeInput in) {
    const auto fields = bridgeOnce(in.arguments);
    if (fields.size() != 2) return std::nullopt;
    const auto window = bridgeWindow(fields[0]);
    if (!window) return std::nullopt;
    return bridgeSaying(BridgeWindowSendDisplay{*window, bridgeText(fields[1])},
                        "bridge windowSendDisplay " + std::to_string(*window) + " \u2192 " +
                            bridgeText(bridgeLeading(fields[1], 8)));
}

BridgeFormParsed bridgeWindowSendSpaceForm(BridgeInput in) {
    const auto fields = bridgeAll(in.arguments);
    if (fields.size() < 2) return std::nullopt;
    const auto window = bridgeWindow(fields[0]);
    const auto space = bridgeSpace(fields[1]);
    if (!window || !space) return std::nullopt;
    std::vector<WindowNumber> parked;
    if (fields.size() > 2) {
        std::string_view list = fields[2];
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            if (const auto id = bridgeWindow(list.substr(0, comma))) parked.push_back(*id);
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    const std::string said = "bridge windowSendSpace " + std::to_string(*window) + " \u2192 space " +
                             bridgeNumberText(*space) + " (" + std::to_string(parked.size()) + " parked ids)";
    return bridgeSaying(BridgeWindowSendSpace{*window, *space, std::move(parked)}, said);
}

using BridgeFormPlain = BridgePlainHook;
using BridgeFormSwitch = BridgeSwitchHook;
using BridgeFormWindow = BridgeWindowHook;

// In matching order; a test holds this order against the list it must be.
constexpr std::array<BridgeCommandForm, 135> bridgeForms{{
    {"preEnterMissionControl", [](BridgeInput in) { return bridgePreEnter(in, false); }},
    {"preEnterAppExpose", [](BridgeInput in) { return bridgePreEnter(in, true); }},
    {"scrollTo:", [](BridgeInput in) { return bridgeAmountForm<BridgeAmountHook::scrollTo>(in, "bridge scrollTo: "); }},
    {"chordScrollBy:",
     [](BridgeInput in) { return bridgeAmountForm<BridgeAmountHook::chordScrollBy>(in, "bridge chordScrollBy: "); }},
    {"chordScrollBase:", bridgeChordScrollBaseForm},
    {"mmDesktop:", bridgeMinimapDesktopForm},
    {"mmCreateDesktop:", bridgeCreateDesktopForm},
    {"mmRemoveDesktop:", bridgeRemoveDesktopForm},
    {"mmRenameDesktop:", bridgeRenameDesktopForm},
    {"mmClearDesktopName:", bridgeClearDesktopNameForm},
    {"recoveryEvent:", bridgeRecoveryEventForm},
    {"stripCenterAlways", bridgeCenteringForm<bridgeAlwaysCenter>},
    {"stripCenterFill", bridgeCenteringForm<bridgeFillToEdges>},
    {"stripCenterEdge", bridgeCenteringForm<bridgeEdgePacked>},
    {"stripCenterInherit", bridgeCenteringForm<bridgeInheritCentering>},
    {"stackScrollbarDrag:on", bridgeSwitchForm<BridgeFormSwitch::stackScrollbarDrag, true>},
    {"stackScrollbarDrag:off", bridgeSwitchForm<BridgeFormSwitch::stackScrollbarDrag, false>},
    {"closeWindow:",
     [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::closeWindow>(in, "bridge closeWindow wid="); }},
    {"stackHostProbe:", bridgeTextVerbForm<BridgeTextHook::stackHostProbe>},
    {"stackScrollbarAnnounce", bridgePlainForm<BridgeFormPlain::stackScrollbarAnnounce>},
    {"simMoveFloat:", bridgeMoveFloatForm},
    {"simSmartStripPromote:", bridgeStripPromoteForm},
    {"simSmartStripSort", [](BridgeInput) { return bridgeSaying(BridgeStripSort{}, "bridge simSmartStripSort"); }},
    {"simSmartStripSort:", bridgeStripSortForm},
    {"reconcileNow", bridgePlainForm<BridgeFormPlain::reconcileNow>},
    {"simOverride:", bridgeRuleOverrideForm},
    {"simNativeSwitch:", bridgeNativeSwitchForm},
    {"switcherDump", bridgePlainForm<BridgeFormPlain::switcherDump>},
    {"switcherMatchFuzzy:",
     [](BridgeInput in) {
         return bridgeSwitcherMatchForm(in, "bridge switcherMatchFuzzy ", SwitcherSearch::Mode::fuzzy);
     }},
    {"switcherMatchExact:",
     [](BridgeInput in) {
         return bridgeSwitcherMatchForm(in, "bridge switcherMatchExact ", SwitcherSearch::Mode::exact);
     }},
    {"switcherMatch:",
     [](BridgeInput in) { return bridgeSwitcherMatchForm(in, "bridge switcherMatch ", std::nullopt); }},
    {"switcherSelect:",
     [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::switcherSelect>(in, "bridge switcherSelect "); }},
    {"switcherReorder:", bridgeSwitcherReorderForm},
    {"dragOther", bridgePlainForm<BridgeFormPlain::dragOther>},
    {"simResize:", bridgeSimResizeForm},
    {"reorder:", bridgeReorderForm},
    {"minimapReorder:", bridgeMinimapReorderForm},
    {"minimapResize:", bridgeMinimapResizeForm},
    {"simDragWin:",
     [](BridgeInput in) { return bridgeNumberForm<BridgeNumberHook::simDragWin>(in, "bridge simDragWin "); }},
    {"simNudgeWin:",
     [](BridgeInput in) { return bridgeAmountForm<BridgeAmountHook::simNudgeWin>(in, "bridge simNudgeWin "); }},
    {"moveToMonitor:",
     [](BridgeInput in) { return bridgeNumberForm<BridgeNumberHook::moveToMonitor>(in, "bridge moveToMonitor "); }},
    {"select:", bridgeSelectForm},
    {"selectionDump", bridgePlainForm<BridgeFormPlain::selectionDump>},
    {"axisDump", bridgePlainForm<BridgeFormPlain::axisDump>},
    {"axisOverride:", bridgeAxisOverrideForm},
    {"focusSync", bridgePlainForm<BridgeFormPlain::focusSync>},
    {"edgeWarpTest:",
     [](BridgeInput in) { return bridgeTextForm<BridgeTextHook::edgeWarpTest>(in, "bridge edgeWarpTest "); }},
    {"edgeWarpAxis:", bridgeEdgeWarpAxisForm},
    {"edgeWarpOrder:",
     [](BridgeInput in) { return bridgeTextForm<BridgeTextHook::edgeWarpOrder>(in, "bridge edgeWarpOrder "); }},
    {"edgeWarpDump", bridgePlainForm<BridgeFormPlain::edgeWarpDump>},
    {"desktopContentDump", bridgePlainForm<BridgeFormPlain::desktopContentDump>},
    {"desktopNamesDump", bridgePlainForm<BridgeFormPlain::desktopNamesDump>},
    {"previews", bridgePlainForm<BridgeFormPlain::previewsDump>},
    {"dumpWidth:", bridgeDumpWidthForm},
    {"dumpOrder", bridgePlainForm<BridgeFormPlain::dumpOrder>},
    {"dumpCanvases", bridgePlainForm<BridgeFormPlain::dumpCanvases>},
    {"dumpFloatZOrder", bridgePlainForm<BridgeFormPlain::dumpFloatZOrder>},
    {"dumpFloatHost", bridgePlainForm<BridgeFormPlain::dumpFloatHost>},
    {"aboutDump", bridgePlainForm<BridgeFormPlain::aboutDump>},
    {"openPrefs", bridgePlainForm<BridgeFormPlain::openPrefs>},
    {"openPrefsKeyboard", bridgePlainForm<BridgeFormPlain::openPrefsKeyboard>},
    {"openPrefs.", bridgeSettingsPaneForm},
    {"backdrop.", bridgeTextVerbForm<BridgeTextHook::backdrop>},
    {"welcome", bridgePlainForm<BridgeFormPlain::welcome>},
    {"onboarding",
     [](BridgeInput) { return bridgeSaying(BridgePlain{BridgeFormPlain::replayOnboarding}, "bridge onboarding (replay)"); }},
    {"ghostKeys",
     [](BridgeInput) { return bridgeSaying(BridgePlain{BridgeFormPlain::toggleGhostKeys}, "bridge ghostKeys (toggle)"); }},
    {"appHistoryDump", bridgePlainForm<BridgeFormPlain::appHistoryDump>},
    {"bindDump", bridgePlainForm<BridgeFormPlain::bindDump>},
    {"bindResetAll", bridgePlainForm<BridgeFormPlain::bindResetAll>},
    {"bindCustom", bridgePlainForm<BridgeFormPlain::bindCustom>},
    {"bindPreset:", bridgeBindPresetForm},
    {"bindReset:", bridgeBindResetForm},
    {"bindAdd:", [](BridgeInput in) { return bridgeBindChordForm(in, true); }},
    {"bindRemove:", [](BridgeInput in) { return bridgeBindChordForm(in, false); }},
    {"minimapRaiseFloat:",
     [](BridgeInput in) {
         return bridgeDisplayWindowForm<BridgeDisplayWindowHook::minimapRaiseFloat>(in, "bridge minimapRaiseFloat ");
     }},
    {"minimapFloatToTile:",
     [](BridgeInput in) {
         return bridgeWindowSlotForm<BridgeWindowSlotHook::minimapFloatToTile>(in, "bridge minimapFloatToTile ");
     }},
    {"minimapMinimizedToTile:",
     [](BridgeInput in) {
         return bridgeWindowSlotForm<BridgeWindowSlotHook::minimapMinimizedToTile>(in,
                                                                                  "bridge minimapMinimizedToTile ");
     }},
    {"minimapUnsnooze:",
     [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::minimapUnsnooze>(in, "bridge minimapUnsnooze wid="); }},
    {"minimapTileToFloat:",
     [](BridgeInput in) {
         return bridgeDisplayWindowForm<BridgeDisplayWindowHook::minimapTileToFloat>(in, "bridge minimapTileToFloat ");
     }},
    {"snoozeDump", [](BridgeInput) { return bridgeQuietly(BridgePlain{BridgeFormPlain::snoozeDump}); }},
    {"windowSnoozePicker:", [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::windowSnoozePicker>(in, ""); }},
    {"windowSnooze:", bridgeWindowSnoozeForm},
    {"focusWid:", [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::focusWid>(in, "bridge focusWid "); }},
    {"windowToggleFloat:",
     [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::windowToggleFloat>(in, "bridge windowToggleFloat "); }},
    {"windowClose:", [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::windowClose>(in, "bridge windowClose "); }},
    {"windowQuit:", [](BridgeInput in) { return bridgeWindowForm<BridgeFormWindow::windowQuit>(in, "bridge windowQuit "); }},
    {"windowSend:", bridgeWindowSendForm},
    {"windowSendDisplay:", bridgeWindowSendDisplayForm},
    {"windowSendSpace:", bridgeWindowSendSpaceForm},
    {"modeCycle", bridgeSettingForm<modeCycle>},
    {"modeFlow", bridgeSettingForm<modeFlow>},
    {"wrapOn", bridgeSettingForm<wrapOn>},
    {"wrapOff", bridgeSettingForm<wrapOff>},
    {"mouseFollowsOn", bridgeSettingForm<mouseFollowsOn>},
    {"mouseFollowsOff", bridgeSettingForm<mouseFollowsOff>},
    {"soloOn", bridgeSettingForm<soloOn>},
    {"soloOff", bridgeSettingForm<soloOff>},
    {"lanesOn", bridgeSettingForm<lanesOn>},
    {"lanesOff", bridgeSettingForm<lanesOff>},
    {"floatHostOn", bridgeSettingForm<floatHostOn>},
    {"floatHostOff", bridgeSettingForm<floatHostOff>},
    {"floatHostRefuseReleaseOn", bridgeSwitchForm<BridgeFormSwitch::floatHostRefuseRelease, true>},
    {"floatHostRefuseReleaseOff", bridgeSwitchForm<BridgeFormSwitch::floatHostRefuseRelease, false>},
    {"peekPark", bridgeSettingForm<peekPark>},
    {"peekTrim", bridgeSettingForm<peekTrim>},
    {"reorderOn", bridgeSettingForm<reorderOn>},
    {"reorderOff", bridgeSettingForm<reorderOff>},
    {"centerAlways", bridgeSettingForm<centerAlways>},
    {"centerFill", bridgeSettingForm<centerFill>},
    {"centerEdge", bridgeSettingForm<centerEdge>},
    {"minimapVertOn", bridgeSettingForm<minimapVertOn>},
    {"minimapVertOff", bridgeSettingForm<minimapVertOff>},
    {"flowFloatsOn", bridgeSettingForm<flowFloatsOn>},
    {"flowFloatsOff", bridgeSettingForm<flowFloatsOff>},
    {"autoNameOn", bridgeSettingForm<autoNameOn>},
    {"autoNameOff", bridgeSettingForm<autoNameOff>},
    {"autoNameNow", bridgePlainForm<BridgeFormPlain::autoNameNow>},
    {"suggestAllNames", bridgePlainForm<BridgeFormPlain::suggestAllNames>},
    {"autoNameLLMOn", bridgeSettingForm<autoNameLLMOn>},
    {"autoNameLLMOff", bridgeSettingForm<autoNameLLMOff>},
    {"edgeWarpOn", bridgeSwitchForm<BridgeFormSwitch::edgeWarpToggle, true>},
    {"edgeWarpOff", bridgeSwitchForm<BridgeFormSwitch::edgeWarpToggle, false>},
    {"edgeWarpDebugOn", bridgeSwitchForm<BridgeFormSwitch::edgeWarpDebug, true>},
    {"edgeWarpDebugOff", bridgeSwitchForm<BridgeFormSwitch::edgeWarpDebug, false>},
    {"edgeWarpDragOn", bridgeSwitchForm<BridgeFormSwitch::edgeWarpDrag, true>},
    {"edgeWarpDragOff", bridgeSwitchForm<BridgeFormSwitch::edgeWarpDrag, false>},
    {"edgeScrollOn", bridgeSwitchForm<BridgeFormSwitch::edgeScrollToggle, true>},
    {"edgeScrollOff", bridgeSwitchForm<BridgeFormSwitch::edgeScrollToggle, false>},
    {"chordScrollOn", bridgeSwitchForm<BridgeFormSwitch::chordScrollToggle, true>},
    {"chordScrollOff", bridgeSwitchForm<BridgeFormSwitch::chordScrollToggle, false>},
    {"chordScrollInvertOn", bridgeSwitchForm<BridgeFormSwitch::chordScrollInvert, true>},
    {"chordScrollInvertOff", bridgeSwitchForm<BridgeFormSwitch::chordScrollInvert, false>},
    {"tilingOn", bridgeSettingForm<tilingOn>},
    {"tilingOff", bridgeSettingForm<tilingOff>},
    {"tilingDump", [](BridgeInput) { return bridgeQuietly(BridgeTilingDump{}); }},
}};

}  // namespace

std::span<const BridgeCommandForm> bridgeCommandForms() { return bridgeForms; }

}  // namespace kestrune
