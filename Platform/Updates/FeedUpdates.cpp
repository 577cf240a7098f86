/*
 * Keeps a table of started updaters and answers each check by passing it through a fixed series of
 * gates: the id must be known, the delegate must agree, and the feed must have an offer. The first
 * gate that fails decides the outcome, and the journal records the result of each.
 */
#include "Platform/Updates/FeedUpdates.hpp"

namespace kestrune {

UpdaterId FeedUpdates::start(const std::string& feedURL, const std::string& publicKey, UpdaterDelegates delegates) {
    if (feedURL.empty() || publicKey.empty()) {
        note("updates.start refused: feed or key empty");
        return 0;
    }
    // Ids count up from 1 and are not reused, which leaves 0 to mean a refused start.
    const UpdaterId id = next_++;
    started_.emplace(id, Started{feedURL, std::move(delegates)});
    note("updates.start " + std::to_string(id) + " " + feedURL);
    return id;
}

UpdateCheckOutcome FeedUpdates::checkForUpdates(UpdaterId updater) {
    auto found = started_.find(updater);
    if (found == started_.end()) {
        note("updates.check " + std::to_string(updater) + " not started");
        return UpdateCheckOutcome::notStarted;
    }
    // Copies: a delegate may start another controller.
    const UpdaterDelegates delegates = found->second.delegates;
    // An updater without this delegate is allowed to check.
    const bool allowed = !delegates.mayCheckForUpdates || delegates.mayCheckForUpdates();
    note("updates.check " + std::to_string(updater) + " may check: " + (allowed ? "yes" : "no"));
    if (!allowed) return UpdateCheckOutcome::refused;
    // The feed is asked only once the check is allowed; having no feed function counts as having
    // no offer.
    const std::optional<AvailableUpdate> offer = feed_ ? feed_() : std::nullopt;
    if (!offer) {
        note("updates.check " + std::to_string(updater) + " nothing new");
        return UpdateCheckOutcome::noUpdate;
    }
    note("updates.willShow " + offer->version + " (" + std::to_string(offer->build) + ")");
    if (delegates.willShowUpdate) delegates.willShowUpdate(*offer);
    note("updates.show " + offer->version + " (" + std::to_string(offer->build) + ")");
    return UpdateCheckOutcome::shown;
}

}  // namespace kestrune
