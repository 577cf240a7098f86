/*
 * Routes defaults requests by domain name. A value read, a value write or a synchronize goes to
 * the standard store for the bundle's own domain, to a local suite for the program domain, and
 * straight to the daemon for other domains. Both local stores sit on one shared backend, which
 * loads and saves whole domains over the link.
 */
#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

// A failed call gives an empty set of values, which looks the same as a domain with nothing
// stored.
DefaultsDomainValues RemoteDefaultsBackend::load(const std::string& domain) {
    return link_.call(DefaultsDomainValues{}, "def.load", domain);
}
bool RemoteDefaultsBackend::save(const std::string& domain, const DefaultsDomainValues& values) {
    return link_.call(false, "def.save", domain, values);
}
// Sends the values along, unlike "def.synchronize" below, which names only the domain.
bool RemoteDefaultsBackend::synchronize(const std::string& domain, const DefaultsDomainValues& values) {
    return link_.call(false, "def.synchronizeStore", domain, values);
}

RemoteDefaults::RemoteDefaults(RemoteLink& link, std::string bundle, std::optional<std::string> programDomain)
    : link_(link),
      bundle_(std::move(bundle)),
      programDomain_(std::move(programDomain)),
      suites_(std::make_shared<RemoteDefaultsBackend>(link)) {}

std::shared_ptr<UserDefaults> RemoteDefaults::programSuite(std::string_view domain) {
    // Null sends the caller on to the daemon; the bundle's name is excluded because the standard
    // store already holds that domain.
    if (!programDomain_ || domain != *programDomain_ || domain == bundle_) return nullptr;
    return suites_.suite(std::string(domain));
}

// The own domain is the standard store, whose values this process holds.
std::optional<PlistValue> RemoteDefaults::value(std::string_view domain, std::string_view key) {
    if (domain == bundle_) return suites_.standard()->object(key);
    if (const auto suite = programSuite(domain)) return suite->object(key);
    return link_.call(std::optional<PlistValue>{}, "def.value", domain, key);
}
std::vector<std::string> RemoteDefaults::keys(std::string_view domain) {
    if (domain == bundle_) return suites_.standard()->keys();
    return link_.call(std::vector<std::string>{}, "def.keys", domain);
}
bool RemoteDefaults::synchronize(std::string_view domain) {
    if (domain == bundle_) return suites_.standard()->synchronize();
    if (const auto suite = programSuite(domain)) return suite->synchronize();
    return link_.call(false, "def.synchronize", domain);
}

bool RemoteDefaults::setValue(std::string_view domain, std::string_view key, std::optional<PlistValue> value) {
    if (domain == bundle_) {
        // No value means remove the key. The true returned below says the local store was handed
        // the change, not that the daemon has it.
        if (value) suites_.standard()->setObject(key, std::move(*value));
        else suites_.standard()->removeObject(key);
        return true;
    }
    if (const auto suite = programSuite(domain)) {
        if (value) suite->setObject(key, std::move(*value));
        else suite->removeObject(key);
        return true;
    }
    return link_.call(false, "def.setValue", domain, key, value);
}

}  // namespace kestrune::remote
