#pragma once

// The bridged operations of a client on a World. The runtime answers from the
// class registry (Sim/Bridge/BridgeClasses) less what the World's
// `BridgeOverrides` take away or change. A send is made when the class and
// its init message exist and the arguments fit the message; synchronous ones
// act on the World at once, asynchronous ones on the World lane afterwards.
// Every call is journalled and can be hit by the "bridge.*" faults.

#include "Platform/Bridge/Bridge.hpp"
#include "Sim/Bridge/BridgeClasses.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalBridge final : public Bridge {
public:
    LocalBridge(World& world, const ClientSetup& setup);

    bool classExists(std::string_view cls) override;
    std::optional<std::string> instanceMethodEncoding(std::string_view cls, std::string_view selector) override;
    RegionResult newRegion(Rect rect) override;
    void releaseRegion(RegionId region) override;
    SyncReply performSync(const BridgedOp& op) override;
    bool performAsync(const BridgedOp& op) override;

private:
    /// Whether alloc and the init message give an object, faults aside;
    /// `cls` is the registry's class of that name, if any.
    bool initialises(const BridgeClass* cls, const BridgedOp& op) const;
    /// The rectangle of the op's region argument, when it names a live region of this client.
    std::optional<Rect> regionOf(const BridgedOp& op) const;
    FaultSubject subject(const BridgedOp& op) const;
    /// The op's texts in the journal: its class, selector and arguments.
    std::vector<JournalValue> arguments(const BridgedOp& op) const;

    World& world_;
    Caller caller_;
};

}  // namespace kestrune::sim
