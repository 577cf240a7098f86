/*
 * Takes a window from its planned frame to a checked place in its own host space, reading frames
 * and space membership back instead of relying on the writes. placeExclusiveTile finds or creates
 * the host, resizeNatively settles the size while the window is released from it, and placeInHost
 * admits, moves and shows the window. The stages share the host record in the tileHosts registry:
 * each works on a copy and stores it back, so a copy taken before a stage is stale after it. A
 * stage that cannot confirm its result releases the window or backs it off, and the caller still
 * sees it as handled.
 */
#include "Kestrune/TileHosting/ExclusivePlacement.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/HostedNativeWrite.hpp"
#include "Kestrune/TileHosting/TileHostCreation.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrune {

namespace {

// The bound is inclusive and applies to each axis alone: 800x600 matches 801x599, but not
// 801.5x600.
bool exclusiveSizeWithin(Size a, Size b) {
    return std::abs(a.width - b.width) <= ExclusivePlacement::tolerance &&
           std::abs(a.height - b.height) <= ExclusivePlacement::tolerance;
}

bool exclusiveOriginWithin(Point a, Point b) {
    return std::abs(a.x - b.x) <= ExclusivePlacement::tolerance && std::abs(a.y - b.y) <= ExclusivePlacement::tolerance;
}

}  // namespace

// Cooldown ends and echo suppression are compared with or set from this same clock, so the values
// can be mixed freely.
double ExclusivePlacement::uptime() { return manager_.context().host().processInfo().uptime(); }

std::string ExclusivePlacement::spacesText(const std::optional<std::vector<SpaceId>>& spaces) {
    // An empty list prints as "[]", which keeps a window in no space distinct from a failed read
    // in the log.
    if (!spaces) return "nil";
    std::string text = "[";
    for (std::size_t i = 0; i < spaces->size(); ++i) {
        if (i != 0) text += ", ";
        text += std::to_string((*spaces)[i]);
    }
    return text + "]";
}

std::optional<bool> ExclusivePlacement::gateBackedOffColumn(WindowNumber window, const Canvas& canvas,
                                                            const std::set<WindowNumber>& plannedNative) {
    TileHostingState& state = manager_.tileHosting;
    // With no window cooling down, nothing is backed off: only the planned-native set can gate it.
    if (state.tileWindowCooldown.empty() && !plannedNative.contains(window)) return std::nullopt;
    // With lanes off, an empty map stands in for the canvas's stacks, so the window is judged by
    // itself.
    const StackLayout::StackMap none;
    const StackLayout::StackMap& stackOf = canvas.lanesEnabled ? canvas.stackOf : none;
    const double now = uptime();
    std::set<WindowNumber> backedOff;
    const auto cooling = [&](WindowNumber member) {
        const auto found = state.tileWindowCooldown.find(member);
        // Expired entries stay in the map and are merely ignored here; a cooldown whose end equals
        // now no longer counts.
        if (found != state.tileWindowCooldown.end() && found->second.until > now) backedOff.insert(member);
    };
    cooling(window);
    // Members of all stacks on the canvas are collected, not just this window's column;
    // placementGate gets the stack map to sort them out.
    for (const auto& [member, stack] : stackOf) cooling(member);

    switch (StackLayout::placementGate(window, plannedNative, backedOff, stackOf)) {
        case StackLayout::PlacementGate::present: return std::nullopt;
        case StackLayout::PlacementGate::native:
            manager_.requestScreenUpdateHold(true);
            state.tileHostPathCounts["backoff-native"] += 1;
            // A successful release gives false, so the layout engine places the window natively; a
            // refused one gives true, because the window is still in its host and must not be
            // placed natively as well.
            return !manager_.releaseTileHost(window);
        case StackLayout::PlacementGate::hold:
            // The set limits the log line to the first hold of a window until the set is cleared,
            // while the refresh below is requested on each hold.
            if (state.tilePlacementHolds.insert(window).second)
                manager_.context().logger().log(LogLevel::info, "tileHost: hold wid=" + std::to_string(window) +
                                                                    " — its column backed off after planning; "
                                                                    "re-planning native");
            manager_.scheduleRefresh(false, false, 0);
            return true;
    }
    return std::nullopt;
}

// The frame is where the window physically is, which for a hidden tile is its native frame and not
// the logical one. Parking and clipping marks from an earlier placement are dropped, since they no
// longer describe it.
void ExclusivePlacement::notePlaced(ManagedWindow& window, const Rect& frame) {
    window.lastManagedRect = frame;
    window.stackResizeInset.reset();
    window.clippedAtPlacement = false;
    window.parked = false;
    window.parkedOrigin.reset();
}

bool ExclusivePlacement::placeExclusiveTile(ManagedWindow& window, const Rect& logical, const Canvas& canvas,
                                            const DisplayInfo& display, bool hidden) {
    ProcessContext& context = manager_.context();
    TileHostRegistry& hosts = manager_.model.tileHosts;
    const WindowNumber wid = window.windowID;

    // A host of another desktop or display, or a translated one, is not reused.
    if (const auto found = hosts.host(wid);
        found && !(found->key == canvas.key && found->exclusive && found->clip == display.frameFull)) {
        manager_.forgetTileHost(wid, forgetReason);
        // The registry can still hold the entry after the forget; the pass then stops here rather
        // than build a second host over it.
        if (hosts.contains(wid)) return true;
    }
    if (!hosts.contains(wid)) {
        const std::string name = TileHostCreation(manager_).newHostName();
        const auto read = context.axClient().readFrame(window.element);
        // The frame is read before the space is created, so an unreadable window leaves no empty
        // space behind.
        if (!read) return true;
        const auto space = manager_.createHostSpace(name, window, canvas, display.frameFull);
        if (!space) return true;
        TileHost made;
        made.space = *space;
        made.name = name;
        made.key = canvas.key;
        made.clip = display.frameFull;
        // Both frames start from the same readback, as nothing has translated the window yet.
        made.native = *read;
        made.presented = *read;
        made.windowID = wid;
        made.pid = window.pid;
        made.element = window.element;
        made.exclusive = true;
        hosts.store(made);
    }

    const TileHost host = *hosts.host(wid);
    const auto accepted = manager_.tileHosting.tileSizeAccepted.find(wid);
    // The second test compares with the size that was asked for, not the one the app took. If
    // 800x600 was requested and 790x600 accepted, a later request for 800x600 matches and the
    // resize is not repeated.
    const bool sizeMatches = exclusiveSizeWithin(host.native.size, logical.size) ||
                             (accepted != manager_.tileHosting.tileSizeAccepted.end() &&
                              exclusiveSizeWithin(accepted->second, logical.size));
    if (sizeMatches) {
        // A window just back from native full screen takes the full path even if its host is
        // marked hidden, so that its membership is checked again.
        if (host.admitted && host.hidden && hidden && !window.nativeFullscreenResumed) {
            // Already hidden at this size: no window-server request.
            TileHost kept = host;
            kept.presented = logical;
            hosts.store(kept);
            // The window itself has not moved, so its native frame is recorded although the
            // presented one follows the plan.
            notePlaced(window, kept.native);
            manager_.updateHostDimPanel(wid);
            return true;
        }
    } else if (!resizeNatively(window, logical, display)) {
        return true;
    }
    placeInHost(window, logical, hidden);
    return true;
}

bool ExclusivePlacement::resizeNatively(ManagedWindow& window, const Rect& logical, const DisplayInfo& display) {
    ProcessContext& context = manager_.context();
    PhaseTimeLedger& phases = context.phaseTimes();
    AXClient& ax = context.axClient();
    const WindowNumber wid = window.windowID;

    double start = uptime();
    // The release comes first because the resize is done with the window out of its host; if it is
    // refused, nothing has been written yet.
    const bool released = manager_.releaseTileHost(wid);
    phases.recordPhaseTime("h.release", start, uptime());
    if (!released) return false;

    const Rect& visible = display.visibleFrame;
    const Rect requested(visible.origin, logical.size);
    // The resize happens at the visible frame's origin, a known spot to verify against;
    // placeInHost does the move to the logical origin later.
    ax.setFrame(window.pid, window.element, visible.origin, visible.origin, logical.size, true);
    window.echoSuppressUntil = uptime() + HostedNativeWrite::echoSeconds;
    const auto read = ax.readFrame(window.element);
    if (!read) {
        manager_.releaseTileHost(wid);
        return false;
    }

    const Axis axis = display.mainAxis;
    const double asked = axis.mainExtent(requested);
    const double got = axis.mainExtent(*read);
    // The limit is learned from a real readback, so that frame also becomes the last managed one,
    // and an inset based on the older size is dropped.
    const auto learned = [&](const char* which) {
        window.lastManagedRect = *read;
        window.stackResizeInset.reset();
        char line[160];
        std::snprintf(line, sizeof line, "tileHost: app %s learned wid=%u main=%.0f (asked %.0f, exclusive)", which,
                      wid, got, asked);
        context.logger().log(LogLevel::info, line);
    };
    // Asked for 400 and given 500 with no known minimum, the window gets minMain 500 and this pass
    // ends. If the same happens again, 500 is not above 500 + 1, so control goes on to the checks
    // below instead of learning in a loop.
    if (got > asked + tolerance && got > window.minMain.value_or(0) + tolerance) {
        window.minMain = got;
        learned("minimum");
        return false;
    }
    // Asked for 800, a result of 760 falls short by 40 and becomes maxMain, while 780 falls short
    // by only 20 and is left to the refusal check. A zero extent is never learned, and a known
    // maximum is replaced only by one more than 1 pt smaller.
    if (got < asked - tolerance && got > 0 && asked - got > maxShortfall &&
        got < (window.maxMain ? *window.maxMain - tolerance : std::numeric_limits<double>::max())) {
        window.maxMain = got;
        learned("maximum");
        return false;
    }

    const bool sizeWrong = !exclusiveSizeWithin(read->size, logical.size) &&
                           !TilePresentation::sizeRefusalAcceptable(logical.size, read->size, axis, visible,
                                                                    maxShortfall);
    auto host = manager_.model.tileHosts.host(wid);
    // The host is looked up again because the release ran in between; a missing entry is treated
    // like a failed check.
    if (!host || !exclusiveOriginWithin(read->origin, visible.origin) || sizeWrong) {
        manager_.backOffUnconfirmedPlacement(wid, "exclusive safe verify");
        return false;
    }
    if (!exclusiveSizeWithin(read->size, logical.size)) manager_.tileHosting.tileSizeAccepted[wid] = logical.size;
    host->native = *read;
    manager_.model.tileHosts.store(*host);
    return true;
}

void ExclusivePlacement::placeInHost(ManagedWindow& window, const Rect& logical, bool hidden) {
    ProcessContext& context = manager_.context();
    PhaseTimeLedger& phases = context.phaseTimes();
    SpaceMover& mover = context.spaceMover();
    AXClient& ax = context.axClient();
    TileHostRegistry& hosts = manager_.model.tileHosts;
    const WindowNumber wid = window.windowID;
    // The entry must exist: the lookup is dereferenced unchecked, and placeExclusiveTile has
    // stored or confirmed it by now.
    TileHost host = *hosts.host(wid);
    const std::array<SpaceId, 1> spaces{host.space};

    context.hostGlide().forget(host.space);
    double start = uptime();
    // The window will be moved to its logical origin itself, so a leftover translation would be
    // added on top: with 100 left over, a window at x 40 would appear at 140.
    bool ok = mover.translate(host.space, 0, 0);
    phases.recordPhaseTime("h.transform", start, uptime());
    if (!ok) {
        manager_.backOffUnconfirmedPlacement(wid, "exclusive membership");
        return;
    }
    start = uptime();
    ok = mover.addWindowsToSpace(wid, host.space);
    phases.recordPhaseTime("h.admit", start, uptime());
    if (!ok) {
        manager_.backOffUnconfirmedPlacement(wid, "exclusive membership");
        return;
    }
    start = uptime();
    const auto member = mover.bridgedSpacesForWindow(wid);
    phases.recordPhaseTime("h.member", start, uptime());
    // The list must hold the host space and nothing else; an unreadable list or a second space
    // counts as failure.
    if (!member || *member != std::vector<SpaceId>{host.space}) {
        manager_.backOffUnconfirmedPlacement(wid, "exclusive membership read=" + spacesText(member) + " want=[" +
                                                      std::to_string(host.space) + "]");
        return;
    }
    host.admitted = true;
    host.hidden = hidden;
    // Admission is stored before the move, so the registry already reflects it if a later step
    // fails.
    hosts.store(host);

    if (hidden) {
        mover.hideSpaces(spaces);
        host.presented = logical;
        hosts.store(host);
        notePlaced(window, host.native);
        manager_.updateHostDimPanel(wid);
        context.logger().log(LogLevel::info, "tileHost: fully hidden wid=" + std::to_string(wid));
        window.nativeFullscreenResumed = false;
        return;
    }

    start = uptime();
    ax.setPosition(window.element, logical.origin);
    phases.recordPhaseTime("h.axmove", start, uptime());
    window.echoSuppressUntil = uptime() + HostedNativeWrite::echoSeconds;
    start = uptime();
    const auto read = ax.readFrame(window.element);
    phases.recordPhaseTime("h.axread", start, uptime());
    if (!read) {
        manager_.releaseTileHost(wid);
        return;
    }
    // The size is compared with what the app settled on, not with the logical size, because an
    // accepted refusal would otherwise fail here each time.
    if (!exclusiveOriginWithin(read->origin, logical.origin) || !exclusiveSizeWithin(read->size, host.native.size)) {
        manager_.backOffUnconfirmedPlacement(wid, "exclusive position verify");
        return;
    }
    host.native = *read;
    host.presented = *read;
    hosts.store(host);
    start = uptime();
    // Showing comes last, after the position is verified and stored, so a failed move does not
    // reveal the tile at the wrong place.
    mover.showSpaces(spaces);
    phases.recordPhaseTime("h.show", start, uptime());
    notePlaced(window, *read);
    // Cleared only once placement has finished; earlier exits leave it set, which keeps the hidden
    // shortcut off next time.
    window.nativeFullscreenResumed = false;
    manager_.updateHostDimPanel(wid);
    if (context.logger().devLogEnabled())
        context.logger().log(LogLevel::info,
                             "tileHost: placed wid=" + std::to_string(wid) + " frame=(" +
                                 logNumberText(read->minX()) + ", " + logNumberText(read->minY()) + ", " +
                                 logNumberText(read->width()) + ", " + logNumberText(read->height()) +
                                 ") host=" + std::to_string(host.space));
}

}  // namespace kestrune
