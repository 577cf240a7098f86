#pragma once

#include "Sim/Scenario/Scenario.hpp"

#include <stdexcept>
#include <string_view>

namespace kestrune::sim {

// The scenario of a JSON text; a text that does not decode fails the test.
inline Scenario scenarioOf(std::string_view text) {
    auto scenario = Scenario::decode(text, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

}  // namespace kestrune::sim
