/*
 * Lists the display link operations that faults can name.
 */
#include "Sim/Faults/FaultCatalogue.hpp"

namespace kestrune::sim {

std::vector<FaultOperation> displayLinkFaultOperations() {
    using enum FaultEffectKind;
    // Shared by the rows that know their display. LocalDisplayLink passes no display for start,
    // pause and invalidate, so those match on the process alone.
    const std::vector<std::string> display{"pid", "bundle", "display"};
    return {
        {"displayLink.create", display, {latency, null}},
        {"displayLink.start", {"pid", "bundle"}, {latency}},
        {"displayLink.pause", {"pid", "bundle"}, {latency}},
        {"displayLink.invalidate", {"pid", "bundle"}, {latency}},
        {"displayLink.refreshPeriod", display, {latency, value}, FaultValueKind::number},
        {"displayLink.tick", display, {drop, value}, FaultValueKind::number},
    };
}

}  // namespace kestrune::sim
