#pragma once

// One layout checkpoint per login session, kept in user defaults so that a
// relaunch within the same session can restore every strip. A checkpoint of
// another session is never adopted; unchanged bytes are never rewritten.

#include "Kestrune/Store/CheckpointEncoder.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <memory>
#include <optional>
#include <string>

namespace kestrune {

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

    LayoutRecovery::Checkpoint checkpoint;
    const std::string& epoch() const { return epoch_; }
    const std::optional<std::string>& saved() const { return saved_; }

    void persist();

private:
    std::shared_ptr<UserDefaults> defaults_;
    std::string epoch_;
    Logger& logger_;
    std::optional<std::string> saved_;
    /// The checkpoint `saved_` was made from: a pass that changed nothing
    /// compares it instead of encoding the whole checkpoint again.
    std::optional<LayoutRecovery::Checkpoint> savedCheckpoint_;
    CheckpointEncoder encoder_;
};

}  // namespace kestrune
