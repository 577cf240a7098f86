#pragma once

// The Dock's private notification call for a client on a World:
// "com.apple.expose.awake" toggles Mission Control. Journalled; the
// "dock.sendNotification" faults hit it.

#include "Platform/Dock/Dock.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalDock final : public Dock {
public:
    LocalDock(World& world, const ClientSetup& setup);
    std::int32_t sendNotification(std::string_view name, std::int32_t flags) override;

private:
    World& world_;
    Caller caller_;
};

}  // namespace kestrune::sim
