#include "Kestrune/Preferences/SettingReading.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune {

std::optional<JSONValue> SettingReading::stored(const KestruneConfig& config, std::string_view key) {
    auto read = ConfigKeyPath::get(config, key);
    if (!read || !read->explicit_) return std::nullopt;
    return std::move(read->value);
}

bool SettingReading::readBool(const KestruneConfig& config, std::string_view key, bool fallback) {
    const auto value = stored(config, key);
    const auto flag = value ? value->boolValue() : std::nullopt;
    return flag.value_or(fallback);
}

double SettingReading::readNumber(const KestruneConfig& config, std::string_view key, double fallback) {
    const auto value = stored(config, key);
    const auto number = value ? value->doubleValue() : std::nullopt;
    return number.value_or(fallback);
}

std::int64_t SettingReading::readInteger(const KestruneConfig& config, std::string_view key, std::int64_t fallback) {
    const auto value = stored(config, key);
    const auto number = value ? value->intValue() : std::nullopt;
    return number.value_or(fallback);
}

WindowPreviewSize SettingReading::readPreviewSize(const KestruneConfig& config, WindowPreviewSize fallback) {
    return readToken(config, "previews.size", fallback, [](std::string_view text) { return windowPreviewSize(text); });
}

}  // namespace kestrune
