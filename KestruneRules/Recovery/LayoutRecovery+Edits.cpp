/*
 * Applies an edit, given as a desktop's canvas before and after it, to the saved canvases of a
 * checkpoint. What is written is the difference between the two snapshots, so a saved value the
 * edit did not touch stays even where it differs from both. Each saved canvas passes through
 * stages of widening scope: window records and order for a canvas that shares windows,
 * desktop-wide settings for the same desktop or one holding all its windows, and lane membership
 * for the same desktop alone. The generation rises at most once per call.
 */
#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "KestruneRules/Recovery/CheckpointFinite.hpp"
#include "KestruneRules/Recovery/CheckpointOrder.hpp"
#include "KestruneRules/Recovery/LaneMembershipRebuild.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace kestrune {

namespace {

using Canvas = LayoutRecovery::Canvas;
using Window = LayoutRecovery::Window;
using Lane = LaneBoardRecord::Lane;
using IDs = std::vector<uint32_t>;
using checkpointorder::reorderBy;

// The first record of each id, sorted by id: one block where a hash map takes a node a window.
class FirstByID {
public:
    // The entries point into the given vector, which must outlive this object and not be resized
    // meanwhile.
    explicit FirstByID(const std::vector<Window>& windows) {
        entries_.reserve(windows.size());
        for (const Window& w : windows) entries_.emplace_back(w.id, &w);
        // Mostly in order already: a strip's windows mostly stand in the order they came.
        const auto byID = [](const auto& a, const auto& b) { return a.first < b.first; };
        // The sort must be stable: records with the same id keep their order, and the lower bound
        // in find then lands on the first of them.
        if (!std::is_sorted(entries_.begin(), entries_.end(), byID))
            std::stable_sort(entries_.begin(), entries_.end(), byID);
    }
    const Window* find(uint32_t id) const {
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                                         [](const auto& entry, uint32_t key) { return entry.first < key; });
        return at != entries_.end() && at->first == id ? at->second : nullptr;
    }

private:
    std::vector<std::pair<uint32_t, const Window*>> entries_;
};

// The ids of a canvas's records, sorted.
class PresentIDs {
public:
    // The ids are copied, so the answers do not change while the canvas they came from is
    // reordered in place.
    explicit PresentIDs(const std::vector<Window>& windows) {
        ids_.reserve(windows.size());
        for (const Window& w : windows) ids_.push_back(w.id);
        if (!std::is_sorted(ids_.begin(), ids_.end())) std::sort(ids_.begin(), ids_.end());
    }
    bool contains(uint32_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

private:
    IDs ids_;
};

const Lane* firstLane(const LaneBoardRecord& board, const std::string& id) {
    for (const Lane& lane : board.lanes) {
        if (lane.id == id) return &lane;
    }
    return nullptr;
}

// Returning an optional copy lets two lookups be compared directly: a key missing from both maps
// counts as equal, and a key missing from one as different.
template <class Map>
std::optional<typename Map::mapped_type> entry(const Map& map, const typename Map::key_type& key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// Where an edit left the windows in their order (as most edits do), the
// records it changed, found by walking both snapshots side by side: a few
// pairs of the first record of an id in each, so the merge visits only
// those. Past `limit` records, or in another order, `few` is false and
// every record is looked up.
struct EditedRecords {
    static constexpr std::size_t limit = 8;
    bool sameOrder = false;
    bool few = false;
    std::vector<std::pair<const Window*, const Window*>> pairs;

    EditedRecords(const Canvas& before, const Canvas& after) {
        // Windows opened, closed or moved in the order make this false. The pairing by index below
        // depends on it, since position i must show the same id in both snapshots.
        sameOrder = std::equal(before.windows.begin(), before.windows.end(), after.windows.begin(),
                               after.windows.end(), [](const Window& a, const Window& b) { return a.id == b.id; });
        if (!sameOrder) return;
        const bool sameGroups = before.groups == after.groups;
        for (std::size_t i = 0; i < before.windows.size(); ++i) {
            const Window& was = before.windows[i];
            const Window& now = after.windows[i];
            // Groups live in a map beside the windows, so an equal record can still belong to
            // another group. The per-window lookup is skipped when the maps are equal as a whole.
            if (was == now && (sameGroups || entry(before.groups, was.id) == entry(after.groups, was.id))) continue;
            // A later record of an id stands for nothing: the first one decides.
            const auto earlier = before.windows.begin() + static_cast<std::ptrdiff_t>(i);
            if (std::any_of(before.windows.begin(), earlier, [&](const Window& w) { return w.id == was.id; })) continue;
            // Eight changed records still count as few. The ninth returns with the flag false, and
            // the pairs gathered so far are then not used.
            if (pairs.size() == limit) return;
            pairs.emplace_back(&was, &now);
        }
        few = true;
    }
};

// The element of `old` at the position `id` held in `oldOrder`, for each id of
// `newOrder`; absent past the end of `old`.
template <class T>
std::vector<std::optional<T>> followOrder(const std::vector<std::optional<T>>& old, const IDs& oldOrder,
                                          const IDs& newOrder) {
    std::vector<std::optional<T>> result;
    result.reserve(newOrder.size());
    for (uint32_t id : newOrder) {
        // An id not found gives the size of the old order as its position. With values a, b for
        // the order 5, 6, 7 and the new order 7, 5, 6, the result is absent, a, b, because 7 stood
        // past the end of the values.
        auto at = static_cast<std::size_t>(std::find(oldOrder.begin(), oldOrder.end(), id) - oldOrder.begin());
        result.push_back(at < old.size() ? old[at] : std::nullopt);
    }
    return result;
}

template <class T>
bool sameSet(const std::vector<T>& a, const std::vector<T>& b) {
    // Duplicates collapse in the sets, so this compares which values occur and not how often.
    return std::set<T>(a.begin(), a.end()) == std::set<T>(b.begin(), b.end());
}

// The saved windows' order follows the edit; so do the lanes and stacks that hold them.
void reorderWindows(Canvas& work, const IDs& order) {
    work.windows = reorderBy(work.windows, [](const Window& w) { return w.id; }, order);
    const auto self = [](uint32_t id) { return id; };
    for (Lane& lane : work.board.lanes) {
        // The old order is kept aside because bundle identifiers and fractions are matched to
        // windows by position and must be carried over from it.
        const IDs old = lane.windowIDs;
        lane.windowIDs = reorderBy(old, self, order);
        // An empty identifier list stays empty rather than being filled with absent entries.
        if (!lane.bundleIDs.empty()) lane.bundleIDs = followOrder(lane.bundleIDs, old, lane.windowIDs);
        if (!lane.stacks) continue;
        for (auto& stack : *lane.stacks) {
            const IDs oldStack = stack.windowIDs;
            stack.windowIDs = reorderBy(oldStack, self, order);
            stack.fractions = followOrder(stack.fractions, oldStack, stack.windowIDs);
        }
        // Stacks are sorted by where their first window now stands in the lane, and a stack
        // without windows goes last. With the lane at 3, 4, 1, 2, the stacks {1, 2} and {3, 4}
        // rank 2 and 0 and change places.
        const auto rank = [&](const LaneBoardRecord::Stack& stack) {
            if (stack.windowIDs.empty()) return lane.windowIDs.size();
            auto at = std::find(lane.windowIDs.begin(), lane.windowIDs.end(), stack.windowIDs.front());
            return static_cast<std::size_t>(at - lane.windowIDs.begin());
        };
        std::stable_sort(lane.stacks->begin(), lane.stacks->end(),
                         [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    }
}

}  // namespace

// Differences are taken between the two snapshots and not against the saved canvas. The change
// flag therefore says that the edit reached something, even if the saved value was already the
// same.
void LayoutRecovery::Checkpoint::applyEdits(const Canvas& before, const Canvas& after) {
    // Most edits move the view: a field that tells the two apart spares
    // comparing every record twice.
    const bool viewMoved = before.scrollOffset != after.scrollOffset ||
                           before.verticalOffset != after.verticalOffset || before.activeLane != after.activeLane;
    if (!viewMoved && before == after) return;
    bool changed = false;
    const std::string beforeKey = before.desktop.key();
    const EditedRecords edited(before, after);
    std::optional<FirstByID> beforeWindows;
    std::optional<FirstByID> afterWindows;
    // The lookup tables are built just for the slow path, once for all canvases; the fast path
    // works from the pairs.
    if (!edited.few) {
        beforeWindows.emplace(before.windows);
        afterWindows.emplace(after.windows);
    }

    // Read through the const walk: only a canvas the edit reaches is stamped as written.
    for (const auto& [key, stored] : canvases) {
        const bool sameDesktop = stored.desktop.key() == beforeKey;
        const PresentIDs present(stored.windows);
        // One shared window is enough for a canvas of another desktop to get the record and order
        // changes. If the snapshot before the edit has no windows, no other desktop is reached.
        const bool sharesWindows = std::any_of(before.windows.begin(), before.windows.end(),
                                               [&](const Window& w) { return present.contains(w.id); });
        if (!sameDesktop && !sharesWindows) continue;
        // Edited in place: nothing below reads the saved canvas as it was but `present`.
        Canvas& work = canvases.at(key);

        // Window records, only where both records show the same process's window.
        const auto merge = [&](Window& w, const Window& was, const Window& now) {
            // A window id can pass to another process between the snapshots, and the difference
            // would then describe two unrelated windows.
            if (was.pid != now.pid || was.process != now.process) return;
            // Width, saved width and the stretched flag travel together, so they do not end up
            // describing different states. A change of the flag alone is not carried over.
            if (was.width != now.width || was.savedWidth != now.savedWidth) {
                checkpointfinite::assign(w.width, now.width);
                w.savedWidth = checkpointfinite::orAbsent(now.savedWidth);
                w.autoStretched = now.autoStretched;
                changed = true;
            }
            if (was.floating != now.floating) {
                w.floating = now.floating;
                changed = true;
            }
            if (was.floatFrame != now.floatFrame) {
                w.floatFrame = checkpointfinite::orAbsent(now.floatFrame);
                changed = true;
            }
            const auto groupBefore = entry(before.groups, w.id);
            const auto groupAfter = entry(after.groups, w.id);
            if (groupBefore != groupAfter) {
                // No group after the edit means the window left its group, so the saved entry is
                // removed rather than kept.
                if (groupAfter) {
                    work.groups.insert_or_assign(w.id, *groupAfter);
                } else {
                    work.groups.erase(w.id);
                }
                changed = true;
            }
        };
        // The pairs hold distinct ids, so a saved window is merged at most once. No pairs means
        // that no record or group changed, and the walk is skipped.
        if (edited.few) {
            if (!edited.pairs.empty())
                for (Window& w : work.windows)
                    for (const auto& [was, now] : edited.pairs)
                        if (was->id == w.id) merge(w, *was, *now);
        } else {
            for (Window& w : work.windows) {
                const Window* b = beforeWindows->find(w.id);
                const Window* a = afterWindows->find(w.id);
                if (b && a) merge(w, *b, *a);
            }
        }

        // Window order, when the same saved windows stand in another order.
        if (!edited.sameOrder) {
            IDs savedBefore;
            IDs savedAfter;
            savedBefore.reserve(before.windows.size());
            savedAfter.reserve(after.windows.size());
            for (const Window& w : before.windows) {
                if (present.contains(w.id)) savedBefore.push_back(w.id);
            }
            for (const Window& w : after.windows) {
                if (present.contains(w.id)) savedAfter.push_back(w.id);
            }
            // Just the saved windows are compared. With 1 and 3 saved, going from 1, 2, 3 to 3, 1,
            // 2 compares 1, 3 with 3, 1 and reorders. If a saved window appeared or vanished in
            // between, the sets differ and the saved order stays.
            if (savedBefore != savedAfter && sameSet(savedBefore, savedAfter)) {
                reorderWindows(work, savedAfter);
                changed = true;
            }
        }

        // Another desktop's canvas takes the desktop-wide settings only when it
        // holds every window of the edited desktop.
        if (!sameDesktop) {
            const bool holdsAll = std::all_of(before.windows.begin(), before.windows.end(),
                                              [&](const Window& w) { return present.contains(w.id); });
            // The record and order changes made above remain; the rest of the loop body is skipped
            // for this canvas.
            if (!holdsAll) continue;
        }
        // On another desktop a lane with the same id may be a different lane. It is taken as the
        // same one if the saved lane and the lane before the edit share at least one window.
        const auto relevant = [&](const std::string& laneID) {
            if (sameDesktop) return true;
            const Lane* was = firstLane(before.board, laneID);
            const Lane* mine = firstLane(work.board, laneID);
            if (!was || !mine) return false;
            return std::any_of(was->windowIDs.begin(), was->windowIDs.end(),
                               [&](uint32_t id) { return std::find(mine->windowIDs.begin(), mine->windowIDs.end(),
                                                                   id) != mine->windowIDs.end(); });
        };

        for (Lane& lane : work.board.lanes) {
            if (!relevant(lane.id)) continue;
            const Lane* was = firstLane(before.board, lane.id);
            const Lane* now = firstLane(after.board, lane.id);
            // A lane that the edit added or removed has no pair to compare, so its saved settings
            // are left as they are.
            if (!was || !now) continue;
            // Each setting is tested by itself, so renaming a lane does not overwrite a saved
            // height or scroll offset that differs from the snapshot.
            if (was->name != now->name) {
                lane.name = now->name;
                changed = true;
            }
            if (was->heightFraction != now->heightFraction) {
                lane.heightFraction = checkpointfinite::orAbsent(now->heightFraction);
                changed = true;
            }
            if (was->centeringMode != now->centeringMode) {
                lane.centeringMode = now->centeringMode;
                changed = true;
            }
            if (was->scrollOffset != now->scrollOffset) {
                checkpointfinite::assign(lane.scrollOffset, now->scrollOffset);
                changed = true;
            }
        }

        std::vector<std::string> lanesBefore;
        std::vector<std::string> lanesAfter;
        for (const Lane& lane : before.board.lanes) {
            if (relevant(lane.id)) lanesBefore.push_back(lane.id);
        }
        for (const Lane& lane : after.board.lanes) {
            if (relevant(lane.id)) lanesAfter.push_back(lane.id);
        }
        const bool allSaved = std::all_of(lanesAfter.begin(), lanesAfter.end(),
                                          [&](const std::string& id) { return firstLane(work.board, id) != nullptr; });
        // Lanes are reordered just when the same relevant lanes stand in another order and the
        // canvas has them all. Going from A, B to B, A qualifies; going to B, A, C does not, since
        // the sets differ.
        if (lanesBefore != lanesAfter && sameSet(lanesBefore, lanesAfter) && allSaved) {
            work.board.lanes = reorderBy(work.board.lanes, [](const Lane& lane) { return lane.id; }, lanesAfter);
            changed = true;
        }
        if (before.scrollOffset != after.scrollOffset) {
            checkpointfinite::assign(work.scrollOffset, after.scrollOffset);
            changed = true;
        }
        if (before.verticalOffset != after.verticalOffset) {
            checkpointfinite::assign(work.verticalOffset, after.verticalOffset);
            changed = true;
        }

        if (before.selected != after.selected) {
            // Unlike the lane and stack selections below, this list is replaced as a whole, in the
            // order of the edit and without windows that the canvas does not hold.
            work.selected.clear();
            for (uint32_t id : after.selected) {
                if (present.contains(id)) work.selected.push_back(id);
            }
            changed = true;
        }
        // Selections merge: an entry the edit no longer shows stays as saved.
        if (before.laneSelected != after.laneSelected) {
            for (const auto& [lane, id] : after.laneSelected) work.laneSelected.insert_or_assign(lane, id);
            changed = true;
        }
        if (before.stackSelected != after.stackSelected) {
            for (const auto& [stack, id] : after.stackSelected) work.stackSelected.insert_or_assign(stack, id);
            changed = true;
        }
        if (before.activeLane != after.activeLane) {
            work.activeLane = after.activeLane;
            changed = true;
        }
        for (const auto& [stack, width] : after.stackWidth) {
            // A stack with no width before the edit counts as changed, because an absent entry
            // differs from any width.
            if (entry(before.stackWidth, stack) == width) continue;
            auto mine = work.stackWidth.find(stack);
            // Widths are updated for stacks that the canvas already has an entry for; an unknown
            // stack is not added.
            if (mine == work.stackWidth.end()) continue;
            checkpointfinite::assign(mine->second, width);
            changed = true;
        }
        for (const auto& [id, share] : after.stackSavedFraction) {
            auto was = before.stackSavedFraction.find(id);
            if (was != before.stackSavedFraction.end() && was->second == share) continue;
            // A share for a window that this canvas does not hold would belong to nothing here, so
            // it is passed over.
            if (!present.contains(id)) continue;
            work.stackSavedFraction.insert_or_assign(id, checkpointfinite::orAbsent(share));
            changed = true;
        }

        // This runs last because it drops the selections of lanes it removes and may choose
        // another active lane. The merges above, run afterwards, could bring back entries for
        // lanes that are gone. It also relies on the window order being settled, since it places
        // moved windows beside their neighbours.
        if (sameDesktop && checkpointmembership::rebuild(work, before, after)) changed = true;
    }
    // One step for the whole edit, however many canvases and fields it reached; an edit that
    // reached none leaves the number as it was.
    if (changed) ++generation;
}

}  // namespace kestrune
