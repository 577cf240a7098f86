/*
 * Gives display links whose ticks are made in this process. Creating a link asks the daemon for
 * its id, period and media clock once; starting it sets a repeating timer on the link's run loop,
 * which computes frame times from those numbers. The mutex guards the table of links and is not
 * held during daemon calls, which block until a reply.
 */
#include "Platform/Remote/RemoteFacades.hpp"

#include <cmath>
#include <memory>

namespace kestrune::remote {

RemoteDisplayLink::~RemoteDisplayLink() {
    std::lock_guard lock(linksMutex_);
    for (auto& [id, link] : links_) link.timer.cancel();
}

std::optional<DisplayLinkId> RemoteDisplayLink::create(DisplayId display, MainQueue& runLoop, RunLoopMode mode,
                                                       Callback callback) {
    auto id = link_.call(std::optional<DisplayLinkId>{}, "dl.create", display, mode);
    if (!id) return std::nullopt;
    Link made;
    made.runLoop = &runLoop;
    made.callback = std::make_shared<Callback>(std::move(callback));
    made.period = link_.call(0.0, "dl.refreshPeriod", *id);
    // If the daemon does not answer, the fallback is the loop's own time, so the offset comes out
    // near zero.
    made.mediaOffset = link_.call(runLoop.now(), "proc.mediaTime") - runLoop.now();
    std::lock_guard lock(linksMutex_);
    links_[id->value] = std::move(made);
    return id;
}

void RemoteDisplayLink::start(DisplayLinkId id) {
    std::lock_guard lock(linksMutex_);
    auto found = links_.find(id.value);
    // Starting a running link does nothing, so it never gets a second timer.
    if (found == links_.end() || !found->second.paused) return;
    Link& link = found->second;
    link.paused = false;
    // A link whose display gives no usable rate never ticks.
    if (!(link.period > 0) || !std::isfinite(link.period)) return;
    // A loop that runs late fires the timer twice in one frame; a display gives each frame once.
    auto lastFrame = std::make_shared<double>(-INFINITY);
    // The timer works on copies, not on the table, so it needs no lock, and the shared callback
    // outlives an erased entry. The run loop is held by address and must outlive the timer.
    link.timer = link.runLoop->repeating(link.period, [callback = link.callback, loop = link.runLoop,
                                                       offset = link.mediaOffset, period = link.period, lastFrame] {
        // On the frame grid of media time, the frame's time and the next one's.
        const double frame = std::floor((loop->now() + offset) / period) * period;
        if (frame <= *lastFrame) return;
        *lastFrame = frame;
        (*callback)(frame, frame + period);
    });
}

void RemoteDisplayLink::pause(DisplayLinkId id) {
    std::lock_guard lock(linksMutex_);
    auto found = links_.find(id.value);
    if (found == links_.end()) return;
    found->second.paused = true;
    found->second.timer.cancel();
    found->second.timer = WorkItem();
}

void RemoteDisplayLink::invalidate(DisplayLinkId id) {
    {
        std::lock_guard lock(linksMutex_);
        auto found = links_.find(id.value);
        // An unknown or already invalidated id ends here, without a call to the daemon.
        if (found == links_.end()) return;
        found->second.timer.cancel();
        links_.erase(found);
    }
    link_.call(nullptr, "dl.invalidate", id);
}

double RemoteDisplayLink::refreshPeriod(DisplayLinkId id) { return link_.call(0.0, "dl.refreshPeriod", id); }

}  // namespace kestrune::remote
