/*
 * Keeps desktop names in memory, keyed by the desktop's identifier as decimal text, and mirrors
 * them to the user defaults. Each change builds a new map and hands it to commit, which replaces
 * the old one, saves it and then notifies the listener. Data that could not be read at load is
 * held aside, so that the first save does not destroy it.
 */
#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"
#include "KestruneRules/DesktopNaming/DesktopNamesDocument.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <charconv>

namespace kestrune {

namespace {

// Accepts digits only, so a sign or a blank gives none, as does a number too large for the
// identifier type.
std::optional<SpaceId> storedSpaceKey(std::string_view key) {
    if (key.empty()) return std::nullopt;
    for (char c : key)
        if (c < '0' || c > '9') return std::nullopt;
    SpaceId value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return value;
}

}  // namespace

// The clock keeps a reference to the host's process information, so the context has to outlive the
// store.
DesktopNamesStore::DesktopNamesStore(ProcessContext& context)
    : DesktopNamesStore(context.host().defaults().userDefaults().standard(), context.logger(),
                        [&info = context.host().processInfo()] { return info.wallClock(); }) {}

DesktopNamesStore::DesktopNamesStore(std::shared_ptr<UserDefaults> defaults, Logger& logger,
                                     std::function<DesktopName::Clock::time_point()> wallClock)
    : defaults_(std::move(defaults)), logger_(logger), wallClock_(std::move(wallClock)) {
    load();
}

DesktopNamesStore::~DesktopNamesStore() = default;

void DesktopNamesStore::load() {
    const PlistValue* stored = defaults_ ? defaults_->find(defaultsKey) : nullptr;
    if (!stored) return;
    const PlistData* bytes = stored->asData();
    DesktopNamesDocument document;
    if (bytes)
        document = DesktopNamesDocument::decode(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // Copied because the next save overwrites the defaults key this value was read from.
    if (!bytes || document.unreadable) undecodableData_ = std::make_unique<PlistValue>(*stored);
    names_ = std::move(document.names);
    undecodedRecords_ = std::move(document.undecoded);
    if (undecodableData_ || !undecodedRecords_.empty())
        logger_.log(LogLevel::warn, "DesktopNamesStore: failed to decode persisted names \u2014 starting empty");
}

// Replaces the whole map without the precedence check that setName makes.
void DesktopNamesStore::setNames(std::map<std::string, DesktopName> names) { commit(std::move(names)); }

std::optional<std::string> DesktopNamesStore::displayName(SpaceId space) const {
    const auto found = names_.find(std::to_string(space));
    if (found == names_.end()) return std::nullopt;
    return found->second.visibleName();
}

bool DesktopNamesStore::hasAutomaticName(SpaceId space) const {
    const auto found = names_.find(std::to_string(space));
    return found != names_.end() && found->second.isAutomatic();
}

void DesktopNamesStore::setName(std::string_view name, SpaceId space, DesktopNameSource source) {
    const std::string key = std::to_string(space);
    const auto found = names_.find(key);
    const std::optional<DesktopNameSource> stored =
        found == names_.end() ? std::nullopt : std::optional(found->second.source);
    // Precedence is settled before the text is looked at, so a source that may not replace the
    // stored name cannot clear it with a blank one either.
    if (!DesktopName::canApply(source, stored)) return;
    std::optional<std::string> trimmed = DesktopLabel::normalized(name);
    if (!trimmed) {
        // A blank name from the user removes the stored one; a blank from another source leaves it
        // as it is.
        if (source == DesktopNameSource::user) clearName(space);
        return;
    }
    auto next = names_;
    next.insert_or_assign(key, DesktopName{std::move(*trimmed), source, wallClock_()});
    commit(std::move(next));
}

void DesktopNamesStore::clearName(SpaceId space) {
    const auto found = names_.find(std::to_string(space));
    if (found == names_.end()) return;
    auto next = names_;
    // Erased by key, since the iterator belongs to the current map and not to the copy.
    next.erase(found->first);
    commit(std::move(next));
}

void DesktopNamesStore::clearAutomaticName(SpaceId space) {
    const auto found = names_.find(std::to_string(space));
    if (found == names_.end() || !found->second.isAutomatic()) return;
    auto next = names_;
    next.erase(found->first);
    commit(std::move(next));
}

// Names given by the user and keys that are not identifiers stay. With spaces {3}, automatic names
// under "3" and "7" and a user's name under "9", only "7" goes. However many are dropped, there is
// one save and one notification.
void DesktopNamesStore::pruneAutomaticNames(const std::set<SpaceId>& spaces) {
    auto next = names_;
    const std::size_t dropped = std::erase_if(next, [&](const auto& entry) {
        if (!entry.second.isAutomatic()) return false;
        const auto space = storedSpaceKey(entry.first);
        return space && !spaces.contains(*space);
    });
    if (dropped) commit(std::move(next));
}

void DesktopNamesStore::removeAutomaticNames() {
    auto next = DesktopName::removingAutomatic(names_);
    // Removal can only shrink the map, so an equal size means nothing changed and no save is
    // needed.
    if (next.size() != names_.size()) commit(std::move(next));
}

void DesktopNamesStore::commit(std::map<std::string, DesktopName> names) {
    names_ = std::move(names);
    // A record written now replaces the unreadable one of its key.
    std::erase_if(undecodedRecords_, [&](const auto& entry) { return names_.contains(entry.first); });
    persist();
    // Called last, so the listener sees the new names. It is called even when saving failed,
    // because the names in memory have changed all the same.
    if (onChange) onChange();
}

void DesktopNamesStore::persist() {
    if (!defaults_) return;
    // Records that could not be decoded go to the encoder along with the names, so that saving
    // does not drop them. If encoding fails, the stored value and the set-aside data stay
    // untouched.
    const auto text = DesktopNamesDocument::encode(names_, undecodedRecords_);
    if (!text) {
        logger_.log(LogLevel::warn, "DesktopNamesStore: failed to encode names for persistence");
        return;
    }
    // Moved to its own key before the main key is overwritten, and only once per load, as the held
    // copy is released here.
    if (undecodableData_) {
        defaults_->setObject(undecodableKey, std::move(*undecodableData_));
        undecodableData_.reset();
    }
    defaults_->setObject(defaultsKey, PlistValue(PlistData(text->begin(), text->end())));
    defaults_->synchronize();
}

}  // namespace kestrune
