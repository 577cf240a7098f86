#pragma once

// The main application's login item for a client on a World, kept per bundle
// id. Journalled; the "login.*" faults script the outcomes: "login.register"
// with `value` (a status number) registers into that status (2: waiting for
// approval), with `value` (a text) or `error` fails with that description.

#include "Platform/LoginItems/LoginItems.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalLoginItems final : public LoginItems {
public:
    LocalLoginItems(World& world, const ClientSetup& setup);
    std::int64_t status() override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;

private:
    World& world_;
    Caller caller_;
};

}  // namespace kestrune::sim
