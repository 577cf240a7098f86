#pragma once

// The keyboard pane's groups of commands: the fixed table in display
// order, the commands listed but not editable here ("coming soon"), and
// which groups a list shows for the catalogue, the Scratchpad lab and a
// search. A command two groups take is listed in both; what no group takes
// goes to "Other", which is not in the table (so it starts closed).

#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct KeybindingGroup {
    std::string id;
    std::string title;
    std::set<std::string> ids;
    /// A command whose id begins with one of these (case-sensitive) belongs here.
    std::vector<std::string> prefixes;
    /// Exactly the three send-window families; `ids` and `prefixes` are not read.
    bool send = false;

    bool takes(const CommandIdentity& command) const;
};

/// A group as the list shows it: its commands in catalogue order.
struct VisibleKeybindingGroup {
    std::string id;
    std::string title;
    std::vector<CommandIdentity> commands;
    friend bool operator==(const VisibleKeybindingGroup&, const VisibleKeybindingGroup&) = default;
};

namespace KeybindingGroups {

inline constexpr const char* otherID = "other";
inline constexpr const char* otherTitle = "Other";

/// The eleven groups, in display order.
const std::vector<KeybindingGroup>& table();
/// Listed, but neither recorded nor reset here.
bool isComingSoon(const CommandIdentity& command);
/// The groups open in a fresh pane: all of the table but "displays" and "focusWindow".
std::set<std::string> initiallyExpanded();
/// Blanks (spaces and tabs, not line breaks) trimmed from both ends.
std::string_view trimmedQuery(std::string_view search);
/// The groups the list shows: the scratchpad's three commands only with
/// its lab on; with a query (trimmed), only commands whose display title
/// holds it by the locale's collation (case ignored); empty groups dropped.
std::vector<VisibleKeybindingGroup> visible(std::span<const CommandIdentity> commands, bool labsScratchpad,
                                            std::string_view search, std::string_view locale = "en_US");

}  // namespace KeybindingGroups

}  // namespace kestrune
