#pragma once

// Data of the configuration replies of the control socket: config.get with a
// key, config.set and config.unset (ConfigGetReply); config.get without a key
// (ConfigGetAllReply); config.reload (ConfigReloadReply).

#include "KestruneControl/Replies/ConfigDiagnostic.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// One setting. `value` and `defaultValue` are always written, also as null.
struct ConfigGetReply {
    std::string key;         // as the request named it
    JSONValue value;         // the value in force
    bool explicit_ = false;  // "explicit": whether the file sets the key itself
    JSONValue defaultValue;  // what the key takes when the file does not set it
    std::optional<std::string> note;

    static JSONResult<ConfigGetReply> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const ConfigGetReply&, const ConfigGetReply&) = default;
};

/// The whole configuration.
struct ConfigGetAllReply {
    JSONValue effective;                         // ConfigKeyPath::effective
    std::vector<std::string> explicitKeys;       // ConfigKeyPath::explicitKeys
    std::vector<ConfigDiagnostic> diagnostics;   // from the store's last load

    static JSONResult<ConfigGetAllReply> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const ConfigGetAllReply&, const ConfigGetAllReply&) = default;
};

struct ConfigReloadReply {
    /// Whether a configuration went into force (also when there is no file and
    /// the defaults apply); false keeps the last good configuration.
    bool applied = false;
    std::vector<ConfigDiagnostic> diagnostics;

    static JSONResult<ConfigReloadReply> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const ConfigReloadReply&, const ConfigReloadReply&) = default;
};

}  // namespace kestrune
