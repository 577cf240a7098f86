/*
 * Keeps domains in memory under one mutex and writes them to files lazily. save and apply alter
 * the memory and mark the domain behind; load and flush call write, which brings the file up to
 * date and clears the mark.
 */
#include "Sim/World/ProgramDefaultsFiles.hpp"

#include "Platform/Defaults/UserDefaults.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace kestrune::sim {

namespace {

std::string makeWorldDirectory() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "kestrune-world-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("World: cannot make a defaults directory in " + base.string());
    return buffer.data();
}

// Makes `held` the same as `values`, copying only the entries that differ:
// a save is mostly the domain it replaces with one value changed. Whether
// anything did.
bool adoptValues(SharedDomainValues& held, const DefaultsDomainValues& values) {
    // Walks both in step, relying on ascending key order. Held {a:1, c:3} against {a:1, b:2} keeps
    // a, inserts b before c, then erases c as a leftover.
    bool changed = false;
    auto at = held.begin();
    for (const auto& [key, value] : values) {
        while (at != held.end() && at->first < key) {
            at = held.erase(at);
            changed = true;
        }
        if (at != held.end() && at->first == key) {
            if (!(*at->second == value)) {
                // Puts in a new object instead of altering the old one, which others may share.
                at->second = std::make_shared<const PlistValue>(value);
                changed = true;
            }
            ++at;
        } else {
            held.emplace_hint(at, key, std::make_shared<const PlistValue>(value));
            changed = true;
        }
    }
    if (at != held.end()) {
        held.erase(at, held.end());
        changed = true;
    }
    return changed;
}

}  // namespace

// directory_ must stay declared before files_, which is built from it.
ProgramDefaultsFiles::ProgramDefaultsFiles() : directory_(makeWorldDirectory()), files_(directory_) {}

ProgramDefaultsFiles::~ProgramDefaultsFiles() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(directory_, ignored);
}

DefaultsDomainValues ProgramDefaultsFiles::load(const std::string& domain) {
    if (!DefaultsDomainName::isSafe(domain)) return {};
    std::lock_guard lock(mutex_);
    const auto found = domains_.find(domain);
    if (found != domains_.end() && !write(found->first, found->second)) return plainValues(found->second.values);
    // A domain not in memory is read from its file without being added, so holds stays false for
    // it.
    return files_.load(domain);
}

bool ProgramDefaultsFiles::holds(const std::string& domain) {
    std::lock_guard lock(mutex_);
    return domains_.count(domain) != 0;
}

bool ProgramDefaultsFiles::save(const std::string& domain, const DefaultsDomainValues& values) {
    if (!DefaultsDomainName::isSafe(domain)) return false;
    std::lock_guard lock(mutex_);
    const auto found = domains_.find(domain);
    if (found == domains_.end()) {
        // Starts behind, since its values haven't been written yet.
        domains_.emplace(domain, Domain{sharedValues(values), true});
    } else if (adoptValues(found->second.values, values)) {
        found->second.behind = true;
    }
    return true;
}

bool ProgramDefaultsFiles::apply(const std::string& domain, const DefaultsChange& change) {
    if (!DefaultsDomainName::isSafe(domain)) return false;
    std::lock_guard lock(mutex_);
    auto found = domains_.find(domain);
    // A change needs a base, so the file's values are taken in first; save replaces the lot and
    // needs none.
    if (found == domains_.end()) found = domains_.emplace(domain, Domain{sharedValues(files_.load(domain)), true}).first;
    if (change.applyTo(found->second.values)) found->second.behind = true;
    return true;
}

bool ProgramDefaultsFiles::flush() {
    std::lock_guard lock(mutex_);
    bool all = true;
    // write comes before `&& all`, so one failure doesn't stop the remaining domains from being
    // tried.
    for (auto& [name, domain] : domains_) all = write(name, domain) && all;
    return all;
}

// The caller must hold mutex_. The mark is cleared only after a successful save, which is what
// makes a later retry happen.
bool ProgramDefaultsFiles::write(const std::string& name, Domain& domain) {
    if (!domain.behind) return true;
    if (!files_.save(name, plainValues(domain.values))) return false;
    domain.behind = false;
    return true;
}

}  // namespace kestrune::sim
