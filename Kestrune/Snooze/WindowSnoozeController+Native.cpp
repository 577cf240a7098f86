// The operations that touch a window: minimise now (snooze), un-minimise at
// the deadline (restore) and cancel at the user's request, and the sentence
// that says where a window's snooze stands.
//
// The record is written before the window is touched; the window is changed
// through "AXMinimized" only and observed again afterwards. A restore is
// never sent twice. While one of these touches a window its record is in
// flight, which keeps the check cycle and the other operations off it.

#include "Kestrune/Snooze/WindowSnoozeController.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Returned whenever a save has to succeed before the next step and does not: the window is then
// left as it is, except after a minimise that was already sent.
constexpr const char* storageFailed = "The snooze state could not be saved. Native changes are paused until storage recovers.";
constexpr const char* notMinimizable = "This window cannot currently be minimized, so it cannot be snoozed.";
constexpr const char* inProgress = "A native operation for this window is still in progress.";
constexpr const char* notVerified = "The selected window could not be verified. No window was minimized.";
constexpr const char* notSnoozed = "This window is not snoozed.";
// Left in `errors` by restore(), so statusMessage() shows it until an operation on the record
// clears or replaces it.
constexpr const char* restoreWaiting =
    "Restoration is waiting: the window's minimized state cannot currently be changed.";

WindowSnoozeError refusal(const char* text) { return WindowSnoozeError{text}; }

}  // namespace

Result<void, WindowSnoozeError> WindowSnoozeController::snooze(const WindowSnoozeIdentity& identity, Date deadline) {
    return snooze(identity, seconds(deadline));
}

// Replaces any snooze the window already has. The new record is put in memory, saved, and only
// then is the window minimised; a failure up to that point goes through rollBack(). Success means
// the window was seen minimised, or the request was accepted and confirmation is left to
// process().
Result<void, WindowSnoozeError> WindowSnoozeController::snooze(const WindowSnoozeIdentity& identity, double deadline) {
    Accessibility& ax = context_.host().accessibility();
    const auto ref = reference();
    if (!loaded_) return refusal("Stored snoozes could not be read. Try again after storage recovers.");
    // Later than the year 9999 is refused too: such a date cannot be shown or waited for.
    if (!std::isfinite(deadline) || !(deadline > nowSeconds()) || deadline > latestDeadline)
        return refusal("Choose a date and time in the future.");
    if (!ref.observe(identity).observation.isLive()) return refusal(notVerified);
    const auto made = ref.element(identity);
    if (!made) return refusal(notVerified);
    const AXElement window = *made;

    // record() returns a copy, so `existing` stays usable although process() may change or delete
    // the stored record. process() runs first because it may settle an unconfirmed phase, hence
    // the second lookup by id.
    if (const auto existing = record(window)) {
        if (inFlight_.count(existing->id)) return refusal(inProgress);
        process(existing->id);
        const auto* now = find(existing->id);
        // An unconfirmed minimise is not replaceable, as its request may still take effect. An
        // unconfirmed restore is replaceable only once the window reads minimised, for otherwise
        // the restore may still be landing.
        const bool replaceable = !now || now->phase == WindowSnoozePhase::scheduled ||
                                 now->phase == WindowSnoozePhase::restored ||
                                 (now->phase == WindowSnoozePhase::restoreUnconfirmed &&
                                  ref.observe(identity).observation.isLive(true));
        if (!replaceable) {
            if (auto status = statusMessage(window)) return WindowSnoozeError{*status};
            return refusal("A previous native operation is still unconfirmed.");
        }
    }
    if (!ref.minimizeSettable(window)) return refusal(notMinimizable);
    // An earlier change still waiting to be saved goes first. If that fails, no record has been
    // added or replaced yet, so there is nothing to roll back.
    if (dirty_ && !persist()) return refusal(storageFailed);

    // Looked up again because process() may have changed or removed the record since. This copy is
    // what rollBack() puts back.
    const auto previous = record(window);
    WindowSnoozeRecord fresh{context_.host().processInfo().newUUID(), identity, deadline, WindowSnoozePhase::scheduled,
                             false};
    auto records = records_;
    if (previous) {
        std::erase_if(records, [&](const auto& r) { return r.id == previous->id; });
        errors.erase(previous->id);
    }
    // Drops each entry holding this window's element, so that the window is known under the new id
    // alone.
    std::erase_if(known, [&](const auto& entry) { return entry.second.second == window; });
    records.push_back(fresh);
    setRecords(std::move(records));
    enterKnown(fresh.id, identity, window);

    // Takes the new record out, puts the replaced one back at the end of the list together with
    // its known element, saves, and has the timer set anew. If this save fails too, `dirty_` stays
    // set and timerFired() tries again.
    const auto rollBack = [&](const char* text) {
        auto back = records_;
        std::erase_if(back, [&](const auto& r) { return r.id == fresh.id; });
        known.erase(fresh.id);
        if (previous) {
            back.push_back(*previous);
            known.insert_or_assign(previous->id, std::pair{previous->identity, window});
        }
        setRecords(std::move(back));
        persist();
        check(true);
        return Result<void, WindowSnoozeError>(refusal(text));
    };
    // Saved before the window is touched: should the process end right after the minimise, the
    // stored record still brings the window back.
    if (!persist()) return rollBack(storageFailed);
    // Time has passed and callbacks have run since the first checks. With a deadline of 100.0, a
    // start at 99.9 and a save that ends at 100.1, the snooze is rolled back instead of minimising
    // a window that is already due.
    if (!(deadline > nowSeconds()) || !ref.observe(identity).observation.isLive() || !find(fresh.id))
        return rollBack("The date or window changed before minimization. No window was minimized.");
    if (!ref.minimizeSettable(window)) return rollBack(notMinimizable);

    // From here until the erase below, process() leaves this record alone, and snooze() and
    // unsnoozeChecked() refuse the window.
    inFlight_.insert(fresh.id);
    const AXErr result = ax.setAttribute(window, "AXMinimized", AXValue(true));
    const std::string tag = "snooze native: id=" + fresh.id.uuidString();
    log(LogLevel::info, tag + " wid=" + std::to_string(identity.windowID) + " minimized=true result=" +
                            std::to_string(result));
    Result<void, WindowSnoozeError> outcome;
    // What the window shows decides, not the result code: a window that reads minimised counts as
    // snoozed even if the call reported an error.
    const auto after = ref.observe(identity).observation;
    if (after.isInvalid()) {
        forget(fresh.id, true);
        outcome = refusal("The selected window closed during minimization. Its timer was cleared.");
    } else if (!after.isLive(true)) {
        // Also reached when the state cannot be read. The deadline is kept, and process() moves
        // the record back to scheduled once the window reads minimised.
        update(fresh.id, WindowSnoozePhase::minimizeUnconfirmed, std::nullopt);
        if (!persist()) {
            outcome = refusal(storageFailed);
        } else if (result != axError::success) {
            const std::string text =
                "Minimization could not be confirmed (AX result " + std::to_string(result) + "). The timer is retained.";
            errors.insert_or_assign(fresh.id, text);
            outcome = WindowSnoozeError{text};
        } else {
            // The outcome stays a success here: the request was accepted and the window may simply
            // not have finished minimising.
            log(LogLevel::info, tag + " minimize accepted, confirmation pending");
        }
    }
    inFlight_.erase(fresh.id);
    // Replaces the pending timer, which may have been set for a later deadline than the new one.
    check(true);
    return outcome;
}

// Un-minimises the window of a scheduled record. `record` must be a copy, since update() replaces
// the list that find() points into. `recovering` skips the deadline and eligibility tests, so
// recoverSnoozes() can bring windows back early.
void WindowSnoozeController::restore(const WindowSnoozeRecord& record, const AXElement& window, bool recovering) {
    Accessibility& ax = context_.host().accessibility();
    const auto ref = reference();
    const UUID id = record.id;
    const auto fail = [&] {
        inFlight_.erase(id);
        errors.insert_or_assign(id, restoreWaiting);
    };
    if (!ref.minimizeSettable(window)) return fail();
    const auto* current = find(id);
    // This keeps a restore from being sent twice: after an unconfirmed one the phase is no longer
    // scheduled, and a later call ends here.
    if (!current || current->phase != WindowSnoozePhase::scheduled) return;
    const auto seen = ref.observe(record.identity).observation;
    // An unreadable window proves nothing, so the record stays as it is for a later check.
    if (seen.isUnknown()) return;
    if (seen.isInvalid()) return forget(id, true);
    // The window is already un-minimised, so nothing is sent and the record is only closed.
    if (seen.isLive(false)) return complete(id);

    inFlight_.insert(id);
    // The quiet flag is saved before the window returns. It makes complete() keep the record as
    // restored until the window is selected, and the save starts the selection monitor in time.
    update(id, WindowSnoozePhase::scheduled, true);
    // The change stays in memory with `dirty_` set, and process() starts no restore until a save
    // has succeeded.
    if (!persist()) return fail();
    // update() replaced the list, so the earlier pointer is no longer valid. The deadline is
    // tested again because the wall clock may have been set back meanwhile; the record then stays
    // scheduled and nothing is sent.
    current = find(id);
    const double now = nowSeconds();
    const bool goAhead = current && current->phase == WindowSnoozePhase::scheduled &&
                         (recovering || (!(current->deadline > now) &&
                                         eligibility(*current, now).kind == WindowSnoozeEligibility::Kind::eligible));
    if (goAhead) {
        const AXErr result = ax.setAttribute(window, "AXMinimized", AXValue(false));
        log(LogLevel::info, "snooze native: id=" + id.uuidString() + " wid=" +
                                std::to_string(record.identity.windowID) + " minimized=false result=" +
                                std::to_string(result));
        const auto after = ref.observe(record.identity).observation;
        if (after.isInvalid()) {
            forget(id, true);
        } else if (after.isLive(false)) {
            complete(id);
        } else {
            // Leaving the scheduled phase means later checks only observe this window.
            update(id, WindowSnoozePhase::restoreUnconfirmed, std::nullopt);
            if (!persist()) return fail();
            errors.insert_or_assign(id, "Restoration is unconfirmed (AX result " + std::to_string(result) +
                                            "). The restore will not be repeated.");
        }
    }
    inFlight_.erase(id);
}

// Gives true when the un-minimise was sent and accepted, and false when the window was already
// un-minimised. An error does not always mean the snooze is still there: the last two come after
// the record was deleted.
Result<bool, WindowSnoozeError> WindowSnoozeController::unsnoozeChecked(const AXElement& window) {
    const auto existing = record(window);
    if (!existing || existing->phase == WindowSnoozePhase::restored) return refusal(notSnoozed);
    if (inFlight_.count(existing->id)) return refusal(inProgress);
    // Gives a minimise that has landed since the last check the chance to become scheduled, which
    // can then be cancelled. If it is still unconfirmed the cancel is refused, as the window could
    // minimise afterwards with no timer to bring it back.
    if (existing->phase == WindowSnoozePhase::minimizeUnconfirmed) process(existing->id);
    const auto* current = find(existing->id);
    if (!current) return refusal(notSnoozed);
    if (current->phase == WindowSnoozePhase::minimizeUnconfirmed) {
        if (auto status = statusMessage(window)) return WindowSnoozeError{*status};
        return refusal("Minimization is unconfirmed. Try again in a moment.");
    }
    const WindowSnoozeRecord removed = *current;
    auto records = records_;
    std::erase_if(records, [&](const auto& r) { return r.id == removed.id; });
    setRecords(std::move(records));
    dirty_ = true;
    // The deletion is saved before the window is touched. If that fails the record goes back in,
    // at the end of the list, and `dirty_` stays set so that timerFired() saves the list again.
    if (!trySave()) {
        auto back = records_;
        back.push_back(removed);
        setRecords(std::move(back));
        return refusal(storageFailed);
    }
    // Cleared only after the save, so a refused cancel keeps the texts that statusMessage() shows.
    errors.erase(removed.id);
    deferrals.erase(removed.id);
    const auto seen = reference().observe(removed.identity).observation;
    if (!seen.isLive())
        return refusal("The timer was cleared, but the window's state could not be read. Restore it from the Dock.");
    if (seen.isLive(false)) return false;
    const AXErr result = context_.host().accessibility().setAttribute(window, "AXMinimized", AXValue(false));
    log(LogLevel::info, "snooze cancelled: id=" + removed.id.uuidString() + " wid=" +
                            std::to_string(removed.identity.windowID) + " minimized=false result=" +
                            std::to_string(result));
    if (result != axError::success)
        return WindowSnoozeError{"The timer was cleared, but the window could not be restored (AX result " +
                                 std::to_string(result) + ")."};
    return true;
}

// A stored error text wins over the phase. A snooze that is simply running, scheduled with its
// deadline ahead and no error, has no message.
std::optional<std::string> WindowSnoozeController::statusMessage(const AXElement& window) {
    const auto existing = record(window);
    if (!existing || existing->phase == WindowSnoozePhase::restored) return std::nullopt;
    if (const auto text = errors.find(existing->id); text != errors.end()) return text->second;
    switch (existing->phase) {
        case WindowSnoozePhase::minimizeUnconfirmed:
            return "Minimization is unconfirmed. The timer is retained while Kestrune checks this window.";
        case WindowSnoozePhase::restoreUnconfirmed:
            return "Restoration is unconfirmed. Kestrune will observe this window without repeating the restore.";
        case WindowSnoozePhase::scheduled:
            if (existing->deadline > nowSeconds()) return std::nullopt;
            // Reasons are written as clauses to fit this sentence: "Kestrune can read its app and
            // Desktop state" gives "The window returns once Kestrune can read its app and Desktop
            // state."
            if (const auto reason = deferral(existing->id))
                return "The snooze has ended. The window returns once " + *reason + ".";
            return "The overdue timer is retained while Kestrune verifies this window.";
        // Already answered by the first test; the case only keeps the switch complete.
        case WindowSnoozePhase::restored:
            break;
    }
    return std::nullopt;
}

}  // namespace kestrune
