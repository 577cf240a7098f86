#include "Kestrune/LayoutEngine/WindowPlacement.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "Kestrune/LayoutEngine/WindowFrameWrite.hpp"
#include "Kestrune/LayoutEngine/WindowParking.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

// Each window's home frame, the first strip given with it deciding. A tick
// or a height drag's reflow asks for few (the hosts it does not carry, most
// often those in view), so the first asked for are worked out alone; past a
// handful every frame is made at once, in one sorted array rather than a map
// built node by node.
class HomeFrames {
public:
    void add(StripLayout::Strip strip, const StripLayout::Display& display,
             const StripLayout::Configuration& configuration) {
        sources_.push_back({std::move(strip), display, configuration});
    }
    std::optional<Rect> find(Canvas::WindowID id) {
        if (!built_ && alone_ < aloneLimit) {
            ++alone_;
            for (const Source& source : sources_)
                if (auto frame = StripLayout::focusedFrame(id, source.strip, source.display, source.configuration))
                    return frame;
            return std::nullopt;
        }
        if (!built_) build();
        const auto at = std::lower_bound(frames_.begin(), frames_.end(), id,
                                         [](const auto& entry, Canvas::WindowID key) { return entry.first < key; });
        if (at != frames_.end() && at->first == id) return at->second;
        return std::nullopt;
    }

private:
    static constexpr int aloneLimit = 8;
    struct Source {
        StripLayout::Strip strip;
        StripLayout::Display display;
        StripLayout::Configuration configuration;
    };
    void build() {
        built_ = true;
        for (const Source& source : sources_) {
            const auto frames = StripLayout::focusedFrames(source.strip, source.display, source.configuration);
            frames_.insert(frames_.end(), frames.begin(), frames.end());
        }
        // The first frame of a number is kept. A strip is most often in the
        // order its windows were numbered.
        const auto byID = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(frames_.begin(), frames_.end(), byID))
            std::stable_sort(frames_.begin(), frames_.end(), byID);
        frames_.erase(std::unique(frames_.begin(), frames_.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      frames_.end());
    }

    std::vector<Source> sources_;
    std::vector<std::pair<std::uint32_t, Rect>> frames_;
    int alone_ = 0;
    bool built_ = false;
};

bool presentAtHome(const Canvas& canvas, ManagedWindow& window, const StripLayout::ItemPlan& item, HomeFrames& homes,
                   const PlacementRequest::PresentHome& presentHome) {
    if (!presentHome) return false;
    Rect home = item.logicalFrame;
    if (const auto found = homes.find(item.id)) home = *found;
    if (canvas.stackOf.contains(item.id)) {
        const auto head = canvas.stackHomeX.find(stackHead(item.id, canvas));
        const double x = head != canvas.stackHomeX.end() ? head->second : home.minX();
        home = Rect(x, item.logicalFrame.minY(), item.logicalFrame.width(), item.logicalFrame.height());
    }
    return presentHome(window, item.logicalFrame, home);
}

bool wholeInside(const Rect& inner, const Rect& outer) { return outer.contains(inner); }

// Whether `held` is the canvas's tiled windows, in its order.
bool sameTiledWindows(const Canvas& canvas, const Canvas::WindowList& held) {
    std::size_t at = 0;
    for (const auto& w : canvas.windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (at == held.size() || held[at].get() != w.get()) return false;
        ++at;
    }
    return at == held.size();
}

// Parks the window and, when the read-back shows the plan had the wrong size
// for it, parks it again on its real size. A window never placed is sized as
// a tile, and a recorded frame can be stale (a window its application replaced
// under a new number, or resized itself); at a spot to the left or above
// computed for the wrong size, the window would show nothing on any display,
// and a window that shows nowhere is one the next pass cannot adopt again.
void parkOnOwnSize(const FrameWriteServices& services, ManagedWindow& window, const StripLayout::ParkPlan& plan,
                   const StripLayout::Display& display, std::span<const Rect> neighborFrames,
                   const StripLayout::Configuration& configuration) {
    const ParkOutcome outcome = parkWindow(services, window, plan, neighborFrames);
    const auto* confirmed = std::get_if<ParkOutcome::Confirmed>(&outcome.value);
    if (!confirmed || plan.physicalDisplay) return;
    const Size real = confirmed->frame.size;
    if (std::abs(real.width - plan.size.width) <= 1 && std::abs(real.height - plan.size.height) <= 1) return;
    parkWindow(services, window,
               StripLayout::parkPlan(windowSlot(window), display, neighborFrames, configuration, false, std::nullopt),
               neighborFrames);
}

}  // namespace

void recordStackHomes(Canvas& canvas, const std::vector<StripLayout::Slot>& slots,
                      const StripLayout::Display& display, const StripLayout::Configuration& configuration) {
    if (!canvas.lanesEnabled || canvas.stackOf.empty()) return;
    const StripLayout::Strip strip{slots, std::nullopt, 0, std::nullopt};
    for (const auto& slot : slots) {
        if (!canvas.stackOf.contains(slot.id)) continue;
        if (auto frame = StripLayout::focusedFrame(slot.id, strip, display, configuration))
            canvas.stackHomeX[slot.id] = frame->minX();
        else
            canvas.stackHomeX.erase(slot.id);
    }
}

bool sizeLimitsChanged(const Canvas::WindowList& tiled, const std::vector<SizeLimits>& snapshot) {
    const std::size_t n = std::min(tiled.size(), snapshot.size());
    for (std::size_t i = 0; i < n; ++i) {
        const ManagedWindow& w = *tiled[i];
        if (SizeLimits{w.minMain, w.maxMain, w.minCross} != snapshot[i]) return true;
    }
    return false;
}

std::vector<PlacementRequest::Pair> pairByWindowID(const std::vector<StripLayout::ItemPlan>& items,
                                                   const Canvas::WindowList& tiled,
                                                   std::vector<std::uint32_t>* positions) {
    // The windows go by pointer: the caller's list holds them for the pass.
    // Written in place, as many as the items at most, and cut to those paired.
    std::vector<PlacementRequest::Pair> pairs(items.size());
    if (positions) positions->resize(items.size());
    std::size_t paired = 0;
    const auto pair = [&](const StripLayout::ItemPlan& item, std::size_t position) {
        pairs[paired] = {&item, tiled[position].get()};
        if (positions) (*positions)[paired] = static_cast<std::uint32_t>(position);
        ++paired;
    };
    const auto done = [&] {
        pairs.resize(paired);
        if (positions) positions->resize(paired);
        return std::move(pairs);
    };
    // Most often the windows are in the order of their numbers, each number
    // once, and the items follow them: each item is tried at the window after
    // the last one paired, then looked for by number.
    const bool ascending = std::adjacent_find(tiled.begin(), tiled.end(), [](const auto& a, const auto& b) {
                               return a->windowID >= b->windowID;
                           }) == tiled.end();
    if (ascending) {
        std::size_t next = 0;
        for (const auto& item : items) {
            if (next < tiled.size() && tiled[next]->windowID == item.id) {
                pair(item, next++);
                continue;
            }
            const auto found = std::lower_bound(tiled.begin(), tiled.end(), item.id,
                                                [](const auto& w, std::uint32_t id) { return w->windowID < id; });
            if (found == tiled.end() || (*found)->windowID != item.id) continue;
            next = static_cast<std::size_t>(found - tiled.begin());
            pair(item, next++);
        }
        return done();
    }
    // Each window as its number above its position, sorted: by number, the
    // first of equal numbers first, as a map that keeps the first it is given.
    std::vector<std::uint64_t> byID;
    byID.reserve(tiled.size());
    for (std::size_t i = 0; i < tiled.size(); ++i)
        byID.push_back(std::uint64_t{tiled[i]->windowID} << 32 | static_cast<std::uint32_t>(i));
    if (!std::is_sorted(byID.begin(), byID.end())) std::sort(byID.begin(), byID.end());
    // With every number once, the items most often follow the windows: the
    // window after the last one paired is tried before a search.
    const bool distinct =
        std::adjacent_find(byID.begin(), byID.end(), [](std::uint64_t a, std::uint64_t b) {
            return a >> 32 == b >> 32;
        }) == byID.end();
    std::size_t next = 0;
    for (const auto& item : items) {
        if (distinct && next < tiled.size() && tiled[next]->windowID == item.id) {
            pair(item, next++);
            continue;
        }
        const auto found = std::lower_bound(byID.begin(), byID.end(), std::uint64_t{item.id} << 32);
        if (found != byID.end() && *found >> 32 == item.id) {
            const auto position = static_cast<std::uint32_t>(*found);
            pair(item, position);
            next = std::size_t{position} + 1;
        }
    }
    return done();
}

void placeWindows(const FrameWriteServices& services, const PlacementEnvironment& environment, Canvas& canvas,
                  const DisplayInfo& display, std::span<const DisplayInfo> allDisplays,
                  const PlacementRequest& request) {
    const StripLayout::Configuration& configuration = environment.configuration;

    // Preparation. A tick changes no window: the board the last pass
    // normalized is handed on while nothing of it has changed since.
    if (!request.boardNormalised) canvas.normalizeArrangementFor(request.allowSlide);
    splitOverflowingStacks(canvas, display, configuration, environment.logger, environment.newID);
    Canvas::WindowSet unpresented = request.unpresented;
    if (canvas.lanesEnabled && !canvas.stackOf.empty())
        unpresented = StackLayout::wholeColumns(unpresented, canvas.stackOf);

    // A copy holds each window by a counted reference: taken only when the
    // caller's list is not the canvas's.
    Canvas::WindowList copied;
    const bool callerHolds = request.tiled && sameTiledWindows(canvas, *request.tiled);
    if (!callerHolds) copied = canvas.tiledWindows();
    const Canvas::WindowList& tiled = callerHolds ? *request.tiled : copied;
    // Read only by the rerun a pass that may not slide can ask for.
    const bool mayRerun = request.mayRerun && !request.allowSlide;
    std::vector<SizeLimits> limitsSnapshot;
    if (mayRerun) {
        limitsSnapshot.reserve(tiled.size());
        for (const auto& w : tiled) limitsSnapshot.push_back({w->minMain, w->maxMain, w->minCross});
    }
    std::vector<Rect> neighborFrames;
    for (const auto& other : allDisplays)
        if (other.displayID != display.displayID) neighborFrames.push_back(other.frameFull);
    const StripLayout::Configuration laneConfig =
        laneConfiguration(canvas, canvas.activeLane(), configuration);
    const StripLayout::Display strip = stripDisplay(display);
    std::vector<StripLayout::Display> stripAll;
    stripAll.reserve(allDisplays.size());
    for (const auto& d : allDisplays) stripAll.push_back(stripDisplay(d));
    canvas.stackHomeX.clear();

    const bool fullSize = static_cast<bool>(request.presentHome);
    const bool homesOn = fullSize && environment.prehome.value_or(request.hostAll);
    std::vector<StripLayout::ItemPlan> items;
    HomeFrames homes;

    if (canvas.lanesEnabled && canvas.laneOrder.size() > 1) {
        LaneBoard board = laneLayoutInputs(canvas);
        LaneLayout::Plan lanePlan =
            LaneLayout::plan(board, strip, stripAll, configuration, fullSize, request.hostAll, unpresented,
                             canvas.laneHeightDragOffset);
        canvas.verticalOffset = lanePlan.effectiveVerticalOffset;
        // The plan is not read again: its items are moved, in one allocation.
        std::size_t itemCount = 0;
        for (const auto& [id, plan] : lanePlan.plans) itemCount += plan.items.size();
        items.reserve(itemCount);
        for (LaneStrip& lane : board.lanes) {
            const auto plan = lanePlan.plans.find(lane.id);
            const auto band = lanePlan.bands.find(lane.id);
            if (plan == lanePlan.plans.end() || band == lanePlan.bands.end()) continue;
            canvas.laneScroll[lane.id] = plan->second.effectiveScrollOffset;
            // A strip named twice takes the plan's items each time.
            auto& laneItems = plan->second.items;
            if (std::any_of(std::next(board.lanes.begin(), &lane - board.lanes.data() + 1), board.lanes.end(),
                            [&](const LaneStrip& later) { return later.id == lane.id; }))
                items.insert(items.end(), laneItems.begin(), laneItems.end());
            else
                items.insert(items.end(), std::make_move_iterator(laneItems.begin()),
                             std::make_move_iterator(laneItems.end()));
            const auto laneDisplay = LaneLayout::laneDisplay(strip, band->second, configuration);
            const auto ownConfig = StripLayout::configuration(configuration, lane.centeringOverride);
            recordStackHomes(canvas, lane.strip.slots, laneDisplay, ownConfig);
            if (homesOn) {
                // The board is not read again: its strip goes to the home frames.
                StripLayout::Strip scrolled = std::move(lane.strip);
                scrolled.scrollOffset = plan->second.effectiveScrollOffset;
                homes.add(std::move(scrolled), laneDisplay, ownConfig);
            }
        }
    } else {
        // The strip and the displays go into the plan's input rather than
        // being copied: the strip is read from there, the displays not again.
        StripLayout::Input input{layoutStrip(tiled, canvas), strip, std::move(stripAll), laneConfig};
        StripLayout::Strip& stripInput = input.strip;
        StripLayout::Plan plan = StripLayout::plan(input, fullSize, request.hostAll, unpresented);
        recordStackHomes(canvas, stripInput.slots, strip, laneConfig);
        canvas.setScrollOffset(plan.effectiveScrollOffset);
        if (homesOn) {
            stripInput.scrollOffset = plan.effectiveScrollOffset;
            homes.add(std::move(stripInput), strip, laneConfig);
        }
        items = std::move(plan.items);
    }

    for (const auto& w : tiled) w->stackPresentation.reset();
    canvas.stackFrames.clear();
    if (canvas.lanesEnabled && !canvas.stackOf.empty())
        items = expandStackItems(items, canvas, tiled, strip, neighborFrames, configuration);

    // Each item goes to the window of its own id, never to the one at its
    // position: lists out of step must not write one window's frame onto another.
    // First every window this pass parks or trims is recorded, then the store
    // is written once, and only then is any of them moved: a crash before the
    // write has moved nothing, and one after it finds every record in place.
    struct Move {
        const StripLayout::ItemPlan* item;
        Canvas::WindowRef window;
        /// Moved only when the store holds its record.
        bool needsRecord;
    };
    std::vector<Move> moves;
    std::vector<std::uint32_t> positions;
    const auto pairs = pairByWindowID(items, tiled, &positions);
    std::vector<char> taken;
    if (request.carry) request.carry(pairs, taken);
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const StripLayout::ItemPlan& item = *pairs[index].first;
        const Canvas::WindowRef& ref = tiled[positions[index]];
        ManagedWindow& w = *ref;
        if (index < taken.size() && taken[index]) {
            w.portraitPeek.reset();
            continue;
        }
        if (request.shouldPlace && !request.shouldPlace(w)) continue;
        w.portraitPeek.reset();
        const auto* park = std::get_if<StripLayout::Park>(&item.disposition);
        const auto* place = std::get_if<StripLayout::Place>(&item.disposition);
        if (park || (place && place->trimmed)) {
            if (w.portraitCapture) w.portraitCapture->cancel();
            w.portraitCapture.reset();
        }
        if (request.presentHome && request.hosted.contains(w.windowID)) continue;

        bool create = false;
        if (park) {
            if (park->plan.keepOrigin) continue;
            if (park->plan.hasNoSpot() && presentAtHome(canvas, w, item, homes, request.presentHome)) continue;
            if (request.beforePark && !request.beforePark(w)) continue;
            create = true;
        } else {
            if (presentAtHome(canvas, w, item, homes, request.presentHome)) continue;
            if (request.hosted.contains(w.windowID)) {
                w.parked = false;
                w.parkedOrigin.reset();
                continue;
            }
            create = place->clipped || place->trimmed || w.parked || !wholeInside(place->target, display.visibleFrame);
        }
        const bool needsRecord = create || services.recovery.hasRecord(w.windowID);
        const WindowFrameRecovery::ParkRequest recovery{canvas.key.displayUUID, canvas.key.spaceID, create,
                                                        item.logicalFrame, display.nativeVisibleFrame};
        if (!services.recovery.recordForPass(ref, recovery)) continue;
        moves.push_back(Move{&item, ref, needsRecord});
    }
    const bool recorded = services.recovery.writeHeld();

    // What the moves forget of windows back at home goes out with one write
    // at the end: a crash before it leaves a record of a window at home, which
    // recovery puts where it already is.
    bool rerunNeeded = false;
    const FrameWriteFlags flags{!request.hosted.empty(), request.allowSlide, request.verifyBeforeWrite};
    services.recovery.holdWrites();
    for (const Move& move : moves) {
        if (move.needsRecord && !recorded) continue;
        ManagedWindow& w = *move.window;
        if (const auto* park = std::get_if<StripLayout::Park>(&move.item->disposition))
            parkOnOwnSize(services, w, park->plan, strip, neighborFrames, laneConfig);
        else
            placeWindow(services, canvas, w, *move.item, std::get<StripLayout::Place>(move.item->disposition), display,
                        neighborFrames, configuration, flags, rerunNeeded);
    }
    services.recovery.writeHeld();

    if (mayRerun && (rerunNeeded || sizeLimitsChanged(tiled, limitsSnapshot))) {
        pack(canvas, configuration, environment.logger);
        PlacementRequest again = request;
        again.unpresented = unpresented;
        again.allowSlide = false;
        again.mayRerun = false;
        placeWindows(services, environment, canvas, display, allDisplays, again);
    }
}

}  // namespace kestrune
