#pragma once

// The bridged operations of a client on a World.

#include "Platform/Bridge/Bridge.hpp"
#include "Sim/World/ClientSpec.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalBridge final : public Bridge {
public:
    LocalBridge(World& world, const ClientSpec& setup);

    bool classExists(std::string_view cls) override;
    std::optional<std::string> instanceMethodEncoding(std::string_view cls, std::string_view selector) override;
    RegionResult newRegion(Rect rect) override;
    void releaseRegion(RegionId region) override;
    SyncReply performSync(const BridgedOp& op) override;
    bool performAsync(const BridgedOp& op) override;

private:
    World& world_;
    Pid pid_;
};

}  // namespace kestrune::sim
