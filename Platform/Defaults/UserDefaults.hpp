#pragma once

// The program's user defaults (NSUserDefaults): one domain, a standard store or
// a named suite, holding property-list values by key. Every change is saved at
// once (a value outlives the process that set it); synchronize makes sure it is
// stored, saving again only when the last save failed or the backend holds
// saves back, and reports whether that worked. Main thread only.

#include "Platform/Defaults/DefaultsBackend.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// Domain names that may become file names: not empty, at most 200 bytes, no
/// "/", no leading ".", no NUL or other control character.
struct DefaultsDomainName {
    static constexpr std::size_t maximumLength = 200;
    static bool isSafe(std::string_view name);
};

class UserDefaults {
public:
    UserDefaults(std::string domain, std::shared_ptr<DefaultsBackend> backend);

    const std::string& domain() const { return domain_; }

    std::optional<PlistValue> object(std::string_view key) const;               // objectForKey:
    /// The value under `key` where it lies, without a copy; valid until the
    /// next change of this store. Null when absent.
    const PlistValue* find(std::string_view key) const;
    bool boolForKey(std::string_view key) const;                               // boolForKey: (false when absent)
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;  // stringArrayForKey:
    std::optional<PlistData> data(std::string_view key) const;                 // dataForKey:
    std::vector<std::string> keys() const;

    void setBool(std::string_view key, bool value);                            // setBool:forKey:
    void setObject(std::string_view key, PlistValue value);                    // setObject:forKey:
    void removeObject(std::string_view key);                                   // removeObjectForKey:
    /// Saves the domain; false when it could not be stored.
    bool synchronize();

    /// Called after each change made through this store.
    std::function<void()> onChange;

private:
    /// Saves the domain after a change of `key`.
    void changed(std::string_view key);

    std::string domain_;
    std::shared_ptr<DefaultsBackend> backend_;
    DefaultsDomainValues values_;
    /// The last save of values_ as they are succeeded.
    bool saved_ = false;
};

/// The standard store and the named suites of one process: one UserDefaults per
/// domain, so that every opener of a suite sees the same values.
class UserDefaultsSuites {
public:
    /// The application's bundle identifier: the standard store's domain.
    static constexpr const char* standardDomain = "org.kestrune.Kestrune";

    explicit UserDefaultsSuites(std::shared_ptr<DefaultsBackend> backend);

    std::shared_ptr<UserDefaults> standard();
    /// initWithSuiteName: nothing when the name is not safe for a file name;
    /// the standard store when it names the standard domain.
    std::shared_ptr<UserDefaults> suite(const std::string& name);

    /// Where the files live: $XDG_DATA_HOME/Kestrune/defaults, the data home
    /// falling back to ~/.local/share when unset or empty.
    static std::string directory(const std::optional<std::string>& xdgDataHome, const std::string& home);

private:
    std::shared_ptr<DefaultsBackend> backend_;
    std::map<std::string, std::shared_ptr<UserDefaults>> open_;
};

}  // namespace kestrune
