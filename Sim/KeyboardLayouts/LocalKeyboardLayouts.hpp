/*
 * Answers a simulated client's keyboard questions from the World it was built on, under the Caller
 * that names the client.
 */
#pragma once

// KeyboardLayouts of a client on a World.

#include "Platform/KeyboardLayouts/KeyboardLayouts.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalKeyboardLayouts final : public KeyboardLayouts {
public:
    LocalKeyboardLayouts(World& world, const ClientSetup& setup);

    std::optional<KeyboardLayout> currentLayout() override;
    std::optional<std::size_t> layoutDataLength(KeyboardLayout layout) override;
    // deadKeyState is a reference that goes in and comes back, so the caller keeps it between key
    // presses for an accent to meet its letter.
    Translated translate(KeyboardLayout layout, std::uint16_t keyCode, std::uint16_t action,
                         std::uint32_t modifierKeyState, std::uint32_t keyboardType, std::uint32_t options,
                         std::uint32_t& deadKeyState, std::size_t maxLength) override;
    std::uint32_t keyboardType() override;

private:
    // Held by reference: the World must outlive this object.
    World& world_;
    Caller caller_;
};

}  // namespace kestrune::sim
