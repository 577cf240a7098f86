/*
 * Sorts the command catalogue into titled groups and narrows them for a search. `visible` is the
 * main path: it drops the lab's commands when the lab is off, offers the rest to each entry of
 * `table`, gathers the untaken ones, then filters by title and removes empty groups. `takes`
 * decides membership from a command's kind or its id text, so changing an id can move its command
 * to another group. The static table is the one thing kept between calls.
 */
#include "Kestrune/KeybindingEditorView/KeybindingGroups.hpp"

#include "Kestrune/Views/TextCompare.hpp"

#include <algorithm>

namespace kestrune {

bool KeybindingGroup::takes(const CommandIdentity& command) const {
    using Kind = CommandIdentity::Kind;
    // Decided by kind alone and returned early, so the id of a send command plays no part here.
    if (send) {
        const Kind kind = command.kind();
        return kind == Kind::sendPrevSpace || kind == Kind::sendNextSpace || kind == Kind::sendToSpace;
    }
    const std::string id = command.id();
    if (ids.contains(id)) return true;
    // An empty prefix list gives false, leaving exact ids as the sole way in. With "gotoSpace.",
    // the id "gotoSpace.3" is taken but a bare "gotoSpace" is not. An empty prefix would take
    // every command.
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) { return id.starts_with(prefix); });
}

const std::vector<KeybindingGroup>& KeybindingGroups::table() {
    // Built on the first call and kept, so the returned reference stays valid. Rows are filled by
    // position: id, title, exact ids, prefixes, send.
    static const std::vector<KeybindingGroup> groups{
        {"strip",
         "Strip and Windows",
         {"scrollLeft", "scrollRight", "moveWindowLeft", "moveWindowRight", "shrinkWidth", "growWidth",
          "cycleSizePresetUp", "cycleSizePresetDown", "cycleSizePresetNext", "toggleFullWidth", "toggleFloat",
          "recallFloat", "cycleFloatSwitcher", "cycleFloatSwitcherPrev", "retile", "cycleCentering", "toggleMinimap"},
         {},
         false},
        {"strips",
         "Strips",
         {"focusLaneUp", "focusLaneDown", "moveWindowLaneUp", "moveWindowLaneDown", "moveLaneUp", "moveLaneDown",
          "cycleLanePresetUp", "cycleLanePresetDown", "cycleLanePresetNext", "toggleFullHeightLane",
          "makeLaneFullHeight", "makeAllLanesFullHeight", "laneJumpUp", "laneJumpDown"},
         {},
         false},
        {"overview", "Overview", {"toggleZoomOverview", "zoomIn", "zoomOut", "toggleInfiniteCanvas"}, {}, false},
        {"stacks",
         "Stacks",
         {"stackLeft", "stackRight", "unstack", "cycleStackPresetUp", "cycleStackPresetDown", "toggleFullHeightInStack"},
         {},
         false},
        {"find", "Find", {"toggleSwitcher", "cycleSwitcherPrev", "openJump", "togglePreviousApp"}, {}, false},
        {"desktops",
         "Desktops",
         {"prevSpace", "nextSpace", "newDesktop", "closeDesktop", "jumpBackToDesktop"},
         {"gotoSpace."},
         false},
        {"send", "Send Window", {}, {}, true},
        {"limelight",
         "Limelight and Border",
         {"toggleLimelight", "toggleBorder", "decreaseLimelightIntensity", "increaseLimelightIntensity"},
         {},
         false},
        {"selection", "Selection", {"arrangeSelectedEvenly"}, {}, false},
        // No dot: the two directional commands and every numbered one.
        {"displays", "Displays", {}, {"focusMonitor"}, false},
        {"focusWindow", "Focus Window 1–9", {}, {"focusWindow."}, false},
    };
    return groups;
}

bool KeybindingGroups::isComingSoon(const CommandIdentity& command) {
    using Kind = CommandIdentity::Kind;
    const Kind kind = command.kind();
    return kind == Kind::cycleStackPresetUp || kind == Kind::cycleStackPresetDown ||
           kind == Kind::toggleFullHeightInStack;
}

std::set<std::string> KeybindingGroups::initiallyExpanded() {
    std::set<std::string> open;
    // The two ids are compared as text with the table's; renaming one there alone would make that
    // group start open.
    for (const auto& group : table())
        if (group.id != "displays" && group.id != "focusWindow") open.insert(group.id);
    return open;
}

// The result is a view into the caller's text, which must outlive it. "\t zoom in " gives "zoom
// in"; blanks alone give an empty view, which `visible` treats as no search.
std::string_view KeybindingGroups::trimmedQuery(std::string_view search) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!search.empty() && blank(search.front())) search.remove_prefix(1);
    while (!search.empty() && blank(search.back())) search.remove_suffix(1);
    return search;
}

std::vector<VisibleKeybindingGroup> KeybindingGroups::visible(std::span<const CommandIdentity> commands,
                                                              bool labsScratchpad, std::string_view search,
                                                              std::string_view locale) {
    using Kind = CommandIdentity::Kind;
    std::vector<CommandIdentity> candidates;
    candidates.reserve(commands.size());
    for (const auto& command : commands) {
        const Kind kind = command.kind();
        const bool scratchpad =
            kind == Kind::toggleScratchpad || kind == Kind::moveToScratchpad || kind == Kind::cycleScratchpadBackdrop;
        // Skipped before grouping, so with the lab off these commands cannot turn up under "Other"
        // either.
        if (scratchpad && !labsScratchpad) continue;
        candidates.push_back(command);
    }
    const std::string_view query = trimmedQuery(search);

    std::vector<VisibleKeybindingGroup> groups;
    // One flag per candidate, at the same index. Commands are marked rather than removed, so a
    // later group can still take them.
    std::vector<bool> taken(candidates.size(), false);
    for (const auto& group : table()) {
        VisibleKeybindingGroup shown{group.id, group.title, {}};
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (group.takes(candidates[i])) {
                shown.commands.push_back(candidates[i]);
                taken[i] = true;
            }
        groups.push_back(std::move(shown));
    }
    // Filled after the whole table has run, since only then are the flags final; it always comes
    // last.
    VisibleKeybindingGroup other{otherID, otherTitle, {}};
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!taken[i]) other.commands.push_back(candidates[i]);
    groups.push_back(std::move(other));

    // Only command titles are searched: typing a group's title finds nothing unless a command's
    // title holds it too.
    if (!query.empty())
        for (auto& group : groups)
            std::erase_if(group.commands, [&](const CommandIdentity& command) {
                return !TextCompare::localizedContains(command.displayTitle(), query, locale);
            });
    // Runs after the search filter so that groups it emptied go as well; a search without a match
    // returns an empty list.
    std::erase_if(groups, [](const VisibleKeybindingGroup& group) { return group.commands.empty(); });
    return groups;
}

}  // namespace kestrune
