#include "tests/Kestrune/LayoutEngine/LayoutEngineFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "KestruneRules/Admission/LayoutInvariant.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Long random sequences of canvas edits on canvases of up to 40 windows; after
// every step the canvas is normalised and packed and its invariants checked. A
// failure prints its seed and the shortest failing sequence found by dropping
// steps one at a time.
//
// Preconditions the edits keep, as the features that make them do:
//  - column edits that build stacks run with lanes on only (a canvas with lanes
//    off has no stacks); with lanes off they only reorder columns;
//  - groups are formed, left and moved between lanes as whole columns and whole
//    groups, and stack edits leave grouped windows alone (the group rules refuse
//    them), so no stack holds windows of two groups;
//  - held sets name column heads, as the arrange command makes them;
//  - a re-keyed window takes an id no window of the canvas has.

namespace kestrune {
namespace {

enum class EditKind : std::uint8_t {
    add,
    remove,
    toggleFloating,
    toggleMinimized,
    toggleHidden,
    toggleFullscreen,
    focus,
    stackEdit,
    reorderColumns,
    lanesOn,
    lanesOff,
    moveToLane,
    hold,
    release,
    group,
    ungroup,
    rehome,
    split,
    scroll,
    vanish,
    reKey,
    renameLane,
    count,
};

constexpr const char* editNames[] = {"add",     "remove",    "floating",  "minimized", "hidden", "fullscreen",
                                     "focus",   "stackEdit", "reorder",   "lanesOn",   "lanesOff",
                                     "toLane",  "hold",      "release",   "group",     "ungroup", "rehome",
                                     "split",   "scroll",    "vanish",    "reKey",     "renameLane"};

// One step: its kind and raw numbers that choose its targets in the canvas as it is then.
struct Edit {
    EditKind kind = EditKind::add;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
};

std::string describeEdits(const std::vector<Edit>& edits) {
    std::ostringstream out;
    for (const Edit& e : edits)
        out << editNames[static_cast<int>(e.kind)] << "(" << e.a << "," << e.b << "," << e.c << ") ";
    return out.str();
}

struct StackUUIDs {
    std::uint32_t next = 0;
    UUID operator()() {
        UUID id;
        ++next;
        for (int i = 0; i < 4; ++i) id.bytes[15 - i] = static_cast<std::uint8_t>(next >> (8 * i));
        return id;
    }
};

class CanvasRandomTest : public testing::LayoutEngineFixture {
protected:
    struct Run {
        std::shared_ptr<Canvas> canvas;
        std::uint32_t nextWindow = 1;
        std::uint32_t nextName = 1;
        std::set<std::uint32_t> present;
        StackUUIDs uuids;
    };

    static Canvas::WindowRef pick(const Canvas::WindowList& list, std::uint32_t n) {
        return list.empty() ? nullptr : list[n % list.size()];
    }
    static bool grouped(const Canvas& canvas, std::uint32_t id) { return canvas.groupOf.contains(id); }
    LaneID editedLane(const Canvas& canvas) const {
        return canvas.lanesEnabled ? canvas.activeLane() : LaneID::defaultLane();
    }

    void apply(Run& run, const Edit& e) {
        Canvas& canvas = *run.canvas;
        const auto all = canvas.windows;
        const auto tiled = canvas.tiledWindows();
        const auto w = pick(all, e.a);
        switch (e.kind) {
        case EditKind::add: {
            if (run.present.size() >= 40) break;
            const std::uint32_t id = run.nextWindow++;
            auto window = testing::makeWindow(id, {.width = 200 + 50.0 * (e.b % 20)});
            if (e.c % 4 == 0) window->minMain = 300 + 50.0 * (e.c % 7);
            if (e.c % 5 == 0) window->maxMain = 250 + 60.0 * (e.c % 11);
            if (e.c % 3 == 0) window->minCross = 150 + 100.0 * (e.c % 6);
            canvas.windows.insert(canvas.windows.begin() + static_cast<std::ptrdiff_t>(e.b % (all.size() + 1)),
                                  window);
            if (canvas.lanesEnabled && !canvas.laneOrder.empty() && e.c % 2 == 0)
                canvas.laneOf[id] = canvas.laneOrder[e.a % canvas.laneOrder.size()];
            run.present.insert(id);
            break;
        }
        case EditKind::remove:
            if (!w) break;
            canvas.removeWindow(w->windowID);
            run.present.erase(w->windowID);
            break;
        case EditKind::vanish:
            if (!w) break;
            // Gone without a word: its table entries are left for normalisation to prune.
            std::erase_if(canvas.windows, [&](const auto& x) { return x == w; });
            run.present.erase(w->windowID);
            break;
        case EditKind::reKey: {
            if (!w) break;
            const std::uint32_t id = run.nextWindow++;
            canvas.reKeyWindow(w->windowID, id);
            run.present.erase(w->windowID);
            w->windowID = id;
            run.present.insert(id);
            break;
        }
        case EditKind::renameLane: {
            if (canvas.laneOrder.empty()) break;
            const LaneID from = canvas.laneOrder[e.a % canvas.laneOrder.size()];
            const LaneID to = e.b % 4 == 0 ? canvas.laneOrder[e.b % canvas.laneOrder.size()]
                                           : LaneID("L" + std::to_string(run.nextName++));
            canvas.renameLane(from, to);
            break;
        }
        case EditKind::toggleFloating:
            if (w) w->setFloating(!w->isFloating());
            break;
        case EditKind::toggleMinimized:
            if (w) w->minimized = !w->minimized;
            break;
        case EditKind::toggleHidden:
            if (w) w->hiddenByApp = !w->hiddenByApp;
            break;
        case EditKind::toggleFullscreen:
            if (w) w->nativeFullscreenSuspended = !w->nativeFullscreenSuspended;
            break;
        case EditKind::focus:
            canvas.focusedIndex = static_cast<std::int64_t>(e.a % (tiled.size() + 6)) - 3;
            canvas.recordFocusSelection();
            break;
        case EditKind::stackEdit: {
            if (!canvas.lanesEnabled) break;
            const LaneID lane = editedLane(canvas);
            const auto columns = canvas.columns(lane);
            if (columns.empty()) break;
            const auto& column = columns[e.a % columns.size()];
            const std::uint32_t window = column[e.b % column.size()];
            if (grouped(canvas, window)) break;
            std::optional<StackEdit::Columns> edited;
            std::optional<std::uint32_t> joining;
            bool grouping = false;
            switch (e.c % 6) {
            case 0:
            case 4:
            case 5:
                edited = StackEdit::stack(window, e.b % 2 ? StackEdit::Side::left : StackEdit::Side::right, columns);
                joining = window;
                break;
            case 1: edited = StackEdit::unstack(window, columns); break;
            case 2: edited = StackEdit::moveWithin(window, e.b % 2 ? LaneDirection::up : LaneDirection::down, columns); break;
            default: {
                std::set<std::uint32_t> chosen{window};
                const auto& other = columns[(e.a + 1) % columns.size()];
                chosen.insert(other.front());
                edited = StackEdit::group(chosen, columns);
                grouping = true;
            }
            }
            if (!edited) break;
            // The group rules refuse stack edits that would take in a grouped window.
            for (const auto& col : *edited) {
                if (col.size() < 2) continue;
                for (std::uint32_t id : col)
                    if (grouped(canvas, id)) return;
            }
            canvas.applyColumns(*edited, lane, joining, grouping, std::ref(run.uuids));
            break;
        }
        case EditKind::reorderColumns: {
            const LaneID lane = editedLane(canvas);
            auto columns = canvas.columns(lane);
            std::mt19937 shuffle(e.a);
            std::shuffle(columns.begin(), columns.end(), shuffle);
            canvas.applyColumns(columns, lane, std::nullopt, false, std::ref(run.uuids));
            break;
        }
        case EditKind::lanesOn: canvas.lanesEnabled = true; break;
        case EditKind::lanesOff: canvas.disableLanes(); break;
        case EditKind::moveToLane: {
            if (!canvas.lanesEnabled || !w) break;
            LaneID target;
            if (canvas.laneOrder.empty() || e.b % 3 == 0) {
                target = LaneID("L" + std::to_string(run.nextName++));
                canvas.laneOrder.insert(canvas.laneOrder.begin() +
                                            static_cast<std::ptrdiff_t>(e.c % (canvas.laneOrder.size() + 1)),
                                        target);
            } else {
                target = canvas.laneOrder[e.b % canvas.laneOrder.size()];
            }
            std::set<std::uint32_t> moving{w->windowID};
            if (const auto g = canvas.groupOf.find(w->windowID); g != canvas.groupOf.end())
                for (const auto& [id, group] : canvas.groupOf)
                    if (group == g->second) moving.insert(id);
            for (std::uint32_t id : moving) canvas.laneOf[id] = target;
            break;
        }
        case EditKind::hold: {
            const auto columns = canvas.columns(editedLane(canvas));
            if (columns.empty()) break;
            Canvas::WindowSet heads;
            for (std::uint32_t i = 0; i <= e.b % 3; ++i) heads.insert(columns[(e.a + i) % columns.size()].front());
            if (canvas.lanesEnabled) {
                canvas.laneHeld[canvas.activeLane()] = heads;
            } else {
                canvas.storedHeldGroup = heads;
            }
            break;
        }
        case EditKind::release:
            if (w) canvas.releaseHold(w->windowID);
            break;
        case EditKind::group: {
            const auto columns = canvas.columns(editedLane(canvas));
            if (columns.size() < 2) break;
            const std::size_t first = e.a % (columns.size() - 1);
            // Whole stacks, their members out of sight included.
            std::set<std::uint32_t> members;
            for (std::size_t i = first; i < first + 2; ++i) {
                for (std::uint32_t id : columns[i]) {
                    members.insert(id);
                    const auto s = canvas.stackOf.find(id);
                    if (!canvas.lanesEnabled || s == canvas.stackOf.end()) continue;
                    for (const auto& [other, stack] : canvas.stackOf)
                        if (stack == s->second) members.insert(other);
                }
            }
            for (std::uint32_t id : members)
                if (grouped(canvas, id)) return;
            const GroupID group("G" + std::to_string(run.nextName++));
            for (std::uint32_t id : members) canvas.groupOf[id] = group;
            break;
        }
        case EditKind::ungroup: {
            if (!w || !grouped(canvas, w->windowID)) break;
            // The window's whole column leaves.
            Canvas::WindowSet leaving{w->windowID};
            if (canvas.lanesEnabled) {
                if (const auto s = canvas.stackOf.find(w->windowID); s != canvas.stackOf.end())
                    for (const auto& [id, stack] : canvas.stackOf)
                        if (stack == s->second) leaving.insert(id);
            }
            canvas.removeFromGroups(leaving, e.b % 2 == 0);
            break;
        }
        case EditKind::rehome:
            if (w) canvas.pendingRehome.insert(w->windowID);
            break;
        case EditKind::split:
            splitOverflowingStacks(canvas, display, configuration, *logger, std::ref(run.uuids));
            break;
        case EditKind::scroll: canvas.setScrollOffset(static_cast<double>(e.a % 4000) - 2000); break;
        case EditKind::count: break;
        }
    }

    LayoutInvariant::CanvasSnapshot snapshot(const Canvas& canvas) const {
        LayoutInvariant::CanvasSnapshot s;
        s.canvasID = describeSpaceKey(canvas.key);
        s.displayID = display.displayID;
        s.active = true;
        std::vector<std::uint32_t> managed;
        for (const auto& w : canvas.windows) s.windows.push_back({w->windowID, std::nullopt, false, false});
        for (const auto& w : canvas.tiledWindows()) managed.push_back(w->windowID);
        s.managedOrder = managed;
        if (canvas.lanesEnabled) {
            LayoutInvariant::Members lanes;
            std::vector<std::string> order;
            for (const LaneID& lane : canvas.laneOrder) {
                order.push_back(lane.raw);
                for (const auto& w : canvas.windowsInLane(lane)) lanes[lane.raw].push_back(w->windowID);
            }
            s.laneMembers = lanes;
            s.laneOrder = order;
        }
        LayoutInvariant::Members stacks;
        LayoutInvariant::Members groups;
        for (const auto& w : canvas.tiledWindows()) {
            if (const auto st = canvas.stackOf.find(w->windowID); st != canvas.stackOf.end())
                stacks[st->second.raw].push_back(w->windowID);
            if (const auto g = canvas.groupOf.find(w->windowID); g != canvas.groupOf.end())
                groups[g->second.raw].push_back(w->windowID);
        }
        // A stack whose other members are out of sight shows as a plain column.
        std::erase_if(stacks, [](const auto& entry) { return entry.second.size() < 2; });
        s.stacks = stacks;
        s.groups = groups;
        return s;
    }

    /// The first broken invariant, or empty.
    std::string broken(const Run& run) const {
        const Canvas& canvas = *run.canvas;
        std::set<std::uint32_t> seen;
        for (const auto& w : canvas.windows) {
            if (!seen.insert(w->windowID).second) return "window " + std::to_string(w->windowID) + " listed twice";
        }
        if (seen != run.present) return "a window was lost or made up";
        const auto tiled = canvas.tiledWindows();
        if (!tiled.empty() && !canvas.focusedWindow()->isTiled()) return "focused window not tiled";
        if (canvas.lanesEnabled) {
            const std::set<LaneID> lanes(canvas.laneOrder.begin(), canvas.laneOrder.end());
            for (const auto& w : tiled) {
                const auto lane = canvas.laneOf.find(w->windowID);
                if (lane == canvas.laneOf.end() || !lanes.contains(lane->second))
                    return "tiled window " + std::to_string(w->windowID) + " has no lane";
            }
        } else if (!canvas.stackOf.empty()) {
            return "a stack with lanes off";
        }
        std::map<StackID, std::vector<std::uint32_t>> stacks;
        for (const auto& [id, stack] : canvas.stackOf) stacks[stack].push_back(id);
        for (const auto& [stack, members] : stacks) {
            if (members.size() < 2) return "stack " + stack.raw + " of one member";
            for (std::uint32_t id : members)
                if (canvas.lane(id) != canvas.lane(members.front())) return "stack " + stack.raw + " spans lanes";
        }
        // Columns of each packed strip follow each other without overlap.
        std::vector<Canvas::WindowList> strips;
        if (canvas.lanesEnabled && canvas.laneOrder.size() > 1) {
            for (const LaneID& lane : canvas.occupiedLanes()) strips.push_back(canvas.windowsInLane(lane));
        } else {
            strips.push_back(tiled);
        }
        for (const auto& strip : strips) {
            const auto runs = columnRuns(strip, canvas);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                for (const auto& member : runs[i])
                    if (member->canvasX != runs[i].front()->canvasX) return "stack member off its column";
                if (i == 0) continue;
                const auto previous = columnSlot(runs[i - 1]);
                if (runs[i].front()->canvasX < previous.canvasX + previous.effectiveWidth())
                    return "columns overlap at " + std::to_string(runs[i].front()->windowID);
            }
        }
        const auto snap = snapshot(canvas);
        const auto violations = LayoutInvariant::violations(std::span(&snap, 1), {});
        if (!violations.empty())
            return std::string("LayoutInvariant ") + std::string(toString(violations.front().kind)) + " at " +
                   std::to_string(violations.front().windowID);
        return {};
    }

    /// Replays the edits on a fresh canvas; the first failure and its step, or empty.
    std::string replay(const std::vector<Edit>& edits, std::size_t* failedAt = nullptr) {
        Run run;
        run.canvas = std::make_shared<Canvas>(SpaceKey{"5A1F0C3E-DISPLAY", 42});
        for (std::size_t i = 0; i < edits.size(); ++i) {
            apply(run, edits[i]);
            run.canvas->normalizeArrangement();
            pack(*run.canvas, configuration, *logger);
            if (auto failure = broken(run); !failure.empty()) {
                if (failedAt) *failedAt = i;
                return failure + "  " + testing::picture(*run.canvas);
            }
        }
        return {};
    }

    std::vector<Edit> shortestFailing(std::vector<Edit> edits) {
        bool shrunk = true;
        while (shrunk) {
            shrunk = false;
            for (std::size_t i = 0; i < edits.size(); ++i) {
                auto fewer = edits;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
                if (!replay(fewer).empty()) {
                    edits = std::move(fewer);
                    shrunk = true;
                    break;
                }
            }
        }
        return edits;
    }
};

// Adds come often enough that canvases grow towards the cap, and stack edits
// and lane moves often enough that stacks and lanes are the usual case.
std::uint32_t pickKind(std::mt19937& random) {
    static constexpr std::uint32_t weights[] = {8, 2, 1, 1, 1, 1, 2, 10, 2, 3, 1, 3, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1};
    static_assert(std::size(weights) == static_cast<std::size_t>(EditKind::count));
    std::uint32_t total = 0;
    for (std::uint32_t w : weights) total += w;
    std::uint32_t roll = random() % total;
    std::uint32_t kind = 0;
    while (roll >= weights[kind]) roll -= weights[kind++];
    return kind;
}

TEST_F(CanvasRandomTest, EditsKeepTheCanvasConsistent) {
    constexpr int sequences = 120;
    constexpr int steps = 200;
    for (std::uint32_t seed = 1; seed <= sequences; ++seed) {
        std::mt19937 random(seed);
        std::vector<Edit> edits;
        for (int i = 0; i < steps; ++i) {
            Edit e;
            e.kind = static_cast<EditKind>(pickKind(random));
            e.a = random();
            e.b = random();
            e.c = random();
            edits.push_back(e);
        }
        std::size_t failedAt = 0;
        const std::string failure = replay(edits, &failedAt);
        if (failure.empty()) continue;
        edits.resize(failedAt + 1);
        const auto shortest = shortestFailing(edits);
        FAIL() << "seed " << seed << ": " << replay(shortest) << "\nshortest sequence (" << shortest.size()
               << " steps): " << describeEdits(shortest);
    }
}

}  // namespace
}  // namespace kestrune
