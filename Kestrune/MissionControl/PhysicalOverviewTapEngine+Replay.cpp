/*
 * Gives the held events back to the system, or ends an attempt that cannot go on. The manager's
 * reply moves the attempt to draining, and drainNext posts one tagged event; when handleKey sees
 * that tag again, replayArrived advances the position and queues the next drainNext. The attempt
 * ends once the buffer is empty and the shortcut's keys are up. abandonAttempt is the way out on a
 * timeout, a stop or a disabled tap, and posts outstanding releases without waiting for their
 * return.
 */
#include "Kestrune/MissionControl/PhysicalOverviewTapEngine.hpp"

#include "Kestrune/Shell/DockSwipeGesture.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Threads/RunLoop.hpp"

#include <algorithm>
#include <set>

namespace kestrune {

namespace {

constexpr std::int64_t overviewReplayMarker = syntheticEventMarker;

}  // namespace

void PhysicalOverviewTapEngine::acknowledge(std::uint64_t generation, PhysicalOverviewReply reply) {
    // Drops replies for an attempt that has ended and a second reply for one that is already
    // draining.
    if (!attempt_ || attempt_->generation != generation || attempt_->phase == Attempt::Phase::draining) return;
    // The engine's own cancel still waits for its cancel reply.
    if (reply == PhysicalOverviewReply::prepared && attempt_->cancelShortcut) return;
    attempt_->phase = Attempt::Phase::draining;
    if (reply == PhysicalOverviewReply::cancel) attempt_->cancelShortcut = true;
    if (attempt_->cancelShortcut) stripShortcut();
    drainNext(generation);
}

void PhysicalOverviewTapEngine::stripShortcut() {
    Attempt& held = *attempt_;
    // Entries before this point have been posted and must keep their places, because nextToPost
    // counts them.
    const auto first = held.events.begin() + static_cast<std::ptrdiff_t>(std::min(firstUnreplayed(), held.events.size()));
    held.events.erase(std::remove_if(first, held.events.end(),
                                     [&](const BufferedEvent& e) {
                                         // If the buffer holds the trigger's key down, its key up
                                         // and a modifier release, a cancel before any replay
                                         // leaves just the modifier release. Events of other keys
                                         // stay too.
                                         if (e.event.keyCode != held.triggerKeyCode) return false;
                                         if (e.type == cgEventType::keyDown) return true;
                                         return e.type == cgEventType::keyUp && !held.triggerDownPosted;
                                     }),
                      held.events.end());
}

void PhysicalOverviewTapEngine::post(Event event, std::int64_t userData) {
    event.integerFields[eventField::sourceUserData] = userData;
    // Posted at the hardware level, ahead of the session tap, so the event passes through this tap
    // again; drainNext relies on that return.
    graphics_.post(EventTapLocation::hid, event);
}

void PhysicalOverviewTapEngine::drainNext(std::uint64_t generation) {
    if (!attempt_ || attempt_->generation != generation || attempt_->phase != Attempt::Phase::draining ||
        attempt_->awaitingTag)
        return;
    Attempt& held = *attempt_;
    if (held.nextToPost < held.events.size()) {
        ++replaySequence_;
        // The marker goes into the upper 32 bits, where handleKey looks for it, and the counter's
        // low 32 bits into the lower half. Sequence 5 thus differs from a discarded replay
        // numbered 4.
        const std::int64_t tag = static_cast<std::int64_t>((static_cast<std::uint64_t>(overviewReplayMarker) << 32) |
                                                           (replaySequence_ & 0xFFFFFFFFULL));
        held.awaitingTag = tag;
        const BufferedEvent& next = held.events[held.nextToPost];
        const bool report =
            next.type == cgEventType::keyDown && next.event.keyCode == held.triggerKeyCode && !held.triggerDownPosted;
        if (report) held.triggerDownPosted = true;
        // The post may come back before it returns: copied out first.
        Event event = next.event;
        post(std::move(event), tag);
        if (report && onTriggerDownPosted) onTriggerDownPosted(generation);
        return;
    }
    // An empty buffer is not enough: with the keys still down, a repeated key down would match the
    // shortcut again and open a new attempt.
    if (held.triggerKeyUpSeen && held.requiredFlagsReleased) {
        attempt_.reset();
        activeGeneration.set(std::nullopt);
    }
}

void PhysicalOverviewTapEngine::replayArrived(std::uint64_t generation) {
    if (!attempt_ || attempt_->generation != generation || !attempt_->awaitingTag) return;
    attempt_->awaitingTag.reset();
    ++attempt_->nextToPost;
    // After the current callback has returned.
    if (loop_)
        loop_->async([weak = weakSelf_, generation] {
            if (const auto engine = weak.lock()) engine->drainNext(generation);
        });
}

void PhysicalOverviewTapEngine::armWatchdog(std::uint64_t generation) {
    if (!loop_) return;
    // The timer is not withdrawn when an attempt ends, so it compares generations on firing: one
    // set for attempt 7 leaves attempt 8 alone. Replay progress does not extend it.
    loop_->after(watchdogSeconds, [weak = weakSelf_, generation] {
        const auto engine = weak.lock();
        if (engine && engine->attempt_ && engine->attempt_->generation == generation)
            engine->abandonAttempt("prepare or replay acknowledgement timed out");
    });
}

void PhysicalOverviewTapEngine::abandonAttempt(const std::string& reason) {
    if (!attempt_) return;
    Attempt held = std::move(*attempt_);
    if (held.phase == Attempt::Phase::preparing && !held.triggerDownPosted && onCancelRequested)
        onCancelRequested(held.generation);
    std::size_t replayed = std::min(held.nextToPost, held.events.size());
    if (held.awaitingTag) {
        discardedReplayTags_.insert(*held.awaitingTag);
        // An awaited key down counts as replayed; anything else awaited is posted again below.
        if (replayed < held.events.size() && held.events[replayed].type == cgEventType::keyDown) ++replayed;
    }
    // Collects keys the system has seen pressed but not released: after key down 126, key down 0
    // and key up 0, it holds 126.
    std::set<std::uint16_t> pressed;
    for (std::size_t i = 0; i < replayed; ++i) {
        const BufferedEvent& e = held.events[i];
        if (e.type == cgEventType::keyDown) pressed.insert(e.event.keyCode);
        else if (e.type == cgEventType::keyUp) pressed.erase(e.event.keyCode);
    }
    // Cleared before the posts come back through the tap.
    ++generation_;
    activeGeneration.set(std::nullopt);
    attempt_.reset();
    for (std::size_t i = replayed; i < held.events.size(); ++i) {
        const BufferedEvent& e = held.events[i];
        // Modifier changes and needed releases go out so that the system's key state catches up;
        // key downs not yet replayed are dropped. The marker alone lets these posts pass
        // handleKey.
        if (e.type == cgEventType::flagsChanged) {
            post(e.event, overviewReplayMarker);
        } else if (e.type == cgEventType::keyUp && (e.event.keyCode != held.triggerKeyCode || held.triggerDownPosted)) {
            post(e.event, overviewReplayMarker);
            pressed.erase(e.event.keyCode);
        }
    }
    // These keys had their press forwarded but no release in the buffer, so a key up is created
    // for them.
    for (const std::uint16_t code : pressed)
        if (auto up = graphics_.createKeyboardEvent(EventSourceState::hidSystemState, code, false))
            post(std::move(*up), overviewReplayMarker);
    diagnostic(reason + "; released forwarded keys and resumed pass-through");
}

}  // namespace kestrune
