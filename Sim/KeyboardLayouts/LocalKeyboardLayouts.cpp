#include "Sim/KeyboardLayouts/LocalKeyboardLayouts.hpp"

namespace kestrune::sim {

LocalKeyboardLayouts::LocalKeyboardLayouts(World& world, const ClientSpec& setup)
    : world_(world), caller_{setup.pid, setup.bundle} {}

std::optional<KeyboardLayout> LocalKeyboardLayouts::currentLayout() { return std::nullopt; }

std::optional<std::size_t> LocalKeyboardLayouts::layoutDataLength(KeyboardLayout) { return std::nullopt; }

Translated LocalKeyboardLayouts::translate(KeyboardLayout, std::uint16_t, std::uint16_t, std::uint32_t,
                                           std::uint32_t, std::uint32_t, std::uint32_t&, std::size_t) {
    return {-50, {}};
}

std::uint32_t LocalKeyboardLayouts::keyboardType() { return 0; }

}  // namespace kestrune::sim
