#pragma once

// Where a client's user-defaults stores keep their domains: the World's
// program defaults, shared by every process of the World, in its files.
// Saves are journalled and can be refused by the "defaults.save" fault; a
// store's synchronize by "defaults.synchronize". A set (a save that is not a
// synchronize) posts "NSUserDefaultsDidChangeNotification" to the client's
// notification center on its main lane, once for all the sets of one turn.

#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/DefaultsChange.hpp"
#include "Sim/World/World.hpp"

#include <map>
#include <string>

namespace kestrune::sim {

class ClientDefaultsBackend final : public DefaultsBackend {
public:
    ClientDefaultsBackend(World& world, Caller caller, NotificationCenter* notifications = nullptr)
        : world_(world), caller_(std::move(caller)), notifications_(notifications) {}

    DefaultsDomainValues load(const std::string& domain) override;
    bool save(const std::string& domain, const DefaultsDomainValues& values) override;
    /// While the World holds what this client last stored from these very
    /// values, only the key is compared and handed over.
    bool saveKey(const std::string& domain, const DefaultsDomainValues& values, std::string_view key) override;
    bool synchronize(const std::string& domain, const DefaultsDomainValues& values) override;
    /// Under "on-set" the set's save stored the values: the synchronize is
    /// journalled (and may be refused) but writes nothing more.
    bool synchronizeSaved(const std::string& domain, const DefaultsDomainValues& values) override;

private:
    bool store(const std::string& domain, const DefaultsDomainValues& values, DefaultsChange change);
    void postChange();
    /// What the store changed since it last loaded or stored the domain.
    DefaultsChange changeOf(const std::string& domain, const DefaultsDomainValues& values) const;

    /// Each domain as this client last loaded or stored it: its saves hand
    /// the World only what changed since, key by key.
    std::map<std::string, SharedDomainValues, std::less<>> seen_;
    /// By domain: the values whose every change since was stored, so what
    /// was seen is those values but for the key changed next. Dropped by a
    /// load and by a refused store: the next save compares every key.
    std::map<std::string, const DefaultsDomainValues*, std::less<>> inStep_;

    World& world_;
    Caller caller_;
    NotificationCenter* notifications_;
    bool changePending_ = false;
};

}  // namespace kestrune::sim
