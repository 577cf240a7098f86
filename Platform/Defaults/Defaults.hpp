#pragma once

// User defaults and preference domains. The program's own domains (its
// standard store and named suites) are UserDefaults stores; other
// applications' domains ("com.apple.dock", "com.apple.symbolichotkeys", ...)
// are read through CFPreferences calls; only the Dock's and window tiling's
// can be written. A domain named
// by the program's own bundle identifier is its standard store.
//
// Main thread only, like the stores.

#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// kCFPreferencesAnyApplication: the current user's global domain.
inline constexpr std::string_view anyApplicationDomain = "kCFPreferencesAnyApplication";

class Defaults {
public:
    virtual ~Defaults() = default;
    /// NSUserDefaults.standardUserDefaults and initWithSuiteName:.
    virtual UserDefaultsSuites& userDefaults() = 0;
    /// CFPreferencesCopyAppValue: absent when the domain has no such key.
    virtual std::optional<PlistValue> value(std::string_view domain, std::string_view key) = 0;
    /// CFPreferencesCopyKeyList, in ascending order.
    virtual std::vector<std::string> keys(std::string_view domain) = 0;
    /// CFPreferencesAppSynchronize: false when the domain could not be synchronized.
    virtual bool synchronize(std::string_view domain) = 0;
    /// CFPreferencesSetAppValue (none removes): the program's own domain, the
    /// Dock's ("com.apple.dock") and window tiling's ("com.apple.WindowManager");
    /// false for any other domain or a write refused. A platform without
    /// writable foreign domains refuses them all.
    virtual bool setValue(std::string_view domain, std::string_view key, std::optional<PlistValue> value) {
        (void)domain, (void)key, (void)value;
        return false;
    }
};

}  // namespace kestrune
