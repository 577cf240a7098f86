// Bringing every snoozed window back at once (the recovery instance started
// without a dead pid, and "app.recover"), and the listing of every record in
// the log for the bridge's dump.

#include "Kestrune/Snooze/WindowSnoozeController.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>
#include <charconv>
#include <set>

namespace kestrune {

std::string WindowSnoozeController::secondsText(double seconds) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, written.ptr);
}

bool WindowSnoozeController::recoverSnoozes() {
    reload();
    if (!loaded_ || storeUnreadable_) return false;
    // Deletions are saved once, after the walk; a restore still saves before
    // it touches its window.
    const auto ref = reference();
    // Restores sent whose window does not read un-minimised yet.
    std::vector<std::pair<UUID, WindowSnoozeIdentity>> landing;
    // Records deleted by the walk, taken out of `records_` at once at its end:
    // one by one, each deletion would shift every record after it.
    std::set<UUID> deleted;
    for (const WindowSnoozeRecord& record : std::vector(records_)) {
        const auto seen = ref.observe(record.identity);
        switch (WindowSnoozePolicy::uninstallDecision(record, seen.observation)) {
            case WindowSnoozeDecision::restore: {
                if (!seen.element) break;
                if (record.phase == WindowSnoozePhase::minimizeUnconfirmed) {
                    update(record.id, WindowSnoozePhase::scheduled, std::nullopt);
                    // Unsaved, the change waits in memory; the window is not touched.
                    if (!persist()) break;
                }
                const auto* current = find(record.id);
                if (!current) break;
                // A copy: the restore rewrites the records.
                const WindowSnoozeRecord now = *current;
                restore(now, *seen.element, true);
                const auto* after = find(record.id);
                if (!after) break;
                if (ref.observe(record.identity).observation.isLive(false))
                    forget(record.id, false, false);
                else if (after->phase == WindowSnoozePhase::restoreUnconfirmed)
                    // Sent but not seen yet: an application un-minimises with an animation.
                    landing.emplace_back(record.id, record.identity);
                break;
            }
            case WindowSnoozeDecision::remove:
            case WindowSnoozeDecision::complete:
                deleted.insert(record.id);
                errors.erase(record.id);
                deferrals.erase(record.id);
                if (seen.observation.isInvalid()) known.erase(record.id);
                dirty_ = true;
                break;
            case WindowSnoozeDecision::retain:
                break;
        }
    }
    if (std::erase_if(records_, [&](const auto& r) { return deleted.count(r.id) != 0; }) && onRecordsChanged)
        onRecordsChanged();
    awaitRestores(landing);
    if (dirty_) trySave();
    const bool confirmed = records_.empty() && !dirty_;
    log(LogLevel::info, "snooze recovery: " + std::to_string(records_.size()) +
                            " pending, confirmed=" + (confirmed ? "true" : "false"));
    return confirmed;
}

void WindowSnoozeController::awaitRestores(std::vector<std::pair<UUID, WindowSnoozeIdentity>> landing) {
    // Once for all of them, so that the wait is bounded however many there are.
    Host& host = context_.host();
    const auto ref = reference();
    const double until = host.processInfo().uptime() + restoreLandingSeconds;
    while (!landing.empty() && host.processInfo().uptime() < until) {
        host.executors().sleepMicros(restoreLandingPollMicros);
        std::erase_if(landing, [&](const auto& entry) {
            const auto seen = ref.observe(entry.second).observation;
            if (!find(entry.first)) return true;
            if (seen.isInvalid()) {
                forget(entry.first, true, false);
                return true;
            }
            if (!seen.isLive(false)) return false;
            forget(entry.first, false, false);
            return true;
        });
    }
}

void WindowSnoozeController::dump() const {
    const auto active = std::count_if(records_.begin(), records_.end(),
                                      [](const auto& r) { return r.phase != WindowSnoozePhase::restored; });
    const auto quiet = std::count_if(records_.begin(), records_.end(), [](const auto& r) { return r.quietUntilSelected; });
    log(LogLevel::info, "snooze dump: count=" + std::to_string(active) + " quiet=" + std::to_string(quiet));
    std::vector<std::pair<std::string, const WindowSnoozeRecord*>> sorted;
    for (const auto& record : records_) sorted.emplace_back(record.id.uuidString(), &record);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, record] : sorted)
        log(LogLevel::info, "snooze record: id=" + id + " wid=" + std::to_string(record->identity.windowID) +
                                " deadline=" + secondsText(record->deadline) + " phase=" +
                                std::string(toString(record->phase)) + " quiet=" +
                                (record->quietUntilSelected ? "true" : "false") +
                                " deferred=" + deferral(record->id).value_or("none"));
}

}  // namespace kestrune
