#include "Sim/Faults/FaultCatalogue.hpp"

namespace kestrune::sim {

std::vector<FaultOperation> processInfoFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    return {
        {"process.uptime", process, {latency, value}, FaultValueKind::number},
        {"process.wallClock", process, {latency, value}, FaultValueKind::date},
        {"process.osVersion", process, {latency, value}, FaultValueKind::integer},
        {"process.ownPid", process, {latency, value}, FaultValueKind::integer},
        {"process.environment", {"pid", "bundle", "name"}, {latency, missing, value}, FaultValueKind::string},
        {"process.homeDirectory", process, {latency, value}, FaultValueKind::string},
        {"process.arguments", process, {latency}},
    };
}

std::vector<FaultOperation> defaultsFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> domain{"pid", "bundle", "domain"};
    return {
        {"defaults.value", {"pid", "bundle", "domain", "key"}, {latency, missing, wrongType, value}},
        {"defaults.keys", domain, {latency, missing}},
        {"defaults.synchronize", domain, {latency, error}},
        {"defaults.save", domain, {latency, error}},
    };
}

std::vector<FaultOperation> allFaultOperations() {
    auto all = processInfoFaultOperations();
    for (auto& operation : defaultsFaultOperations()) all.push_back(std::move(operation));
    return all;
}

}  // namespace kestrune::sim
