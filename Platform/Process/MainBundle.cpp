#include "Platform/Process/MainBundle.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrune {

namespace {

constexpr const char* bundleInfoFileName = "Info.json";

std::optional<std::string> readBundleFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}

std::optional<PlistValue> bundleInfoEntry(const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Kind::String: return PlistValue(*value.asString());
    case JSONValue::Kind::Bool: return PlistValue(*value.boolValue());
    case JSONValue::Kind::Int: return PlistValue(*value.intValue());
    case JSONValue::Kind::Double: return PlistValue(*value.doubleValue());
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<PlistValue> MainBundle::infoValue(std::string_view key) const {
    auto found = info.find(key);
    if (found == info.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> MainBundle::resource(std::string_view name, std::string_view extension) const {
    std::string file(name);
    if (!extension.empty()) file.append(".").append(extension);
    auto found = resources.find(file);
    if (found == resources.end()) return std::nullopt;
    return found->second;
}

MainBundle MainBundle::fromResourcesFolder(const std::string& folder) {
    MainBundle bundle;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string name = it->path().filename().string();
        auto contents = readBundleFile(it->path());
        if (!contents) continue;
        if (name != bundleInfoFileName) {
            bundle.resources.emplace(name, std::move(*contents));
            continue;
        }
        auto json = WireCoder::decode(*contents);
        if (!json || !json->asObject()) continue;
        for (const auto& [key, value] : *json->asObject()) {
            if (auto entry = bundleInfoEntry(value)) bundle.info.emplace(key, std::move(*entry));
        }
    }
    if (auto identifier = bundle.infoValue("CFBundleIdentifier"); identifier && identifier->asString())
        bundle.identifier = *identifier->asString();
    return bundle;
}

}  // namespace kestrune
