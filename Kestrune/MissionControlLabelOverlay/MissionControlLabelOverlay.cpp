#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

namespace kestrune {

namespace {

const PlistValue* shieldMember(const PlistDictionary& entry, std::string_view key) {
    auto found = entry.find(key);
    return found == entry.end() ? nullptr : &found->second;
}

}  // namespace

bool MissionControlLabelOverlay::isExposeShieldWindow(ProcessInfo& processInfo, const PlistDictionary& entry) {
    const PlistValue* ownerValue = shieldMember(entry, "kCGWindowOwnerName");
    const std::string* owner = ownerValue ? ownerValue->asString() : nullptr;
    const PlistValue* layerValue = shieldMember(entry, "kCGWindowLayer");
    std::optional<std::int64_t> layer;
    if (layerValue) {
        if (const auto* n = layerValue->asInteger()) layer = *n;
        else if (const auto* u = layerValue->asUnsigned(); u && *u <= static_cast<std::uint64_t>(INT64_MAX))
            layer = static_cast<std::int64_t>(*u);
    }
    const PlistValue* nameValue = shieldMember(entry, "kCGWindowName");
    const std::string* name = nameValue ? nameValue->asString() : nullptr;
    if (!owner) return false;
    if (processInfo.osVersion().major < 27) return *owner == "Dock" && layer == 18 && !name;
    return *owner == "WindowManager" && layer == 19 && (!name || *name == "ExposeShieldWindow");
}

}  // namespace kestrune
