#include "Sim/Faults/FaultCatalogue.hpp"

namespace kestrune::sim {

std::vector<FaultOperation> captureFaultOperations() {
    using enum FaultEffectKind;
    return {
        {"capture.shareableContent", {"pid", "bundle"}, {latency, error, null, missing, hung}},
        {"capture.shareableWindow", {"pid", "bundle", "window"}, {drop, duplicate}},
        {"capture.display", {"pid", "bundle", "display"}, {latency, error, null}},
        {"capture.window", {"pid", "bundle", "window"}, {latency, error, null, hung, value}, FaultValueKind::string},
        {"capture.region", {"pid", "bundle", "window"}, {latency, error, null, hung, value}, FaultValueKind::string},
    };
}

}  // namespace kestrune::sim
