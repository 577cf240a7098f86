#pragma once

// The thin wrapper of the update framework: it starts the framework only when
// the bundle names both the feed address and the public signing key, tells
// the program whether updating is available, and answers the framework's two
// delegate questions. A build without them runs with updating off and says
// so once in the log. Main thread.

#include "Platform/Host/Host.hpp"

#include <memory>
#include <optional>

namespace kestrune {

class Logger;

class UpdaterController : public std::enable_shared_from_this<UpdaterController> {
public:
    /// The bundle's information entries that configure updating.
    static constexpr const char* feedURLKey = "KestruneUpdateFeedURL";
    static constexpr const char* publicKeyKey = "KestruneUpdatePublicKey";

    /// Reads both entries and starts the framework when both are non-empty strings.
    static std::shared_ptr<UpdaterController> create(Host& host, Logger& logger);
    struct Private {
        explicit Private() = default;
    };
    UpdaterController(Private, Host& host) : host_(host) {}

    /// The framework's started controller; none when updating is off for this build.
    std::optional<UpdaterId> controller;

    /// The updater delegate's question before each check: always yes.
    bool mayCheckForUpdates() const { return true; }
    /// The user-driver delegate's notice: brings this menu-bar application to
    /// the front so that the update window shows above other applications.
    void willShowUpdate(const AvailableUpdate& update);
    /// A check the user asked for; nothing without a controller.
    void checkForUpdates();

private:
    Host& host_;
};

}  // namespace kestrune
