#include "Sim/Host/ClientDefaultsBackend.hpp"

#include "Sim/World/LineText.hpp"

namespace kestrune::sim {

DefaultsDomainValues ClientDefaultsBackend::load(const std::string& domain) {
    PlatformCall call(world_, caller_, "defaults.load", {{"domain", domain}}, {quotedText(domain)});
    auto values = world_.programDefaults(domain);
    call.finish(std::to_string(values.size()) + " keys");
    return values;
}

bool ClientDefaultsBackend::save(const std::string& domain, const DefaultsDomainValues& values) {
    PlatformCall call(world_, caller_, "defaults.save", {{"domain", domain}}, {quotedText(domain)});
    const bool refused = call.hit(FaultEffectKind::error) || !world_.saveClientDefaults(caller_.pid, domain, values);
    call.finish(refused ? "false" : "true");
    return !refused;
}

bool ClientDefaultsBackend::synchronize(const std::string& domain, const DefaultsDomainValues& values) {
    bool refused = false;
    {
        PlatformCall call(world_, caller_, "defaults.synchronize", {{"domain", domain}}, {quotedText(domain)});
        refused = call.hit(FaultEffectKind::error);
        call.finish(refused ? "false" : "saving");
    }
    if (refused) return false;
    // What the store holds is written now, whatever the World's durability.
    PlatformCall call(world_, caller_, "defaults.save", {{"domain", domain}}, {quotedText(domain)});
    const bool saved = !call.hit(FaultEffectKind::error) && world_.synchronizeClientDefaults(caller_.pid, domain, values);
    call.finish(saved ? "true" : "false");
    return saved;
}

}  // namespace kestrune::sim
