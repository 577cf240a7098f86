#pragma once

// Where a client's user-defaults stores keep their domains: the World's
// program defaults, shared by every process of the World, in its files.
// Saves are journalled and can be refused by the "defaults.save" fault; a
// store's synchronize by "defaults.synchronize".

#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class ClientDefaultsBackend final : public DefaultsBackend {
public:
    ClientDefaultsBackend(World& world, Caller caller) : world_(world), caller_(std::move(caller)) {}

    DefaultsDomainValues load(const std::string& domain) override;
    bool save(const std::string& domain, const DefaultsDomainValues& values) override;
    bool synchronize(const std::string& domain, const DefaultsDomainValues& values) override;

private:
    World& world_;
    Caller caller_;
};

}  // namespace kestrune::sim
