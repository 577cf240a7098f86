/*
 * Drives display links from a World's media time by keeping at most one tick queued for each link.
 * start queues the first tick; each tick calls the client back and queues the next, until a pause,
 * an invalidation, sleep or a display without a usable frame rate breaks the chain. After sleep,
 * the wake observer queues ticks again for links that are not paused. Work items carry the link's
 * id and look it up afresh, since the link may be gone by the time they run.
 */
#include "Sim/DisplayLink/LocalDisplayLink.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune::sim {

namespace {

std::string_view modeText(RunLoopMode mode) { return mode == RunLoopMode::common ? "common" : "default"; }

}  // namespace

LocalDisplayLink::LocalDisplayLink(World& world, const ClientSetup& setup)
    : world_(world), caller_{setup.pid, setup.bundle} {
    // The observer captures this object, so the destructor has to remove it.
    wakeObserver_ = world_.addWorkspaceObserver(caller_.pid, std::string(screensDidWakeNotification),
                                                [this](const std::string&, const auto&) { resumeAfterWake(); });
}

LocalDisplayLink::~LocalDisplayLink() {
    world_.removeWorkspaceObserver(wakeObserver_);
    // Queued ticks capture this object as well and must not outlive it.
    for (auto& [id, link] : links_) link.next.cancel();
}

std::optional<double> LocalDisplayLink::period(DisplayId display) const {
    const DisplayState* state = world_.display(display);
    // Written as !(fps > 0) so that NaN is refused too; an infinite rate would give a period of 0,
    // by which schedule divides.
    if (!state || !(state->fps > 0) || !std::isfinite(state->fps)) return std::nullopt;
    return 1.0 / state->fps;
}

std::optional<DisplayLinkId> LocalDisplayLink::create(DisplayId display, MainQueue& runLoop, RunLoopMode mode,
                                                      Callback callback) {
    const std::string displayText = std::to_string(display);
    PlatformCall call(world_, caller_, "displayLink.create", {{"display", displayText}});
    if (call.hit(FaultEffectKind::null) || !world_.display(display)) {
        call.finish({displayText, modeText(mode)}, "nil");
        return std::nullopt;
    }
    // Ids count up from 1 and are not reused, so an old id can't reach a newer link. The new link
    // is paused until start, and keeps only a pointer to the run loop, which must outlive its use.
    const std::uint64_t id = nextId_++;
    Link& link = links_[id];
    link.display = display;
    link.runLoop = &runLoop;
    link.mode = mode;
    link.callback = std::make_shared<Callback>(std::move(callback));
    call.finish({displayText, modeText(mode)}, std::to_string(id));
    return DisplayLinkId{id};
}

void LocalDisplayLink::start(DisplayLinkId id) {
    PlatformCall call(world_, caller_, "displayLink.start", {});
    call.finish({std::to_string(id.value)}, "");
    auto found = links_.find(id.value);
    // Starting a link that already runs changes nothing, so it can't gain a second chain of ticks.
    if (found == links_.end() || !found->second.paused) return;
    found->second.paused = false;
    schedule(id.value);
}

void LocalDisplayLink::pause(DisplayLinkId id) {
    PlatformCall call(world_, caller_, "displayLink.pause", {});
    call.finish({std::to_string(id.value)}, "");
    auto found = links_.find(id.value);
    if (found == links_.end()) return;
    found->second.paused = true;
    found->second.next.cancel();
    // schedule takes a set item for a pending tick, so it must be emptied here or a later start
    // would queue nothing.
    found->second.next = WorkItem();
}

void LocalDisplayLink::invalidate(DisplayLinkId id) {
    PlatformCall call(world_, caller_, "displayLink.invalidate", {});
    call.finish({std::to_string(id.value)}, "");
    auto found = links_.find(id.value);
    if (found == links_.end()) return;
    found->second.next.cancel();
    links_.erase(found);
}

double LocalDisplayLink::refreshPeriod(DisplayLinkId id) {
    auto found = links_.find(id.value);
    const std::string displayText = found == links_.end() ? "" : std::to_string(found->second.display);
    PlatformCall call(world_, caller_, "displayLink.refreshPeriod", {{"display", displayText}});
    // An unknown link, or a display without a usable rate, answers 0 unless a fault supplies a
    // number.
    double answer = found == links_.end() ? 0 : period(found->second.display).value_or(0);
    if (call.hit(FaultEffectKind::value)) {
        if (auto real = call.effect()->value->asReal()) answer = *real;
    }
    call.finish({std::to_string(id.value)}, numberText(answer));
    return answer;
}

bool LocalDisplayLink::isPaused(DisplayLinkId id) const {
    auto found = links_.find(id.value);
    // An id that is not found counts as paused.
    return found == links_.end() || found->second.paused;
}

std::uint64_t LocalDisplayLink::ticks(DisplayLinkId id) const {
    auto found = links_.find(id.value);
    return found == links_.end() ? 0 : found->second.ticks;
}

void LocalDisplayLink::schedule(std::uint64_t id) {
    auto found = links_.find(id);
    if (found == links_.end()) return;
    Link& link = found->second;
    if (link.paused || link.next || world_.state().power.asleep) return;
    const auto frameSeconds = period(link.display);
    if (!frameSeconds) return;
    // The next frame is the first grid point after now. At 50 fps and media time 1.01, floor(50.5)
    // + 1 is frame 51, due at 1.02, so the delay is 0.01. Had frame 51 already run at 1.0199, the
    // floor would give 51 again, and lastFrame + 1 makes it 52.
    const double media = world_.mediaTime();
    // A tick that ran a hair early must not come again for the same frame.
    const auto frame = std::max(static_cast<std::int64_t>(std::floor(media / *frameSeconds)) + 1, link.lastFrame + 1);
    const double delay = std::max(0.0, static_cast<double>(frame) * *frameSeconds - media);
    link.next = link.runLoop->after(delay, [this, id, frame] { tick(id, frame); });
}

void LocalDisplayLink::tick(std::uint64_t id, std::int64_t frame) {
    auto found = links_.find(id);
    if (found == links_.end()) return;
    Link& link = found->second;
    // Cleared first, or the schedule call at the end would see a pending tick and return.
    link.next = WorkItem();
    if (link.paused || world_.state().power.asleep) return;
    const auto frameSeconds = period(link.display);
    if (!frameSeconds) return;
    link.lastFrame = frame;
    const double timestamp = static_cast<double>(frame) * *frameSeconds;
    const std::string displayText = std::to_string(link.display);
    PlatformCall call(world_, caller_, "displayLink.tick", {{"display", displayText}});
    // A dropped frame skips the callback and the count, but lastFrame has moved on and the next
    // tick is still queued.
    const bool dropped = call.hit(FaultEffectKind::drop);
    // A scripted frame duration, which may be neither finite nor positive.
    double duration = *frameSeconds;
    // This changes only the target time handed to the callback: at timestamp 1.02 a value of 0.05
    // gives 1.07. The ticks keep to the display's own period.
    if (call.hit(FaultEffectKind::value))
        if (auto real = call.effect()->value->asReal()) duration = *real;
    call.finish({std::to_string(id), numberText(timestamp)}, dropped ? "dropped" : "");
    if (!dropped) {
        ++link.ticks;
        // The callback may pause or invalidate the link; it keeps itself alive meanwhile.
        const std::shared_ptr<Callback> callback = link.callback;
        (*callback)(timestamp, timestamp + duration);
    }
    // Goes by id, because the callback may have erased the link and left the reference dangling.
    schedule(id);
}

void LocalDisplayLink::resumeAfterWake() {
    for (auto& [id, link] : links_)
        if (!link.paused && !link.next) schedule(id);
}

}  // namespace kestrune::sim
