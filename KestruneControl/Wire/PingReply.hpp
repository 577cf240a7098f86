#pragma once

// Who answers on the control socket: ping and version replies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

/// The version of the control module itself (the application reports its own).
struct KestruneControlInfo {
    static constexpr std::string_view version = "0.1.0";
};

/// ping: always pong; the application's pid, executable path and marketing version.
struct PingReply {
    bool pong = false;
    int32_t pid = 0;
    std::string executablePath;
    std::string version;

    static JSONResult<PingReply> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const PingReply&, const PingReply&) = default;
};

/// version: the application's version and build, the protocol and configuration schema versions,
/// and the configuration file in use.
struct VersionInfo {
    std::string version;
    int64_t build = 0;
    int64_t protocolVersion = 0;
    int64_t configVersion = 0;
    std::string configPath;

    static JSONResult<VersionInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const VersionInfo&, const VersionInfo&) = default;
};

}  // namespace kestrune
