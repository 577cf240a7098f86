/*
 * Turns a noun, a verb and the words after them into a command id by searching one constant table.
 * The first row that matches both words decides how the rest is read: as nothing, as a number
 * within the row's range, or as a send target. Ids are then taken whole from the row, completed
 * with the number, or built from the target and the follow flag. Failures come back as usage
 * errors that say what was expected. The list of all ids is taken from the command identities, not
 * from this table.
 */
#include "KestruneControl/CLI/ActionRegistry.hpp"

#include "KestruneControl/CLI/CLIText.hpp"

#include <array>

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/DecimalText.hpp"

namespace kestrune {

namespace {

using Row = ActionRegistry::Row;
using A = Row::Argument;

// The bounds stay at their default 0; they are read only for rows that take a number.
constexpr Row plain(std::string_view noun, std::string_view verb, std::string_view id) {
    return {noun, verb, A::none, id};
}
// The prefix has to end with its dot, since the number is appended directly. Both bounds are
// inclusive.
constexpr Row numbered(std::string_view noun, std::string_view verb, std::string_view prefix, int64_t lo, int64_t hi) {
    return {noun, verb, A::number, prefix, lo, hi};
}

// A noun and verb pair must stand here only once, because the search stops at the first match and
// a second row would never be reached. The array size has to follow the number of rows: too many
// do not compile, and too few would leave trailing rows with an empty noun and verb that still
// take part in the search.
constexpr std::array<Row, 64> kRows = {{
    plain("window", "focus-left", "scrollLeft"),
    plain("window", "focus-right", "scrollRight"),
    plain("window", "move-left", "moveWindowLeft"),
    plain("window", "move-right", "moveWindowRight"),
    plain("window", "shrink", "shrinkWidth"),
    plain("window", "grow", "growWidth"),
    plain("window", "preset-up", "cycleSizePresetUp"),
    plain("window", "preset-down", "cycleSizePresetDown"),
    plain("window", "preset-next", "cycleSizePresetNext"),
    plain("window", "toggle-full-width", "toggleFullWidth"),
    plain("window", "recall-float", "recallFloat"),
    plain("window", "toggle-float", "toggleFloat"),
    plain("window", "focus-up", "focusLaneUp"),
    plain("window", "focus-down", "focusLaneDown"),
    plain("window", "move-up", "moveWindowLaneUp"),
    plain("window", "move-down", "moveWindowLaneDown"),
    plain("window", "stack-left", "stackLeft"),
    plain("window", "stack-right", "stackRight"),
    plain("window", "unstack", "unstack"),
    numbered("window", "focus", "focusWindow.", 1, 9),
    {"window", "send", A::sendTarget, ""},
    plain("lane", "move-up", "moveLaneUp"),
    plain("lane", "move-down", "moveLaneDown"),
    plain("lane", "preset-up", "cycleLanePresetUp"),
    plain("lane", "preset-down", "cycleLanePresetDown"),
    plain("lane", "preset-next", "cycleLanePresetNext"),
    plain("lane", "toggle-full", "toggleFullHeightLane"),
    plain("lane", "full", "makeLaneFullHeight"),
    plain("lane", "all-full", "makeAllLanesFullHeight"),
    plain("lane", "jump-up", "laneJumpUp"),
    plain("lane", "jump-down", "laneJumpDown"),
    plain("stack", "preset-up", "cycleStackPresetUp"),
    plain("stack", "preset-down", "cycleStackPresetDown"),
    plain("stack", "toggle-full", "toggleFullHeightInStack"),
    plain("space", "next", "nextSpace"),
    plain("space", "prev", "prevSpace"),
    plain("space", "create", "newDesktop"),
    plain("space", "close", "closeDesktop"),
    plain("space", "jump-back", "jumpBackToDesktop"),
    numbered("space", "goto", "gotoSpace.", 1, 9),
    plain("monitor", "focus-left", "focusMonitorLeft"),
    plain("monitor", "focus-right", "focusMonitorRight"),
    numbered("monitor", "focus", "focusMonitor.", 1, 4),
    plain("canvas", "retile", "retile"),
    plain("canvas", "arrange", "arrangeSelectedEvenly"),
    plain("canvas", "cycle-centering", "cycleCentering"),
    plain("canvas", "zoom", "toggleZoomOverview"),
    plain("canvas", "zoom-in", "zoomIn"),
    plain("canvas", "zoom-out", "zoomOut"),
    plain("canvas", "infinite", "toggleInfiniteCanvas"),
    plain("scratchpad", "toggle", "toggleScratchpad"),
    plain("scratchpad", "move", "moveToScratchpad"),
    plain("scratchpad", "cycle-backdrop", "cycleScratchpadBackdrop"),
    plain("minimap", "toggle", "toggleMinimap"),
    plain("limelight", "toggle", "toggleLimelight"),
    plain("limelight", "decrease", "decreaseLimelightIntensity"),
    plain("limelight", "increase", "increaseLimelightIntensity"),
    plain("border", "toggle", "toggleBorder"),
    plain("switcher", "floats", "cycleFloatSwitcher"),
    plain("switcher", "floats-prev", "cycleFloatSwitcherPrev"),
    plain("switcher", "toggle", "toggleSwitcher"),
    plain("switcher", "jump", "openJump"),
    plain("switcher", "cycle-prev", "cycleSwitcherPrev"),
    plain("app", "toggle-previous", "togglePreviousApp"),
}};

using CLIText::backticked;
using CLIText::quoted;

// For the row "window" "focus", "3" gives "focusWindow.3", while "12" is refused with the range
// 1-9 in the message. The range text comes from the row, so message and check cannot drift apart.
CLIResult<std::string> numberedID(const Row& row, std::span<const std::string> args) {
    const std::string range = std::to_string(row.low) + "-" + std::to_string(row.high);
    if (args.size() != 1) return CLIParseError::usage(backticked(row.verb) + " needs one number (" + range + ")");
    const auto number = parseSignedDecimal(args[0]);
    if (!number || *number < row.low || *number > row.high)
        return CLIParseError::usage(backticked(row.verb) + " expects a number " + range + ", got " + quoted(args[0]));
    // The number is written from its parsed value, so the id does not depend on how the user
    // spelled it.
    return std::string(row.id) + std::to_string(*number);
}

// The suffix is part of every send id: "next" without follow gives "sendNextSpace.stay", and "3"
// with follow gives "sendToSpace.3.follow". The range 1-9 is fixed here, because the send row
// carries no bounds.
CLIResult<std::string> sendID(std::span<const std::string> args, bool follow) {
    if (args.size() != 1) return CLIParseError::usage("`send` needs a target (1-9 | next | prev)");
    const std::string suffix = follow ? "follow" : "stay";
    const std::string& target = args[0];
    if (target == "next") return "sendNextSpace." + suffix;
    if (target == "prev") return "sendPrevSpace." + suffix;
    if (const auto n = parseSignedDecimal(target); n && *n >= 1 && *n <= 9)
        return "sendToSpace." + std::to_string(*n) + "." + suffix;
    return CLIParseError::usage("`send` target must be 1-9, next, or prev, got " + quoted(target));
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const ActionRegistry::Row> ActionRegistry::rows() { return kRows; }

// A verb that exists under another noun does not match, so it ends as an unknown command. A
// matching row with wrong arguments returns its own error at once, and the search does not go on.
CLIResult<std::string> ActionRegistry::commandID(std::string_view noun, std::string_view verb,
                                                 std::span<const std::string> args, bool follow) {
    for (const Row& row : kRows) {
        if (row.noun != noun || row.verb != verb) continue;
        // Each kind of argument returns from its case. A new kind without a case would leave the
        // switch, and its commands would end in the "unknown command" error below.
        switch (row.argument) {
        case A::none:
            if (!args.empty()) return CLIParseError::usage(backticked(verb) + " takes no arguments");
            return std::string(row.id);
        case A::number:
            return numberedID(row, args);
        case A::sendTarget:
            return sendID(args, follow);
        }
    }
    return CLIParseError::usage("unknown command: " + std::string(noun) + " " + std::string(verb));
}

const std::vector<std::string>& ActionRegistry::allCommandIDs() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid; the language makes this first construction happen once even with several threads.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (const auto& command : CommandIdentity::all()) out.push_back(command.id());
        return out;
    }();
    return ids;
}

}  // namespace kestrune
