#include "Kestrune/Store/ConfigStore.hpp"

#include "Kestrune/Store/ConfigFiles.hpp"
#include "Kestrune/Store/KeybindingDefaults.hpp"
#include "KestruneControl/Config/AppRuleEntry.hpp"
#include "KestruneControl/Config/ConfigMaterializer.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "Platform/Defaults/AtomicFile.hpp"

#include <cerrno>
#include <ctime>

namespace kestrune {

namespace {

// Finds, loads and reloads the configuration, and tells the rest of the program about changes.
// load replaces the live configuration only when the file is missing or decodes; on other outcomes
// it leaves the settings alone and raises `onDiskUnparseable_`, which, with `runningOnDefaults_`
// and `needsV1Backup_`, decides what a later write may do. The two helpers at the end keep the old
// file under another name before such a write.
std::string joinPath(std::string base, std::string_view tail) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    while (!tail.empty() && tail.front() == '/') tail.remove_prefix(1);
    // "/home/u/" and "/x" give "/home/u/x"; a base of "/" is stripped to nothing and gives "/x".
    return base + "/" + std::string(tail);
}

}  // namespace

// --- Location and creation.

std::string ConfigStore::configPath(const ProcessEnvironment& process) {
    // An empty variable counts as unset, here and for XDG_CONFIG_HOME.
    if (auto explicitPath = process.variable("KESTRUNE_CONFIG"); explicitPath && !explicitPath->empty()) {
        if (explicitPath->front() == '~') {
            auto rest = std::string_view(*explicitPath).substr(1);
            // "~" alone is the home folder; "~/k.toml" loses the tilde and is joined to it.
            return rest.empty() ? process.homeDirectory() : joinPath(process.homeDirectory(), rest);
        }
        return *explicitPath;
    }
    std::string base;
    if (auto xdg = process.variable("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
        base = *xdg;
    } else {
        base = joinPath(process.homeDirectory(), ".config");
    }
    return joinPath(base, "kestrune/config.toml");
}

std::string ConfigStore::stamp(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // Local time, to the second: a stamp made at 9:05 in the morning ends in "-090500". Two stamps
    // within one second are equal, and the moves that use them then fail rather than replace a
    // file.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

ConfigStore::ConfigStore(ConfigStoreServices services)
    : services_(std::move(services)), path_(configPath(services_.process)) {}

std::shared_ptr<ConfigStore> ConfigStore::create(ConfigStoreServices services) {
    // The store must be owned by a shared_ptr, because the scheduling methods take weak_from_this;
    // with no owner their queued work would find no store and do nothing.
    auto store = std::make_shared<ConfigStore>(std::move(services));
    // A missing file counts as loaded, so a first start may write; a file that exists but can't be
    // used blocks writing.
    store->runningOnDefaults_ = !store->load(false);
    return store;
}

std::string ConfigStore::nowStamp() const {
    return stamp(services_.clock ? services_.clock() : std::chrono::system_clock::now());
}

// Resolved at each call, so a link changed while running is followed to its new target. Writes and
// moves then act on the file behind the link and leave the link in place.
std::string ConfigStore::resolvedPath() const { return ConfigFiles::resolved(path_); }

// --- Reading.

bool ConfigStore::load(bool keepingLastGood) {
    const std::string tail = keepingLastGood ? "keeping last-good" : "running on defaults";
    std::error_code error;
    auto bytes = ConfigFiles::read(path_, error);
    // Any other read error, such as a refused permission, is treated below as a broken file, not
    // as an absent one.
    if (!bytes && error == std::errc::no_such_file_or_directory) {
        config = KestruneConfig();
        unknownKeys_.clear();
        diagnostics_.clear();
        onDiskUnparseable_ = false;
        needsV1Backup_ = false;
        return true;
    }
    if (!bytes) {
        // `config` and `unknownKeys_` are left untouched on this and the next two failures; that
        // is what keeps the last good settings after a failed reload.
        onDiskUnparseable_ = true;
        diagnostics_ = {ConfigDiagnostic(DiagnosticSeverity::error, std::nullopt, std::nullopt, std::nullopt,
                                         "config: " + path_ + " could not be read")};
        log(LogLevel::error, "config: " + path_ + " could not be read \u2014 " + tail);
        return false;
    }
    if (!ConfigFiles::isValidUTF8(*bytes)) {
        onDiskUnparseable_ = true;
        diagnostics_ = {ConfigDiagnostic(DiagnosticSeverity::error, std::nullopt, std::nullopt, std::nullopt,
                                         "config: " + path_ + " is not valid UTF-8")};
        log(LogLevel::error, "config: " + path_ + " is not valid UTF-8 \u2014 " + tail);
        return false;
    }
    auto decoded = ConfigDocument::decode(*bytes);
    // Stored before the check for failure, so reload can return them in either case.
    diagnostics_ = decoded.diagnostics;
    if (decoded.parseFailed) {
        onDiskUnparseable_ = true;
        log(LogLevel::error, "config: " + path_ + " failed to parse \u2014 " + tail);
        return false;
    }
    // The defaults a file that names no preset had when it was written.
    KeybindingsSection earlier = decoded.config.keybindings.value_or(KeybindingsSection{});
    if (!earlier.presetBase) earlier.presetBase = PresetBaseToken::option;
    if (!earlier.presetLayout) earlier.presetLayout = PresetLayoutToken::homeRow;
    auto legacy = legacyKeybindingMap(decoded.config.keybindings);
    auto defaults = defaultKeybindingMap(earlier);
    // Gets the shortcut maps from both the legacy rule and the defaults above, so that shortcuts
    // already in use can be preserved when the configuration is materialized.
    config = ConfigMaterializer::preservingExistingShortcuts(std::move(decoded.config), legacy, defaults);
    unknownKeys_ = std::move(decoded.unknownKeys);
    onDiskUnparseable_ = false;
    // A file without a version counts as older than any schema. The flag only arms the backup; the
    // copy is made at the next write.
    needsV1Backup_ = !config.configVersion || *config.configVersion < ConfigSchema::version;
    return true;
}

ConfigStore::ReloadOutcome ConfigStore::reload() {
    std::optional<KestruneConfig> previous;
    // `config` is something to compare with only if neither flag marks the last read as failed;
    // otherwise the change is announced with no previous state.
    if (!runningOnDefaults_ && !onDiskUnparseable_) previous = config;
    bool ok = load(true);
    if (ok) {
        runningOnDefaults_ = false;
        // The file now decides: a waiting write would only put settings back that this load has
        // just replaced or confirmed.
        if (pendingWrite_) pendingWrite_.cancel();
        pendingWrite_ = WorkItem();
        isDirty_ = false;
        announceChange(previous, std::nullopt);
    } else {
        // The settings are unchanged but the diagnostics are new, so observers are told while the
        // reload handlers aren't run.
        scheduleSettingsChanged();
    }
    return {ok, diagnostics_};
}

// Runs the reload handlers, then the external-change callback, then queues the notification; the
// first two run before this returns.
void ConfigStore::announceChange(const std::optional<KestruneConfig>& previous, const std::optional<std::string>& key) {
    bool limelightOnly = false;
    if (key) {
        std::string_view k = *key;
        constexpr std::string_view displaysPrefix = "displays.", switchSuffix = ".limelight-enabled";
        // "limelight.x" and "displays.1.limelight-enabled" qualify by name alone, without
        // comparing configurations.
        limelightOnly = k.starts_with("limelight.") || (k.starts_with(displaysPrefix) && k.ends_with(switchSuffix));
    }
    // A handler may add handlers; run the ones present now.
    auto handlers = reloadHandlers;
    for (auto& handler : handlers) {
        if (handler) handler();
    }
    if (onExternalChange) {
        // With no such key the two configurations are compared; with no previous one the answer is
        // false, meaning a full change.
        bool flag = limelightOnly ? true : (previous ? config.differsOnlyInLimelight(*previous) : false);
        onExternalChange(flag);
    }
    scheduleSettingsChanged();
}

void ConfigStore::scheduleSettingsChanged() {
    // Several changes before the queue runs share one notification.
    if (settingsChangedPending_) return;
    settingsChangedPending_ = true;
    std::weak_ptr<ConfigStore> weak = weak_from_this();
    services_.queue.async([weak] {
        auto store = weak.lock();
        if (!store) return;
        // Cleared before posting, so a change made by an observer queues a notification of its
        // own.
        store->settingsChangedPending_ = false;
        store->services_.notifications.post(userDefaultsDidChangeNotification);
    });
}

bool ConfigStore::moveUnparseableAside() {
    std::string destination = resolvedPath() + ".invalid-" + nowStamp();
    // The target name is never replaced; if it is taken, the move fails and write gives up with
    // the broken file still in place.
    if (auto error = ConfigFiles::moveWithoutReplacing(resolvedPath(), destination)) {
        log(LogLevel::error, "config: could not move unparseable file aside: " + error.message());
        return false;
    }
    movedAsidePath_ = destination;
    log(LogLevel::warn, "config: on-disk file was unparseable \u2014 moved aside to " + destination + "; writing fresh");
    return true;
}

bool ConfigStore::backUpV1IfNeeded(const std::string& resolved) {
    // True means that write may go on, also when there is nothing to back up.
    if (!needsV1Backup_ || !ConfigFiles::exists(resolved)) return true;
    std::string backup = resolved + ".v1-backup";
    // The oldest backup is kept: a later one could hold a file that was already rewritten.
    if (ConfigFiles::exists(backup)) return true;
    if (auto error = ConfigFiles::copyExclusive(resolved, backup)) {
        // Another writer made it first: the first backup stands.
        if (error == std::errc::file_exists) return true;
        log(LogLevel::error, "config: could not back up schema v1 file before migration: " + error.message());
        // Stops the write, so the old file isn't replaced without a copy.
        return false;
    }
    log(LogLevel::warn, "config: backed up schema v1 file to " + backup + " before materializing v2");
    return true;
}

bool ConfigStore::isUnknownKey(const std::vector<std::string>& components) const {
    for (const auto& key : unknownKeys_) {
        // The whole path must match: a stored a.b doesn't make a or a.b.c unknown.
        if (key.components == components) return true;
    }
    return false;
}

}  // namespace kestrune
