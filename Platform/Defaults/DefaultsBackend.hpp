#pragma once

// Where the program's user-defaults domains live between processes.

#include "Platform/Defaults/PlistValue.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kestrune {

using DefaultsDomainValues = std::map<std::string, PlistValue, std::less<>>;

class DefaultsBackend {
public:
    virtual ~DefaultsBackend() = default;
    /// The domain's stored values; empty when it was never written or cannot
    /// be read (an unreadable domain starts empty, as a damaged preferences
    /// file does).
    virtual DefaultsDomainValues load(const std::string& domain) = 0;
    /// Stores the whole domain; false when it could not be stored.
    virtual bool save(const std::string& domain, const DefaultsDomainValues& values) = 0;
    /// Stores the domain after a change of `key` alone (set to its value in
    /// `values`, or removed when absent from them): a whole save unless the
    /// backend can hand over the one key.
    virtual bool saveKey(const std::string& domain, const DefaultsDomainValues& values, std::string_view key) {
        (void)key;
        return save(domain, values);
    }
    /// Stores the whole domain when the store is asked to synchronize; a save
    /// unless the backend tells the two apart.
    virtual bool synchronize(const std::string& domain, const DefaultsDomainValues& values) {
        return save(domain, values);
    }
    /// The same, when the last save of these very values succeeded: a
    /// backend whose saves are stored at once has nothing more to write.
    virtual bool synchronizeSaved(const std::string& domain, const DefaultsDomainValues& values) {
        (void)domain;
        (void)values;
        return true;
    }
};

/// One JSON file per domain in `directory` (made on first save), each value
/// tagged with its property-list kind, replaced atomically on every save.
/// Domain names must have passed DefaultsDomainName::isSafe.
class FileDefaultsBackend final : public DefaultsBackend {
public:
    explicit FileDefaultsBackend(std::string directory) : directory_(std::move(directory)) {}
    DefaultsDomainValues load(const std::string& domain) override;
    bool save(const std::string& domain, const DefaultsDomainValues& values) override;
    std::string pathFor(const std::string& domain) const;

    /// The file text of a domain, and back (nothing for text that is not one).
    static std::string encode(const DefaultsDomainValues& values);
    static std::optional<DefaultsDomainValues> decode(std::string_view text);

private:
    std::string directory_;
};

/// Values kept in memory only; `failSaves` makes every save, and every
/// synchronize, report failure.
class MemoryDefaultsBackend final : public DefaultsBackend {
public:
    std::map<std::string, DefaultsDomainValues> domains;
    bool failSaves = false;
    int saveCount = 0;

    DefaultsDomainValues load(const std::string& domain) override;
    bool save(const std::string& domain, const DefaultsDomainValues& values) override;
    bool synchronizeSaved(const std::string&, const DefaultsDomainValues&) override { return !failSaves; }
};

}  // namespace kestrune
