/*
 * Keeps one domain's values in memory, loaded from the backend when the store is built, and
 * answers reads from that map alone. A change goes into the map first, then through changed, which
 * has the backend save the key and then tells the listener. The result of the last save decides
 * which backend call synchronize makes. The suites object hands out one shared store per domain
 * name.
 */
#include "Platform/Defaults/UserDefaults.hpp"

namespace kestrune {

bool DefaultsDomainName::isSafe(std::string_view name) {
    // Refusing a leading dot also rules out "." and ".."; a dot further in, as in "a.b", passes.
    if (name.empty() || name.size() > maximumLength || name.front() == '.') return false;
    // Read as unsigned, UTF-8 bytes from 0x80 up pass; as negative signed values they would fail
    // the test against 0x20.
    for (unsigned char c : name) {
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// The load uses the members because the parameters have been moved from, so domain_ and backend_
// must stay declared before values_. The backend must not be null.
UserDefaults::UserDefaults(std::string domain, std::shared_ptr<DefaultsBackend> backend)
    : domain_(std::move(domain)), backend_(std::move(backend)), values_(backend_->load(domain_)) {}

std::optional<PlistValue> UserDefaults::object(std::string_view key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
}

const PlistValue* UserDefaults::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    auto value = object(key);
    return value && value->boolReading();
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const {
    auto value = object(key);
    if (!value) return std::nullopt;
    auto array = value->asArray();
    if (!array) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *array) {
        auto text = item.asString();
        // One item that is not a string voids the whole answer, while an empty array gives an
        // empty list.
        if (!text) return std::nullopt;
        out.push_back(*text);
    }
    return out;
}

std::optional<PlistData> UserDefaults::data(std::string_view key) const {
    auto value = object(key);
    if (!value || !value->asData()) return std::nullopt;
    return *value->asData();
}

std::vector<std::string> UserDefaults::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, PlistValue(value)); }

void UserDefaults::setObject(std::string_view key, PlistValue value) {
    // A key already there is replaced in place, with no key text made for the look-up.
    if (const auto it = values_.find(key); it != values_.end()) it->second = std::move(value);
    else values_.emplace(std::string(key), std::move(value));
    // Runs even when the new value equals the old one.
    changed(key);
}

void UserDefaults::removeObject(std::string_view key) {
    auto it = values_.find(key);
    // An absent key causes neither a save nor a callback.
    if (it == values_.end()) return;
    values_.erase(it);
    changed(key);
}

bool UserDefaults::synchronize() {
    // A change is saved as it is made: the domain is written once, not again here.
    if (saved_) return backend_->synchronizeSaved(domain_, values_);
    // Remembering success sends the next call down the shorter path until a key save fails.
    saved_ = backend_->synchronize(domain_, values_);
    return saved_;
}

void UserDefaults::changed(std::string_view key) {
    // A failed save here is seen by the next synchronize.
    saved_ = backend_->saveKey(domain_, values_, key);
    // Called last, so a listener that reads or synchronizes the store meets the new value and save
    // result.
    if (onChange) onChange();
}

UserDefaultsSuites::UserDefaultsSuites(std::shared_ptr<DefaultsBackend> backend) : backend_(std::move(backend)) {}

std::shared_ptr<UserDefaults> UserDefaultsSuites::standard() { return suite(standardDomain); }

std::shared_ptr<UserDefaults> UserDefaultsSuites::suite(const std::string& name) {
    // Checked before the look-up, so a refused name leaves no entry in open_.
    if (!DefaultsDomainName::isSafe(name)) return nullptr;
    auto& slot = open_[name];
    if (!slot) slot = std::make_shared<UserDefaults>(name, backend_);
    return slot;
}

std::string UserDefaultsSuites::directory(const std::optional<std::string>& xdgDataHome, const std::string& home) {
    // With a data home of "/data//" the result is "/data/Kestrune/defaults".
    std::string base = (xdgDataHome && !xdgDataHome->empty()) ? *xdgDataHome : home + "/.local/share";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/Kestrune/defaults";
}

}  // namespace kestrune
