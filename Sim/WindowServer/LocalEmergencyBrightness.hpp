#pragma once

// The emergency brightness channel of a process on an in-process World:
// nothing to open, and a fire applies at once (World::emergencyBrightnessReset),
// so a test can run the crash guard's steps outside a real signal. Not
// async-signal-safe; the daemon's side of RemoteHost's channel calls the same
// World operation.

#include "Platform/WindowServer/EmergencyBrightness.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalEmergencyBrightness final : public EmergencyBrightness {
public:
    LocalEmergencyBrightness(World& world, Pid pid) : world_(world), pid_(pid) {}
    bool prepare() override { return true; }
    void fire(const WindowNumber* windows, std::size_t count) noexcept override;

private:
    World& world_;
    Pid pid_;
};

}  // namespace kestrune::sim
