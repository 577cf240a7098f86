#pragma once

// The World as a scenario document (`kestrune-sim state --json`): the OS,
// displays with their Desktops, the containers processes made, running
// applications with their windows and memberships, trust, the Dock's
// setting, other applications' preferences, the knobs and the faults still
// standing, so that loading it gives the same list. The processes themselves
// (clients, their panels) are left out: loading a World ends every process.

#include "Platform/Workspace/Appearance.hpp"

#include <nlohmann/json.hpp>

namespace kestrune::sim {

class World;

nlohmann::json worldStateJSON(World& world);
/// The appearance as the scenario's "appearance" object.
nlohmann::json appearanceJSON(const Appearance& appearance);

}  // namespace kestrune::sim
