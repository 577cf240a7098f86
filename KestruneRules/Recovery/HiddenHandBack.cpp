/*
 * Holds the decisions for handing hidden windows back: which desktop receives one, how its app is
 * unhidden, and whether the resulting window order matches. The functions keep no state and work
 * on what the caller has read. Absent optionals mean a value could not be determined, and they
 * lead to a refusal, a rehost or an unresolved answer.
 */
#include "KestruneRules/Recovery/HiddenHandBack.hpp"

#include <algorithm>

namespace kestrune {

std::optional<uint64_t> HiddenHandBack::destination(uint64_t home, const std::vector<uint64_t>& desktops,
                                                    std::optional<uint64_t> current, bool fullscreenShowing) {
    const auto has = [&](uint64_t id) { return std::find(desktops.begin(), desktops.end(), id) != desktops.end(); };
    // The home desktop must still be listed even though it is often not the result: with desktops
    // 1, 2, 3, home 3 and current 1, the answer is 2.
    if (!has(home) || !current) return std::nullopt;
    // Comes before the check that the current desktop is listed, so in this case an unlisted one
    // is accepted.
    if (fullscreenShowing) return home;
    if (!has(*current)) return std::nullopt;
    // Any desktop but the one showing, so the window stays out of sight.
    for (uint64_t id : desktops) {
        if (id != *current) return id;
    }
    // Reached when the list names no other desktop, so current and home are the same.
    return current;
}

HiddenHandBack::UnhideAction HiddenHandBack::unhideAction(bool appHidden, bool staged, bool releasedToShowing,
                                                          const std::map<std::string, uint64_t>& planned,
                                                          const std::optional<std::map<std::string, uint64_t>>& current) {
    if (!appHidden) return UnhideAction::skip;
    if (!current) return UnhideAction::rehost;
    // Cycling needs the placement to be exactly as planned. If it differs, a window released to
    // the showing desktop is rehosted, while one that was merely staged is skipped.
    if ((staged || releasedToShowing) && *current == planned) return UnhideAction::cycle;
    if (releasedToShowing) return UnhideAction::rehost;
    return UnhideAction::skip;
}

bool HiddenHandBack::shouldYieldToDock(bool tilingPaused, int32_t appPID,
                                       const std::function<std::optional<int32_t>()>& readFocusedAppPID) {
    if (!tilingPaused || !readFocusedAppPID) return false;
    // An empty reading compares unequal to every PID, so an unknown focused app does not yield.
    // The reader is called only while tiling is paused.
    return readFocusedAppPID() == appPID;
}

HiddenHandBack::SiblingSelection HiddenHandBack::siblingSelection(int64_t userDesktopCount,
                                                                  std::optional<bool> minimized) {
    if (userDesktopCount == 0 || minimized == true) return SiblingSelection::skip;
    // Staging needs a definite "not minimized" and exactly one desktop. An unknown minimized state
    // or a count of 2 stays unresolved.
    if (minimized == false && userDesktopCount == 1) return SiblingSelection::stage;
    return SiblingSelection::unresolved;
}

bool HiddenHandBack::orderingConfirmed(bool hidden, const std::set<uint32_t>& expected,
                                       const std::optional<std::set<uint32_t>>& ordered) {
    // Without a reading nothing is confirmed. With one, an empty expected set is confirmed in both
    // directions, since none_of and all_of hold for an empty range.
    if (!ordered) return false;
    if (hidden) {
        return std::none_of(expected.begin(), expected.end(), [&](uint32_t id) { return ordered->contains(id); });
    }
    return std::all_of(expected.begin(), expected.end(), [&](uint32_t id) { return ordered->contains(id); });
}

std::string_view toString(HiddenHandBack::UnhideAction action) {
    switch (action) {
        case HiddenHandBack::UnhideAction::cycle: return "cycle";
        case HiddenHandBack::UnhideAction::rehost: return "rehost";
        case HiddenHandBack::UnhideAction::skip: return "skip";
    }
    // Covers a value outside the enumerators, for which the switch returns nothing.
    return "skip";
}

std::string_view toString(HiddenHandBack::SiblingSelection selection) {
    switch (selection) {
        case HiddenHandBack::SiblingSelection::skip: return "skip";
        case HiddenHandBack::SiblingSelection::stage: return "stage";
        case HiddenHandBack::SiblingSelection::unresolved: return "unresolved";
    }
    return "unresolved";
}

}  // namespace kestrune
