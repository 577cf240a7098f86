#include "Kestrune/Store/ConfigStore.hpp"

#include "Kestrune/Store/ConfigFiles.hpp"
#include "Kestrune/Store/KeybindingDefaults.hpp"
#include "KestruneControl/Config/AppRuleEntry.hpp"
#include "KestruneControl/Config/ConfigMaterializer.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "Platform/Defaults/AtomicFile.hpp"

namespace kestrune {

// Changes settings and brings them to disk. A single set is written after a delay, while commit
// and resetToDefaults write at once; all writes pass through persist, which keeps the dirty flag
// and the pending write in step, and through write, which refuses when the file on disk must not
// be replaced. The text written is the materialized configuration together with the unknown keys
// kept from loading.
void ConfigStore::set(std::string_view key, const JSONValue& value) {
    // A value that equals the default but isn't explicit goes on, since setting it makes it
    // explicit.
    if (auto current = ConfigKeyPath::get(config, key); current && current->explicit_ && current->value == value) return;
    // A refused value leaves the configuration as it was; the write and the
    // announcement still follow.
    (void)ConfigKeyPath::set(config, key, value);
    scheduleWrite();
    scheduleSettingsChanged();
}

void ConfigStore::scheduleWrite() {
    isDirty_ = true;
    // Each change restarts the delay, so a run of quick changes ends in one write.
    if (pendingWrite_) pendingWrite_.cancel();
    // The queued work doesn't keep the store alive; if the store is gone, nothing is written.
    std::weak_ptr<ConfigStore> weak = weak_from_this();
    pendingWrite_ = services_.queue.after(writeDelay, [weak] {
        if (auto store = weak.lock()) store->persist();
    });
}

bool ConfigStore::persist(const std::optional<KestruneConfig>& explicitConfig) {
    bool ok = write(explicitConfig);
    // After a failed write of an explicit configuration, the live one and its pending write stay
    // as they were. A failed write of the live one drops the pending write but leaves the store
    // dirty, so a later ensureFileURL tries again.
    if (ok || !explicitConfig) {
        if (pendingWrite_) pendingWrite_.cancel();
        pendingWrite_ = WorkItem();
        isDirty_ = !ok;
    }
    return ok;
}

KestruneConfig ConfigStore::materialized(const KestruneConfig& source) const {
    return ConfigMaterializer::materialize(source, defaultKeybindingMap(source.keybindings),
                                           AppRuleEntry::entries(AppRule::seededDefaults()));
}

bool ConfigStore::write(const std::optional<KestruneConfig>& explicitConfig) {
    // The file couldn't be loaded at the start and `config` holds defaults; writing would replace
    // the user's text with them. A successful reload lifts this.
    if (runningOnDefaults_) {
        log(LogLevel::warn, "config: refusing to write until config.toml is repaired");
        return false;
    }
    if (config.configVersion && *config.configVersion > ConfigSchema::version) {
        log(LogLevel::error, "config: refusing to rewrite newer schema v" + std::to_string(*config.configVersion));
        return false;
    }
    const std::string target = resolvedPath();
    ConfigFiles::makeDirectories(ConfigFiles::directoryOf(target));
    // Reached when a reload failed after an earlier good load: the last good settings may be
    // written, but the broken file is kept under another name first.
    if (onDiskUnparseable_ && ConfigFiles::exists(target) && !moveUnparseableAside()) return false;
    // After a move aside no file is left at the target, so this has nothing to copy and lets the
    // write go on.
    if (!backUpV1IfNeeded(target)) return false;

    KestruneConfig m = materialized(explicitConfig ? *explicitConfig : config);
    // The live configuration takes its materialized form even if the write fails; an explicit one
    // becomes live only after success.
    if (!explicitConfig) config = m;
    std::string text = ConfigDocument::emit(m, unknownKeys_);
    if (auto error = AtomicFile::write(target, text)) {
        log(LogLevel::error, "config: write failed: " + error.message());
        return false;
    }
    config = std::move(m);
    // Cleared only once the new file is in place, so a failed write leaves the backup step armed.
    needsV1Backup_ = false;
    if (onDiskUnparseable_) {
        onDiskUnparseable_ = false;
        diagnostics_.clear();
    }
    return true;
}

Result<void, ConfigKeyError> ConfigStore::commit(KestruneConfig newConfig, const std::string& key) {
    auto failure = ConfigKeyError::ioError("could not persist " + key + " to " + path_);
    bool newerSchema = config.configVersion && *config.configVersion > ConfigSchema::version;
    // On this path the change goes live and is announced before the write, which takes `config` as
    // the handlers left it. If the write fails, the caller gets the error but the new value stays
    // in effect.
    if (key != "layout.manage-accessory-windows" && !newerSchema) {
        KestruneConfig previous = config;
        config = std::move(newConfig);
        announceChange(previous, key);
        if (!persist()) return failure;
        return {};
    }
    KestruneConfig previous = config;
    // Here the write comes first and makes the configuration live itself, so a failure changes and
    // announces nothing. With a newer schema, write refuses and this path ends in the error.
    if (!persist(newConfig)) return failure;
    announceChange(previous, key);
    return {};
}

Result<ConfigGetReply, ConfigKeyError> ConfigStore::value(std::string_view key) const {
    auto read = ConfigKeyPath::get(config, key);
    if (!read) return read.error();
    return ConfigGetReply{std::string(key), read->value, read->explicit_, read->defaultValue, std::nullopt};
}

std::optional<std::string> ConfigStore::ensureFileURL() {
    if (ConfigFiles::isDirectory(path_)) return std::nullopt;
    bool fileExists = ConfigFiles::exists(path_);
    // A file that couldn't be loaded is handed out as it is, for repair.
    if (fileExists && runningOnDefaults_) return path_;
    // A clean file that already has its materialized form isn't rewritten.
    bool needed = isDirty_ || !fileExists || materialized(config) != config;
    if (needed && !persist()) return std::nullopt;
    return path_;
}

Result<std::optional<std::string>, ConfigResetError> ConfigStore::resetToDefaults() {
    // Saves waiting changes first so that the backup contains them.
    if (isDirty_ && !runningOnDefaults_ && !persist()) {
        return ConfigResetError{512, "Couldn't save pending settings to " + path_ + ". Nothing was reset."};
    }
    const std::string resolved = resolvedPath();
    std::optional<std::string> backup = resolved + ".backup-" + nowStamp();
    if (auto error = ConfigFiles::moveWithoutReplacing(resolved, *backup)) {
        // No file means nothing to back up; the reset goes on and answers with no path.
        if (error == std::errc::no_such_file_or_directory) {
            backup.reset();
        } else {
            log(LogLevel::error, "config: reset refused \u2014 could not back up " + resolved + ": " + error.message());
            return ConfigResetError{error.value(), error.message()};
        }
    }
    if (pendingWrite_) pendingWrite_.cancel();
    pendingWrite_ = WorkItem();
    isDirty_ = false;
    movedAsidePath_.reset();
    // The file has been moved away, so loading finds none, takes the defaults and counts as a
    // success, which also ends running on defaults.
    reload();
    log(LogLevel::info, "config: reset all settings to defaults (backup " + backup.value_or("none") + ")");
    return backup;
}

}  // namespace kestrune
