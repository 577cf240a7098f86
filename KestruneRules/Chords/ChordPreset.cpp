/*
 * Turns a command's built-in chord into its chords under a modifier base and a key layout.
 * ChordPreset::chords is the full path: it settles some commands itself, hands the Command +
 * Option arrows pair to a fixed table, and passes the rest to ChordPreset::chord. That function
 * tries the exceptions in specialChord before it falls back to the layout's key with the combined
 * modifiers. Commands are recognized by their id text, so a renamed id silently loses its special
 * rule. Apart from constant tables there is no shared state.
 */
#include "KestruneRules/Chords/ChordPreset.hpp"

#include "KestruneRules/Chords/DecimalText.hpp"

#include <algorithm>
#include <initializer_list>

namespace kestrune {

namespace {

// Sums of the Carbon bits Command 256, Shift 512, Option 2048 and Control 4096. kAllFour, for one,
// is kHyper plus Shift: 6400 + 512 = 6912.
constexpr uint32_t kOption = 2048;
constexpr uint32_t kOptionCommand = 2304;
constexpr uint32_t kShiftOption = 2560;
constexpr uint32_t kShiftOptionCommand = 2816;
constexpr uint32_t kControlOption = 6144;
constexpr uint32_t kHyper = 6400;  // Control + Option + Command
constexpr uint32_t kAllFour = 6912;

// Both tables are indexed by a number from 1 to 9 less one, so their order is what ties a number
// to its key.
constexpr std::array<uint32_t, 9> kFunctionKeys{122, 120, 99, 118, 96, 97, 98, 100, 101};  // F1...F9
constexpr std::array<uint32_t, 9> kWindowKeys{12, 13, 14, 15, 32, 34, 31, 35, 38};       // Q W E R U I O P J

constexpr uint32_t kF5 = 96, kF6 = 97, kF12 = 111, kX = 7, kO = 31;
constexpr uint32_t kUp = 126, kDown = 125, kPageUp = 116, kPageDown = 121;

bool isOneOf(std::string_view id, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// The number after `prefix` (optional sign, digits only), when `id` starts with it.
std::optional<int64_t> numberAfter(std::string_view id, std::string_view prefix) {
    if (!id.starts_with(prefix)) return std::nullopt;
    return parseSignedDecimal(id.substr(prefix.size()));
}

// The range check is what makes `n - 1` a valid index into the nine-key tables: "focusMonitor.3"
// with the prefix "focusMonitor." gives 3, while "focusMonitor.10" gives none.
std::optional<int64_t> numberInOneToNine(std::string_view id, std::string_view prefix) {
    const auto n = numberAfter(id, prefix);
    if (n && *n >= 1 && *n <= 9) return n;
    return std::nullopt;
}

// The number is at least 1 when it comes from parseSendToSpace, but it has no upper limit.
struct SendToSpace {
    int64_t number;
    bool follow;
};

/// "sendToSpace." N ".follow" or ".stay", N a positive integer.
std::optional<SendToSpace> parseSendToSpace(std::string_view id) {
    constexpr std::string_view prefix = "sendToSpace.";
    if (!id.starts_with(prefix)) return std::nullopt;
    // The ending is cut off before the number is read, since the number parser takes the whole
    // remaining text: "sendToSpace.12.follow" leaves "12" and yields 12 with follow set.
    std::string_view rest = id.substr(prefix.size());
    bool follow;
    if (rest.ends_with(".follow")) {
        follow = true;
        rest.remove_suffix(7);
    } else if (rest.ends_with(".stay")) {
        follow = false;
        rest.remove_suffix(5);
    } else {
        return std::nullopt;
    }
    const auto n = parseSignedDecimal(rest);
    if (!n || *n < 1) return std::nullopt;
    return SendToSpace{*n, follow};
}

// Both chord and chords apply this on entry. Applying it twice changes nothing, so chords can pass
// its adjusted base on.
ChordModifierBase effectiveBase(ChordModifierBase base, ChordKeyLayout layout) {
    // Option with the arrow keys moves the text cursor.
    if (base == ChordModifierBase::option && layout == ChordKeyLayout::arrows) return ChordModifierBase::commandOption;
    return base;
}

// A command with a direction follows the layout; one without keeps its built-in key in every
// layout.
uint32_t directionKey(const PresetableCommand& c, ChordKeyLayout layout) {
    return c.direction ? keyCode(layout, *c.direction) : c.defaultChord.keyCode;
}

// Chords that differ from the general formula in chord; none means the formula applies. The base
// must already have gone through effectiveBase. Rules are tried from top to bottom and the first
// match returns, so moving one can change which chord a command gets.
std::optional<KeyChord> specialChord(const PresetableCommand& c, ChordModifierBase base, ChordKeyLayout layout) {
    const std::string_view id = c.id;
    const uint32_t key = directionKey(c, layout);
    const uint32_t defaultKey = c.defaultChord.keyCode;
    using B = ChordModifierBase;
    using L = ChordKeyLayout;

    // These pairs take Control as well: scrollLeft on the gaming layout becomes its left key with
    // kHyper instead of plain Command + Option.
    if (base == B::commandOption && c.direction) {
        if ((layout == L::gaming && isOneOf(id, {"scrollLeft", "scrollRight"})) ||
            (layout == L::homeRow && isOneOf(id, {"focusLaneUp", "focusLaneDown"}))) {
            return KeyChord{key, kHyper};
        }
    }
    if (base == B::commandOption && layout == L::vim && id == "toggleLimelight") return KeyChord{kF12, kHyper};
    if (base == B::hyper) {
        // focusMonitor.3 gets kFunctionKeys[2], which is 99. A number above 9 falls through to the
        // formula.
        if (const auto n = numberInOneToNine(id, "focusMonitor.")) return KeyChord{kFunctionKeys[*n - 1], kHyper};
        if (id == "focusMonitorLeft") return KeyChord{kF5, kHyper};
        if (id == "focusMonitorRight") return KeyChord{kF6, kHyper};
    }
    // Under the option base focusWindow commands are left to the formula.
    if (base != B::option) {
        if (const auto n = numberInOneToNine(id, "focusWindow.")) {
            return KeyChord{kWindowKeys[*n - 1], base == B::hyper ? kAllFour : kShiftOptionCommand};
        }
    }
    // For each base, follow and stay must end up on different chords. Follow adds Shift to the
    // base, and stay adds one more modifier to that.
    if (const auto send = parseSendToSpace(id)) {
        if (send->follow) {
            const uint32_t mods = base == B::option ? kShiftOption : base == B::commandOption ? kShiftOptionCommand : kAllFour;
            return KeyChord{defaultKey, mods};
        }
        if (base == B::option) return KeyChord{defaultKey, kShiftOptionCommand};
        if (base == B::commandOption) return KeyChord{defaultKey, kAllFour};
        // Under hyper, follow already uses all four modifiers on the default key, so stay has no
        // modifier left to add and changes the key instead. The parser guarantees a number of at
        // least 1, so the index cannot be negative.
        if (send->number <= 9) return KeyChord{kFunctionKeys[send->number - 1], kAllFour};
        // A larger desktop number under hyper goes on to the later rules.
    }
    if (base == B::hyper && c.direction && (*c.direction == ChordDirection::up || *c.direction == ChordDirection::down)) {
        // The arrows layout needs no rule here, because its up and down keys are already 126 and
        // 125 and the formula combines the modifiers in the same way.
        const bool laneMove = id.starts_with("moveWindowLane") && layout != L::arrows;
        if (laneMove || layout == L::gaming) {
            // The default modifiers are kept in the mix, so a Shift in the built-in chord still
            // tells two commands on the same arrow key apart.
            return KeyChord{*c.direction == ChordDirection::up ? kUp : kDown, c.defaultChord.modifiers | kHyper};
        }
    }
    if (base == B::hyper) {
        if (id == "toggleScratchpad") return KeyChord{kX, kHyper};
        if (id == "sendPrevSpace.stay") return KeyChord{kPageUp, kAllFour};
        if (id == "sendNextSpace.stay") return KeyChord{kPageDown, kAllFour};
        if (id == "toggleLimelight") return KeyChord{kF12, kHyper};
    }
    return std::nullopt;
}

/// The chords of the default pair (Command + Option with the arrow keys).
std::vector<KeyChord> classicChords(const PresetableCommand& c) {
    const std::string_view id = c.id;
    const uint32_t defaultKey = c.defaultChord.keyCode;
    struct Row {
        std::string_view id;
        uint32_t key;  // 0 with `useDefault` means the command's default key
        bool useDefault;
        uint32_t mods;
    };
    // These rows need not agree with chord: shrinkWidth is Command + Option here, but Control +
    // Option there.
    static constexpr Row rows[] = {
        {"scrollLeft", 123, false, kOptionCommand},
        {"scrollRight", 124, false, kOptionCommand},
        {"focusLaneUp", 126, false, kOptionCommand},
        {"focusLaneDown", 125, false, kOptionCommand},
        {"moveWindowLeft", 123, false, kShiftOptionCommand},
        {"moveWindowRight", 124, false, kShiftOptionCommand},
        {"moveWindowLaneUp", 126, false, kShiftOptionCommand},
        {"moveWindowLaneDown", 125, false, kShiftOptionCommand},
        {"shrinkWidth", 27, false, kOptionCommand},
        {"growWidth", 24, false, kOptionCommand},
        {"cycleSizePresetDown", 27, false, kShiftOptionCommand},
        {"cycleSizePresetUp", 24, false, kShiftOptionCommand},
        {"cycleSizePresetNext", 36, false, kShiftOptionCommand},
        {"recallFloat", 0, true, kOptionCommand},
        {"cycleFloatSwitcher", 0, true, kOptionCommand},
        {"cycleFloatSwitcherPrev", 0, true, kOptionCommand},
        {"toggleFloat", 17, false, kOptionCommand},
        {"toggleFullWidth", 3, false, kOptionCommand},
        {"toggleMinimap", 46, false, kOptionCommand},
        {"cycleCentering", 8, false, kOptionCommand},
        {"openJump", 38, false, kOptionCommand},
        {"toggleZoomOverview", 31, false, kOptionCommand},
        {"cycleLanePresetUp", 126, false, kHyper},
        {"cycleLanePresetDown", 125, false, kHyper},
        {"makeLaneFullHeight", 36, false, kHyper},
        {"prevSpace", 0, true, kOptionCommand},
        {"nextSpace", 0, true, kOptionCommand},
        {"sendPrevSpace.follow", 0, true, kShiftOptionCommand},
        {"sendNextSpace.follow", 0, true, kShiftOptionCommand},
        {"sendPrevSpace.stay", 0, true, kAllFour},
        {"sendNextSpace.stay", 0, true, kAllFour},
        {"focusMonitorLeft", 96, false, kHyper},
        {"focusMonitorRight", 97, false, kHyper},
        {"jumpBackToDesktop", 0, true, kHyper},
        {"moveLaneUp", 0, true, kHyper},
        {"moveLaneDown", 0, true, kHyper},
        {"retile", 0, true, kHyper},
        {"arrangeSelectedEvenly", 0, true, kHyper},
        {"toggleLimelight", 0, true, kHyper},
        {"toggleBorder", 0, true, kHyper},
        {"newDesktop", 0, true, kHyper},
        {"closeDesktop", 0, true, kHyper},
        {"decreaseLimelightIntensity", 0, true, kAllFour},
        {"increaseLimelightIntensity", 0, true, kAllFour},
    };
    for (const auto& row : rows) {
        if (row.id == id) return {KeyChord{row.useDefault ? defaultKey : row.key, row.mods}};
    }
    constexpr uint32_t kTab = 48;
    // The two switcher commands get a second chord that leaves out Command.
    if (id == "toggleSwitcher") return {KeyChord{kTab, kOptionCommand}, KeyChord{kTab, kOption}};
    if (id == "cycleSwitcherPrev") return {KeyChord{kTab, kShiftOptionCommand}, KeyChord{kTab, kShiftOption}};

    // Desktop numbers have no upper limit because they keep the default key, unlike the monitor
    // and window numbers below, which pick from nine keys.
    if (const auto n = numberAfter(id, "gotoSpace."); n && *n >= 1) return {KeyChord{defaultKey, kOptionCommand}};
    if (const auto send = parseSendToSpace(id)) {
        return {KeyChord{defaultKey, send->follow ? kShiftOptionCommand : kAllFour}};
    }
    if (const auto n = numberInOneToNine(id, "focusMonitor.")) return {KeyChord{kFunctionKeys[*n - 1], kHyper}};
    if (const auto n = numberInOneToNine(id, "focusWindow.")) return {KeyChord{kWindowKeys[*n - 1], kShiftOptionCommand}};
    return {};
}

}  // namespace

std::string_view toString(ChordDirection d) {
    switch (d) {
    case ChordDirection::left: return "left";
    case ChordDirection::right: return "right";
    case ChordDirection::up: return "up";
    case ChordDirection::down: return "down";
    }
    // Reached just for a value outside the enumerators; the switch has no default label, so
    // compilers can warn when a new enumerator is not handled.
    return "left";
}

std::optional<ChordDirection> parseChordDirection(std::string_view raw) {
    // Searching through toString keeps both directions in step. The match is exact and
    // case-sensitive, so "Left" gives none. A new direction has to be added to this list too, or
    // its text cannot be read back.
    for (auto d : {ChordDirection::left, ChordDirection::right, ChordDirection::up, ChordDirection::down}) {
        if (toString(d) == raw) return d;
    }
    return std::nullopt;
}

std::string_view toString(ChordModifierBase b) {
    switch (b) {
    case ChordModifierBase::option: return "option";
    case ChordModifierBase::commandOption: return "commandOption";
    case ChordModifierBase::hyper: return "hyper";
    }
    return "option";
}

std::optional<ChordModifierBase> parseChordModifierBase(std::string_view raw) {
    // Walks the shared array from the header, so a base missing there can be written but not
    // parsed.
    for (auto b : allChordModifierBases) {
        if (toString(b) == raw) return b;
    }
    return std::nullopt;
}

std::string_view toString(ChordKeyLayout l) {
    switch (l) {
    case ChordKeyLayout::homeRow: return "homeRow";
    case ChordKeyLayout::vim: return "vim";
    case ChordKeyLayout::arrows: return "arrows";
    case ChordKeyLayout::gaming: return "gaming";
    }
    return "homeRow";
}

std::optional<ChordKeyLayout> parseChordKeyLayout(std::string_view raw) {
    for (auto l : allChordKeyLayouts) {
        if (toString(l) == raw) return l;
    }
    return std::nullopt;
}

uint32_t carbonMask(ChordModifierBase b) {
    switch (b) {
    case ChordModifierBase::option: return kOption;
    case ChordModifierBase::commandOption: return kOptionCommand;
    case ChordModifierBase::hyper: return kHyper;
    }
    return kOption;
}

// Derived from the modifier bits, so the symbols follow any change to carbonMask.
std::string glyphs(ChordModifierBase b) { return modifierKeys(b).glyphs(); }

std::string_view label(ChordModifierBase b) {
    switch (b) {
    case ChordModifierBase::option: return "Option";
    case ChordModifierBase::commandOption: return "Command + Option";
    case ChordModifierBase::hyper: return "Hyper";
    }
    return "Option";
}

namespace {
// Filled by position in the order left, right, up, down; swapped numbers would compile and
// exchange directions.
struct LayoutKeys {
    uint32_t left, right, up, down;
};
LayoutKeys layoutKeys(ChordKeyLayout l) {
    switch (l) {
    case ChordKeyLayout::homeRow: return {1, 3, 14, 2};
    case ChordKeyLayout::vim: return {4, 37, 40, 38};
    case ChordKeyLayout::arrows: return {123, 124, 126, 125};
    // Key code 0 is a real key here, the A of the gaming label, so 0 cannot be used to mean that a
    // key is absent.
    case ChordKeyLayout::gaming: return {0, 2, 13, 1};
    }
    return {1, 3, 14, 2};
}
}  // namespace

uint32_t leftKeyCode(ChordKeyLayout l) { return layoutKeys(l).left; }
uint32_t rightKeyCode(ChordKeyLayout l) { return layoutKeys(l).right; }
uint32_t upKeyCode(ChordKeyLayout l) { return layoutKeys(l).up; }
uint32_t downKeyCode(ChordKeyLayout l) { return layoutKeys(l).down; }

uint32_t keyCode(ChordKeyLayout l, ChordDirection d) {
    switch (d) {
    case ChordDirection::left: return leftKeyCode(l);
    case ChordDirection::right: return rightKeyCode(l);
    case ChordDirection::up: return upKeyCode(l);
    case ChordDirection::down: return downKeyCode(l);
    }
    return leftKeyCode(l);
}

// The keys named in these texts are typed by hand and have to be changed together with layoutKeys.
std::string_view label(ChordKeyLayout l) {
    switch (l) {
    case ChordKeyLayout::homeRow: return "Home row (S / F)";
    case ChordKeyLayout::vim: return "VIM (H / L)";
    case ChordKeyLayout::arrows: return "Arrow keys (← / →)";
    case ChordKeyLayout::gaming: return "Gaming (A / D)";
    }
    return "Home row (S / F)";
}

KeyChord ChordPreset::chord(const PresetableCommand& command, ChordModifierBase base, ChordKeyLayout layout) {
    base = effectiveBase(base, layout);
    const uint32_t key = directionKey(command, layout);
    // These sizing commands get Control + Option under every base. The test stands before
    // specialChord so that no exception there can claim them.
    if (isOneOf(command.id, {"shrinkWidth", "growWidth", "cycleLanePresetUp", "cycleLanePresetDown", "makeLaneFullHeight"})) {
        return KeyChord{key, kControlOption};
    }
    if (const auto special = specialChord(command, base, layout)) return *special;
    // The base adds modifiers and never removes one from the built-in chord: Shift + Option under
    // commandOption gives 2304 | 2560 = 2816, which is Shift + Option + Command.
    return KeyChord{key, carbonMask(base) | command.defaultChord.modifiers};
}

std::vector<KeyChord> ChordPreset::chords(const PresetableCommand& command, bool hasDefaultChord,
                                          ChordModifierBase base, ChordKeyLayout layout) {
    base = effectiveBase(base, layout);
    const std::string_view id = command.id;
    // Tested before the fixed table and before `hasDefaultChord`, so these commands keep their
    // built-in chord under the other two bases, even for the default pair.
    if (isOneOf(id, {"toggleScratchpad", "moveToScratchpad", "cycleScratchpadBackdrop"})) {
        if (base == ChordModifierBase::hyper) return {chord(command, ChordModifierBase::hyper, layout)};
        return {command.defaultChord};
    }
    // The option base with arrows arrives here as well, since effectiveBase has already raised it
    // to Command + Option.
    if (base == ChordModifierBase::commandOption && layout == ChordKeyLayout::arrows) return classicChords(command);
    // Stands ahead of the next test, so this command gets a chord even when it has no default one.
    if (id == "toggleZoomOverview") return {KeyChord{kO, carbonMask(base)}};
    if (!hasDefaultChord) return {};
    if (id == "openJump") {
        // The fixed table puts openJump on key 38, which is the down key of the vim layout; under
        // vim the command gets no chord.
        if (layout == ChordKeyLayout::vim) return {};
        return {command.defaultChord};
    }
    const KeyChord computed = chord(command, base, layout);
    // The built-in chord stays first in the list, and the comparison keeps the same chord from
    // being listed twice.
    if (id == "toggleSwitcher" && computed != command.defaultChord) return {command.defaultChord, computed};
    return {computed};
}

std::map<std::string, std::vector<KeyChord>> ChordPreset::overrides(ChordModifierBase base, ChordKeyLayout layout,
                                                                    std::span<const PresetableCommand> commands) {
    std::map<std::string, std::vector<KeyChord>> out;
    // A command that ends up without chords is still entered, with an empty list, so it can be
    // told apart from an id that was not passed in.
    for (const auto& c : commands) out[c.id] = chords(c, true, base, layout);
    return out;
}

std::optional<std::string> ChordPreset::styleName(ChordModifierBase base, ChordKeyLayout layout) {
    // Compares the base as given, without effectiveBase: option with arrows has no style name
    // although it yields the same chords.
    if (base == ChordModifierBase::commandOption && layout == ChordKeyLayout::arrows) {
        return "Classic (Command-Option)";
    }
    return std::nullopt;
}

}  // namespace kestrune
