/*
 * Routes reads and writes of defaults to one of several homes: the client's own standard store, a
 * program suite named through the environment, or state the World shares between clients. Value
 * reads and writes test the own domain first, then the suite, then fall through to the World's
 * Dock setting and preferences. Reads gather their answer first and let faults alter it
 * afterwards, while a write to World state asks its fault before anything changes. Writes to the
 * own store or the suite return before a call is opened here.
 */
#include "Sim/Host/LocalDefaults.hpp"

#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

// The Dock's "autohide" is the World's one Dock setting, not a stored preference.
constexpr std::string_view dockDomain = "com.apple.dock";
constexpr std::string_view dockAutohideKey = "autohide";

bool isDockAutohide(std::string_view domain, std::string_view key) {
    return domain == dockDomain && key == dockAutohideKey;
}

// The system domains a program may write.
bool isWritableSystemDomain(std::string_view domain) {
    return domain == dockDomain || domain == "com.apple.WindowManager";
}

}  // namespace

// The backend is handed caller_, which is declared before suites_ and so is already built; keep
// that order in the class.
LocalDefaults::LocalDefaults(World& world, const ClientSetup& setup, NotificationCenter* notifications)
    : world_(world),
      caller_{setup.pid, setup.bundle},
      snoozeDomain_([&setup]() -> std::optional<std::string> {
          const auto named = setup.environment.find("KESTRUNE_SNOOZE_DEFAULTS_DOMAIN");
          if (named == setup.environment.end()) return std::nullopt;
          return named->second;
      }()),
      suites_(std::make_shared<ClientDefaultsBackend>(world, caller_, notifications)) {}

std::shared_ptr<UserDefaults> LocalDefaults::programDomain(std::string_view domain) {
    // Checked afresh on each call, so a domain the World has preferences for by then is left to
    // the World. Null sends the caller on to its next source.
    if (!snoozeDomain_ || domain != *snoozeDomain_ || isOwn(domain) || domain == dockDomain ||
        domain == anyApplicationDomain || world_.state().preferences.count(std::string(domain)))
        return nullptr;
    return suites_.suite(std::string(domain));
}

std::optional<PlistValue> LocalDefaults::value(std::string_view domain, std::string_view key) {
    // Read on every poll of a settings pane: its subject and texts only when a fault or the journal asks.
    PlatformCall call(world_, caller_, "defaults.value", [&] {
        return FaultSubject{{"domain", std::string(domain)}, {"key", std::string(key)}};
    });
    std::optional<PlistValue> answer;
    if (isOwn(domain)) {
        answer = suites_.standard()->object(key);
    } else if (const auto program = programDomain(domain)) {
        answer = program->object(key);
    } else if (isDockAutohide(domain, key)) {
        // With the Dock setting unset the answer stays absent: this branch is taken by key alone,
        // so the stored preferences are not searched.
        if (auto hides = world_.state().dockAutohide) answer = PlistValue(*hides);
    } else if (auto found = world_.state().preferences.find(domain); found != world_.state().preferences.end()) {
        if (auto entry = found->second.find(key); entry != found->second.end()) answer = entry->second;
    }
    // Each fault works on what the one before it left. For wrongType, a string "left" becomes the
    // integer 1, while an integer 5 or an absent value becomes "wrong type".
    if (call.hit(FaultEffectKind::missing)) answer.reset();
    if (call.hit(FaultEffectKind::value)) answer = call.effect()->value;
    if (call.hit(FaultEffectKind::wrongType))
        answer = answer && answer->asString() ? PlistValue(std::int64_t{1}) : PlistValue("wrong type");
    if (call.journalled()) call.finish({quotedText(domain), quotedText(key)}, answer ? plistText(*answer) : "absent");
    return answer;
}

std::vector<std::string> LocalDefaults::keys(std::string_view domain) {
    PlatformCall call(world_, caller_, "defaults.keys", {{"domain", std::string(domain)}}, {quotedText(domain)});
    std::vector<std::string> answer;
    if (isOwn(domain)) {
        answer = suites_.standard()->keys();
    } else if (auto found = world_.state().preferences.find(domain); found != world_.state().preferences.end()) {
        for (const auto& [key, value] : found->second) answer.push_back(key);
    }
    // The setting lives outside the preferences, so its key is added by hand. lower_bound needs
    // the list in ascending order and keeps it so: between "alpha" and "tilesize" the key lands at
    // index 1.
    if (domain == dockDomain && world_.state().dockAutohide) {
        answer.insert(std::lower_bound(answer.begin(), answer.end(), dockAutohideKey), std::string(dockAutohideKey));
    }
    // Comes after the Dock key is added, so that the fault empties the whole list.
    if (call.hit(FaultEffectKind::missing)) answer.clear();
    call.finish(std::to_string(answer.size()) + " keys");
    return answer;
}

bool LocalDefaults::synchronize(std::string_view domain) {
    // The own domain is the standard store: its synchronize is the store's.
    if (isOwn(domain)) return suites_.standard()->synchronize();
    PlatformCall call(world_, caller_, "defaults.synchronize", {{"domain", std::string(domain)}}, {quotedText(domain)});
    bool answer = !call.hit(FaultEffectKind::error);
    // A refused call leaves the suite untouched. A domain without a suite has nothing to write
    // here and keeps the fault's answer.
    if (const auto program = programDomain(domain); answer && program) answer = program->synchronize();
    call.finish(answer ? "true" : "false");
    return answer;
}

bool LocalDefaults::setValue(std::string_view domain, std::string_view key, std::optional<PlistValue> value) {
    if (isOwn(domain)) {
        if (value) suites_.standard()->setObject(key, std::move(*value));
        else suites_.standard()->removeObject(key);
        return true;
    }
    if (const auto program = programDomain(domain)) {
        if (value) program->setObject(key, std::move(*value));
        else program->removeObject(key);
        return true;
    }
    // The journal text is made from the value here, before the value is moved into the preferences
    // below.
    PlatformCall call(world_, caller_, "defaults.setValue", {{"domain", std::string(domain)}, {"key", std::string(key)}},
                      {quotedText(domain), quotedText(key), value ? plistText(*value) : "absent"});
    // A domain that is not writable is refused before the error fault is asked.
    bool written = isWritableSystemDomain(domain) && !call.hit(FaultEffectKind::error);
    if (written && isDockAutohide(domain, key)) {
        // The Dock's autohide is its live setting, a Boolean.
        const bool* hides = value ? value->asBool() : nullptr;
        // A removal leaves the pointer null too, so it is answered false and the setting stays as
        // it was.
        written = hides != nullptr;
        if (written) world_.state().dockAutohide = *hides;
    } else if (written) {
        // Makes the domain's entry when there is none yet, even for a removal.
        auto& entries = world_.state().preferences[std::string(domain)];
        if (value) entries.insert_or_assign(std::string(key), std::move(*value));
        else entries.erase(std::string(key));
    }
    call.finish(written ? "true" : "false");
    return written;
}

}  // namespace kestrune::sim
