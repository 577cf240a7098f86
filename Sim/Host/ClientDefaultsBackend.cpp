#include "Sim/Host/ClientDefaultsBackend.hpp"

#include "Sim/World/LineText.hpp"

namespace kestrune::sim {

DefaultsDomainValues ClientDefaultsBackend::load(const std::string& domain) {
    PlatformCall call(world_, caller_, "defaults.load", {{"domain", domain}});
    auto values = world_.programDefaults(domain);
    call.finish({quotedText(domain)}, std::to_string(values.size()) + " keys");
    return values;
}

bool ClientDefaultsBackend::save(const std::string& domain, const DefaultsDomainValues& values) {
    PlatformCall call(world_, caller_, "defaults.save", {{"domain", domain}});
    const bool refused = call.hit(FaultEffectKind::error);
    if (!refused) world_.setProgramDefaults(domain, values);
    call.finish({quotedText(domain)}, refused ? "false" : "true");
    return !refused;
}

bool ClientDefaultsBackend::synchronize(const std::string& domain, const DefaultsDomainValues& values) {
    bool refused = false;
    {
        PlatformCall call(world_, caller_, "defaults.synchronize", {{"domain", domain}});
        refused = call.hit(FaultEffectKind::error);
        call.finish({quotedText(domain)}, refused ? "false" : "saving");
    }
    return !refused && save(domain, values);
}

}  // namespace kestrune::sim
