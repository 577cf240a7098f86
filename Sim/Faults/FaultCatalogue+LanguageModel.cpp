/*
 * Lists the two language model operations that faults can name; a value given to either is a
 * string.
 */
#include "Sim/Faults/FaultCatalogue.hpp"

namespace kestrune::sim {

std::vector<FaultOperation> languageModelFaultOperations() {
    using enum FaultEffectKind;
    return {
        {"languageModel.availability", {"pid", "bundle"}, {value}, FaultValueKind::string},
        {"languageModel.respond", {"pid", "bundle"}, {error, latency, value, drop}, FaultValueKind::string},
    };
}

}  // namespace kestrune::sim
