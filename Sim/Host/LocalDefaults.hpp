#pragma once

// Defaults of a client on a World. Its own stores keep their domains in the
// World (ClientDefaultsBackend); other applications' domains are the
// scenario's preferences, read-only but for the Dock's and window tiling's,
// which the World keeps for every process, as their own daemons would. Reads are journalled and can be hit by
// the "defaults.*" faults: `missing` (absent, or no keys), `value:<v>`, and
// `wrongType`, which answers a value of another kind (the integer 1 where a
// string was, else the string "wrong type").

#include "Platform/Defaults/Defaults.hpp"
#include "Sim/Host/ClientDefaultsBackend.hpp"
#include "Sim/World/ClientSetup.hpp"

#include <memory>

namespace kestrune::sim {

class LocalDefaults final : public Defaults {
public:
    /// A set in the client's own stores posts to `notifications` (none: posts nothing).
    LocalDefaults(World& world, const ClientSetup& setup, NotificationCenter* notifications = nullptr);

    UserDefaultsSuites& userDefaults() override { return suites_; }
    std::optional<PlistValue> value(std::string_view domain, std::string_view key) override;
    std::vector<std::string> keys(std::string_view domain) override;
    bool synchronize(std::string_view domain) override;
    bool setValue(std::string_view domain, std::string_view key, std::optional<PlistValue> value) override;

private:
    bool isOwn(std::string_view domain) const { return domain == caller_.bundle; }
    /// The domain named by KESTRUNE_SNOOZE_DEFAULTS_DOMAIN, when it is neither
    /// the own one nor the simulated Mac's: a program suite of that name
    /// (none when the name cannot be a suite's).
    std::shared_ptr<UserDefaults> programDomain(std::string_view domain);

    World& world_;
    Caller caller_;
    std::optional<std::string> snoozeDomain_;
    UserDefaultsSuites suites_;
};

}  // namespace kestrune::sim
