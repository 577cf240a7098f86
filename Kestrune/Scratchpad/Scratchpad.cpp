/*
 * Holds the shelf's state and reports changes of its member count and visibility through
 * `onChange`. Both setters store the new state before calling it, so the callback reads current
 * values. The name sets are worked out from the members and the backdrop at each call.
 */
#include "Kestrune/Scratchpad/Scratchpad.hpp"

#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"

namespace kestrune {

Scratchpad::Scratchpad() : canvas(std::make_shared<Canvas>(SpaceKey{canvasDisplayUUID, spaceID})) {}

// A slide's timer holds the manager weakly and would tick on with nothing to move.
Scratchpad::~Scratchpad() {
    if (slideTimer) slideTimer->cancel();
}

void Scratchpad::setMembers(Members members) {
    // Compared before the move replaces the old map. Only the count matters: going from windows
    // {1, 2} to {1, 3} stays silent.
    const bool counted = members.size() != members_.size();
    members_ = std::move(members);
    if (counted && onChange) onChange();
}

void Scratchpad::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    hiddenNavigation.reset();
    cancelPendingFocus();
    if (onChange) onChange();
}

void Scratchpad::cancelPendingFocus() {
    // Cancelled first, because the reset drops the only handle kept here.
    if (pendingFocus) pendingFocus->task.cancel();
    pendingFocus.reset();
}

std::set<std::string> Scratchpad::ownedHostNames() const {
    std::set<std::string> names = liveHostNames();
    names.insert(leftForCleanup.begin(), leftForCleanup.end());
    return names;
}

std::set<std::string> Scratchpad::liveHostNames() const {
    std::set<std::string> names;
    for (const auto& [window, member] : members_) names.insert(member.name);
    // A backdrop not yet hosted has no name and adds nothing.
    if (backdrop && backdrop->name) names.insert(*backdrop->name);
    return names;
}

}  // namespace kestrune
