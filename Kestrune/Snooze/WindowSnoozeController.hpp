#pragma once

// The one owner of the snooze records while the program runs. It loads them
// once from the store, keeps them in memory and persists every change, and
// runs the check cycle: on a timer of its own, after wake, after a change of
// the system clock and after window events it observes each record's window
// and carries out the policy's decision (confirm a minimise, restore a due
// window, complete or delete a record).
//
// Main thread only. The check cycle's timer and the observers hold the
// controller weakly; they are released with it.

#include "Kestrune/Snooze/WindowSnoozeError.hpp"
#include "Kestrune/Snooze/WindowSnoozeReference.hpp"
#include "Kestrune/Snooze/WindowSnoozeSelectionMonitor.hpp"
#include "Kestrune/Snooze/WindowSnoozeStore.hpp"
#include "KestruneRules/Snooze/WindowSnoozePolicy.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class ProcessContext;

class WindowSnoozeController {
public:
    using Date = std::chrono::system_clock::time_point;

    static constexpr double checkInterval = 2.0;
    static constexpr double queueStep = 0.01;
    /// The check timer is never armed further ahead: a later deadline is looked at again then.
    static constexpr double longestWait = 86400.0;
    /// The last moment a deadline may be (9999-12-31T23:59:59Z).
    static constexpr double latestDeadline = 253402300799.0;
    /// How long the hand-back waits to see restored windows un-minimised: an
    /// application un-minimises with an animation, after the write returns.
    static constexpr double restoreLandingSeconds = 0.5;
    static constexpr std::uint32_t restoreLandingPollMicros = 10'000;

    explicit WindowSnoozeController(ProcessContext& context);
    ~WindowSnoozeController();
    WindowSnoozeController(const WindowSnoozeController&) = delete;
    WindowSnoozeController& operator=(const WindowSnoozeController&) = delete;

    // --- State (read by the manager and tests).

    WindowSnoozeStore store;
    const std::vector<WindowSnoozeRecord>& records() const { return records_; }
    std::function<void()> onRecordsChanged;
    std::map<UUID, std::pair<WindowSnoozeIdentity, AXElement>> known;
    std::map<UUID, std::string> errors;
    bool loaded() const { return loaded_; }
    bool storeUnreadable() const { return storeUnreadable_; }
    bool dirty() const { return dirty_; }
    /// The armed check timer's uptime deadline; none when no timer is armed.
    std::optional<double> timerDeadline() const;
    const std::deque<UUID>& queue() const { return queue_; }
    WindowSnoozeSelectionMonitor selectionMonitor;
    std::map<UUID, std::string> deferrals;

    std::function<void(const AXElement&, Pid)> observeWindow;
    std::function<void(const AXElement&)> onNativeSelection;
    std::function<WindowSnoozeEligibility(const WindowSnoozeIdentity&)> restoreEligibility;

    // --- Operations.

    void start();
    void check(bool force);
    bool noteSelection(const AXElement& element);
    std::optional<WindowSnoozeRecord> record(const AXElement& element);
    std::optional<Date> deadline(WindowNumber windowID, Pid pid);
    bool hasRecord(Pid pid) const;
    bool hasQuietRecord(Pid pid) const;
    bool isKnown(const AXElement& element) const;
    std::optional<std::string> deferral(const UUID& id) const;
    void windowElementChanged(const AXElement& element, bool destroyed);
    void applicationTerminated(Pid pid);

    /// Minimises the window now and leaves a record that brings it back at `deadline`.
    Result<void, WindowSnoozeError> snooze(const WindowSnoozeIdentity& identity, Date deadline);
    /// The same with the deadline in seconds since 1970 (the bridge's form).
    Result<void, WindowSnoozeError> snooze(const WindowSnoozeIdentity& identity, double deadline);
    /// True: un-minimised; false: it was already visible.
    Result<bool, WindowSnoozeError> unsnoozeChecked(const AXElement& element);
    std::optional<std::string> statusMessage(const AXElement& element);

    /// Brings every snoozed window back now, whatever its deadline, and empties
    /// the store; true when no record is left and the store holds that.
    bool recoverSnoozes();
    /// Every record in the log, in id order.
    void dump() const;

    /// Tests: a record in place as if a snooze had made it, its window's element known.
    void insertForTesting(WindowSnoozeRecord record, const AXElement& window) {
        reload();
        known.insert_or_assign(record.id, std::pair{record.identity, window});
        auto records = records_;
        records.push_back(std::move(record));
        setRecords(std::move(records));
    }

    /// Seconds since 1970 of a date.
    static double seconds(Date date);
    static Date date(double seconds);
    /// The shortest decimal text that reads back as the same double.
    static std::string secondsText(double seconds);

private:
    void setRecords(std::vector<WindowSnoozeRecord> records);
    void syncSelectionMonitor();
    bool persist();
    bool trySave();
    void reload();
    void process(const UUID& id);
    WindowSnoozeEligibility eligibility(const WindowSnoozeRecord& record, double now);
    void complete(const UUID& id);
    /// Without `save` the deletion waits, dirty, for the caller's one save.
    void forget(const UUID& id, bool dropKnown, bool save = true);
    void update(const UUID& id, WindowSnoozePhase phase, std::optional<bool> quiet);
    bool matches(const WindowSnoozeRecord& record, const AXElement& element) const;
    void scheduleTimer(double after);
    void scheduleCheck(double after);
    void timerFired();
    void restore(const WindowSnoozeRecord& record, const AXElement& element, bool recovering);
    /// The hand-back's wait for restores to be seen, at most restoreLandingSeconds
    /// in all; each seen back (or gone) is deleted.
    void awaitRestores(std::vector<std::pair<UUID, WindowSnoozeIdentity>> landing);
    const WindowSnoozeRecord* find(const UUID& id) const;
    void enterKnown(const UUID& id, const WindowSnoozeIdentity& identity, const AXElement& element);
    void forgetInvalidKnown(const std::function<bool(const WindowSnoozeIdentity&, const AXElement&)>& which);
    double nowSeconds() const;
    double uptime() const;
    WindowSnoozeReference reference() const;
    void log(LogLevel level, const std::string& line) const;

    ProcessContext& context_;
    std::vector<WindowSnoozeRecord> records_;
    bool loaded_ = false;
    bool storeUnreadable_ = false;
    bool dirty_ = false;
    WorkItem timer_;
    std::deque<UUID> queue_;
    std::set<UUID> inFlight_;
    double lastCheck_ = -std::numeric_limits<double>::infinity();
    WorkspaceSubscription wakeObserver_;
    std::optional<NotificationCenter::Token> clockObserver_;
    /// Held by the controller alone; deferred work holds it weakly.
    std::shared_ptr<WindowSnoozeController*> self_;
};

}  // namespace kestrune
