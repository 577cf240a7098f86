/*
 * Lists the screen capture operations that faults can name, with the keys each can be matched on
 * and the effects each takes.
 */
#include "Sim/Faults/FaultCatalogue.hpp"

namespace kestrune::sim {

std::vector<FaultOperation> captureFaultOperations() {
    using enum FaultEffectKind;
    // Rows that take `value` also name its kind, a string throughout this table. Whole calls such
    // as "capture.shareableContent" can be slow or fail, while the rows for single windows and
    // displays in it can only drop or duplicate.
    return {
        {"capture.shareableContent", {"pid", "bundle"}, {latency, error, null, missing, hung}},
        {"capture.shareableWindow", {"pid", "bundle", "window"}, {drop, duplicate}},
        {"capture.display", {"pid", "bundle", "display"}, {latency, error, null, value}, FaultValueKind::string},
        {"capture.window", {"pid", "bundle", "window"}, {latency, error, null, hung, value}, FaultValueKind::string},
        {"capture.region", {"pid", "bundle", "window"}, {latency, error, null, hung, value}, FaultValueKind::string},
        {"capture.shareableDisplay", {"pid", "bundle", "display"}, {drop}},
        {"capture.stream.create", {"pid", "bundle", "display"}, {error}},
        {"capture.stream.addOutput", {"pid", "bundle", "stream"}, {error}},
        {"capture.stream.start", {"pid", "bundle", "stream"}, {latency, error}},
        {"capture.stream.stop", {"pid", "bundle", "stream"}, {latency, error}},
        {"capture.stream.frame", {"pid", "bundle", "stream"}, {value}, FaultValueKind::string},
    };
}

}  // namespace kestrune::sim
