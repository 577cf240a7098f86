#pragma once

// One layout checkpoint per login session, kept in user defaults so that a
// relaunch within the same session can restore every strip. A checkpoint of
// another session is never adopted; unchanged bytes are never rewritten.

#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

/// The saved layout of one login session. The memory reads only `epoch`;
/// the layout-recovery code owns the other members, kept here as their JSON.
struct LayoutCheckpoint {
    std::string epoch;
    std::uint64_t generation = 0;
    /// canvases, current, frozen, frozenCurrent, pendingWindows, frozenWindows.
    JSONObject layout;

    /// An empty checkpoint of the epoch.
    static LayoutCheckpoint empty(std::string epoch);
    /// Nothing when the epoch is not fully known; else whether it is this one's.
    std::optional<bool> usable(const std::string& currentEpoch) const;
    /// JSON with sorted keys; fails for a value JSON cannot hold.
    JSONResult<std::string> encoded() const;
    static std::optional<LayoutCheckpoint> decode(std::string_view text);

    friend bool operator==(const LayoutCheckpoint&, const LayoutCheckpoint&) = default;
};

/// True when no ":"-separated part of the epoch is "?".
bool sessionKnown(std::string_view epoch);

class SessionLayoutMemory {
public:
    static constexpr const char* key = "sameSessionLayoutCheckpoint";

    /// `defaults`: the suite named by KESTRUNE_RECOVERY_DEFAULTS_DOMAIN, else
    /// the standard store (see openDefaults).
    SessionLayoutMemory(std::shared_ptr<UserDefaults> defaults, std::string epoch, Logger& logger);

    /// The suite named by the variable when it is set and can be opened; the
    /// standard store otherwise, with a WARN line for a name that is refused.
    static std::shared_ptr<UserDefaults> openDefaults(UserDefaultsSuites& suites,
                                                      const std::optional<std::string>& domain, Logger& logger);

    LayoutCheckpoint checkpoint;
    const std::string& epoch() const { return epoch_; }
    const std::optional<std::string>& saved() const { return saved_; }

    void persist();

private:
    std::shared_ptr<UserDefaults> defaults_;
    std::string epoch_;
    Logger& logger_;
    std::optional<std::string> saved_;
};

}  // namespace kestrune
