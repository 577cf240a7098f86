/*
 * This code keeps a session's checkpoint in step with the live canvases and works out how saved
 * state maps onto what is live now. Updates replace a stored canvas until it is frozen; after
 * that, unconfirmed ones only refresh windows that are not pending. Saved desktops are paired with
 * live ones by identity first and by position second, and ambiguous pairings are left out.
 * Returning windows are then merged into the live order beside their saved neighbours. The
 * generation counter marks confirmed changes and the overall freeze, not routine updates.
 */
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "KestruneRules/Recovery/CheckpointFinite.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

namespace kestrune {

std::string LayoutRecovery::Desktop::key() const {
    return display + ":" + (uuid.empty() ? std::string("uuidless") : uuid);
}

bool LayoutRecovery::Window::matches(std::optional<uint32_t> windowID, int32_t pidValue,
                                     const std::optional<ProcessStamp>& stamp) const {
    // The system reuses process ids, so an equal pid still needs an equal stamp. Each presence
    // test comes before the dereference that relies on it.
    return windowID && *windowID == id && pidValue == pid && stamp && *stamp == process;
}

// There are three answers, and a caller must tell absent from false: an optional holding false
// still tests as true in a condition.
std::optional<bool> LayoutRecovery::Checkpoint::usable(std::string_view session) const {
    if (!LaunchRecovery::sessionKnown(session)) return std::nullopt;
    return epoch == session;
}

void LayoutRecovery::Checkpoint::update(Canvas canvas, bool confirmedEdit) {
    // The key is taken first because the canvas is moved from further down.
    const std::string key = canvas.desktop.key();
    auto stored = canvases.find(key);
    // A confirmed edit replaces even a frozen canvas, and a frozen key with no stored canvas takes
    // the full replacement too. Neither lifts the freeze.
    if (!confirmedEdit && frozen.contains(key) && stored != canvases.end()) {
        // Only the windows follow the live canvas while it is frozen; pending
        // windows keep their saved records and places.
        auto& windows = stored->second.windows;
        // Stored windows missing from the live canvas are kept, and the stored order holds. With 3
        // and 5 stored, 3 pending and 5, 9, 3 incoming, the result is 3 as saved, 5 refreshed in
        // place and 9 at the end.
        for (const Window& incoming : canvas.windows) {
            if (pendingWindows.contains(incoming.id)) continue;
            auto same = std::find_if(windows.begin(), windows.end(),
                                     [&](const Window& w) { return w.id == incoming.id; });
            if (same != windows.end()) {
                *same = checkpointfinite::window(incoming, &*same);
            } else {
                windows.push_back(checkpointfinite::window(incoming, nullptr));
            }
        }
        return;
    }
    Canvas replacement =
        checkpointfinite::canvas(std::move(canvas), stored != canvases.end() ? &stored->second : nullptr);
    canvases.insert_or_assign(key, std::move(replacement));
    if (confirmedEdit) ++generation;
}

void LayoutRecovery::Checkpoint::freeze(const std::string& key) {
    // The lookup is const because freezing changes no canvas, and the stamped map serves to tell
    // changed canvases from unchanged ones.
    const auto stored = std::as_const(canvases).find(key);
    if (stored == canvases.end()) return;
    std::set<uint32_t> ids;
    for (const Window& w : stored->second.windows) ids.insert(w.id);
    // Only the first freeze of a key records its windows; freezing again leaves that set alone but
    // still adds the present windows to the pending ones.
    if (frozen.insert(key).second) frozenWindows.insert_or_assign(key, ids);
    pendingWindows.insert(ids.begin(), ids.end());
}

void LayoutRecovery::Checkpoint::freeze() {
    for (const auto& [key, canvas] : canvases) freeze(key);
    for (const auto& [display, desktop] : current) frozenCurrent.insert(display);
    // Raised even when nothing froze: the freeze itself is the change.
    ++generation;
}

void LayoutRecovery::Checkpoint::confirmCurrentDesktop(const Desktop& desktop) {
    current.insert_or_assign(desktop.display, desktop);
    // Confirming a desktop releases its display only; frozen canvases and pending windows stay as
    // they are.
    frozenCurrent.erase(desktop.display);
    ++generation;
}

namespace {

using Desktop = LayoutRecovery::Desktop;

// What names a desktop across observations: its uuid; without one, its
// display, position and Space id. The uuid-less Desktops of a display share
// one checkpoint key, so a record under it may be any of them: only the same
// place and id tell it is this one.
using DesktopIdentity = std::tuple<std::string_view, std::string_view, int64_t, uint64_t>;
DesktopIdentity desktopIdentity(const Desktop& d) {
    // With a uuid, the display, index and Space id are left blank, so a desktop that moved to
    // another display is still recognised. The views borrow the Desktop's strings, so it must
    // outlive the identity.
    return d.uuid.empty() ? DesktopIdentity{{}, d.display, d.index, d.id} : DesktopIdentity{d.uuid, {}, 0, 0};
}

std::pair<std::string_view, int64_t> desktopPosition(const Desktop& d) { return {d.display, d.index}; }

// How many desktops share a name, and the first of them. A session's
// checkpoint keeps every desktop it saw, so they are counted once, not
// searched for each saved one.
template <class Key>
struct DesktopTally {
    std::map<Key, std::pair<std::size_t, const Desktop*>> counts;

    void add(const Key& key, const Desktop& d) {
        // A repeated key keeps the first desktop and only raises the count. The pointer is
        // borrowed, so the desktops must outlive the tally.
        auto& entry = counts.try_emplace(key, 0, &d).first->second;
        ++entry.first;
    }
    std::size_t count(const Key& key) const {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second.first;
    }
    // Null covers both no desktop and several, so an ambiguous name is treated like an unknown
    // one.
    const Desktop* only(const Key& key) const {
        const auto found = counts.find(key);
        return found != counts.end() && found->second.first == 1 ? found->second.second : nullptr;
    }
};

}  // namespace

std::map<std::string, Desktop> LayoutRecovery::matches(const std::vector<Desktop>& saved,
                                                       const std::vector<Desktop>& current) {
    using Identity = DesktopIdentity;
    using Place = std::pair<std::string_view, int64_t>;
    DesktopTally<Identity> savedNames, liveNames;
    DesktopTally<Place> savedPlaces, livePlaces;
    std::set<std::string_view> liveUUIDs;
    for (const Desktop& x : current) {
        liveNames.add(desktopIdentity(x), x);
        liveUUIDs.insert(x.uuid);
        // Live desktops without a uuid are left out by position, so the second pass cannot pair
        // one by place alone.
        if (!x.uuid.empty()) livePlaces.add(desktopPosition(x), x);
    }
    // Only a saved desktop that some live one could stand for is counted.
    for (const Desktop& s : saved) {
        if (liveNames.count(desktopIdentity(s))) savedNames.add(desktopIdentity(s), s);
        if (livePlaces.count(desktopPosition(s))) savedPlaces.add(desktopPosition(s), s);
    }

    std::map<std::string, Desktop> result;
    std::set<uint64_t> claimed;
    // The main display's name is shared by every machine, so it never identifies a desktop.
    const auto isMain = [](const Desktop& s) { return s.display == "Main"; };

    // The first pass pairs by identity and needs exactly one desktop on each side. It runs over
    // all saved desktops before any pairing by place, so an exact match claims its live desktop
    // first.
    for (const Desktop& s : saved) {
        if (isMain(s)) continue;
        const Desktop* live = liveNames.only(desktopIdentity(s));
        if (!live) continue;
        if (savedNames.count(desktopIdentity(s)) != 1) continue;
        result.insert_or_assign(s.key(), *live);
        claimed.insert(live->id);
    }

    // The second pass covers saved desktops whose uuid is no longer live. Saved uuid "a" at D1,
    // index 0, pairs with live "b" at the same place if each is the only one counted there; a
    // second saved desktop at that place blocks both.
    for (const Desktop& s : saved) {
        if (isMain(s) || s.uuid.empty() || liveUUIDs.contains(s.uuid)) continue;
        if (savedPlaces.count(desktopPosition(s)) != 1) continue;
        const Desktop* live = livePlaces.only(desktopPosition(s));
        if (!live || result.contains(s.key())) continue;
        // A live desktop already claimed is not handed out again, so two saved layouts cannot land
        // on one Space.
        if (claimed.insert(live->id).second) result.insert_or_assign(s.key(), *live);
    }
    return result;
}

bool LayoutRecovery::couldMatch(const Desktop& saved, const std::vector<Desktop>& current) {
    return std::any_of(current.begin(), current.end(), [&](const Desktop& x) {
        // This test must stay at least as wide as the lookups in `matches`. It also accepts the
        // place of a live desktop without a uuid, so true does not promise a pairing.
        return desktopIdentity(x) == desktopIdentity(saved) || desktopPosition(x) == desktopPosition(saved);
    });
}

namespace {

using RecoveryOrder = std::vector<uint32_t>;

std::optional<std::size_t> indexIn(const RecoveryOrder& order, uint32_t id) {
    auto it = std::find(order.begin(), order.end(), id);
    if (it == order.end()) return std::nullopt;
    return static_cast<std::size_t>(it - order.begin());
}

// Puts `w` just before `next`, else just after `prev`; the strict rule leaves a
// window that already stands between the two alone.
void place(RecoveryOrder& result, uint32_t w, std::optional<uint32_t> next, std::optional<uint32_t> prev, bool strict) {
    const auto i = indexIn(result, w);
    if (!i) return;
    const auto nextAt = next ? indexIn(result, *next) : std::nullopt;
    // Without a successor the end of the list stands in, so the strict tests then only ask whether
    // the window follows its predecessor.
    const std::size_t n = nextAt ? *nextAt : result.size();
    const auto prevAt = prev ? indexIn(result, *prev) : std::nullopt;
    std::size_t target = 0;
    if (!prevAt) {
        if (!nextAt) return;
        if (strict && *i < n) return;
        target = n;
    } else {
        if (strict && *i < n && *prevAt < *i) return;
        target = nextAt ? n : *prevAt + 1;
    }
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(*i));
    // Taking the window out shifts later positions down by one. Moving 4 after 1 in 4, 1, 2, 3
    // gives target 2, which becomes 1, and the result is 1, 4, 2, 3.
    if (*i < target) --target;
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(target), w);
}

// Walks `order` from its end, placing each window that `moves` picks beside its
// saved successor or nearest unmoved predecessor.
template <class Moves>
void placeAll(RecoveryOrder& result, const RecoveryOrder& order, Moves moves, bool strict) {
    // Going backwards means the successor already stands where it belongs. Other moving windows
    // are skipped as predecessors because they have not been placed yet. For saved 1, 2, 3, 4 with
    // 2 and 3 returning, live 2, 3, 1, 4 becomes 2, 1, 3, 4 and then 1, 2, 3, 4.
    for (std::size_t k = order.size(); k-- > 0;) {
        if (!moves(order[k])) continue;
        std::optional<uint32_t> next;
        if (k + 1 < order.size()) next = order[k + 1];
        std::optional<uint32_t> prev;
        for (std::size_t j = k; j-- > 0;) {
            if (!moves(order[j])) {
                prev = order[j];
                break;
            }
        }
        place(result, order[k], next, prev, strict);
    }
}

}  // namespace

std::vector<uint32_t> LayoutRecovery::mergeReturningOrder(const std::vector<uint32_t>& saved,
                                                          const std::vector<uint32_t>& live,
                                                          const std::set<uint32_t>& returning,
                                                          const std::set<uint32_t>& floating,
                                                          const std::set<uint32_t>& inactive) {
    std::set<uint32_t> present;
    for (uint32_t id : live) {
        // Inactive windows keep their entry in the live order but do not serve as neighbours.
        if (!inactive.contains(id)) present.insert(id);
    }
    RecoveryOrder kept;
    RecoveryOrder tiled;
    for (uint32_t id : saved) {
        if (!present.contains(id)) continue;
        kept.push_back(id);
        if (!floating.contains(id)) tiled.push_back(id);
    }
    RecoveryOrder result = live;
    // Tiled windows go first and ignore floating neighbours, so a floating window cannot affect
    // their order. Floating ones then settle beside their saved neighbours without the strict
    // rule. Both passes only move ids, so the result holds the same windows as the live order.
    placeAll(result, tiled, [&](uint32_t id) { return returning.contains(id); }, true);
    placeAll(result, kept, [&](uint32_t id) { return returning.contains(id) && floating.contains(id); }, false);
    return result;
}

bool LayoutRecovery::keepsOwnSize(const Rect& actual, const Rect& expected, double tolerance) {
    const auto near = [&](double a, double b) { return std::fabs(a - b) <= tolerance; };
    if (!near(actual.minX(), expected.minX()) || !near(actual.minY(), expected.minY())) return false;
    if (near(actual.width(), expected.width()) && near(actual.height(), expected.height())) return false;
    // A NaN size is near nothing and so gets past the check above; it is turned away here. With
    // tolerance 2, 780 by 600 where 800 by 600 was expected counts as an own size, while 801 by
    // 600 does not.
    return actual.width() > 0 && actual.height() > 0 && std::isfinite(actual.width()) &&
           std::isfinite(actual.height());
}

bool LayoutRecovery::eligible(bool sessionActive, bool fullscreen, bool minimized, bool hidden, bool snoozed) {
    return sessionActive && !fullscreen && !minimized && !hidden && !snoozed;
}

bool LayoutRecovery::holdsArrivalFocus(bool sameNativeFocus, double elapsed, double horizon, bool userInput) {
    // User input ends the hold at once. Otherwise it lasts until the horizon, and from then on
    // only while the native focus is unchanged.
    return !userInput && (elapsed < horizon || sameNativeFocus);
}

void LayoutRecovery::Readiness::observe(const std::string& signature, const std::set<std::string>& mismatches,
                                        bool event) {
    // The first observation has no earlier signature to equal, so it starts a round. On a repeat
    // with A and B held and only A mismatching, A becomes failed and B stays held.
    if (!event && signature_ == signature) {
        for (const std::string& display : mismatches) {
            if (held_.contains(display)) failed_.insert(display);
        }
        for (const std::string& display : failed_) held_.erase(display);
        return;
    }
    // An event starts a new round even under the same signature, which gives failed displays
    // another chance.
    ++generation_;
    signature_ = signature;
    held_ = mismatches;
    failed_.clear();
}

}  // namespace kestrune
