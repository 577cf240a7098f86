#pragma once

// The World as a scenario document (`kestrune-sim state --json`): the OS,
// displays with their Desktops, running applications with their windows,
// trust and the Dock's setting, so that loading it gives the same list.
// What a scenario cannot hold (containers, clients, panels) is left out.

#include <nlohmann/json.hpp>

namespace kestrune::sim {

class World;

nlohmann::json worldStateJSON(World& world);

}  // namespace kestrune::sim
