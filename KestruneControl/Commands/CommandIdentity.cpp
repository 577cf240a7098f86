/*
 * Converts command identities to their string ids and back, and builds the catalogue of commands.
 * The catalogue is made once, on first use, and a hash table keyed by each entry's id() is made
 * from it, so exact lookups follow a change of id format by themselves. fromID tries the numbered
 * prefixes first and that table last. Names are found by the numeric value of the kind, so the
 * name array and the enum have to keep the same order.
 */
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include "KestruneRules/Chords/DecimalText.hpp"

#include <array>
#include <unordered_map>

namespace kestrune {

namespace {

// Indexed by the value of Kind: a new kind needs its name at the same position here. The assertion
// below compares sizes, not order, so two swapped names would still compile and give two commands
// each other's id.
constexpr std::array<std::string_view, 66> kKindNames = {
    "scrollLeft", "scrollRight", "moveWindowLeft", "moveWindowRight", "shrinkWidth", "growWidth",
    "cycleSizePresetUp", "cycleSizePresetDown", "cycleSizePresetNext", "toggleFullWidth", "toggleFloat",
    "recallFloat", "cycleFloatSwitcher", "cycleFloatSwitcherPrev", "arrangeSelectedEvenly", "toggleMinimap",
    "toggleLimelight", "toggleBorder", "decreaseLimelightIntensity", "increaseLimelightIntensity",
    "toggleSwitcher", "openJump", "cycleSwitcherPrev", "togglePreviousApp", "cycleCentering", "prevSpace",
    "nextSpace", "newDesktop", "closeDesktop", "jumpBackToDesktop", "retile", "toggleScratchpad",
    "moveToScratchpad", "cycleScratchpadBackdrop", "focusMonitorLeft", "focusMonitorRight", "focusLaneUp",
    "focusLaneDown", "moveWindowLaneUp", "moveWindowLaneDown", "moveLaneUp", "moveLaneDown",
    "cycleLanePresetUp", "cycleLanePresetDown", "cycleLanePresetNext", "toggleFullHeightLane",
    "makeLaneFullHeight", "makeAllLanesFullHeight", "toggleZoomOverview", "zoomIn", "zoomOut",
    "toggleInfiniteCanvas", "laneJumpUp", "laneJumpDown", "stackLeft", "stackRight", "unstack",
    "cycleStackPresetUp", "cycleStackPresetDown", "toggleFullHeightInStack",
    "gotoSpace", "focusMonitor", "focusWindow", "sendPrevSpace", "sendNextSpace", "sendToSpace",
};
static_assert(kKindNames.size() == size_t(CommandIdentity::Kind::sendToSpace) + 1);

// The order here is the order all() hands out. The sum is 34 + 9 + 2 + 4 + 9 + 4 + 18 + 24 = 104,
// the size reserved; the count changes when a range or kind does.
std::vector<CommandIdentity> buildCatalogue() {
    using K = CommandIdentity::Kind;
    std::vector<CommandIdentity> all;
    all.reserve(104);
    for (int k = 0; k <= int(K::cycleScratchpadBackdrop); ++k) all.emplace_back(K(k));
    for (int64_t n = 1; n <= 9; ++n) all.push_back(CommandIdentity::gotoSpace(n));
    all.emplace_back(K::focusMonitorLeft);
    all.emplace_back(K::focusMonitorRight);
    for (int64_t n = 1; n <= 4; ++n) all.push_back(CommandIdentity::focusMonitor(n));
    for (int64_t n = 1; n <= 9; ++n) all.push_back(CommandIdentity::focusWindow(n));
    all.push_back(CommandIdentity::sendPrevSpace(true));
    all.push_back(CommandIdentity::sendNextSpace(true));
    all.push_back(CommandIdentity::sendPrevSpace(false));
    all.push_back(CommandIdentity::sendNextSpace(false));
    for (int64_t n = 1; n <= 9; ++n) all.push_back(CommandIdentity::sendToSpace(n, true));
    for (int64_t n = 1; n <= 9; ++n) all.push_back(CommandIdentity::sendToSpace(n, false));
    // A plain kind inserted between these two ends joins the catalogue without a change here; one
    // placed after the upper end does not.
    for (int k = int(K::focusLaneUp); k <= int(K::toggleFullHeightInStack); ++k) all.emplace_back(K(k));
    return all;
}

// Exact ids of the catalogue, for the lookup after the numbered-family prefixes.
const std::unordered_map<std::string, CommandIdentity>& catalogueByID() {
    static const auto table = [] {
        std::unordered_map<std::string, CommandIdentity> t;
        for (const auto& c : CommandIdentity::all()) t.emplace(c.id(), c);
        return t;
    }();
    return table;
}

// Reads the number after a prefix that includes its dot. With "gotoSpace.12" the rest is 12, which
// lies outside 1 to 9, so the result is empty, as it is for text that does not parse.
std::optional<int64_t> familyNumber(std::string_view text, std::string_view prefix, ClosedRange range) {
    if (!text.starts_with(prefix)) return std::nullopt;
    const auto n = parseSignedDecimal(text.substr(prefix.size()));
    if (!n || !range.contains(*n)) return std::nullopt;
    return n;
}

}  // namespace

std::string_view toString(CommandIdentity::Kind kind) { return kKindNames[size_t(kind)]; }

// sendToSpace(4, true) gives "sendToSpace.4.follow". The number is written unchecked, so only
// numbers within the family's range come back through fromID.
std::string CommandIdentity::id() const {
    std::string out(toString(kind_));
    const char* followText = follow_ ? "follow" : "stay";
    switch (kind_) {
    case Kind::gotoSpace:
    case Kind::focusMonitor:
    case Kind::focusWindow:
        out += '.';
        out += std::to_string(number_);
        break;
    case Kind::sendPrevSpace:
    case Kind::sendNextSpace:
        out += '.';
        out += followText;
        break;
    case Kind::sendToSpace:
        out += '.';
        out += std::to_string(number_);
        out += '.';
        out += followText;
        break;
    default:
        break;
    }
    return out;
}

std::optional<CommandIdentity> CommandIdentity::fromID(std::string_view id) {
    // An empty result here is not yet a refusal: the text goes on to the exact table, which holds
    // no out-of-range number either. The sendToSpace ids have no prefix step and must match
    // exactly.
    if (const auto n = familyNumber(id, "gotoSpace.", spaceRange)) return gotoSpace(*n);
    if (const auto n = familyNumber(id, "focusMonitor.", monitorRange)) return focusMonitor(*n);
    if (const auto n = familyNumber(id, "focusWindow.", windowRange)) return focusWindow(*n);
    const auto& table = catalogueByID();
    if (const auto it = table.find(std::string(id)); it != table.end()) return it->second;
    return std::nullopt;
}

const std::vector<CommandIdentity>& CommandIdentity::all() {
    static const std::vector<CommandIdentity> catalogue = buildCatalogue();
    return catalogue;
}

}  // namespace kestrune
