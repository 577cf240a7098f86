/*
 * Finds which displays switched desktop between two readings and prepares the reading for the next
 * comparison. changedDisplays and arrivedDisplay share one walk, forEachChanged, whose visitor
 * returns false to stop it early. No state is kept here: the caller holds the baseline and passes
 * it in again as `previous`.
 */
#include "KestruneRules/Membership/SpaceArrival.hpp"

namespace kestrune {

namespace {

template <class Visit>
void forEachChanged(const SpaceArrival::Baseline& previous, const SpaceArrival::Baseline& current,
                    Visit&& visit) {
    // Both maps are ordered by UUID, so the first visited is the smallest.
    for (const auto& [uuid, space] : current) {
        const auto it = previous.find(uuid);
        if (it != previous.end() && it->second != space) {
            if (!visit(uuid, space)) return;
        }
    }
}

}  // namespace

std::set<std::string> SpaceArrival::changedDisplays(const Baseline& previous,
                                                    const Baseline& current) {
    std::set<std::string> changed;
    forEachChanged(previous, current, [&](const std::string& uuid, std::uint64_t) {
        changed.insert(uuid);
        return true;
    });
    return changed;
}

std::optional<SpaceArrival::Arrival> SpaceArrival::arrivedDisplay(
    const Baseline& previous, const Baseline& current,
    const std::optional<std::string>& cursorDisplayUUID) {
    // The cursor's display wins only when both readings hold it and its space differs. With A
    // going 1 to 2 and B going 5 to 6, a cursor on B gives B with 6; no cursor, or one on an
    // unchanged display, gives A with 2.
    if (cursorDisplayUUID) {
        const auto now = current.find(*cursorDisplayUUID);
        const auto before = previous.find(*cursorDisplayUUID);
        if (now != current.end() && before != previous.end() && now->second != before->second)
            return Arrival{now->first, now->second};
    }
    std::optional<Arrival> first;
    forEachChanged(previous, current, [&](const std::string& uuid, std::uint64_t space) {
        first = Arrival{uuid, space};
        return false;
    });
    return first;
}

SpaceArrival::Baseline SpaceArrival::updatedBaseline(const Baseline& previous,
                                                     const Baseline& current,
                                                     const std::set<std::string>& connected) {
    Baseline next;
    for (const std::string& uuid : connected) {
        if (const auto it = current.find(uuid); it != current.end()) {
            next.emplace(uuid, it->second);
        } else if (const auto old = previous.find(uuid); old != previous.end()) {
            // Without the old space, a display that skips one reading would look new in the next,
            // and a switch made meanwhile would go unnoticed.
            next.emplace(uuid, old->second);
        }
    }
    return next;
}

}  // namespace kestrune
