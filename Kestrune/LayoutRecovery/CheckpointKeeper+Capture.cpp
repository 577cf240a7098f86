/*
 * Turns a live canvas into a checkpoint record that can stand in for it later: windows first, then
 * lanes, stacks, selection and scroll positions. A capture starts from the last recovery
 * observation and the saved checkpoint, reuses what the saved records still prove, and asks the
 * accessibility layer only for the rest. Saved records of windows the capture could not take are
 * carried over, so one failed read does not lose a window. Record storage circulates through a
 * small per-thread pool, which is why a fresh snapshot can begin with old records that must be
 * overwritten and then trimmed. The lane and stack builders also work alone, from a canvas only.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

// Record blocks of snapshots done with: a block for a desktop's records is a
// large allocation, and each one made the allocator sweep its small free
// chunks; a focus move takes three snapshots. Their records are left in
// place for the next capture to write over (a record's texts keep their
// storage), so they are storage only and the managers of one thread may
// share them.
constexpr std::size_t spareBlockLimit = 3;
thread_local std::vector<std::vector<LayoutRecovery::Window>> spareBlocks;

}  // namespace

// The block may still hold records of an earlier snapshot, its size included. Whoever takes it
// must write over the entries it uses and cut off the others, as capture does with its final
// resize.
std::vector<LayoutRecovery::Window> CheckpointKeeper::windowBlock() {
    if (spareBlocks.empty()) return {};
    std::vector<LayoutRecovery::Window> block = std::move(spareBlocks.back());
    spareBlocks.pop_back();
    return block;
}

void CheckpointKeeper::spare(std::vector<LayoutRecovery::Window>&& block) {
    // A block without capacity has no storage to lend and would only fill one of the three places.
    // A block refused here stays with the caller and is freed there.
    if (block.capacity() == 0 || spareBlocks.size() >= spareBlockLimit) return;
    spareBlocks.push_back(std::move(block));
}

LayoutRecovery::Checkpoint& CheckpointKeeper::checkpoint() { return manager_.sessionLayout().checkpoint; }

double CheckpointKeeper::uptime() { return manager_.context().host().processInfo().uptime(); }

bool CheckpointKeeper::windowGone(WindowNumber window) { return manager_.context().skyLight().isWindowGone(window); }

// Null when no canvas is live for this display and Desktop id. The pointer is borrowed from the
// model's map and lasts only as long as that entry.
const Canvas* CheckpointKeeper::liveCanvas(const LayoutRecovery::Desktop& desktop) const {
    const auto found = manager_.model.canvases.find(SpaceKey{desktop.display, desktop.id});
    return found == manager_.model.canvases.end() ? nullptr : found->second.get();
}

std::optional<LayoutRecovery::Canvas> CheckpointKeeper::capture(const Canvas& live, bool withReferences) {
    // False still means reuse: references already saved are copied, but none is made and no
    // window's number is asked. The omit and adopt modes are reached only through the other
    // overload.
    return capture(live, withReferences ? References::create : References::reuse);
}

// Empty when there is no observation, when the observation does not list the canvas's Desktop, or
// when its display cannot be found. A window that fails a check is left out of the first loop
// without failing the capture.
std::optional<LayoutRecovery::Canvas> CheckpointKeeper::capture(const Canvas& live, References references) {
    // Create and adopt check window numbers and make missing references; reuse and omit do
    // neither. Adopt differs from create in one point: a live window whose saved reference still
    // holds gets an empty one here instead of a copy.
    const bool withReferences = references == References::create || references == References::adopt;
    const auto& observation = manager_.recovery.recoveryObservation;
    if (!observation) return std::nullopt;
    const auto desktop =
        std::find_if(observation->desktops.begin(), observation->desktops.end(), [&](const LayoutRecovery::Desktop& d) {
            return d.display == live.key.displayUUID && d.id == live.key.spaceID;
        });
    if (desktop == observation->desktops.end()) return std::nullopt;
    ProcessContext& context = manager_.context();
    const auto display = displayInfoForUUID(context.displayModel(), live.key.displayUUID);
    if (!display) return std::nullopt;

    // The own pointer and both record indexes below point into this checkpoint, so nothing may
    // change it until the capture is done.
    const LayoutRecovery::Checkpoint& saved = checkpoint();
    const auto savedCanvas = saved.canvases.find(desktop->key());
    const LayoutRecovery::Canvas* own = savedCanvas == saved.canvases.end() ? nullptr : &savedCanvas->second;
    // An edit may move a window between Desktops: its record comes along.
    // Made only for a window its own canvas does not hold, so an edit does not
    // index every Desktop's records once per canvas.
    std::optional<std::map<std::uint32_t, const LayoutRecovery::Window*>> carried;
    const auto carriedRecord = [&](WindowNumber id) -> const LayoutRecovery::Window* {
        if (!carried) {
            carried.emplace();
            // On a duplicate id, emplace keeps the record met first, so canvas order decides which
            // one is carried.
            for (const auto& [key, canvas] : saved.canvases)
                for (const auto& window : canvas.windows) carried->emplace(window.id, &window);
        }
        const auto found = carried->find(id);
        return found == carried->end() ? nullptr : found->second;
    };

    // The Desktop's own records by id, the first of an id winning as a search
    // from the front would.
    std::vector<std::pair<std::uint32_t, const LayoutRecovery::Window*>> ownByID;
    if (own && references != References::omit) {
        ownByID.reserve(own->windows.size());
        for (const auto& window : own->windows) ownByID.emplace_back(window.id, &window);
        // Mostly in order already: a strip's windows mostly stand in the order they came.
        const auto byID = [](const auto& a, const auto& b) { return a.first < b.first; };
        // The sort has to be stable: equal ids must keep their saved order for the first record to
        // win.
        if (!std::is_sorted(ownByID.begin(), ownByID.end(), byID))
            std::stable_sort(ownByID.begin(), ownByID.end(), byID);
    }
    // The live windows mostly come in the order of their records: the one
    // after the last found is tried before a search.
    std::size_t nextOwn = 0;
    const auto ownRecord = [&](WindowNumber id) -> const LayoutRecovery::Window* {
        auto found = ownByID.begin() + static_cast<std::ptrdiff_t>(nextOwn);
        // The hint counts only if the entry before it has another id. With ids 4, 7, 7, finding 7
        // at index 1 sets the hint to 2; asking for 7 again would otherwise return the second
        // record, so it falls back to the search and index 1.
        const bool next = found != ownByID.end() && found->first == id &&
                          (found == ownByID.begin() || std::prev(found)->first != id);
        if (!next)
            found = std::lower_bound(ownByID.begin(), ownByID.end(), id,
                                     [](const auto& entry, std::uint32_t key) { return entry.first < key; });
        if (found == ownByID.end() || found->first != id) return nullptr;
        nextOwn = static_cast<std::size_t>(found - ownByID.begin()) + 1;
        return found->second;
    };

    LayoutRecovery::Canvas out(*desktop, display->mainAxis);
    Accessibility& accessibility = context.host().accessibility();
    ProcessInfo& process = context.host().processInfo();
    // A kept block's records are written over, every field of each; those
    // left over go at the end.
    out.windows = windowBlock();
    out.windows.reserve(live.windows.size());
    std::size_t used = 0;
    // The reference lasts only until the next call, since growing the vector may move every
    // record. The used count, not the vector's size, tells how many records belong to this
    // capture.
    const auto nextEntry = [&]() -> LayoutRecovery::Window& {
        if (used < out.windows.size()) return out.windows[used++];
        ++used;
        return out.windows.emplace_back();
    };
    // Read once a process: a Desktop's windows mostly share a few, so a
    // short list searched from the last one found does.
    std::vector<std::pair<Pid, std::optional<ProcessStamp>>> stamps;
    std::size_t lastStamp = 0;
    // A failed read is remembered too, so a process without a stamp is asked once. The result
    // refers into the list, which the next new pid may reallocate, hence the copy at the call.
    const auto stampOf = [&](Pid pid) -> const std::optional<ProcessStamp>& {
        if (lastStamp < stamps.size() && stamps[lastStamp].first == pid) return stamps[lastStamp].second;
        for (std::size_t i = 0; i < stamps.size(); ++i)
            if (stamps[i].first == pid) {
                lastStamp = i;
                return stamps[i].second;
            }
        lastStamp = stamps.size();
        return stamps.emplace_back(pid, process.processStamp(pid)).second;
    };
    CheckedWindowNumbers& checked = manager_.recovery.checkedWindowNumbers;
    std::vector<std::pair<WindowNumber, AXElement>> answered;
    for (const auto& window : live.windows) {
        const std::optional<ProcessStamp> stamp = stampOf(window->pid);
        // Without a stamp the record could not be told from one of a later process with the same
        // pid. If this Desktop has a saved record of the window, the loop over the saved records
        // can still bring it along.
        if (!stamp) continue;
        if (withReferences && !checked.holds(window->windowID, window->element)) {
            const auto number = axWindowNumber(accessibility, window->element);
            // An element that answers no number, zero or another window's number must not lend its
            // reference to this record, so the window is passed over.
            if (!number || *number == 0 || *number != window->windowID) continue;
            answered.emplace_back(window->windowID, window->element);
        }
        const LayoutRecovery::Window* record = nullptr;
        if (references != References::omit) {
            record = ownRecord(window->windowID);
            // Only reuse looks at other Desktops' records. With references on, a window new to
            // this Desktop gets a fresh token instead.
            if (!record && !withReferences) record = carriedRecord(window->windowID);
        }
        // The pid alone is not enough, because the system hands pids out again; the process stamp
        // must match as well. When references are wanted, a record with an empty one does not
        // count as kept.
        const bool kept = record && record->pid == window->pid && record->process == *stamp &&
                          (!withReferences || !record->reference.empty());
        std::vector<std::uint8_t> reference;
        if (kept) {
            if (references != References::adopt) reference = record->reference;
        } else if (withReferences) {
            const auto token = context.axPrivate().axRemoteTokenCreate(window->element);
            // This is the last way out of the iteration and it comes before an entry is taken, so
            // a window passed over leaves no half-written record.
            if (!token) continue;
            reference.assign(token->begin(), token->end());
        }
        // Filled where it is kept, not moved there.
        LayoutRecovery::Window& entry = nextEntry();
        // Every field has to be assigned, even to an empty value, because the entry may hold
        // another window's old data. A field added to the record needs its line here too.
        entry.id = window->windowID;
        entry.pid = window->pid;
        entry.process = *stamp;
        entry.reference = std::move(reference);
        entry.bundle = window->app.bundleIdentifier;
        entry.width = window->clampedRequestedWidth();
        entry.savedWidth = window->savedWidth;
        entry.floating = window->isFloating();
        entry.autoStretched = live.soloStretched.contains(window->windowID);
        // Cleared first so that a tiled window does not inherit the frame of a floating one that
        // used this entry before.
        entry.floatFrame.reset();
        if (window->isFloating()) entry.floatFrame = context.axClient().readFrame(window->element);
    }
    // Noted once after the loop, so the held numbers are merged a single time and not once a
    // window.
    checked.note(answered);
    // From here on, saved records of this Desktop whose windows were not captured are appended
    // after the live ones.
    if (own) {
        // The ids captured, sorted; a set would take a node a window.
        std::vector<std::uint32_t> captured(used);
        for (std::size_t i = 0; i < captured.size(); ++i) captured[i] = out.windows[i].id;
        if (!std::is_sorted(captured.begin(), captured.end())) std::sort(captured.begin(), captured.end());
        // Records in id order (as they mostly are) are walked beside the
        // captured ids; others are each searched for.
        const bool ownInOrder = std::is_sorted(own->windows.begin(), own->windows.end(),
                                               [](const auto& a, const auto& b) { return a.id < b.id; });
        auto at = captured.begin();
        const std::size_t capturedCount = used;
        for (const auto& window : own->windows) {
            bool held = false;
            // With captured ids 3 and 8 and saved ids 3, 5 and 8, the walk holds 3, stops at 8 for
            // 5, which is carried over, then holds 8. The position stays on a match, so a repeated
            // saved id is held as well.
            if (ownInOrder) {
                while (at != captured.end() && *at < window.id) ++at;
                held = at != captured.end() && *at == window.id;
            } else {
                held = std::binary_search(captured.begin(), captured.end(), window.id);
            }
            // Only captures with references ask whether the window is gone, and only for records
            // not captured; the other modes keep such a record either way.
            if (held || (withReferences && windowGone(window.id))) continue;
            // The captured count plus all saved records is the most this loop can reach, so the
            // block grows at most once: 10 captured and 4 saved make room for 14.
            if (used == out.windows.size() && out.windows.size() == out.windows.capacity())
                out.windows.reserve(capturedCount + own->windows.size());
            LayoutRecovery::Window& entry = nextEntry();
            entry = window;
            // Only omit strips the reference; in the other modes, adopt included, a carried record
            // keeps the one it was saved with.
            if (references == References::omit) entry.reference.clear();
        }
    }
    // Drops what a recycled block still holds beyond the used entries; without it, windows of an
    // older snapshot would end up in this one.
    out.windows.resize(used);

    // Every strip's members gathered in one walk of the windows, straight
    // into its record: no list of a strip's windows is made for it.
    const Canvas::WindowList none;
    out.board.lanes.reserve(live.laneOrder.size());
    // The empty member list leaves the id lists blank but fills the rest of the record. Lanes are
    // pushed in lane order, so index k below means the same lane in both lists.
    for (const LaneID& id : live.laneOrder) out.board.lanes.push_back(lane(id, live, none));
    if (out.board.lanes.size() == 1) {
        out.board.lanes.front().windowIDs.reserve(live.windows.size());
        out.board.lanes.front().bundleIDs.reserve(live.windows.size());
    }
    if (!out.board.lanes.empty())
        for (const auto& window : live.windows) {
            // Windows that are not arranged, or have no lane entry, stay out of the lane lists;
            // their own records above are unaffected.
            if (!WindowClass::arranged(*window)) continue;
            const auto found = live.laneOf.find(window->windowID);
            if (found == live.laneOf.end()) continue;
            for (std::size_t k = 0; k < live.laneOrder.size(); ++k) {
                if (!(live.laneOrder[k] == found->second)) continue;
                // Both lists grow together: the bundle at an index belongs to the window at that
                // index.
                out.board.lanes[k].windowIDs.push_back(window->windowID);
                out.board.lanes[k].bundleIDs.push_back(window->app.bundleIdentifier);
            }
        }
    out.lanesEnabled = live.lanesEnabled;
    for (const auto& [id, height] : live.laneSavedHeight) out.laneSavedHeight[id.raw] = height;
    for (const auto& [id, window] : live.laneSelected) out.laneSelected[id.raw] = window;
    for (const auto& [id, width] : live.stackWidth) out.stackWidth[id.raw] = width;
    out.stackSavedFraction = live.stackSavedFraction;
    for (const auto& [id, window] : live.stackSelected) out.stackSelected[id.raw] = window;
    for (const auto& [window, group] : live.groupOf) out.groups[window] = group.raw;
    out.scrollOffset = live.scrollOffset();
    out.verticalOffset = live.verticalOffset;
    out.selected.assign(live.selection.ids().begin(), live.selection.ids().end());
    out.activeLane = live.activeLane().raw;
    return out;
}

LaneBoardRecord::Lane CheckpointKeeper::lane(const LaneID& id, const Canvas& canvas) {
    return lane(id, canvas, canvas.laneMembers(id));
}

LaneBoardRecord::Lane CheckpointKeeper::lane(const LaneID& id, const Canvas& canvas, const Canvas::WindowList& members) {
    LaneBoardRecord::Lane out;
    out.id = id.raw;
    if (const auto name = canvas.laneNames.find(id); name != canvas.laneNames.end()) out.name = name->second;
    if (const auto scroll = canvas.laneScroll.find(id); scroll != canvas.laneScroll.end())
        out.scrollOffset = scroll->second;
    out.windowIDs.reserve(members.size());
    out.bundleIDs.reserve(members.size());
    for (const auto& member : members) {
        out.windowIDs.push_back(member->windowID);
        out.bundleIDs.push_back(member->app.bundleIdentifier);
    }
    const auto height = canvas.laneHeight.find(id);
    // A lane without a height of its own is recorded as 1.0, while a missing name, scroll or
    // centering mode leaves the record's default.
    out.heightFraction = height != canvas.laneHeight.end() ? height->second : 1.0;
    // Stacks are read from the canvas and not from the members passed in, so they are complete
    // even when that list is empty.
    out.stacks = stacks(canvas, id);
    if (const auto centering = canvas.laneCentering.find(id); centering != canvas.laneCentering.end())
        out.centeringMode = std::string(toString(centering->second));
    return out;
}

std::optional<std::vector<LaneBoardRecord::Stack>> CheckpointKeeper::stacks(const Canvas& canvas,
                                                                           const LaneID& id) {
    // Nothing is recorded while lanes are off, even if stack entries remain on the canvas.
    if (!canvas.lanesEnabled || !canvas.laneHasStacked(id)) return std::nullopt;
    std::vector<std::uint32_t> members;
    for (const auto& member : canvas.laneMembers(id)) members.push_back(member->windowID);
    std::vector<LaneBoardRecord::Stack> out;
    for (const auto& column : StackEdit::columns(members, canvas.stackOf)) {
        // A column of one window is no stack: columns {4} and {5, 6} give at most one record, for
        // 5 and 6.
        if (column.size() < 2) continue;
        if (auto record = stack(column, canvas)) out.push_back(std::move(*record));
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// The first member's stack id names the whole record, so the members must all come from one
// column. An empty list, or a first member without a stack, gives no record.
std::optional<LaneBoardRecord::Stack> CheckpointKeeper::stack(const std::vector<WindowNumber>& members,
                                                              const Canvas& canvas) {
    if (members.empty()) return std::nullopt;
    const auto owner = canvas.stackOf.find(members.front());
    if (owner == canvas.stackOf.end()) return std::nullopt;
    LaneBoardRecord::Stack out;
    out.id = owner->second.raw;
    out.windowIDs = members;
    std::vector<std::uint32_t> suspended;
    for (WindowNumber member : members) {
        const auto fraction = canvas.stackFraction.find(member);
        // A member without a set fraction still takes a place, as an empty value, so that
        // fractions and window ids stay matched by index.
        out.fractions.push_back(fraction == canvas.stackFraction.end() ? std::nullopt
                                                                       : std::optional<double>(fraction->second));
        const auto window = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                         [&](const auto& w) { return w->windowID == member; });
        // Members suspended for native fullscreen stay in the stack's window list and are noted
        // here in addition.
        if (window != canvas.windows.end() && (*window)->nativeFullscreenSuspended) suspended.push_back(member);
    }
    if (const auto scroll = canvas.stackScroll.find(owner->second); scroll != canvas.stackScroll.end())
        out.scrollOffset = scroll->second;
    out.nativeFullscreenWindowIDs = std::move(suspended);
    return out;
}

}  // namespace kestrune
