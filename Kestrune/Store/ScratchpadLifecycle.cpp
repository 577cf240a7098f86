/*
 * Answers life-cycle questions from facts the caller passes in, keeping no state of its own. An
 * absent flag equals neither true nor false, so each comparison with a definite value also settles
 * what an unknown reading does. For leftover hosts, staleHosts picks the names, handBackStaleHosts
 * returns them through a callback, and confirmStaleHandBack shrinks the caller's pending set over
 * repeated calls.
 */
#include "Kestrune/Store/ScratchpadLifecycle.hpp"

#include "Kestrune/Store/Labs.hpp"

#include <algorithm>

namespace kestrune {

std::vector<std::string> ScratchpadLifecycle::staleHosts(const std::vector<std::string>& names,
                                                         const std::set<std::string>& live) {
    const std::string prefix = Labs::scratchpadHostPrefix();
    std::vector<std::string> out;
    for (const std::string& name : names)
        if (name.starts_with(prefix) && !live.count(name)) out.push_back(name);
    return out;
}

bool ScratchpadLifecycle::handBackStaleHosts(const std::vector<std::string>& names,
                                             const std::function<bool(const std::string&)>& returning) {
    bool all = true;
    for (const std::string& name : names)
        if (!returning(name)) all = false;
    return all;
}

bool ScratchpadLifecycle::showsMinimapPill(bool hideWhenEmpty, int memberCount, bool isDragging) {
    return isDragging || !(hideWhenEmpty && memberCount <= 0);
}

double ScratchpadLifecycle::backdropOpacity(double configured, int memberCount) {
    return memberCount == 0 ? 1.0 : configured;
}

bool ScratchpadLifecycle::dismissAfterReturn(bool isShown, int remainingMembers) {
    return isShown && remainingMembers >= 1;
}

ScratchpadLifecycle::MemberDisposition ScratchpadLifecycle::memberDisposition(std::optional<bool> windowListed,
                                                                              bool appTerminated,
                                                                              std::optional<bool> axMinimized,
                                                                              std::optional<bool> axElementIsLive) {
    // Tested first so that a terminated application's window is removed even if it was last read
    // as minimized.
    if (appTerminated || axElementIsLive == false) return MemberDisposition::remove;
    if (axMinimized == true) return MemberDisposition::returnToDesktop;
    // Both readings must be known false: an unlisted window whose minimized state is unknown may
    // just be minimized, so it is kept.
    if (windowListed == false && axMinimized == false) return MemberDisposition::remove;
    return MemberDisposition::keep;
}

// An unknown element counts as alive, so its window is handed back rather than left behind.
bool ScratchpadLifecycle::needsQuitHandBack(std::optional<bool> axElementIsLive) { return axElementIsLive != false; }

bool ScratchpadLifecycle::canDestroyContainer(
    const std::optional<std::vector<std::optional<bool>>>& remainingWindowListed, bool primaryHandBackConfirmed) {
    // An absent list blocks destruction, but an empty one passes, since all_of over nothing is
    // true; a single unknown entry also blocks.
    if (!primaryHandBackConfirmed || !remainingWindowListed) return false;
    return std::all_of(remainingWindowListed->begin(), remainingWindowListed->end(),
                       [](std::optional<bool> listed) { return listed == false; });
}

bool ScratchpadLifecycle::confirmsDesktopHandBack(const std::optional<std::vector<SpaceId>>& spaces, SpaceId target,
                                                  SpaceId source) {
    if (!spaces) return false;
    const auto holds = [&](SpaceId space) { return std::find(spaces->begin(), spaces->end(), space) != spaces->end(); };
    // A window listed on both desktops has not left the container yet and gives false.
    return holds(target) && !holds(source);
}

bool ScratchpadLifecycle::confirmStaleHandBack(std::set<WindowNumber>& pending, std::optional<SpaceId> source,
                                               const std::function<Membership(WindowNumber)>& readMembership,
                                               const std::function<bool(WindowNumber)>& windowIsGone,
                                               const std::function<void(WindowNumber)>& onConfirmed) {
    // Iterating over a copy keeps the loop valid while entries are erased from pending.
    const std::set<WindowNumber> snapshot = pending;
    for (WindowNumber window : snapshot) {
        const auto [spaces, home] = readMembership(window);
        const auto& memberOf = spaces;  // a plain name the lambda can capture
        const auto holds = [&memberOf](SpaceId space) {
            return memberOf && std::find(memberOf->begin(), memberOf->end(), space) != memberOf->end();
        };
        // False also when the source or the window's desktops are unknown, so removal below needs
        // further evidence: presence on the home desktop, or windowIsGone.
        const bool stillInSource = source && holds(*source);
        // A window on its home but still in the source stays pending, and windowIsGone is not
        // asked.
        if (home && holds(*home)) {
            if (!stillInSource) {
                // Erased before the callback, so onConfirmed sees pending without this window.
                pending.erase(window);
                onConfirmed(window);
            }
        } else if (!stillInSource && windowIsGone(window)) {
            pending.erase(window);
        }
    }
    return pending.empty();
}

}  // namespace kestrune
