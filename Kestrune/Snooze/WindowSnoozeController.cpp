/*
 * Keeps the snooze records in memory, saves them, and works through them one at a time from a
 * single timer on the main queue. check() queues the records that are due or unconfirmed,
 * timerFired() hands one per firing to process(), and process() observes the window and lets the
 * policy choose between keeping, restoring, completing and deleting. Once the queue is empty the
 * timer is set for the earliest deadline. Records must have been loaded by reload() before a
 * snooze is accepted. A change that could not be saved leaves `dirty_` set, which holds back
 * restores until a later save succeeds.
 */
#include "Kestrune/Snooze/WindowSnoozeController.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr const char* wakeNotification = "NSWorkspaceDidWakeNotification";
constexpr const char* clockChangeNotification = "NSSystemClockDidChangeNotification";
// Worded to complete "The window returns once ..." in statusMessage().
constexpr const char* unknownEligibilityReason = "Kestrune can read its app and Desktop state";

// A deadline equal to `now` is due. Written as a negation so that a deadline that is not a number
// counts as due as well.
bool isDue(const WindowSnoozeRecord& record, double now) { return !(record.deadline > now); }

}  // namespace

// `self_` holds a pointer to this object, and callbacks keep only a weak reference to it. Once the
// controller is gone, locking that reference fails and a late callback does nothing.
WindowSnoozeController::WindowSnoozeController(ProcessContext& context)
    : store(context.host().defaults(), WindowSnoozeStore::chooseDomain(context.host().processInfo())),
      selectionMonitor(context),
      context_(context),
      self_(std::make_shared<WindowSnoozeController*>(this)) {}

WindowSnoozeController::~WindowSnoozeController() {
    timer_.cancel();
    if (clockObserver_) context_.host().notificationCenter().removeObserver(*clockObserver_);
}

double WindowSnoozeController::seconds(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

// The clamp keeps an extreme value from overflowing the tick count in the cast.
WindowSnoozeController::Date WindowSnoozeController::date(double seconds) {
    // Only for deadlines the controller accepted, which lie within the years 1 to 9999.
    const double clamped = std::clamp(seconds, -latestDeadline, latestDeadline);
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(clamped)));
}

// Deadlines are compared with the wall clock, as the user picked a date. The interval between
// checks is measured on the main queue's clock instead.
double WindowSnoozeController::nowSeconds() const { return seconds(context_.host().processInfo().wallClock()); }
double WindowSnoozeController::uptime() const { return context_.host().mainQueue().now(); }

WindowSnoozeReference WindowSnoozeController::reference() const {
    Host& host = context_.host();
    return WindowSnoozeReference{host.accessibility(), context_.axPrivate(), context_.axClient(), host.processInfo(),
                                 host.graphics()};
}

void WindowSnoozeController::log(LogLevel level, const std::string& line) const { context_.logger().log(level, line); }

// Empty when no firing is pending, which includes the time timerFired() itself runs, since it
// clears `timer_` first.
std::optional<double> WindowSnoozeController::timerDeadline() const {
    if (!timer_ || timer_.isCancelled()) return std::nullopt;
    return timer_.deadline();
}

// The pointer leads into `records_` and is invalid after setRecords(), update() or forget(). Look
// the record up again, or copy it, before calling something that may change the list.
const WindowSnoozeRecord* WindowSnoozeController::find(const UUID& id) const {
    const auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.id == id; });
    return found == records_.end() ? nullptr : &*found;
}

// The callback runs after the new list is in place, and not at all for an equal list. This neither
// saves nor sets `dirty_`; that is left to the caller.
void WindowSnoozeController::setRecords(std::vector<WindowSnoozeRecord> records) {
    if (records == records_) return;
    records_ = std::move(records);
    if (onRecordsChanged) onRecordsChanged();
}

// Selections matter only while some record is quiet. This runs on each check and each save, so
// start() and stop() are called repeatedly in the same state.
void WindowSnoozeController::syncSelectionMonitor() {
    const bool quiet = std::any_of(records_.begin(), records_.end(), [](const auto& r) { return r.quietUntilSelected; });
    if (quiet) selectionMonitor.start();
    else selectionMonitor.stop();
}

// `dirty_` is cleared only by a successful save. The monitor follows the records in memory, so it
// is synchronised even if the save then fails.
bool WindowSnoozeController::trySave() {
    syncSelectionMonitor();
    if (!store.save(records_)) return false;
    dirty_ = false;
    return true;
}

// Marked as unsaved first, so that a failed save is remembered and tried again by timerFired().
bool WindowSnoozeController::persist() {
    dirty_ = true;
    return trySave();
}

// Changes memory only; the caller saves. An empty `quiet` leaves the flag as it is, and an unknown
// id changes nothing.
void WindowSnoozeController::update(const UUID& id, WindowSnoozePhase phase, std::optional<bool> quiet) {
    const auto* found = find(id);
    if (!found) return;
    auto records = records_;
    for (auto& record : records) {
        if (record.id != id) continue;
        record.phase = phase;
        if (quiet) record.quietUntilSelected = *quiet;
    }
    setRecords(std::move(records));
    dirty_ = true;
}

void WindowSnoozeController::enterKnown(const UUID& id, const WindowSnoozeIdentity& identity, const AXElement& element) {
    known.insert_or_assign(id, std::pair{identity, element});
    if (observeWindow) observeWindow(element, identity.pid);
}

// Reads the store once. After a failed read, later calls return at once and `loaded_` stays false,
// so snooze() and recoverSnoozes() refuse to work.
void WindowSnoozeController::reload() {
    if (loaded_ || storeUnreadable_) return;
    auto stored = WindowSnoozeStore::isOpenableDomain(store.domain)
                      ? store.load()
                      : Result<std::vector<WindowSnoozeRecord>, WindowSnoozeStoreError>(WindowSnoozeStoreError::invalidJSON);
    if (!stored) {
        storeUnreadable_ = true;
        log(LogLevel::warn, "snooze: stored timers could not be read; retaining storage unchanged");
        return;
    }
    setRecords(std::move(*stored));
    loaded_ = true;
    syncSelectionMonitor();
    const auto ref = reference();
    // Walks a copy, because enterKnown() calls out through `observeWindow` and a change to
    // `records_` there would break the loop. Invalid records are skipped; process() deletes them
    // when their turn comes.
    for (const auto& record : std::vector(records_)) {
        if (!record.isValid()) continue;
        const auto seen = ref.observe(record.identity);
        if (seen.observation.isLive() && seen.element) enterKnown(record.id, record.identity, *seen.element);
    }
}

void WindowSnoozeController::start() {
    std::weak_ptr<WindowSnoozeController*> weak = self_;
    // Set before reload(), which starts the monitor if a stored record is quiet.
    // `onNativeSelection` is told only of selections that noteSelection() matched to a quiet
    // record.
    selectionMonitor.onSelection = [weak](const AXElement& element) {
        const auto self = weak.lock();
        if (!self) return;
        if ((*self)->noteSelection(element) && (*self)->onNativeSelection) (*self)->onNativeSelection(element);
    };
    reload();
    // After a wake or a clock change, the delay computed earlier may no longer end at the
    // wall-clock deadline, so the check is forced.
    const auto forced = [weak] {
        if (const auto self = weak.lock()) (*self)->check(true);
    };
    wakeObserver_ = context_.host().workspace().observe(wakeNotification, [forced](const WorkspaceNotification&) { forced(); });
    // A repeated start() would otherwise leave two clock observers registered.
    if (clockObserver_) context_.host().notificationCenter().removeObserver(*clockObserver_);
    clockObserver_ = context_.host().notificationCenter().addObserver(clockChangeNotification, forced);
    check(true);
}

// Queues work and sets the timer; no window is touched here. Unforced calls that come sooner than
// `checkInterval` after the last check are dropped.
void WindowSnoozeController::check(bool force) {
    const double now = uptime();
    if (!force && now - lastCheck_ < checkInterval) return;
    lastCheck_ = now;
    reload();
    syncSelectionMonitor();
    const double date = nowSeconds();
    for (const auto& record : records_) {
        if (record.phase == WindowSnoozePhase::restored) continue;
        // Unconfirmed records are queued whatever their deadline, as their windows have to be
        // observed until they settle.
        if (!isDue(record, date) && record.phase == WindowSnoozePhase::scheduled) continue;
        // The queue may still hold ids from an earlier check, so an id already waiting is not
        // added twice.
        if (std::find(queue_.begin(), queue_.end(), record.id) == queue_.end()) queue_.push_back(record.id);
    }
    // Set even with an empty queue: the firing then works out the wait for the earliest deadline.
    scheduleTimer(queueStep);
}

// Cancels the previous timer, so at most one is pending. Delays below `queueStep`, zero and
// negative ones included, are raised to it.
void WindowSnoozeController::scheduleTimer(double after) {
    timer_.cancel();
    std::weak_ptr<WindowSnoozeController*> weak = self_;
    timer_ = context_.host().mainQueue().after(std::max(after, queueStep), [weak] {
        if (const auto self = weak.lock()) (*self)->timerFired();
    });
}

// Builds the queue anew for the moment the timer will fire. Called at 1000 with `after` 30, the
// target is 1030: a record with deadline 1030 is queued, one with 1031 waits for a later round.
void WindowSnoozeController::scheduleCheck(double after) {
    const double target = nowSeconds() + after;
    queue_.clear();
    for (const auto& record : records_) {
        if (record.phase == WindowSnoozePhase::restored) continue;
        if (record.deadline > target && record.phase == WindowSnoozePhase::scheduled) continue;
        queue_.push_back(record.id);
    }
    scheduleTimer(after);
}

void WindowSnoozeController::timerFired() {
    timer_ = WorkItem();
    // Comes before the queue, because process() will not start a restore while a change is
    // unsaved.
    if (dirty_) trySave();
    // One record per firing, so that other work on the main queue can run between slow window
    // calls.
    if (!queue_.empty()) {
        const UUID id = queue_.front();
        queue_.pop_front();
        process(id);
        if (!queue_.empty()) {
            scheduleTimer(queueStep);
            return;
        }
    }
    const double now = nowSeconds();
    bool waiting = false;
    bool pressing = false;
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& record : records_) {
        if (record.phase == WindowSnoozePhase::restored) continue;
        waiting = true;
        // Such a record was looked at and is still not settled, for example because its restore is
        // deferred, so it is tried again after `checkInterval`.
        if (isDue(record, now) || record.phase != WindowSnoozePhase::scheduled) pressing = true;
        earliest = std::min(earliest, record.deadline);
    }
    // Tested before `waiting`: an unsaved deletion of the last record still needs a firing to
    // retry the save. With nothing unsaved and nothing waiting, no timer is set until the next
    // check().
    if (dirty_ || pressing) return scheduleCheck(checkInterval);
    if (!waiting) return;
    // A deadline further ahead than a day (or none that is finite) is looked at
    // again in a day, so the delay always fits the clock's duration.
    const double remaining = earliest - now;
    scheduleCheck(std::isfinite(remaining) ? std::clamp(remaining, queueStep, longestWait) : longestWait);
}

// Moves one record on by at most one step. It works on a copy of the record, since the calls below
// rewrite `records_`.
void WindowSnoozeController::process(const UUID& id) {
    if (inFlight_.count(id)) return;
    const auto* found = find(id);
    if (!found) return;
    const WindowSnoozeRecord record = *found;
    if (!record.isValid()) return forget(id, true);
    const auto kept = known.find(id);
    const auto seen =
        reference().observe(record.identity, kept != known.end() ? std::optional(kept->second.second) : std::nullopt);
    if (seen.observation.isLive() && seen.element && !known.count(id)) enterKnown(id, record.identity, *seen.element);
    // A minimise that was confirmed late. The record only becomes scheduled here; if it is already
    // overdue, a later turn restores it. The error text goes only once the new phase is saved.
    if (seen.observation.isLive(true) && record.phase == WindowSnoozePhase::minimizeUnconfirmed) {
        update(id, WindowSnoozePhase::scheduled, std::nullopt);
        if (persist()) errors.erase(id);
        return;
    }
    const double now = nowSeconds();
    // Asked for before the decision, and not just for its answer: it also records the deferral
    // reason that statusMessage() shows.
    const auto allowed = eligibility(record, now);
    switch (WindowSnoozePolicy::decision(record, seen.observation, allowed, now)) {
        case WindowSnoozeDecision::retain:
            return;
        case WindowSnoozeDecision::remove:
            return forget(id, seen.observation.isInvalid());
        case WindowSnoozeDecision::restore:
            // A restore has to be saved before it is sent, so it waits until earlier changes have
            // reached the store.
            if (dirty_) return;
            if (seen.element) restore(record, *seen.element, false);
            return;
        case WindowSnoozeDecision::complete:
            return complete(id);
    }
}

// Before the deadline, or in an unconfirmed phase, the answer is eligible without asking and the
// stored reason is left alone. With no callback set the answer is unknown, which is given a reason
// like a deferral.
WindowSnoozeEligibility WindowSnoozeController::eligibility(const WindowSnoozeRecord& record, double now) {
    if (record.phase != WindowSnoozePhase::scheduled || !isDue(record, now)) return WindowSnoozeEligibility::eligible();
    const auto answer = restoreEligibility ? restoreEligibility(record.identity) : WindowSnoozeEligibility::unknown();
    std::optional<std::string> reason;
    if (answer.kind == WindowSnoozeEligibility::Kind::deferred) reason = answer.reason;
    if (answer.kind == WindowSnoozeEligibility::Kind::unknown) reason = unknownEligibilityReason;
    const auto current = deferrals.find(record.id);
    const std::optional<std::string> before =
        current == deferrals.end() ? std::nullopt : std::optional<std::string>(current->second);
    // Logs changes only. If three checks find the same reason, the same reason and then none, the
    // first and the third write a line.
    if (reason != before) {
        if (reason) deferrals.insert_or_assign(record.id, *reason);
        else deferrals.erase(record.id);
        log(LogLevel::info, "snooze deferred: id=" + record.id.uuidString() +
                                " wid=" + std::to_string(record.identity.windowID) + " reason=" + reason.value_or("none"));
    }
    return answer;
}

// A quiet record is not deleted yet: it stays as restored until noteSelection() sees its window
// selected. Others are deleted at once.
void WindowSnoozeController::complete(const UUID& id) {
    const auto* found = find(id);
    if (!found) return;
    if (!found->quietUntilSelected) return forget(id, false);
    update(id, WindowSnoozePhase::restored, std::nullopt);
    errors.erase(id);
    persist();
}

// `id` must not refer to an element of `records_` or `known`, because it is still used after
// entries are erased; callers pass an id from a copy. Without `save`, the caller is left to save
// once for several deletions.
void WindowSnoozeController::forget(const UUID& id, bool dropKnown, bool save) {
    // In place: no copy of every record for each one deleted.
    if (std::erase_if(records_, [&](const auto& r) { return r.id == id; }) && onRecordsChanged) onRecordsChanged();
    errors.erase(id);
    deferrals.erase(id);
    if (dropKnown) known.erase(id);
    if (save)
        persist();
    else
        dirty_ = true;
}

// The element kept for the record is compared first; one is made from the identity only when none
// is known.
bool WindowSnoozeController::matches(const WindowSnoozeRecord& record, const AXElement& element) const {
    if (const auto entry = known.find(record.id); entry != known.end()) return entry->second.second == element;
    const auto made = reference().element(record.identity);
    return made && *made == element;
}

// Returns a copy of the first match, so the result outlives later changes to the list.
std::optional<WindowSnoozeRecord> WindowSnoozeController::record(const AXElement& element) {
    for (const auto& candidate : records_)
        if (matches(candidate, element)) return candidate;
    return std::nullopt;
}

// Gives true only if the selected window had a quiet record. The policy either returns the record
// to keep, which takes the old one's place in the list, or nothing, and then the record is
// deleted.
bool WindowSnoozeController::noteSelection(const AXElement& element) {
    const auto found = record(element);
    if (!found || !found->quietUntilSelected) return false;
    const auto index = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.id == found->id; });
    if (index == records_.end()) return false;
    if (const auto back = WindowSnoozePolicy::selected(*found)) {
        auto records = records_;
        records[static_cast<std::size_t>(index - records_.begin())] = *back;
        setRecords(std::move(records));
        persist();
    } else {
        forget(found->id, false);
    }
    log(LogLevel::info,
        "snooze selected: id=" + found->id.uuidString() + " wid=" + std::to_string(found->identity.windowID));
    return true;
}

// Both the window number and the process must match, and the window must still be observed as
// live. Restored records are passed over, as their deadline is spent.
std::optional<WindowSnoozeController::Date> WindowSnoozeController::deadline(WindowNumber windowID, Pid pid) {
    const auto ref = reference();
    for (const auto& candidate : std::vector(records_)) {
        if (candidate.identity.windowID != windowID || candidate.identity.pid != pid) continue;
        if (candidate.phase == WindowSnoozePhase::restored) continue;
        if (ref.observe(candidate.identity).observation.isLive()) return date(candidate.deadline);
    }
    return std::nullopt;
}

// Restored records that still wait for their selection count too.
bool WindowSnoozeController::hasRecord(Pid pid) const {
    return std::any_of(records_.begin(), records_.end(), [pid](const auto& r) { return r.identity.pid == pid; });
}

bool WindowSnoozeController::hasQuietRecord(Pid pid) const {
    return std::any_of(records_.begin(), records_.end(),
                       [pid](const auto& r) { return r.identity.pid == pid && r.quietUntilSelected; });
}

// May be true for a window without a record, since forget() can leave the known entry in place.
bool WindowSnoozeController::isKnown(const AXElement& element) const {
    return std::any_of(known.begin(), known.end(), [&](const auto& entry) { return entry.second.second == element; });
}

std::optional<std::string> WindowSnoozeController::deferral(const UUID& id) const {
    const auto found = deferrals.find(id);
    if (found == deferrals.end()) return std::nullopt;
    return found->second;
}

// Deletes only what is also observed to be invalid; the event alone is not enough. The ids are
// gathered first because erasing from `known` inside the loop would invalidate its iterator.
void WindowSnoozeController::forgetInvalidKnown(
    const std::function<bool(const WindowSnoozeIdentity&, const AXElement&)>& which) {
    const auto ref = reference();
    std::vector<UUID> gone;
    for (const auto& [id, entry] : known)
        if (which(entry.first, entry.second) && ref.observe(entry.first, entry.second).observation.isInvalid())
            gone.push_back(id);
    for (const auto& id : gone) {
        known.erase(id);
        // The test avoids a needless save when the entry had outlived its record.
        if (find(id)) forget(id, true);
    }
}

// Only a destroyed element can lead to a deletion here; other changes just trigger a fresh check.
void WindowSnoozeController::windowElementChanged(const AXElement& element, bool destroyed) {
    if (destroyed) forgetInvalidKnown([&](const WindowSnoozeIdentity&, const AXElement& e) { return e == element; });
    check(true);
}

void WindowSnoozeController::applicationTerminated(Pid pid) {
    forgetInvalidKnown([pid](const WindowSnoozeIdentity& identity, const AXElement&) { return identity.pid == pid; });
    check(true);
}

}  // namespace kestrune
