#pragma once

// The update framework: its standard updater controller, started with the
// feed address, the public signing key and the program's updater and
// user-driver delegates. It checks on its own schedule and on request, asks
// the updater delegate before each check, and tells the user-driver delegate
// before its own window shows an available update. There is no network here:
// the platform answers a check from what it knows of the feed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

/// An update the feed offers.
struct AvailableUpdate {
    std::string version;
    std::int64_t build = 0;
    friend bool operator==(const AvailableUpdate&, const AvailableUpdate&) = default;
};

/// The two delegates the controller is started with.
struct UpdaterDelegates {
    /// The updater delegate: may a check run now.
    std::function<bool()> mayCheckForUpdates;
    /// The user-driver delegate: the standard window is about to show `update`.
    std::function<void(const AvailableUpdate&)> willShowUpdate;
};

/// A started updater controller; 0 is none.
using UpdaterId = std::uint64_t;

/// What a check came to.
enum class UpdateCheckOutcome {
    /// The updater delegate refused the check.
    refused,
    noUpdate,
    /// An update was found and shown.
    shown,
    /// No controller with that id.
    notStarted,
};

class Updates {
public:
    virtual ~Updates() = default;
    /// Creates the standard updater controller with its starting option set
    /// and both delegates; its id, or 0 when it cannot start.
    virtual UpdaterId start(const std::string& feedURL, const std::string& publicKey, UpdaterDelegates delegates) = 0;
    /// checkForUpdates(nil) of the controller: a check the user asked for.
    virtual UpdateCheckOutcome checkForUpdates(UpdaterId updater) = 0;
};

}  // namespace kestrune
