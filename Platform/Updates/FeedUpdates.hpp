#pragma once

// The update framework as both hosts run it: a check asks the updater
// delegate, then answers from the feed record the host gives (nothing new, or
// an available build), telling the user-driver delegate before it shows an
// update. Every step goes to `journal`.

#include "Platform/Updates/Updates.hpp"

#include <map>
#include <string>
#include <vector>

namespace kestrune {

class FeedUpdates final : public Updates {
public:
    /// The feed's offer when checked; none is "nothing new".
    using FeedRecord = std::function<std::optional<AvailableUpdate>()>;
    using Journal = std::function<void(const std::string&)>;

    FeedUpdates(FeedRecord feed, Journal journal) : feed_(std::move(feed)), journal_(std::move(journal)) {}

    UpdaterId start(const std::string& feedURL, const std::string& publicKey, UpdaterDelegates delegates) override;
    UpdateCheckOutcome checkForUpdates(UpdaterId updater) override;

private:
    struct Started {
        std::string feedURL;
        UpdaterDelegates delegates;
    };
    void note(const std::string& text) const {
        if (journal_) journal_(text);
    }

    FeedRecord feed_;
    Journal journal_;
    std::map<UpdaterId, Started> started_;
    UpdaterId next_ = 1;
};

}  // namespace kestrune
