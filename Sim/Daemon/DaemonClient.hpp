#pragma once

// What the daemon keeps of one connected process: its facades (LocalHost's,
// bound to the World as that process), how its events go back over its
// socket, and the registrations its callbacks stand for.

#include "Platform/Remote/Codec.hpp"
#include "Sim/Daemon/PanelContentParts.hpp"
#include "Sim/Host/ClientDefaultsBackend.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kestrune::sim {

struct DaemonClient {
    /// Sends {t:"ev", lane, m, a} to the process, in order per lane.
    using Emit = std::function<void(const std::string& lane, const std::string& method, remote::Json arguments)>;

    DaemonClient(World& world, ClientSetup setup, Emit emitEvent)
        : host(std::make_unique<LocalHost>(world, std::move(setup))),
          defaultsBackend(world, Caller{host->pid(), world.client(host->pid()).setup.bundle}),
          emit(std::move(emitEvent)) {
        // The clock set by the user, and the process's own user-defaults
        // writes (posted here, where its defaults are kept), reach the
        // process's default centre, as in process.
        for (const char* name : {clockChanged, defaultsChanged, localeChanged})
            host->notificationCenter().addObserver(name, [relay = emit, name] {
                relay("main", "nc.post", remote::Json::array({name}));
            });
    }
    static constexpr const char* clockChanged = "NSSystemClockDidChangeNotification";
    static constexpr const char* defaultsChanged = "NSUserDefaultsDidChangeNotification";
    static constexpr const char* localeChanged = "NSCurrentLocaleDidChangeNotification";

    std::unique_ptr<LocalHost> host;
    ClientDefaultsBackend defaultsBackend;
    Emit emit;
    /// Workspace observers the process holds, by the number it was given.
    std::map<std::uint64_t, WorkspaceSubscription> subscriptions;
    std::uint64_t lastSubscription = 0;
    /// The process's side of its taps' round trips, shared with the World's
    /// tap records, which may outlive this.
    struct TapRelay {
        /// Sends a message of its own kind ({t:"tap"}) to the process.
        std::function<void(remote::Json)> send;
        std::mutex mutex;
        std::uint64_t lastMessage = 0;
        /// Tap events the process has not answered yet, by message id.
        std::map<std::uint64_t, std::function<void(std::optional<Event>)>> answers;
    };
    std::shared_ptr<TapRelay> taps = std::make_shared<TapRelay>();
    /// Panel contents whose last part has not come yet.
    PanelContentParts contentParts;
    /// The same for status items' contents.
    PanelContentParts statusItemParts{true};
    /// Lanes for the calls of the process's other threads, by its thread number.
    std::mutex lanesMutex;
    std::map<std::uint64_t, LaneId> threadLanes;
};

}  // namespace kestrune::sim
