/*
 * Decides whether an event from the tap passes or is held back, and collects the held ones in the
 * current attempt. Mouse events always pass and are merely watched for quick clicks. Key events go
 * to handleKey, which first sorts out the program's own posts, then feeds a running attempt, and
 * otherwise looks for a new shortcut. A match opens an attempt and calls onShortcut; from then on
 * the user's key events are buffered, and replay takes them from the front.
 */
#include "Kestrune/MissionControl/PhysicalOverviewTapEngine.hpp"

#include "Kestrune/Shell/DockSwipeGesture.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <cmath>

namespace kestrune {

namespace {

constexpr std::int64_t overviewTapMarker = syntheticEventMarker;

bool isOverviewKeyType(std::uint32_t type) {
    return type == cgEventType::keyDown || type == cgEventType::keyUp || type == cgEventType::flagsChanged;
}

}  // namespace

bool PhysicalOverviewTapEngine::handleEvent(std::uint32_t type, const Event& event) {
    const std::uint64_t modifiers = event.flags & shortcutModifierMask;
    switch (type) {
        case cgEventType::leftMouseDown:
            mouseDown_ = MouseDown{event.location, processInfo_.uptime(), modifiers == 0};
            return false;
        case cgEventType::leftMouseUp: {
            if (mouseDown_) {
                const double now = processInfo_.uptime();
                const double moved = std::hypot(event.location.x - mouseDown_->point.x,
                                                event.location.y - mouseDown_->point.y);
                // Both limits are inclusive, and modifiers must be up at press and release. A
                // press at (100, 100) released at (103, 104) after 0.2 s has moved 5, within 6,
                // and counts.
                if (now - mouseDown_->time <= clickSeconds && moved <= clickDistance && mouseDown_->noModifiers &&
                    modifiers == 0 && onWindowClick)
                    onWindowClick(event.location, now);
            }
            mouseDown_.reset();
            return false;
        }
        case cgEventType::leftMouseDragged:
            // Without this, a drag that returns to its starting point in time would look like a
            // click at the release.
            if (mouseDown_ && std::hypot(event.location.x - mouseDown_->point.x,
                                         event.location.y - mouseDown_->point.y) > clickDistance)
                mouseDown_.reset();
            return false;
        case cgEventType::tapDisabledByTimeout:
        case cgEventType::tapDisabledByUserInput: reenableTap(); return false;
        default: break;
    }
    if (!isOverviewKeyType(type)) return false;
    if (type == cgEventType::flagsChanged && modifiers != 0) mouseDown_.reset();
    return handleKey(type, event);
}

bool PhysicalOverviewTapEngine::handleKey(std::uint32_t type, const Event& event) {
    const std::int64_t userData = event.integerField(eventField::sourceUserData);
    // A replay that abandonAttempt gave up on has arrived late. It is swallowed once, because its
    // key was already released or the event was posted again.
    if (const auto discarded = discardedReplayTags_.find(userData); discarded != discardedReplayTags_.end()) {
        discardedReplayTags_.erase(discarded);
        return true;
    }
    // The replay in flight has come back and passes on to the system. This check must precede the
    // general marker test, which would let it pass without advancing the replay.
    if (attempt_ && attempt_->phase == Attempt::Phase::draining && attempt_->awaitingTag == userData) {
        replayArrived(attempt_->generation);
        return false;
    }
    // The program's own posts: the marker alone, or a replay's tag.
    if (userData == overviewTapMarker || (userData >> 32) == overviewTapMarker) return false;

    if (attempt_) {
        Attempt& held = *attempt_;
        const bool trigger = event.keyCode == held.triggerKeyCode && type != cgEventType::flagsChanged;
        if (type == cgEventType::keyUp && trigger) {
            held.triggerKeyUpSeen = true;
        } else if (type == cgEventType::flagsChanged) {
            // All required modifiers must be up, not just one: with 0x840000 required, flags of
            // 0x800000 still leave a bit set.
            if ((event.flags & held.requiredFlags) == 0) held.requiredFlagsReleased = true;
        } else if (!trigger) {
            // Another key: the shortcut is off.
            cancelTheShortcut();
        }
        buffer(type, event);
        // With nothing in flight, no arrival would start the next post, so the newly buffered
        // event has to do it.
        if (attempt_ && attempt_->phase == Attempt::Phase::draining) drainNext(attempt_->generation);
        return true;
    }

    if (type != cgEventType::keyDown) return false;
    const std::uint64_t modifiers = event.flags & shortcutModifierMask;
    if (event.keyCode == escapeKeyCode && modifiers == 0 && onEscapeDown) onEscapeDown();
    const PhysicalOverviewBinding* matched = nullptr;
    for (const auto& binding : bindings)
        if (binding.keyCode == event.keyCode && (binding.flags & shortcutModifierMask) == modifiers) {
            matched = &binding;
            break;
        }
    if (!matched) return false;
    ++generation_;
    Attempt next;
    next.generation = generation_;
    next.triggerKeyCode = matched->keyCode;
    next.requiredFlags = modifiers;
    // A shortcut without modifiers has no modifier release to wait for, so the flag starts out
    // true.
    next.requiredFlagsReleased = modifiers == 0;
    next.events.reserve(heldLimit);
    attempt_ = std::move(next);
    // Set before onShortcut, whose main-queue block may run at once and returns if this generation
    // is not active.
    activeGeneration.set(generation_);
    buffer(type, event);
    if (onShortcut) onShortcut(matched->appExpose, generation_);
    return true;
}

void PhysicalOverviewTapEngine::cancelTheShortcut() {
    Attempt& held = *attempt_;
    if (held.cancelShortcut) return;
    held.cancelShortcut = true;
    // The manager is asked to cancel just while it is preparing. The attempt stays open and goes
    // on buffering until the cancel reply reaches acknowledge.
    if (held.phase == Attempt::Phase::preparing && !held.triggerDownPosted) {
        activeGeneration.set(std::nullopt);
        if (onCancelRequested) onCancelRequested(held.generation);
    }
}

std::size_t PhysicalOverviewTapEngine::firstUnreplayed() const {
    // An event in flight counts as replayed: with nextToPost at 3 the result is 4 while a tag is
    // awaited, otherwise 3.
    return attempt_->nextToPost + (attempt_->awaitingTag ? 1 : 0);
}

void PhysicalOverviewTapEngine::buffer(std::uint32_t type, const Event& event) {
    Attempt& held = *attempt_;
    if (held.events.size() < heldLimit) {
        held.events.push_back(BufferedEvent{type, event});
        return;
    }
    cancelTheShortcut();
    // What is not replayed yet keeps only releases and modifier changes.
    const auto keeps = [&](std::uint32_t kind, std::uint16_t code) {
        if (kind == cgEventType::flagsChanged) return true;
        if (kind != cgEventType::keyUp) return false;
        return code != held.triggerKeyCode || held.triggerDownPosted;
    };
    std::size_t kept = std::min(firstUnreplayed(), held.events.size());
    // Closes gaps in place and leaves earlier entries alone, so nextToPost stays valid. If entry 4
    // is a dropped key down and entry 5 a modifier change, entry 5 moves to 4.
    for (std::size_t i = kept; i < held.events.size(); ++i)
        if (keeps(held.events[i].type, held.events[i].event.keyCode)) {
            if (i != kept) held.events[kept] = std::move(held.events[i]);
            ++kept;
        }
    held.events.resize(kept);
    if (keeps(type, event.keyCode) && held.events.size() < heldLimit) held.events.push_back(BufferedEvent{type, event});
    diagnostic("buffer limit reached; canceling the overview shortcut");
}

}  // namespace kestrune
