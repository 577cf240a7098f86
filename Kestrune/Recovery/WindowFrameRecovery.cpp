/*
 * Keeps the records that let a window be put back, and answers whether a window may be moved away.
 * The constructor loads the records of the current login session; stage() then checks a window's
 * identity and stores or keeps its record in memory, marking a write as owed. recordBeforePark
 * writes at once, while a pass calls recordForPass for its windows, then writeHeld, and moves them
 * only if that succeeds. All writes go through persist(), which settles owed_ and leaves the
 * outcome in readable_.
 */
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"

#include "KestruneRules/Recovery/LaunchRecovery.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

namespace kestrune {

WindowFrameRecovery::WindowFrameRecovery(std::shared_ptr<UserDefaults> defaults, Logger& logger,
                                         RecoveryIdentityProbe probe)
    : defaults_(std::move(defaults)), logger_(logger), probe_(std::move(probe)) {
    epoch_ = probe_.sessionEpoch ? probe_.sessionEpoch() : std::string("?:?");
    // A window listed under both keys ends up with the record from the older key, which is read
    // second.
    for (const char* key : {payloadKey, olderPayloadKey}) {
        auto stored = defaults_ ? defaults_->object(key) : std::nullopt;
        if (!stored) continue;
        auto payload = Payload::decode(*stored);
        if (!payload) {
            readable_ = false;
            loadUnresolved_ = true;
            continue;
        }
        // Three answers: undecided blocks writing for the run, a different session leaves its
        // records out, and the same session loads them.
        const auto same = LaunchRecovery::sessionMatches(payload->epoch, epoch_);
        if (!same) {
            readable_ = false;
            loadUnresolved_ = true;
        } else if (*same) {
            for (auto& [id, record] : payload->records) {
                records_.insert_or_assign(id, std::move(record));
                // No member texts exist at start, so each loaded record must be marked or the
                // first write would leave it out.
                changed(id);
            }
        }
    }
}

std::optional<WindowFrameRecovery::Identity> WindowFrameRecovery::recoveryIdentity(const ManagedWindow& window) {
    // Outside a pass the session is read afresh for each check; inside one, the first reading is
    // reused.
    if (!inPass_ || !passSession_)
        passSession_ = probe_.sessionEpoch ? probe_.sessionEpoch() : std::string("?:?");
    const std::string& now = *passSession_;
    // An undecided comparison is an empty optional, which is unequal to true, so it refuses as a
    // mismatch does.
    if (LaunchRecovery::sessionMatches(epoch_, now) != true) return std::nullopt;
    if (!probe_.processStamp) return std::nullopt;
    auto start = probe_.processStamp(window.pid);
    if (!start) return std::nullopt;
    if (!probe_.remoteToken || !probe_.elementForToken || !probe_.windowNumber) return std::nullopt;
    auto token = probe_.remoteToken(window.element);
    if (!token || token->empty()) return std::nullopt;
    // The token is followed back to an element, which must have this window's number and equal the
    // window's own element. A token that leads elsewhere would later put the wrong window back.
    auto element = probe_.elementForToken(*token);
    if (!element) return std::nullopt;
    auto number = probe_.windowNumber(*element);
    if (!number || *number == 0 || *number != window.windowID) return std::nullopt;
    if (!(*element == window.element)) return std::nullopt;
    return Identity{*start, std::move(*token)};
}

// The result is false in every case, so stage() can return it directly.
bool WindowFrameRecovery::refuse(const std::shared_ptr<ManagedWindow>& window) {
    if (refusedIdentities_.insert(window).second)
        logger_.log(LogLevel::warn, "frame recovery: wid=" + std::to_string(window->windowID) +
                                        " park/trim refused (recovery identity unavailable)");
    return false;
}

bool WindowFrameRecovery::recordBeforePark(const std::shared_ptr<ManagedWindow>& window, const ParkRequest& request) {
    if (!stage(window, request)) return false;
    // What is owed may include earlier changes, such as records forgotten during a hold, and this
    // one write settles them too.
    return !owed_ || persist();
}

bool WindowFrameRecovery::recordForPass(const std::shared_ptr<ManagedWindow>& window, const ParkRequest& request) {
    // Drops a session text left from before the pass, so that its first identity check reads a new
    // one.
    if (!inPass_) passSession_.reset();
    inPass_ = true;
    return stage(window, request);
}

bool WindowFrameRecovery::stage(const std::shared_ptr<ManagedWindow>& window, const ParkRequest& request) {
    const std::string key = std::to_string(window->windowID);
    const auto existing = records_.find(key);
    // Without `create`, only a window that already has a record is brought up to date; for others
    // nothing is needed.
    if (!request.create && existing == records_.end()) return true;
    // Data that could not be understood is never written over; a failed write
    // is tried again with the next record, so one failure does not keep every
    // later window from being parked.
    if (loadUnresolved_) return false;
    auto identity = recoveryIdentity(*window);
    if (!identity) return refuse(window);
    // A failed persist() cleared owed_ but left readable_ false. Owing the write again here
    // retries it even when the record below proves unchanged.
    if (!readable_) owed_ = true;
    if (existing != records_.end() && existing->second.pid == window->pid) {
        const Record& old = existing->second;
        std::optional<Date> currentLaunch;
        if (old.launchedAt && probe_.launchDate) currentLaunch = probe_.launchDate(window->pid);
        const auto sameProcess =
            LaunchRecovery::processMatches(old.start, identity->start, old.launchedAt, currentLaunch);
        // Undecided: replacing the record could lose the true home, so the move is refused and the
        // record stays. A definite "no" falls through and replaces it.
        if (!sameProcess) return refuse(window);
        // The first home stands while the same window is parked again.
        if (*sameProcess && old.reference == identity->reference) return true;
    }
    Record record{window->windowID,
                  window->pid,
                  identity->start,
                  std::nullopt,
                  std::move(identity->reference),
                  TilePresentation::restorationFrame(request.home, request.visibleFrame),
                  request.displayUUID,
                  request.spaceID};
    // An equal record needs no new text and no write of its own.
    if (existing != records_.end() && existing->second == record) return true;
    records_.insert_or_assign(key, std::move(record));
    changed(key);
    owed_ = true;
    return true;
}

bool WindowFrameRecovery::writeHeld() {
    // Both states end before the write, so a failure does not leave the next pass inside this one.
    holding_ = false;
    inPass_ = false;
    return owed_ ? persist() : readable_;
}

bool WindowFrameRecovery::persist() {
    // Cleared whatever the outcome; a failure is remembered by readable_ instead.
    owed_ = false;
    if (loadUnresolved_) {
        readable_ = false;
        return false;
    }
    auto data = encodedPayload();
    if (!data || !defaults_) {
        readable_ = false;
        return false;
    }
    defaults_->setObject(payloadKey, PlistValue(std::move(*data)));
    readable_ = defaults_->synchronize();
    if (!readable_) {
        logger_.log(LogLevel::warn, "frame recovery: could not persist recovery records");
        return false;
    }
    // The older value goes only once the new one is written, so a crash in between still leaves a
    // copy of the records.
    defaults_->removeObject(olderPayloadKey);
    return true;
}

bool WindowFrameRecovery::forget(std::uint32_t windowID) {
    const std::string key = std::to_string(windowID);
    if (records_.erase(key) == 0) return readable_;
    changed(key);
    // During a hold the answer is the store's present state, since nothing has been written yet.
    if (holding_) {
        owed_ = true;
        return readable_;
    }
    return persist();
}

void WindowFrameRecovery::forgetIfAtHome(std::uint32_t windowID, const Rect& frame, const Rect& visibleFrame,
                                         bool ignoringSize) {
    const auto it = records_.find(std::to_string(windowID));
    if (it == records_.end() || !visibleFrame.contains(frame)) return;
    std::optional<Size> restoringSize;
    // The expected size comes from the same fitting that stage() applied to the home; without one,
    // any size is accepted.
    if (!ignoringSize) restoringSize = TilePresentation::restorationFrame(it->second.home, visibleFrame).size;
    if (TilePresentation::restorationAccepted(frame, visibleFrame, 1.0, restoringSize)) forget(windowID);
}

}  // namespace kestrune
