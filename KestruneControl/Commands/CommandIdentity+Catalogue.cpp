// Titles, built-in chords and bridge verbs of every command, and the launch-time audit of
// chords claimed twice within one preset.

#include "KestruneControl/Commands/CommandIdentity.hpp"

#include "KestruneRules/Chords/DecimalText.hpp"

#include <array>
#include <map>

namespace kestrune {

namespace {

// Each mask is a sum of single bits: 256 command, 512 shift, 2048 option, 4096 control.
// kShiftOption is 2048 + 512 = 2560, and kHyper is 4096 + 2048 + 256 = 6400, that is, every
// modifier except shift.
constexpr uint32_t kOption = 2048;
constexpr uint32_t kShiftOption = 2560;
constexpr uint32_t kShiftOptionCommand = 2816;
constexpr uint32_t kControlCommand = 4352;
constexpr uint32_t kControlOption = 6144;
constexpr uint32_t kHyper = 6400;
constexpr uint32_t kAllFour = 6912;

// Digit keys 1 to 9.
constexpr std::array<uint32_t, 9> kDigitKeys{18, 19, 20, 21, 23, 22, 26, 28, 25};

// One row per plain command, found by using the kind's numeric value as the index. Inserting or
// moving a row without the same change in the kinds gives every command in between the wrong title
// and chord. A row missing at the end would still compile, but would be zero-filled, with a null
// title.
struct PlainEntry {
    const char* title;
    uint32_t key;
    uint32_t mods;
    // Handed on by presetable together with the chord; empty for commands that have no direction.
    std::optional<ChordDirection> direction;
    // False means the command has no default chord, although key and mods are still filled in.
    // Such rows may repeat a chord in use: key 36 with kOption belongs to "Toggle Full Width",
    // which is bound, and also stands in several unbound rows.
    bool bound;
};

using D = ChordDirection;
constexpr std::optional<ChordDirection> noDirection = std::nullopt;

// In the order of the plain kinds.
const std::array<PlainEntry, CommandIdentity::plainCount> kPlain = {{
    {"Scroll Left", 1, kOption, D::left, true},
    {"Scroll Right", 3, kOption, D::right, true},
    {"Move Window Left", 1, kAllFour, D::left, true},
    {"Move Window Right", 3, kAllFour, D::right, true},
    {"Shrink Width 10%", 1, kControlOption, D::left, true},
    {"Grow Width 10%", 3, kControlOption, D::right, true},
    {"Window Size Preset Up", 24, kShiftOption, noDirection, true},
    {"Window Size Preset Down", 27, kShiftOption, noDirection, true},
    {"Window Size Preset Next", 29, kOption, noDirection, true},
    {"Toggle Full Width", 36, kOption, noDirection, true},
    {"Toggle Float / Managed", 49, kOption, noDirection, true},
    {"Recall Most Recent Float", 15, kOption, noDirection, true},
    {"Float Switcher", 98, kOption, noDirection, true},
    {"Float Switcher — Previous", 101, kOption, noDirection, true},
    {"Arrange Selected Evenly", 5, kHyper, noDirection, true},
    {"Toggle Minimap", 46, kOption, noDirection, true},
    {"Toggle Limelight (Focus mode)", 37, kHyper, noDirection, true},
    {"Toggle Focused-Window Border", 11, kHyper, noDirection, true},
    {"Decrease Limelight Intensity", 43, kAllFour, noDirection, true},
    {"Increase Limelight Intensity", 47, kAllFour, noDirection, true},
    {"Window Switcher", 48, kOption, noDirection, true},
    {"Jump to Window", 38, kOption, noDirection, true},
    {"Window Switcher — Previous", 48, kShiftOption, noDirection, true},
    {"Toggle Previous App", 50, kOption, noDirection, true},
    {"Cycle Focus Centering", 8, kOption, noDirection, true},
    {"Previous Desktop", 33, kHyper, noDirection, true},
    {"Next Desktop", 30, kHyper, noDirection, true},
    {"New Desktop", 45, kHyper, noDirection, true},
    {"Close Desktop", 13, kHyper, noDirection, true},
    {"Jump Back to Previous Desktop", 35, kHyper, noDirection, true},
    {"Re-tile @ 50%", 17, kOption, noDirection, true},
    {"Toggle Scratchpad", 50, kHyper, noDirection, true},
    {"Move Window To/From Scratchpad", 50, kAllFour, noDirection, true},
    {"Cycle Scratchpad Backdrop", 11, kAllFour, noDirection, true},
    {"Focus Monitor Left", 96, kControlOption, noDirection, true},
    {"Focus Monitor Right", 97, kControlOption, noDirection, true},
    {"Focus Strip Above", 14, kOption, D::up, true},
    {"Focus Strip Below", 2, kOption, D::down, true},
    {"Move Window to Strip Above", 14, kAllFour, D::up, true},
    {"Move Window to Strip Below", 2, kAllFour, D::down, true},
    {"Move Strip Up", 116, kHyper, noDirection, true},
    {"Move Strip Down", 121, kHyper, noDirection, true},
    {"Strip Height Preset Up", 14, kControlOption, D::up, true},
    {"Strip Height Preset Down", 2, kControlOption, D::down, true},
    {"Strip Height Preset Next", 125, kOption, noDirection, false},
    {"Toggle Full Height Strip", 36, kOption, noDirection, false},
    {"Make Strip Full Height", 36, kControlOption, noDirection, true},
    {"Make All Strips Full Height", 36, kOption, noDirection, false},
    {"Toggle Overview", 6, kOption, noDirection, false},
    {"Zoom In", 24, kOption, noDirection, false},
    {"Zoom Out", 27, kOption, noDirection, false},
    {"Infinite Canvas", 8, kOption, noDirection, false},
    {"Jump to Strip Above", 126, kOption, noDirection, false},
    {"Jump to Strip Below", 125, kOption, noDirection, false},
    {"Stack Into Left Column", 123, kOption, noDirection, false},
    {"Stack Into Right Column", 124, kOption, noDirection, false},
    {"Unstack Window", 36, kOption, noDirection, false},
    {"Stack Height Preset Up", 126, kOption, noDirection, false},
    {"Stack Height Preset Down", 125, kOption, noDirection, false},
    {"Toggle Full Height in Stack", 36, kOption, noDirection, false},
}};

/// Digit key N; outside 1...9 (which no catalogue, id or bridge-verb identity holds) the
/// key of the nearest end of the range.
uint32_t digitKey(int64_t n) {
    // Clamping has to come before the cast, as a negative n would turn into a huge index. 0 gives
    // key 18 and 12 gives key 25.
    if (n < 1) n = 1;
    if (n > 9) n = 9;
    return kDigitKeys[size_t(n - 1)];
}

// Supplies the modifier half of the default chord; defaultKeyCode supplies the key. The numbered
// commands share the digit keys, so these masks alone tell them apart: for number 3, key 20 is
// used with 2048 for a desktop, 6144 for a monitor and 4352 for a window.
uint32_t defaultModifiers(const CommandIdentity& c) {
    using K = CommandIdentity::Kind;
    switch (c.kind()) {
    case K::gotoSpace: return kOption;
    case K::focusMonitor: return kControlOption;
    case K::focusWindow: return kControlCommand;
    case K::sendPrevSpace:
    case K::sendNextSpace:
    // Following the window adds control: 2816 + 4096 = 6912.
    case K::sendToSpace: return c.follow() ? kAllFour : kShiftOptionCommand;
    // Only plain kinds may get here, since the kind is used as an index into kPlain. A new kind
    // without a row needs its own case in this switch, and likewise in displayTitle and
    // defaultKeyCode.
    default: return kPlain[size_t(c.kind())].mods;
    }
}

// Gives the same empty result for text that is not a number and for a number outside low to high,
// both ends included, so callers need a single test.
std::optional<int64_t> numberInRange(std::string_view text, int64_t low, int64_t high) {
    const auto n = parseSignedDecimal(text);
    if (n && *n >= low && *n <= high) return n;
    return std::nullopt;
}

}  // namespace

std::string CommandIdentity::displayTitle() const {
    // Used only by the three send titles; the other titles ignore follow_.
    const std::string followSuffix = follow_ ? " (Follow)" : "";
    switch (kind_) {
    case Kind::gotoSpace: return "Go to Desktop " + std::to_string(number_);
    case Kind::focusMonitor: return "Focus Monitor " + std::to_string(number_);
    case Kind::focusWindow: return "Focus Window " + std::to_string(number_);
    case Kind::sendPrevSpace: return "To Previous Desktop" + followSuffix;
    case Kind::sendNextSpace: return "To Next Desktop" + followSuffix;
    case Kind::sendToSpace: return "To Desktop " + std::to_string(number_) + followSuffix;
    default: return kPlain[size_t(kind_)].title;
    }
}

uint32_t CommandIdentity::defaultKeyCode() const {
    switch (kind_) {
    case Kind::gotoSpace:
    case Kind::focusMonitor:
    case Kind::focusWindow:
    // The digit keys are not in numeric order, hence the table: number 5 gives key 23 and number 6
    // gives key 22.
    case Kind::sendToSpace: return digitKey(number_);
    case Kind::sendPrevSpace: return 33;  // left bracket
    case Kind::sendNextSpace: return 30;  // right bracket
    default: return kPlain[size_t(kind_)].key;
    }
}

// Packs what ChordPreset::chords needs. The chord is filled in for unbound commands too, so a
// caller must pass hasDefaultChord along with it, as the audit below does.
PresetableCommand CommandIdentity::presetable() const {
    std::optional<ChordDirection> direction;
    // The test guards the index: kinds that are not plain have no row in kPlain, and their
    // direction stays empty.
    if (isPlain()) direction = kPlain[size_t(kind_)].direction;
    return PresetableCommand{id(), KeyChord{defaultKeyCode(), defaultModifiers(*this)}, direction};
}

// Commands that are not plain always have a default chord. The order of the two tests matters,
// because the table may only be indexed once the kind is known to be plain.
bool CommandIdentity::hasDefaultChord() const { return !isPlain() || kPlain[size_t(kind_)].bound; }

// Tries exact matches first, then prefixes followed by a number. Matching is case-sensitive, and a
// verb that fits nothing gives an empty result.
std::optional<CommandIdentity> CommandIdentity::fromBridgeVerb(std::string_view verb) {
    using K = Kind;
    // Plain commands whose verb is their own id.
    static constexpr K plainVerbs[] = {
        K::recallFloat, K::cycleFloatSwitcher, K::cycleFloatSwitcherPrev, K::moveLaneUp, K::moveLaneDown,
        K::laneJumpUp, K::laneJumpDown, K::stackLeft, K::stackRight, K::unstack, K::cycleStackPresetUp,
        K::cycleStackPresetDown, K::toggleFullHeightInStack, K::makeLaneFullHeight, K::makeAllLanesFullHeight,
        K::scrollLeft, K::scrollRight, K::moveWindowLeft, K::moveWindowRight, K::shrinkWidth, K::growWidth,
        K::cycleSizePresetUp, K::cycleSizePresetDown, K::cycleSizePresetNext, K::toggleFullWidth,
        K::arrangeSelectedEvenly, K::toggleFloat, K::toggleMinimap, K::toggleLimelight, K::toggleBorder,
        K::decreaseLimelightIntensity, K::increaseLimelightIntensity, K::toggleSwitcher, K::cycleSwitcherPrev,
        K::togglePreviousApp, K::cycleCentering, K::prevSpace, K::nextSpace, K::newDesktop, K::closeDesktop,
        K::jumpBackToDesktop, K::retile, K::focusMonitorLeft, K::focusMonitorRight,
        K::focusLaneUp, K::focusLaneDown, K::moveWindowLaneUp, K::moveWindowLaneDown, K::cycleLanePresetUp,
        K::cycleLanePresetDown, K::cycleLanePresetNext, K::toggleFullHeightLane, K::toggleZoomOverview,
    };
    // Compares the verb with the name of each listed kind in turn. The list does not hold all
    // plain kinds, so a new plain command gets no verb until it is added there.
    for (K k : plainVerbs) {
        if (toString(k) == verb) return CommandIdentity(k);
    }
    // Without "Stay" the command follows the window; with it, follow is false.
    if (verb == "sendPrev") return sendPrevSpace(true);
    if (verb == "sendNext") return sendNextSpace(true);
    if (verb == "sendPrevStay") return sendPrevSpace(false);
    if (verb == "sendNextStay") return sendNextSpace(false);

    // "space3" gives desktop 3. "space12" is out of range, falls through the remaining tests and
    // ends at the empty result. The substr offsets here and below are the lengths of the prefixes
    // and must change with them.
    if (verb.starts_with("space")) {
        if (const auto n = numberInRange(verb.substr(5), 1, 9)) return gotoSpace(*n);
    }
    // Monitors stop at 4, unlike desktops and windows, which go up to 9.
    if (verb.starts_with("monitor")) {
        if (const auto n = numberInRange(verb.substr(7), 1, 4)) return focusMonitor(*n);
    }
    if (verb.starts_with("window")) {
        if (const auto n = numberInRange(verb.substr(6), 1, 9)) return focusWindow(*n);
    }
    if (verb.starts_with("sendSpace")) {
        std::string_view rest = verb.substr(9);
        bool follow = true;
        // The suffix has to be removed before the number is read: "sendSpace4Stay" leaves "4Stay",
        // then "4" with follow false.
        if (rest.ends_with("Stay")) {
            rest.remove_suffix(4);
            follow = false;
        }
        // Bare "sendSpace" and "sendSpaceStay" carry no number and end here.
        if (rest.empty()) return std::nullopt;
        if (const auto n = numberInRange(rest, 1, 9)) return sendToSpace(*n, follow);
    }
    return std::nullopt;
}

std::vector<std::string> CommandIdentity::auditPresetCollisions() { return auditPresetCollisions(all()); }

// Works out the chords of every command under each pair of modifier base and key layout, and
// reports a chord that turns up twice within one pair. An empty result means no clash was found in
// the audited pairs.
std::vector<std::string> CommandIdentity::auditPresetCollisions(std::span<const CommandIdentity> commands) {
    std::vector<std::string> warnings;
    for (const auto base : allChordModifierBases) {
        for (const auto layout : allChordKeyLayouts) {
            // This pair is left out of the audit, so clashes within it produce no warning.
            if (base == ChordModifierBase::option && layout == ChordKeyLayout::arrows) continue;
            // Created anew for each pair, because the same chord in two different presets is not a
            // clash.
            std::map<KeyChord, std::string> claimed;
            for (const auto& command : commands) {
                const auto commandID = command.id();
                for (const auto& chord : ChordPreset::chords(command.presetable(), command.hasDefaultChord(), base, layout)) {
                    // emplace keeps the first claimant when the chord is already there, so
                    // it->second names the earlier command. Three commands on one chord give two
                    // warnings, both naming the first, and the order of commands decides which one
                    // that is.
                    const auto [it, isNew] = claimed.emplace(chord, commandID);
                    if (isNew) continue;
                    warnings.push_back("preset collision [" + std::string(toString(base)) + "/" +
                                       std::string(toString(layout)) + "]: " + chord.displayString() +
                                       " claimed by " + it->second + " and " + commandID);
                }
            }
        }
    }
    return warnings;
}

}  // namespace kestrune
