#pragma once

// The one owner of config.toml in the running program: finds it, reads it at
// launch and on request, keeps the last good configuration when a read fails,
// moves an unusable file aside, backs up a schema 1 file once, refuses to
// rewrite a newer schema, and writes changes 0.25 s after the last one.
//
// Main thread only. Held by shared_ptr: deferred work holds it weakly.
//
// Nothing lost: no path here deletes or truncates the user's file. A
// replaced file is written to a temporary file and renamed over it; side
// files are made without replacing anything already there.

#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneControl/Config/UnknownKey.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Replies/ConfigDiagnostic.hpp"
#include "KestruneControl/Replies/ConfigReplies.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kestrune {

/// What the store needs of its process; all outlive the store.
struct ConfigStoreServices {
    MainQueue& queue;
    Logger& logger;
    NotificationCenter& notifications;
    const ProcessEnvironment& process;
    /// Wall-clock time for side-file stamps; the system clock when empty.
    std::function<std::chrono::system_clock::time_point()> clock{};
};

/// Why a reset did nothing: the platform error's code (512 for pending
/// settings that could not be saved) and its description.
struct ConfigResetError {
    int code = 0;
    std::string description;
    friend bool operator==(const ConfigResetError&, const ConfigResetError&) = default;
};

class ConfigStore : public std::enable_shared_from_this<ConfigStore> {
public:
    static constexpr double writeDelay = 0.25;

    /// Locates the file and loads it (a failed load runs on defaults).
    static std::shared_ptr<ConfigStore> create(ConfigStoreServices services);

    /// KESTRUNE_CONFIG (leading "~" expanded), else $XDG_CONFIG_HOME or
    /// ~/.config joined with "kestrune/config.toml".
    static std::string configPath(const ProcessEnvironment& process);

    /// "yyyyMMdd-HHmmss" in local time.
    static std::string stamp(std::chrono::system_clock::time_point time);

    // --- State others read (and a few stores change `config` directly).
    KestruneConfig config;
    std::function<void(bool limelightOnly)> onExternalChange;
    std::vector<std::function<void()>> reloadHandlers;

    const std::string& path() const { return path_; }
    const std::vector<UnknownKey>& unknownKeys() const { return unknownKeys_; }
    const std::vector<ConfigDiagnostic>& diagnostics() const { return diagnostics_; }
    bool onDiskUnparseable() const { return onDiskUnparseable_; }
    bool runningOnDefaults() const { return runningOnDefaults_; }
    const std::optional<std::string>& movedAsidePath() const { return movedAsidePath_; }
    bool needsV1Backup() const { return needsV1Backup_; }
    bool isDirty() const { return isDirty_; }
    bool hasPendingWrite() const { return pendingWrite_ && !pendingWrite_.isCancelled(); }

    // --- Reading.
    bool load(bool keepingLastGood);
    struct ReloadOutcome {
        bool applied = false;
        std::vector<ConfigDiagnostic> diagnostics;
    };
    ReloadOutcome reload();
    void announceChange(const std::optional<KestruneConfig>& previous, const std::optional<std::string>& key);
    void scheduleSettingsChanged();
    bool moveUnparseableAside();
    bool backUpV1IfNeeded(const std::string& resolvedPath);

    // --- Changing and writing.
    void set(std::string_view key, const JSONValue& value);
    void scheduleWrite();
    bool persist(const std::optional<KestruneConfig>& explicitConfig = std::nullopt);
    KestruneConfig materialized(const KestruneConfig& config) const;
    Result<void, ConfigKeyError> commit(KestruneConfig newConfig, const std::string& key);
    Result<ConfigGetReply, ConfigKeyError> value(std::string_view key) const;
    bool isUnknownKey(const std::vector<std::string>& components) const;
    /// The file's path, written first when needed so it lists every setting;
    /// nothing when it cannot be made.
    std::optional<std::string> ensureFileURL();
    /// Moves the file aside and runs on defaults. The backup's path, or nothing
    /// when there was no file.
    Result<std::optional<std::string>, ConfigResetError> resetToDefaults();

    explicit ConfigStore(ConfigStoreServices services);

private:
    bool write(const std::optional<KestruneConfig>& explicitConfig);
    std::string resolvedPath() const;
    std::string nowStamp() const;
    void log(LogLevel level, const std::string& message) { services_.logger.log(level, message); }

    ConfigStoreServices services_;
    std::string path_;
    std::vector<UnknownKey> unknownKeys_;
    std::vector<ConfigDiagnostic> diagnostics_;
    bool onDiskUnparseable_ = false;
    bool runningOnDefaults_ = false;
    std::optional<std::string> movedAsidePath_;
    bool needsV1Backup_ = false;
    bool settingsChangedPending_ = false;
    WorkItem pendingWrite_;
    bool isDirty_ = false;
};

}  // namespace kestrune
