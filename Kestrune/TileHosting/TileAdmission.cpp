/*
 * Puts a window into its container Space, confirms it by reading the membership back, and shows
 * the container. When the read still names a Space of a native drag, the placement is not backed
 * off at once: a deadline is set and a poll watches the membership. The poll admits nothing itself
 * but asks for a refresh, and the next placement decides again. Deadline, poll and drag Spaces are
 * kept per window in `tileHosting` and dropped together by clearAdmissionWait.
 */
#include "Kestrune/TileHosting/TileAdmission.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/TileAdmissionWait.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

std::string TileAdmission::listText(const std::vector<SpaceId>& spaces) {
    std::string out = "[";
    for (std::size_t i = 0; i < spaces.size(); ++i) out += (i ? ", " : "") + std::to_string(spaces[i]);
    return out + "]";
}

// True when the window is confirmed in its container and, unless `hide`, the container is shown. A
// false result has either backed the placement off, started or continued a wait, or met a handoff
// or an application that is gone or hidden.
bool TileAdmission::admitAndShowHost(WindowNumber window, bool hide, bool nativeWritten, TileHost& host) {
    if (host.nativeHandoff) return false;
    // The caller's `host` may be older than the stored one, so the handoff is checked on both.
    if (const auto stored = manager_.model.tileHosts.find(window);
        stored != manager_.model.tileHosts.end() && stored->second.nativeHandoff)
        return false;
    ProcessContext& context = manager_.context();
    if (const auto app = manager_.tileHosting.passApps.read(context.host().workspace(), host.pid);
        !app.found || app.terminated || app.hidden)
        return false;
    SpaceMover& mover = context.spaceMover();
    const std::array<SpaceId, 1> spaces{host.space};

    if (!host.admitted) {
        // Shown before the window is added, so that a container that cannot be shown is refused
        // while the window's membership is still untouched.
        if (!hide && !mover.showSpaces(spaces)) {
            manager_.backOffUnconfirmedPlacement(window, "show");
            return false;
        }
        const bool written = mover.addWindowsToSpace(window, host.space);
        const auto read = written ? mover.bridgedSpacesForWindow(window) : std::nullopt;
        // Exactly one entry is required. For container 9, [9] admits; [5, 9] does not, though the
        // window has arrived there.
        if (read && *read == std::vector<SpaceId>{host.space}) {
            host.admitted = true;
            clearAdmissionWait(window);
            return true;
        }
        if (!awaitDragAdmission(window, written, read, host.space)) {
            manager_.backOffUnconfirmedPlacement(window, "admission " + hostMembershipDetail(written, read, host.space));
            context.logger().log(LogLevel::warn, "tileHost: admission unconfirmed wid=" + std::to_string(window));
        }
        return false;
    }
    if (hide) return true;
    // An admitted, shown host costs no request.
    if (!nativeWritten && !host.hidden) return true;
    if (mover.showSpaces(spaces)) return true;
    manager_.model.tileHosts.store(host);
    manager_.backOffUnconfirmedPlacement(window, "show");
    return false;
}

// True means keep waiting, and the caller then neither backs off nor warns.
bool TileAdmission::awaitDragAdmission(WindowNumber window, bool written,
                                       const std::optional<std::vector<SpaceId>>& read, SpaceId want) {
    if (!written) return false;
    TileHostingState& state = manager_.tileHosting;
    std::set<SpaceId> drag;
    if (const auto found = state.tileDragSpaces.find(window); found != state.tileDragSpaces.end()) drag = found->second;
    std::optional<std::span<const std::uint64_t>> membership;
    if (read) membership = std::span<const std::uint64_t>(*read);
    if (TileAdmissionWait::verdict(membership, want, drag) != TileAdmissionWait::Verdict::wait) return false;

    const double now = manager_.context().host().processInfo().uptime();
    // Later placements do not extend the first deadline. Once it has passed the wait is cleared
    // and the caller backs off.
    if (const auto deadline = state.tileAdmissionDeadline.find(window); deadline != state.tileAdmissionDeadline.end()) {
        if (now < deadline->second) return true;
        clearAdmissionWait(window);
        return false;
    }
    state.tileAdmissionDeadline[window] = now + waitSeconds;
    manager_.context().logger().log(
        LogLevel::info, "tileHost: admission waiting on native drag Space wid=" + std::to_string(window) +
                            " read=" + listText(read.value_or(std::vector<SpaceId>{})) + " want=" + std::to_string(want) +
                            " drag=" + listText(std::vector<SpaceId>(drag.begin(), drag.end())));
    scheduleAdmissionPoll(window);
    return true;
}

// Cancels the poll before dropping its handle, which would otherwise leave it scheduled with no
// way to reach it.
void TileAdmission::clearAdmissionWait(WindowNumber window) {
    TileHostingState& state = manager_.tileHosting;
    state.tileAdmissionDeadline.erase(window);
    if (const auto poll = state.tileAdmissionPoll.find(window); poll != state.tileAdmissionPoll.end()) {
        poll->second.cancel();
        state.tileAdmissionPoll.erase(poll);
    }
    state.tileDragSpaces.erase(window);
}

// At most one poll per window: an earlier one is cancelled and its handle replaced. The closure
// holds no `this`, because the poll reschedules through a temporary TileAdmission.
void TileAdmission::scheduleAdmissionPoll(WindowNumber window) {
    TileHostingState& state = manager_.tileHosting;
    if (const auto poll = state.tileAdmissionPoll.find(window); poll != state.tileAdmissionPoll.end())
        poll->second.cancel();
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    state.tileAdmissionPoll.insert_or_assign(
        window, manager_.context().host().mainQueue().after(pollSeconds, [weak, window] {
            const auto self = weak.lock();
            if (!self) return;
            TileHostingState& polled = self->tileHosting;
            const auto deadline = polled.tileAdmissionDeadline.find(window);
            // The wait was cleared in the meantime, so the chain ends.
            if (deadline == polled.tileAdmissionDeadline.end()) return;
            const auto read = self->context().spaceMover().bridgedSpacesForWindow(window);
            std::set<SpaceId> drag;
            if (const auto found = polled.tileDragSpaces.find(window); found != polled.tileDragSpaces.end())
                drag = found->second;
            // With drag Spaces {7}, a read of [7, 9] keeps polling and [9] ends the wait. A failed
            // read does not count as over and is retried until the deadline.
            const bool dragOver =
                read && std::none_of(read->begin(), read->end(), [&](SpaceId space) { return drag.count(space); });
            // The poll never changes the host: the next placement admits or backs off.
            if (dragOver || self->context().host().processInfo().uptime() >= deadline->second) {
                // The deadline entry stays: if it has passed, awaitDragAdmission finds it expired
                // and lets the placement back off.
                polled.tileAdmissionPoll.erase(window);
                self->scheduleRefresh(false, false, 0);
            } else {
                TileAdmission(*self).scheduleAdmissionPoll(window);
            }
        }));
}

// A refused write is told first, since the caller then passes no read and it would look like a
// failed one. A full detail reads like "read=[5, 9] types=[5:user, 9:nil] want=[9]".
std::string TileAdmission::hostMembershipDetail(bool written, const std::optional<std::vector<SpaceId>>& read,
                                                SpaceId want) {
    const std::string wanted = "want=[" + std::to_string(want) + "]";
    if (!written) return "host op refused " + wanted;
    if (!read) return "read=nil " + wanted;
    std::string types;
    for (std::size_t i = 0; i < read->size(); ++i) types += (i ? ", " : "") + spaceTypeLabel((*read)[i]);
    return "read=" + listText(*read) + " types=[" + types + "] " + wanted;
}

std::string TileAdmission::spaceTypeLabel(SpaceId space) {
    const auto raw = manager_.context().skyLight().rawSpaceType(space);
    const std::string id = std::to_string(space);
    if (!raw) return id + ":nil";
    switch (*raw) {
    case 0:
        return id + ":user";
    case 2:
        return id + ":system";
    case 4:
        return id + ":fullscreen";
    default:
        return id + ":unknown(" + std::to_string(*raw) + ")";
    }
}

}  // namespace kestrune
