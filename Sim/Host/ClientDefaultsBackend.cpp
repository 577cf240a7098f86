#include "Sim/Host/ClientDefaultsBackend.hpp"

#include "Sim/World/LineText.hpp"

namespace kestrune::sim {

namespace {

FaultSubject domainSubject(const std::string& domain) { return {{"domain", domain}}; }

}  // namespace

DefaultsDomainValues ClientDefaultsBackend::load(const std::string& domain) {
    PlatformCall call(world_, caller_, "defaults.load", [&] { return domainSubject(domain); });
    auto values = world_.programDefaults(domain);
    if (call.journalled()) call.finish({quotedText(domain)}, std::to_string(values.size()) + " keys");
    seen_.insert_or_assign(domain, sharedValues(values));
    inStep_.erase(domain);
    return values;
}

DefaultsChange ClientDefaultsBackend::changeOf(const std::string& domain, const DefaultsDomainValues& values) const {
    static const SharedDomainValues none;
    const auto seen = seen_.find(domain);
    // A reference to what was seen: a conditional between a fresh map and it would copy the whole domain.
    const SharedDomainValues& from = seen == seen_.end() ? none : seen->second;
    return DefaultsChange::between(from, values);
}

bool ClientDefaultsBackend::save(const std::string& domain, const DefaultsDomainValues& values) {
    // The value is set whether or not it could be stored.
    postChange();
    return store(domain, values, changeOf(domain, values));
}

bool ClientDefaultsBackend::saveKey(const std::string& domain, const DefaultsDomainValues& values,
                                    std::string_view key) {
    const auto step = inStep_.find(domain);
    const auto seen = seen_.find(domain);
    if (step == inStep_.end() || step->second != &values || seen == seen_.end()) return save(domain, values);
    postChange();
    // The change `between` would find: every other key is as it was stored.
    DefaultsChange change;
    const auto now = values.find(key);
    const auto was = seen->second.find(key);
    if (now != values.end()) {
        // Copied once: the World and what was seen share it.
        if (was == seen->second.end() || !(*was->second == now->second))
            change.set.emplace(now->first, std::make_shared<const PlistValue>(now->second));
    } else if (was != seen->second.end()) {
        change.removed.emplace(key);
    }
    return store(domain, values, std::move(change));
}

void ClientDefaultsBackend::postChange() {
    if (!notifications_ || changePending_ || !world_.isRunning(caller_.pid)) return;
    changePending_ = true;
    // An ended client's lane drops the post, before its notification center goes.
    world_.scheduler().post(world_.client(caller_.pid).lane, 0, [this] {
        changePending_ = false;
        notifications_->post(userDefaultsDidChangeNotification);
    });
}

bool ClientDefaultsBackend::store(const std::string& domain, const DefaultsDomainValues& values,
                                  DefaultsChange change) {
    PlatformCall call(world_, caller_, "defaults.save", [&] { return domainSubject(domain); });
    bool refused = call.hit(FaultEffectKind::error);
    if (!refused) {
        refused = !world_.saveClientDefaults(caller_.pid, domain, change);
        // A refused change is still owed: the next save hands it over again.
        if (!refused) change.applyTo(seen_[domain]);
    }
    if (refused) inStep_.erase(domain);
    else inStep_.insert_or_assign(domain, &values);
    if (call.journalled()) call.finish({quotedText(domain)}, refused ? "false" : "true");
    return !refused;
}

bool ClientDefaultsBackend::synchronize(const std::string& domain, const DefaultsDomainValues& values) {
    bool refused = false;
    {
        PlatformCall call(world_, caller_, "defaults.synchronize", [&] { return domainSubject(domain); });
        refused = call.hit(FaultEffectKind::error);
        if (call.journalled()) call.finish({quotedText(domain)}, refused ? "false" : "saving");
    }
    if (refused) return false;
    // What the store holds is written now, whatever the World's durability.
    PlatformCall call(world_, caller_, "defaults.save", [&] { return domainSubject(domain); });
    bool saved = false;
    if (!call.hit(FaultEffectKind::error)) {
        DefaultsChange change = changeOf(domain, values);
        saved = world_.synchronizeClientDefaults(caller_.pid, domain, change);
        // Only what changed goes into what was seen.
        if (saved) {
            change.applyTo(seen_[domain]);
            inStep_.insert_or_assign(domain, &values);
        }
    }
    if (call.journalled()) call.finish({quotedText(domain)}, saved ? "true" : "false");
    return saved;
}

bool ClientDefaultsBackend::synchronizeSaved(const std::string& domain, const DefaultsDomainValues& values) {
    if (world_.holdsClientDefaults(caller_.pid, domain)) return synchronize(domain, values);
    PlatformCall call(world_, caller_, "defaults.synchronize", [&] { return domainSubject(domain); });
    const bool refused = call.hit(FaultEffectKind::error);
    if (call.journalled()) call.finish({quotedText(domain)}, refused ? "false" : "saved");
    return !refused;
}

}  // namespace kestrune::sim
