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
#include <utility>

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

    /// While one lives, persist only notes that it was asked for; the last
    /// one to end persists once if it was (a recovery pass persists after
    /// each of its parts, and each persist walks every canvas the session saw).
    class Batch {
    public:
        explicit Batch(SessionLayoutMemory& memory) : memory_(memory) { ++memory_.batches_; }
        ~Batch() {
            if (--memory_.batches_ == 0 && std::exchange(memory_.owed_, false)) memory_.persist();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SessionLayoutMemory& memory_;
    };

private:
    std::shared_ptr<UserDefaults> defaults_;
    std::string epoch_;
    Logger& logger_;
    std::optional<std::string> saved_;
    /// `saved_` is the encoder's last text: a persist that changed nothing
    /// asks the encoder instead of encoding the whole checkpoint again.
    bool savedIsLast_ = false;
    CheckpointEncoder encoder_;
    int batches_ = 0;
    bool owed_ = false;
};

}  // namespace kestrune
