#include "Kestrune/TileHosting/TilePlacement.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/FrameUnion.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace kestrune {

namespace {

constexpr const char* placeTileReason =
    "placeTile(_:logical:home:canvas:plannedNative:display:allDisplays:hostAll:continuous:glideAllowed:)";

// The phase label of each presentation mode: "n." and the mode's name.
const char* presentationLabel(TilePresentation::Mode mode) {
    switch (mode) {
        case TilePresentation::Mode::native: return "n.native";
        case TilePresentation::Mode::exclusive: return "n.exclusive";
        case TilePresentation::Mode::hidden: return "n.hidden";
        case TilePresentation::Mode::translated: return "n.translated";
    }
    return "n.native";
}

// The presentation mode of a frame that may lie wholly beside the visible
// frame: such a frame shows nothing, so it is hidden, as the rule finds.
TilePresentation::Mode parkedMode(const Rect& logical, const DisplayInfo& display) {
    const Rect& visible = display.visibleFrame;
    const bool proper = logical.size.width > 0 && logical.size.height > 0 && visible.size.width > 0 &&
                        visible.size.height > 0;
    if (proper && (logical.origin.x + logical.size.width < visible.origin.x ||
                   visible.origin.x + visible.size.width < logical.origin.x ||
                   logical.origin.y + logical.size.height < visible.origin.y ||
                   visible.origin.y + visible.size.height < logical.origin.y))
        return TilePresentation::Mode::hidden;
    return TilePresentation::mode(logical, visible, display.mainAxis, TilePlacement::minimumPeek);
}

// Whether `window` has an entry in one of the passes' owed sets; most are
// empty, and a carried host asks three of them.
template <class Owed>
bool owedOf(const Owed& owed, WindowNumber window) {
    return !owed.empty() && owed.count(window);
}

// Whether a host's pointer zones are none at all: its presented frame, of
// finite, non-negative size, shares no area with the display's full frame,
// and its title areas, which lie within it, owe no read.
bool zoneless(const TileHost& host, const Rect& full) {
    const Rect& p = host.presented;
    const Size& size = host.native.size;
    if (!(std::isfinite(p.size.width) && std::isfinite(p.size.height) && p.size.width >= 0 && p.size.height >= 0 &&
          full.size.width >= 0 && full.size.height >= 0))
        return false;
    if (!host.titleAreaReadSize || host.titleAreaReadSize->width != size.width ||
        host.titleAreaReadSize->height != size.height)
        return false;
    return p.origin.x + p.size.width <= full.origin.x || full.origin.x + full.size.width <= p.origin.x ||
           p.origin.y + p.size.height <= full.origin.y || full.origin.y + full.size.height <= p.origin.y;
}

// While a strip's height is dragged, a window out of view before and after
// keeps its native frame: nothing of it shows, the release applies the layout
// whole, and a placement that finds it in view sizes it then.
bool holdsOutOfView(const TileHost& host, const Rect& logical, const Canvas& canvas, const DisplayInfo& display,
                    bool continuousHostAll, bool stacked) {
    if (!continuousHostAll || stacked || !canvas.laneHeightDragOffset) return false;
    if (!host.admitted || host.exclusive || host.shape || host.fullWidthReveal || host.resizing || host.nativeHandoff)
        return false;
    if (!(host.key == canvas.key) || !(host.clip == display.frameFull)) return false;
    return !host.presented.intersects(host.clip) && !logical.intersects(host.clip) &&
           !Rect(logical.origin, host.native.size).intersects(host.clip);
}

bool sameWithin(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

bool sizeWithin(Size a, Size b, double tolerance) {
    return sameWithin(a.width, b.width, tolerance) && sameWithin(a.height, b.height, tolerance);
}

void countNotGlided(std::map<std::string, std::int64_t, std::less<>>& counts, std::string_view reason) {
    auto found = counts.find(reason);
    if (found == counts.end()) found = counts.emplace(std::string(reason), 0).first;
    found->second += 1;
}

bool frameWithin(const Rect& a, const Rect& b, double tolerance) {
    return sameWithin(a.minX(), b.minX(), tolerance) && sameWithin(a.minY(), b.minY(), tolerance) &&
           sizeWithin(a.size, b.size, tolerance);
}

// While a strip's height is dragged, a host in view that its full placement
// left as it found it but for its translation (the strip above the dragged
// one, or one below that only moves) is carried by the next reflow while its
// size stays: placed again, it would find its native frame in place and write
// its translation alone. Kept only for a plain, admitted host at its logical
// size, on the memo's own checks; `entered` is the host as the placement
// found it, its presented frame where the placement left it.
void keepInView(WindowManager& manager, const TileHost& entered, const Rect& logical, const Canvas& canvas,
                const DisplayInfo& display, double tolerance) {
    TileHostingState& state = manager.tileHosting;
    const auto stored = manager.model.tileHosts.find(entered.windowID);
    if (stored == manager.model.tileHosts.end()) return;
    const TileHost& host = stored->second;
    const WindowNumber wid = host.windowID;
    if (!ParkedCarry::sameChecked(entered, host) || !host.admitted || host.exclusive || host.hidden ||
        host.stackHidden || host.shape || host.desktopCopy || host.desktopCopyPending || host.nativeHandoff ||
        host.retainedForSpaceSwitch || host.fullWidthReveal || host.resizing || host.dim || state.dimPanels.count(wid))
        return;
    if (!(host.key == canvas.key) || !(host.clip == display.frameFull) ||
        !sizeWithin(host.native.size, logical.size, tolerance) || !host.presented.intersects(host.clip) ||
        host.presented.origin.x != logical.origin.x || host.presented.origin.y != logical.origin.y)
        return;
    if ((state.dragSettleMotion && state.dragSettleMotion->wid == wid) || manager.drag.dragSettleTarget == wid)
        return;
    ParkedCarry::Memo memo{logical.size, manager.context().spaceMover().pinChanges(), false, true, host};
    state.parkedCarry.keep(wid, std::move(memo));
}

}  // namespace

inline void TilePlacement::finishPlaced(ManagedWindow& window, const Rect& native, bool updateDimPanel) {
    TileHostingState& state = manager_.tileHosting;
    if (!state.tileShowAfterLearn.empty()) state.tileShowAfterLearn.erase(window.windowID);
    window.lastManagedRect = native;
    window.stackResizeInset.reset();
    window.clippedAtPlacement = false;
    window.nativeFullscreenResumed = false;
    window.parked = false;
    window.parkedOrigin.reset();
    if (updateDimPanel) manager_.updateHostDimPanel(window.windowID);
    if (!state.deferredEdgeZones)
        manager_.publishEdgeZones();
    else
        state.deferredEdgeZones = true;
}

const char* TilePlacement::notGlidedReason(const NotGlided& facts) {
    if (!facts.glideAllowed) return "not-allowed";
    if (!facts.admitted) return "not-admitted";
    if (facts.nativeWritten) return "role-change";
    if (!facts.hostAll) return "not-hostall";
    if (facts.scrollTickDirect && facts.continuous) return "scroll-tick";
    return "reshown-stack-child";
}

bool TilePlacement::placeTile(ManagedWindow& window, const Rect& logical, const Rect& home, Canvas& canvas,
                              const std::set<WindowNumber>& plannedNative, const DisplayInfo& display,
                              const std::vector<DisplayInfo>& allDisplays, bool hostAll, bool continuous,
                              bool glideAllowed) {
    ProcessContext& context = manager_.context();
    // The label is only made while labels are kept ("benchlog").
    const bool pushed = context.benchSwitches().isOn(BenchSwitch::benchlog) &&
                        context.operationLabels().push("place wid=" + std::to_string(window.windowID) +
                                                       " pid=" + std::to_string(window.pid));
    const bool answer =
        place(window, logical, home, canvas, plannedNative, display, allDisplays, hostAll, continuous, glideAllowed);
    if (pushed) context.operationLabels().pop();
    return answer;
}

bool TilePlacement::forgetForPlacement(WindowNumber window) {
    manager_.forgetTileHost(window, placeTileReason);
    return !manager_.model.tileHosts.contains(window);
}

bool TilePlacement::place(ManagedWindow& window, const Rect& logical, const Rect& home, Canvas& canvas,
                          const std::set<WindowNumber>& plannedNative, const DisplayInfo& display,
                          const std::vector<DisplayInfo>& allDisplays, bool hostAll, bool continuous,
                          bool glideAllowed) {
    ProcessContext& context = manager_.context();
    TileHostingState& state = manager_.tileHosting;
    TileHostRegistry& hosts = manager_.model.tileHosts;
    BenchSwitches& switches = context.benchSwitches();
    HostAllCounters& counters = context.hostAllCounters();
    const WindowNumber wid = window.windowID;

    // Gate. A tick that carries parked hosts found the session active as it began.
    if (!state.parkedCarry.pass() && !manager_.isSessionActive()) return true;
    const PassAppReadings::Reading app = state.passApps.read(context.host().workspace(), window.pid);
    if (app.hidden) return true;
    if (manager_.updateNativeFullscreenOwnership(window, false, !continuous)) return true;

    // Host identity. The entry found here stays valid up to the host's
    // acquisition: nothing before it adds or drops a host but by forgetting
    // this one. A host the tick did not carry is kept again only if its checks hold.
    auto found = hosts.find(wid);
    if (state.parkedCarry.pass()) state.parkedCarry.forget(wid);
    if (found != hosts.end() && found->second.nativeHandoff) {
        if (!forgetForPlacement(wid)) return true;
        found = hosts.end();
    }
    if (const auto gate = manager_.gateBackedOffColumn(wid, canvas, plannedNative)) return *gate;
    if (found != hosts.end() && (found->second.pid != window.pid || found->second.element != window.element)) {
        manager_.requestScreenUpdateHold(true);
        if (!forgetForPlacement(wid)) return true;
        found = hosts.end();
    }

    // Presentation mode.
    const Rect& visible = display.visibleFrame;
    const TilePresentation::Mode mode = TilePresentation::mode(logical, visible, display.mainAxis, minimumPeek);
    context.phaseTimes().add(presentationLabel(mode), 1);
    const bool stackMember = canvas.stackOf.count(wid) != 0;
    const std::optional<StackLayout::ChildPlan> plan = window.stackPresentation;
    if (!hostAll && !plan) {
        if (mode == TilePresentation::Mode::native) return !manager_.releaseTileHost(window, std::nullopt, true);
        if (mode == TilePresentation::Mode::exclusive || mode == TilePresentation::Mode::hidden)
            return manager_.placeExclusiveTile(window, logical, canvas, display,
                                               mode == TilePresentation::Mode::hidden);
    }

    // Native frame.
    if (logical.width() - visible.width() > oversizeTolerance ||
        logical.height() - visible.height() > oversizeTolerance) {
        context.logger().log(LogLevel::warn,
                             "tileHost: full-size native frame cannot fit home display wid=" + std::to_string(wid));
        manager_.backOffUnconfirmedPlacement(wid, "oversize");
        return true;
    }
    const bool prehome = hostAll && switches.value(BenchSwitch::prehome).value_or(true);
    const Rect& base = prehome ? home : logical;
    Rect native(std::min(visible.maxX() - logical.width(), std::max(base.minX(), visible.minX())),
                std::min(visible.maxY() - logical.height(), std::max(base.minY(), visible.minY())), logical.width(),
                logical.height());
    if (plan) native = stackChildNativeFrame(*plan, window, canvas, display, logical.size);
    const bool nativeHeld = found != hosts.end() && holdsOutOfView(found->second, logical, canvas, display,
                                                                   hostAll && continuous, plan.has_value() || stackMember);
    if (nativeHeld) native = found->second.native;
    if (hostAll && !plan && !stackMember && found != hosts.end() &&
        keepParked(window, found->second, app, logical, native, canvas, display, continuous, glideAllowed, nativeHeld))
        return true;

    // Host acquisition.
    if (const auto found = hosts.find(wid); found != hosts.end() &&
                                            (found->second.key != canvas.key ||
                                             found->second.clip != display.frameFull || found->second.exclusive)) {
        manager_.requestScreenUpdateHold(true);
        if (!forgetForPlacement(wid)) return true;
    }
    bool created = false;
    if (!hosts.contains(wid)) {
        manager_.requestScreenUpdateHold(true);
        const std::string name = TileHostCreation(manager_).newHostName();
        const auto space = manager_.createHostSpace(name, window, canvas, display.frameFull);
        if (!space) return true;
        const std::array<SpaceId, 1> spaces{*space};
        context.spaceMover().hideSpaces(spaces);
        TileHost made;
        made.space = *space;
        made.name = name;
        made.key = canvas.key;
        made.clip = display.frameFull;
        made.native = native;
        made.presented = logical;
        made.windowID = wid;
        made.pid = window.pid;
        made.element = window.element;
        hosts.store(made);
        created = true;
    }
    const auto stored = hosts.find(wid);
    if (stored == hosts.end()) return true;
    TileHost host = stored->second;
    std::optional<TileHost> entered;
    // Only a host already at its logical size can be kept in view.
    if (state.parkedCarry.pass() && state.parkedCarry.pass()->nativesHeld && hostAll && continuous && !plan &&
        !stackMember && !created && sizeWithin(host.native.size, logical.size, tolerance))
        entered = host;
    // The copy stays the registry's record but where a step below may change
    // either: only then is it written back before the host's own writes.
    bool changed = plan.has_value() || manager_.drag.dragSettleTarget == wid;
    if (!hideHiddenStackChild(plan, wid, host)) return true;
    if (host.fullWidthReveal && !(host.fullWidthReveal->target == logical && !plan && host.admitted)) {
        host.fullWidthReveal.reset();
        changed = true;
    }

    // Drag settle and fast paths.
    if (state.dragSettleMotion && state.dragSettleMotion->wid == wid) {
        changed = true;
        if (frameWithin(state.dragSettleMotion->goal, logical, tolerance)) {
            if (hostAll) counters.transformOnly += 1;
            return true;
        }
        manager_.cancelDragSettle();
    }
    if (hostAll) {
        const bool buttonDown = context.host().graphics().pressedMouseButtons() != 0;
        if (switches.value(BenchSwitch::dragsettle).value_or(true) && manager_.drag.dragSettleTarget == wid &&
            host.admitted && !host.exclusive && !host.hidden && !host.retainedForSpaceSwitch &&
            !(host.resizing && buttonDown) && manager_.beginDragSettle(window, host, display, logical)) {
            counters.transformOnly += 1;
            return true;
        }
        if (!plan && !stackMember && host.admitted) {
            if (sizeWithin(host.native.size, native.size, tolerance)) {
                native = host.native;
            } else if (const auto accepted = state.tileSizeAccepted.find(wid);
                       accepted != state.tileSizeAccepted.end() &&
                       sizeWithin(accepted->second, native.size, tolerance)) {
                const double shortfall =
                    display.mainAxis.mainExtent(native) - display.mainAxis.mainExtent(host.native);
                if (shortfall >= shortfallLow && shortfall <= shortfallHigh) native = host.native;
            }
        }
    }
    holdStackChildNativeSize(plan, host, native, continuous);
    const bool copyHeld = host.desktopCopy || host.desktopCopyPending;
    if (!manager_.reconcileDesktopCopyPlacement(host, plan.has_value(), stackMember, continuous, native)) {
        manager_.backOffUnconfirmedPlacement(wid, "focus desktop copy revoke");
        return true;
    }
    if (changed || copyHeld) hosts.store(host);

    // Size and origin of an existing host.
    const double heightTolerance = stackMember ? stackMemberHeightTolerance : tolerance;
    if (hostAll && switches.value(BenchSwitch::sizeinplace).value_or(true) && host.admitted &&
        (std::abs(host.native.width() - native.width()) > tolerance ||
         std::abs(host.native.height() - native.height()) > heightTolerance)) {
        if (!state.tileSizeRefused.erase(wid))
            manager_.resizeHostedWindow(window, plan, stackMember, display, host, native, logical.origin);
    }
    manager_.rebaseHostedWindow(plan, window, stackMember, host, native, continuous);
    bool adopted = false;
    if (hostAll && switches.isOn(BenchSwitch::mcfast) && !host.admitted && !host.exclusive && !created) {
        if (const auto read = context.axClient().readFrame(window.element);
            read && host.clip.contains(*read) && sizeWithin(read->size, native.size, tolerance)) {
            manager_.requestScreenUpdateHold(true);
            host.native = *read;
            native = *read;
            adopted = true;
        }
    }

    // Native write.
    bool nativeWritten = false;
    if (adopted || (host.admitted && frameWithin(host.native, native, tolerance))) {
        if (hostAll) counters.transformOnly += 1;
    } else {
        if (hostAll) {
            if (!host.admitted)
                (created ? counters.fresh : counters.released) += 1;
            else if (!sizeWithin(host.native.size, native.size, tolerance))
                counters.sized += 1;
            else
                counters.origined += 1;
        }
        if (!manager_.writeHostedNativeFrame(window, host, native, logical, canvas, display, hostAll)) return true;
        nativeWritten = true;
    }

    // Translation.
    const Point target{logical.origin.x - host.native.origin.x, logical.origin.y - host.native.origin.y};
    const Point current{host.presented.origin.x - host.native.origin.x,
                        host.presented.origin.y - host.native.origin.y};
    const bool moved = std::abs(target.x - current.x) > tolerance || std::abs(target.y - current.y) > tolerance;
    const bool tickDirect = manager_.scrolling.scrollTickDirect;
    const bool glide = moved && glideAllowed && host.admitted && !nativeWritten && hostAll &&
                       !(host.hidden && plan && plan->shape) && !(tickDirect && continuous);
    if (moved) manager_.glidePass.glidePassMoved += 1;
    if (moved && !glide)
        countNotGlided(state.tileHostPathCounts,
                       notGlidedReason({glideAllowed, host.admitted, nativeWritten, hostAll, tickDirect, continuous}));

    bool hide = false;
    if (!plan) {
        if (!manager_.writeHostTransform(wid, host, glide, display, target, current)) return true;
    } else {
        const auto nothingShows = manager_.writeStackChildTransform(*plan, wid, host, glide, display, target, current);
        if (!nothingShows) return true;
        hide = *nothingShows;
    }
    const JQX246MissionControlCurtain& curtain = manager_.physicalMissionControlCurtain();
    if (curtain.generation && curtain.exitCoverOpaque)
        context.logger().log(LogLevel::info, "JQX246-MC exit transform wid=" + std::to_string(wid) + " translation=(" +
                                                 logNumberText(target.x) + ", " + logNumberText(target.y) + ") presented=(" +
                                                 logNumberText(logical.minX()) + ", " + logNumberText(logical.minY()) +
                                                 ", " + logNumberText(logical.width()) + ", " +
                                                 logNumberText(logical.height()) + ")");
    if (!hide && host.hidden) manager_.requestScreenUpdateHold(false);
    if (!manager_.admitAndShowHost(wid, hide, nativeWritten, host)) return true;

    host.presented = Rect(logical.origin, host.native.size);
    applyStackChildVisibility(wid, plan, hide, host);
    host.hidden = hide;
    host.retainedForSpaceSwitch = false;
    host.stackHidden = hide;
    if (!manager_.parkHiddenStackChild(window, display, allDisplays, continuous, host, logical)) return true;

    // Finish.
    const Rect placedNative = host.native;
    hosts.store(std::move(host));
    finishPlaced(window, placedNative, true);
    if (entered && !nativeWritten && !hide && !curtain.generation) {
        entered->presented = Rect(logical.origin, entered->native.size);
        keepInView(manager_, *entered, logical, canvas, display, tolerance);
    }
    return true;
}

bool TilePlacement::keepParked(ManagedWindow& window, TileHost& host, const PassAppReadings::Reading& app,
                               const Rect& logical, const Rect& native, const Canvas& canvas,
                               const DisplayInfo& display, bool continuous, bool glideAllowed, bool nativeHeld) {
    TileHostingState& state = manager_.tileHosting;
    const WindowNumber wid = window.windowID;
    const Point target{logical.origin.x - host.native.origin.x, logical.origin.y - host.native.origin.y};
    Rect presented = host.native;
    presented.origin = {host.native.origin.x + target.x, host.native.origin.y + target.y};
    // A host seen before or after takes the full path: asked first, as most
    // hosts a tick places rather than carries are in view.
    if (frameUnionMeets(host.presented, presented, host.clip)) return false;
    // Anything the full path would change besides the translation takes it.
    if (!host.admitted || host.exclusive || host.hidden || host.stackHidden || host.shape || host.desktopCopy ||
        host.desktopCopyPending || host.nativeHandoff || host.retainedForSpaceSwitch || host.fullWidthReveal ||
        host.resizing || host.dim || state.dimPanels.count(wid))
        return false;
    if (!(host.key == canvas.key) || !(host.clip == display.frameFull) ||
        !sizeWithin(host.native.size, native.size, tolerance))
        return false;
    if ((state.dragSettleMotion && state.dragSettleMotion->wid == wid) || manager_.drag.dragSettleTarget == wid)
        return false;
    const JQX246MissionControlCurtain& curtain = manager_.physicalMissionControlCurtain();
    if (curtain.generation && curtain.exitCoverOpaque) return false;
    ProcessContext& context = manager_.context();
    // The host is the window's own (same pid): the application was read for the gate.
    if (!app.found || app.terminated) return false;

    if (!manager_.emptyClipPinEligible(host, display, presented, &canvas) ||
        !context.spaceMover().updatePinnedTranslation(host.space, target.x, target.y))
        return false;

    // Out of view before and after, behind its empty clip: only the logical
    // translation follows, kept in place.
    followParked(window, host, logical, continuous, glideAllowed);
    // A host whose native size is not its logical one is checked afresh each
    // time, unless a height drag holds it so (the carry checks the same).
    if (nativeHeld || sizeWithin(host.native.size, logical.size, tolerance))
        state.parkedCarry.keep(wid, {logical.size, context.spaceMover().pinChanges(), nativeHeld, false, host});
    else
        state.parkedCarry.forget(wid);
    return true;
}

void TilePlacement::carryParkedTiles(std::span<const PlacementRequest::Pair> pairs, std::vector<char>& taken,
                                     const std::set<WindowNumber>& held, const DisplayInfo& display,
                                     bool continuous, bool glideAllowed) {
    ProcessContext& context = manager_.context();
    TileHostingState& state = manager_.tileHosting;
    ParkedCarry& carry = state.parkedCarry;
    // The placement's operation labels are kept per window: with them asked
    // for, every host takes its placement.
    state.zonelessCarried.clear();
    if (!carry.pass() || carry.empty() || context.benchSwitches().isOn(BenchSwitch::benchlog)) return;
    // Written in place, as many as the pairs at most, and cut to those found.
    std::vector<WindowNumber>& zonelessOut = state.zonelessCarried;
    zonelessOut.resize(pairs.size());
    std::size_t zonelessFound = 0;
    // The memos were kept on this desktop and these display frames (`ParkedCarry::open`).
    const ParkedCarry::Pass& pass = *carry.pass();
    taken.assign(pairs.size(), 0);
    carry.makeRoom(pairs.size());
    TileHostRegistry& hosts = manager_.model.tileHosts;
    Workspace& workspace = context.host().workspace();
    const std::uint64_t pins = context.spaceMover().pinChanges();
    HostGlide& glide = context.hostGlide();
    const bool tickDirect = manager_.scrolling.scrollTickDirect;
    const double start = context.host().processInfo().uptime();
    // Counted once for every carried host, as their placements would count each.
    std::array<std::int64_t, 4> modes{};
    std::int64_t carried = 0;
    std::int64_t moved = 0;
    // The pass keeps each application's first reading: a run of its windows asks once.
    std::optional<std::pair<Pid, PassAppReadings::Reading>> lastApp;
    // A strip is most often in window order, the hosts' order: the host after
    // the last one found is tried first.
    auto after = hosts.end();
    const double visibleWidth = display.visibleFrame.width();
    const double visibleHeight = display.visibleFrame.height();
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const auto& [item, ref] = pairs[index];
        // What the placement would do before its host's checks: a window
        // placed whole, not held, that the upkeep found out of full screen
        // on its current desktop, of an application shown and running.
        const auto* place = std::get_if<StripLayout::Place>(&item->disposition);
        if (!place || place->trimmed) continue;
        ManagedWindow& window = *ref;
        const WindowNumber wid = window.windowID;
        ParkedCarry::Memo* memo = carry.find(wid);
        if (!memo || (!held.empty() && held.count(wid)) || window.nativeFullscreenSuspended ||
            window.stackPresentation || !state.passOwnershipReads.keptOutOfFullScreen(wid))
            continue;
        if (!lastApp || lastApp->first != window.pid)
            lastApp.emplace(window.pid, state.passApps.read(workspace, window.pid));
        const PassAppReadings::Reading& app = lastApp->second;
        if (app.hidden || !app.found || app.terminated) continue;
        const auto found = after != hosts.end() && after->first == wid ? after : hosts.find(wid);
        if (found == hosts.end()) continue;
        after = std::next(found);
        TileHost& host = found->second;
        // Everything the checks read that the pass did not ask once: the
        // host whole, its window, the window's size, the focus, and what is
        // owed or riding for this window.
        const Rect& logical = item->logicalFrame;
        const Point target{logical.origin.x - host.native.origin.x, logical.origin.y - host.native.origin.y};
        Rect presented = host.native;
        presented.origin = {host.native.origin.x + target.x, host.native.origin.y + target.y};
        // A native frame held out of view by a height drag carries at any
        // logical size the placement would take, while it stays out of view.
        // One kept in view carries while its size stays, wherever it moves.
        const bool sized =
            memo->inView       ? pass.nativesHeld && memo->logical == logical.size &&
                                   !(state.dragSettleMotion && state.dragSettleMotion->wid == wid) &&
                                   manager_.drag.dragSettleTarget != wid
            : memo->nativeHeld ? pass.nativesHeld && !logical.intersects(host.clip) &&
                                     logical.width() - visibleWidth <= oversizeTolerance &&
                                     logical.height() - visibleHeight <= oversizeTolerance
                               : memo->logical == logical.size;
        const bool same =
            memo->pins == pins && sized && window.pid == host.pid &&
            pass.focused != wid && pass.anchor != wid && pass.systemFocus != wid && std::isfinite(target.x) &&
            std::isfinite(target.y) && ParkedCarry::sameChecked(memo->host, host) && window.element == host.element &&
            !owedOf(state.dimPanels, wid) && !owedOf(state.tileSizeChecks, wid) &&
            !owedOf(state.resizeRechecks, wid) && !glide.isInMotion(host.space) && (memo->inView || !frameUnionMeets(host.presented, presented, host.clip));
        if (!same) {
            carry.forget(wid);
            continue;
        }
        modes[static_cast<std::size_t>(parkedMode(logical, display))] += 1;
        if (memo->inView) {
            // It has no pin to take a translation: one that moves writes its
            // own, as its placement would, and nothing else of it changes.
            taken[index] = 1;
            ++carried;
            if (logical.origin.x != host.presented.origin.x || logical.origin.y != host.presented.origin.y) {
                const Point current{host.presented.origin.x - host.native.origin.x,
                                    host.presented.origin.y - host.native.origin.y};
                const bool shift = std::abs(target.x - current.x) > tolerance || std::abs(target.y - current.y) > tolerance;
                if (shift) ++moved;
                if (!moveInView(window, host, logical, display, shift && glideAllowed && !(tickDirect && continuous))) {
                    // A failed write backs the host off, which may forget it.
                    after = hosts.end();
                    continue;
                }
            }
            finishPlaced(window, host.native, true);
            continue;
        }
        // Its pin, unchanged since it last took a translation, takes this one as the placement ends.
        carry.carry(wid, {host.space, target.x, target.y});
        const Point current{host.presented.origin.x - host.native.origin.x,
                            host.presented.origin.y - host.native.origin.y};
        if (std::abs(target.x - current.x) > tolerance || std::abs(target.y - current.y) > tolerance) ++moved;
        host.presented = Rect(logical.origin, host.native.size);
        memo->host.presented = host.presented;
        if (state.deferredEdgeZones && zoneless(host, display.frameFull)) zonelessOut[zonelessFound++] = wid;
        // A host with a dim panel takes the full path: there is none to update.
        finishPlaced(window, host.native, false);
        taken[index] = 1;
        ++carried;
    }
    zonelessOut.resize(zonelessFound);
    if (carried == 0) return;
    carry.carriedOn(pins);
    context.hostAllCounters().transformOnly += carried;
    manager_.glidePass.glidePassMoved += moved;
    if (moved > 0 && (!glideAllowed || (tickDirect && continuous)))
        carry.countNotGlided(notGlidedReason({glideAllowed, true, false, true, tickDirect, continuous}), moved);
    for (const auto mode : {TilePresentation::Mode::native, TilePresentation::Mode::exclusive,
                            TilePresentation::Mode::hidden, TilePresentation::Mode::translated})
        if (const std::int64_t count = modes[static_cast<std::size_t>(mode)])
            context.phaseTimes().add(presentationLabel(mode), static_cast<double>(count));
    context.phaseTimes().recordPhaseTime("host", start, context.host().processInfo().uptime());
}

bool TilePlacement::moveInView(ManagedWindow& window, TileHost& host, const Rect& logical,
                               const DisplayInfo& display, bool glide) {
    ParkedCarry& carry = manager_.tileHosting.parkedCarry;
    const WindowNumber wid = window.windowID;
    // `host` is the registry's own record, as every carried host's is.
    const Point target{logical.origin.x - host.native.origin.x, logical.origin.y - host.native.origin.y};
    const Point current{host.presented.origin.x - host.native.origin.x, host.presented.origin.y - host.native.origin.y};
    if (!manager_.writeHostTransform(wid, host, glide, display, target, current)) {
        carry.forget(wid);
        return false;
    }
    host.presented = Rect(logical.origin, host.native.size);
    // Moved out of view, it takes its checks at the next reflow.
    if (host.presented.intersects(host.clip))
        carry.keep(wid, {logical.size, manager_.context().spaceMover().pinChanges(), false, true, host});
    else
        carry.forget(wid);
    return true;
}

void TilePlacement::followParked(ManagedWindow& window, TileHost& host, const Rect& logical, bool continuous,
                                 bool glideAllowed) {
    TileHostingState& state = manager_.tileHosting;
    const Point target{logical.origin.x - host.native.origin.x, logical.origin.y - host.native.origin.y};
    const Point current{host.presented.origin.x - host.native.origin.x,
                        host.presented.origin.y - host.native.origin.y};
    manager_.context().hostAllCounters().transformOnly += 1;
    if (std::abs(target.x - current.x) > tolerance || std::abs(target.y - current.y) > tolerance) {
        manager_.glidePass.glidePassMoved += 1;
        // Counted as the full path counts a translation it does not glide.
        const bool tickDirect = manager_.scrolling.scrollTickDirect;
        if (!glideAllowed || (tickDirect && continuous)) {
            countNotGlided(state.tileHostPathCounts,
                           notGlidedReason({glideAllowed, true, false, true, tickDirect, continuous}));
        }
    }
    host.presented = Rect(logical.origin, host.native.size);
    // A host with a dim panel takes the full path: there is none to update.
    finishPlaced(window, host.native, false);
}

Rect TilePlacement::stackChildNativeFrame(const StackLayout::ChildPlan& plan, const ManagedWindow& window,
                                          const Canvas& canvas, const DisplayInfo& display, Size size) {
    const Rect planned(plan.native.origin, size);
    if (plan.shape) return planned;
    const auto host = manager_.model.tileHosts.host(window.windowID);
    if (host && host->admitted && host->key == canvas.key && host->clip == display.frameFull && !host->exclusive &&
        host->windowID == window.windowID && host->pid == window.pid && host->element == window.element &&
        sizeWithin(host->native.size, size, tolerance))
        return Rect(host->native.origin, size);
    return planned;
}

void TilePlacement::stackTrace(WindowNumber window, const char* op) {
    ProcessContext& context = manager_.context();
    if (!context.stackTraceEnabled()) return;
    char buffer[128];
    // The uptime is printed in milliseconds.
    std::snprintf(buffer, sizeof buffer, "STACKTRACE t=%.3f wid=%u op=%s",
                  context.host().processInfo().uptime() * 1000, window, op);
    context.logger().log(LogLevel::info, buffer);
}

bool TilePlacement::hideHiddenStackChild(const std::optional<StackLayout::ChildPlan>& plan, WindowNumber window,
                                         TileHost& host) {
    if (!plan || plan->shape || !host.admitted || host.hidden) return true;
    const std::array<SpaceId, 1> spaces{host.space};
    if (!manager_.context().spaceMover().hideSpaces(spaces)) {
        manager_.model.tileHosts.store(host);
        manager_.backOffUnconfirmedPlacement(window, "hide hidden stack child");
        return false;
    }
    host.hidden = true;
    host.stackHidden = true;
    stackTrace(window, "hide");
    return true;
}

void TilePlacement::holdStackChildNativeSize(const std::optional<StackLayout::ChildPlan>& plan, const TileHost& host,
                                             Rect& native, bool continuous) {
    if (plan && host.admitted && continuous) native.size = host.native.size;
}

void TilePlacement::applyStackChildVisibility(WindowNumber window, const std::optional<StackLayout::ChildPlan>& plan,
                                              bool hide, const TileHost& host) {
    if (!plan) return;
    if (hide) {
        if (host.hidden) return;
        const std::array<SpaceId, 1> spaces{host.space};
        manager_.context().spaceMover().hideSpaces(spaces);
        stackTrace(window, "hide");
    } else if (host.hidden) {
        stackTrace(window, "show");
    }
}

}  // namespace kestrune
