/*
 * Turns an action on one window into sends for its whole batch of targets. The batch entry points
 * first put their ids through the group check and stop when it refuses. Sends to a display loop
 * straight over the targets, while several windows bound for a desktop go into the pending list in
 * the manager's notes. drain() takes one entry off that list per call and reschedules itself on
 * the main queue while entries remain. The pending list, the busy count and the timer handle all
 * sit in the notes, so they are shared through the manager.
 */
#include "Kestrune/Selection/BatchSendQueue.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

namespace {

// The raw space type a lone window's desktop drop requires; with any other type toDisplayDesktop
// returns without sending.
constexpr std::int32_t batchUserDesktopType = 0;

}  // namespace

// Empty means either that the anchor has no targets or that the group check refused them all;
// callers treat both as nothing to do. The refusal covers the whole batch, so no part of a refused
// batch leaves.
std::vector<WindowNumber> BatchSendQueue::leavingTargets(WindowNumber anchor) {
    std::vector<WindowNumber> targets = manager_.batchTargets(anchor);
    if (!targets.empty() && manager_.refuseGroupLeavingDesktop(targets)) return {};
    return targets;
}

void BatchSendQueue::queue(const std::vector<WindowNumber>& ids, SpaceId space) {
    std::vector<NotesState::BatchSend>& pending = manager_.notes.pendingBatchSends;
    // One batch at a time; what the user asked to send is not dropped unsaid.
    if (!pending.empty())
        manager_.context().logger().log(LogLevel::info, "batch send: replacing " + std::to_string(pending.size()) +
                                                            " queued window(s)");
    pending.clear();
    for (const WindowNumber id : ids) pending.push_back({id, space});
    // A new batch gets the full allowance of busy waits instead of inheriting the count run up by
    // the one it replaced.
    manager_.notes.batchSendRetries = 0;
}

void BatchSendQueue::toAdjacentDisplay(WindowNumber anchor, std::int64_t offset) {
    const std::vector<WindowNumber> targets = leavingTargets(anchor);
    if (targets.empty()) return;
    for (const WindowNumber id : targets) manager_.sendToAdjacentDisplay(id, offset);
    manager_.context().logger().log(LogLevel::info, "batch send\u2192display delta=" + std::to_string(offset) +
                                                        ": " + std::to_string(targets.size()) + " windows");
    // Only a batch of two or more clears the selection; sending a single window leaves it as it
    // was.
    manager_.finishBatch(anchor, targets.size() > 1);
}

void BatchSendQueue::toDisplay(WindowNumber anchor, const std::string& displayUUID) {
    const std::vector<WindowNumber> targets = leavingTargets(anchor);
    if (targets.empty()) return;
    for (const WindowNumber id : targets) (void)manager_.sendToDisplay(id, displayUUID);
    manager_.context().logger().log(LogLevel::info, "batch send\u2192display " + shortUUID(displayUUID) + ": " +
                                                        std::to_string(targets.size()) + " windows");
    manager_.finishBatch(anchor, targets.size() > 1);
}

void BatchSendQueue::toSpace(WindowNumber anchor, SpaceId space) {
    const std::vector<WindowNumber> targets = leavingTargets(anchor);
    if (targets.empty()) return;
    // One window needs no queue: it is sent directly, and both the pending list and the selection
    // stay untouched.
    if (targets.size() == 1) {
        (void)manager_.sendToSpace(targets.front(), space);
        return;
    }
    queue(targets, space);
    manager_.context().logger().log(LogLevel::info, "batch send\u2192space " + std::to_string(space) + ": " +
                                                        std::to_string(targets.size()) + " windows queued");
    // finishBatch finds the canvas to clear through the anchor's present location, so it is called
    // here before drain() starts the first send.
    manager_.finishBatch(anchor, true);
    drain();
}

void BatchSendQueue::toDisplayDesktop(WindowNumber anchor, SpaceId space, const std::string& displayUUID,
                                      bool current) {
    const std::vector<WindowNumber> targets = leavingTargets(anchor);
    if (targets.empty()) return;
    // The display's current space is asked for again, since it may have changed after the caller
    // looked; the passed `current` counts only when there is no answer.
    if (const auto shown = manager_.context().skyLight().managedDisplayCurrentSpace(displayUUID))
        current = *shown == space;

    if (targets.size() == 1) {
        if (manager_.context().skyLight().rawSpaceType(space) != batchUserDesktopType) return;
        const auto located = manager_.locateWindow(targets.front());
        if (current && (!located || !located->window->minimized))
            (void)manager_.sendToDisplay(targets.front(), displayUUID);
        else
            (void)manager_.sendToSpace(targets.front(), space);
        return;
    }

    // A minimized window has no place on a shown strip: it goes the slow way.
    std::vector<WindowNumber> rehomed;
    std::vector<WindowNumber> queued;
    // With the desktop shown and the second of three targets minimized, the first and third are
    // re-homed and the second is queued. With the desktop not shown, all three are queued. A
    // window that cannot be located counts as not minimized.
    for (const WindowNumber id : targets) {
        const auto located = manager_.locateWindow(id);
        const bool minimized = located && located->window->minimized;
        (current && !minimized ? rehomed : queued).push_back(id);
    }
    for (const WindowNumber id : rehomed) (void)manager_.sendToDisplay(id, displayUUID);
    // queue() clears whatever is pending, so calling it with an empty list would throw away an
    // earlier batch for nothing.
    if (!queued.empty()) {
        queue(queued, space);
        drain();
    }
    manager_.context().logger().log(LogLevel::info, "batch drop\u2192display " + shortUUID(displayUUID) + " space " +
                                                        std::to_string(space) + ": " +
                                                        std::to_string(rehomed.size()) + " re-homed, " +
                                                        std::to_string(queued.size()) + " queued");
    manager_.finishBatch(anchor, true);
}

bool BatchSendQueue::switcherDrop(const std::vector<WindowNumber>& ids, SpaceId space,
                                  const std::vector<WindowNumber>& order) {
    if (ids.empty()) return false;
    if (manager_.refuseGroupLeavingDesktop(ids)) return false;
    // Only the first window gets the slot given by `order`; the others follow as plain desktop
    // sends. If this drop fails, nothing is queued and an earlier batch stays in place.
    if (!manager_.dropAtSlot(ids.front(), space, order)) return false;
    if (ids.size() == 1) return true;
    const std::vector<WindowNumber> rest(ids.begin() + 1, ids.end());
    queue(rest, space);
    manager_.context().logger().log(LogLevel::info, "switcher drop\u2192space " + std::to_string(space) +
                                                        ": 1 sent, " + std::to_string(rest.size()) + " queued");
    // The first window has only just been sent, so the rest start after `drainDelay` rather than
    // with an immediate drain().
    scheduleDrain();
    return true;
}

void BatchSendQueue::drain() {
    std::vector<NotesState::BatchSend>& pending = manager_.notes.pendingBatchSends;
    if (pending.empty()) return;
    if (manager_.desktops.isSendingWindow) {
        const std::int64_t retries = ++manager_.notes.batchSendRetries;
        // The count is raised before the test: busy calls 1 to 12 reschedule and the 13th gives
        // up. With 0.28 s between calls, that is at least 3.36 s of waiting.
        if (retries > busyAttempts) {
            manager_.context().logger().log(LogLevel::warn, "batch send: lock held for " + std::to_string(retries) +
                                                                " attempts \u2014 abandoning " +
                                                                std::to_string(pending.size()) + " queued window(s)");
            pending.clear();
            return;
        }
        scheduleDrain();
        return;
    }
    manager_.notes.batchSendRetries = 0;
    // The entry is copied and erased before the send because sendToSpace may refill this same
    // list, which would invalidate a reference into it. The result is ignored, so a failed send is
    // not retried.
    const NotesState::BatchSend next = pending.front();
    pending.erase(pending.begin());
    (void)manager_.sendToSpace(next.windowID, next.spaceID);
    // The send may have queued a batch of its own; the queue is read again.
    if (!manager_.notes.pendingBatchSends.empty()) scheduleDrain();
}

void BatchSendQueue::scheduleDrain() {
    NotesState& notes = manager_.notes;
    if (notes.batchSendDrain) notes.batchSendDrain->cancel();
    // The timer holds only a weak reference, so it does not keep the manager alive, and firing
    // after the manager is gone does nothing.
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    notes.batchSendDrain = manager_.context().host().mainQueue().after(drainDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The spent handle is dropped before draining, because the drain may store a new one
        // through scheduleDrain(); resetting afterwards would discard that new timer's handle.
        self->notes.batchSendDrain.reset();
        self->drainBatchSends();
    });
}

}  // namespace kestrune
