/*
 * Declares the HotKeys implementation that answers from a World on behalf of one client, whose
 * identity is fixed at construction.
 */
#pragma once

// HotKeys of a client on a World.

#include "Platform/HotKeys/HotKeys.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalHotKeys final : public HotKeys {
public:
    LocalHotKeys(World& world, const ClientSetup& setup);

    HandlerId installHandler(std::vector<HandlerEventType> types, Handler handler) override;
    RegisterResult registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id,
                                  bool exclusive) override;
    OSStatus unregisterHotKey(HotKeyRef ref) override;
    double currentEventTime() override;
    bool isSecureEventInputEnabled() override;

private:
    // Held by reference, so the World must outlive this object.
    World& world_;
    // Names the client to the faults and the journal, and its pid owns what is registered.
    Caller caller_;
};

}  // namespace kestrune::sim
