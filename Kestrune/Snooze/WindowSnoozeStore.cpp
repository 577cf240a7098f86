#include "Kestrune/Snooze/WindowSnoozeStore.hpp"

#include <algorithm>
#include <string_view>

namespace kestrune {

std::string WindowSnoozeStore::chooseDomain(ProcessInfo& processInfo) {
    if (auto named = processInfo.environment().variable("KESTRUNE_SNOOZE_DEFAULTS_DOMAIN")) return *named;
    const auto bundle = processInfo.bundle();
    if (!bundle.identifier.empty()) return bundle.identifier;
    return fallbackDomain;
}

bool WindowSnoozeStore::isOpenableDomain(const std::string& domain) {
    if (domain.empty() || domain.front() == '.') return false;
    return std::none_of(domain.begin(), domain.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7f;
    });
}

Result<std::vector<WindowSnoozeRecord>, WindowSnoozeStoreError> WindowSnoozeStore::load() {
    const auto value = defaults_.value(domain, key);
    if (!value) return std::vector<WindowSnoozeRecord>{};
    const PlistData* data = value->asData();
    if (!data) return WindowSnoozeStoreError::wrongValueType;
    auto records = decodeWindowSnoozeRecords(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!records) return WindowSnoozeStoreError::invalidJSON;
    return std::move(*records);
}

Result<void, WindowSnoozeStoreError> WindowSnoozeStore::save(const std::vector<WindowSnoozeRecord>& records) {
    const auto text = encodeWindowSnoozeRecords(records);
    if (!text) return WindowSnoozeStoreError::encodingFailed;
    if (!defaults_.setValue(domain, key, PlistValue(PlistData(text->begin(), text->end()))))
        return WindowSnoozeStoreError::synchronizeFailed;
    if (!defaults_.synchronize(domain)) return WindowSnoozeStoreError::synchronizeFailed;
    return {};
}

}  // namespace kestrune
