#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include "KestruneControl/Commands/ChordString.hpp"
#include "KestruneControl/Config/ConfigRegistry.hpp"

#include <map>

namespace kestrune {

namespace {

constexpr std::string_view kConfigVersion = "config-version";
constexpr std::string_view kRules = "rules";
constexpr std::string_view kOverridesPrefix = "keybindings.overrides.";
constexpr std::string_view kCustomPrefix = "keybindings.custom.";
constexpr std::string_view kDisplaysPrefix = "displays.";

enum class ChordMapKind { overrides, custom };

std::optional<ChordMap>& chordMap(KeybindingsSection& section, ChordMapKind which) {
    return which == ChordMapKind::overrides ? section.overrides : section.custom;
}
const std::optional<ChordMap>& chordMap(const KeybindingsSection& section, ChordMapKind which) {
    return which == ChordMapKind::overrides ? section.overrides : section.custom;
}

/// Which key form `key` has; for the map forms, the command id after the prefix.
struct KeyForm {
    enum class Kind { configVersion, rules, chordMap, display, scalar } kind = Kind::scalar;
    ChordMapKind map = ChordMapKind::overrides;
    std::string_view commandID = {};
};

KeyForm classify(std::string_view key) {
    // Every other form begins with 'c', 'r', 'k' or 'd': most registry keys
    // are told by their first letter.
    switch (key.empty() ? '\0' : key.front()) {
        case 'c':
        case 'r':
        case 'k':
        case 'd':
            break;
        default:
            return {KeyForm::Kind::scalar};
    }
    if (key == kConfigVersion) return {KeyForm::Kind::configVersion};
    if (key == kRules) return {KeyForm::Kind::rules};
    if (key.starts_with(kOverridesPrefix)) {
        return {KeyForm::Kind::chordMap, ChordMapKind::overrides, key.substr(kOverridesPrefix.size())};
    }
    if (key.starts_with(kCustomPrefix)) {
        return {KeyForm::Kind::chordMap, ChordMapKind::custom, key.substr(kCustomPrefix.size())};
    }
    if (key.starts_with(kDisplaysPrefix)) return {KeyForm::Kind::display};
    return {KeyForm::Kind::scalar};
}

JSONValue stringArray(const std::vector<std::string>& texts) { return JSONArray(texts.begin(), texts.end()); }

/// The display sub-key a "displays." key names, with its UUID; nothing when it
/// does not split or names no sub-key.
std::optional<std::pair<std::string, const DisplaySubDescriptor*>> displayTarget(std::string_view key) {
    auto parts = ConfigKeyPath::splitDisplayKey(key);
    if (!parts) return std::nullopt;
    const DisplaySubDescriptor* sub = ConfigRegistry::displaySubDescriptor(parts->second);
    if (!sub) return std::nullopt;
    return std::make_pair(std::string(parts->first), sub);
}

// A mutable tree for building the effective configuration without copying
// nested objects on every insert. A node is a leaf value or an object.
struct TreeNode {
    std::optional<JSONValue> leaf;
    std::map<std::string, TreeNode, std::less<>> children;
};
using Tree = std::map<std::string, TreeNode, std::less<>>;

void treeSetNested(Tree& tree, std::span<const std::string_view> components, JSONValue value) {
    if (components.empty()) return;
    auto it = tree.find(components.front());
    if (it == tree.end()) it = tree.emplace(std::string(components.front()), TreeNode{}).first;
    TreeNode& node = it->second;
    if (components.size() == 1) {
        node.leaf = std::move(value);
        node.children.clear();
        return;
    }
    node.leaf.reset();  // a value in the way becomes an object
    treeSetNested(node.children, components.subspan(1), std::move(value));
}

JSONValue toJSON(Tree&& tree) {
    JSONObject object;
    for (auto& [name, node] : tree) {
        if (node.leaf) {
            object.emplace(name, std::move(*node.leaf));
        } else {
            object.emplace(name, toJSON(std::move(node.children)));
        }
    }
    return object;
}

/// The dotted path split at every "." (at most four pieces for registry keys).
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

JSONValue chordMapObject(const ChordMap& map) {
    JSONObject object;
    for (const auto& [id, chords] : map) object.emplace(id, stringArray(chords));
    return object;
}

}  // namespace

std::optional<std::pair<std::string_view, std::string_view>> ConfigKeyPath::splitDisplayKey(std::string_view key) {
    if (!key.starts_with(kDisplaysPrefix)) return std::nullopt;
    std::string_view rest = key.substr(kDisplaysPrefix.size());
    std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view uuid = rest.substr(0, dot);
    std::string_view sub = rest.substr(dot + 1);
    if (uuid.empty() || sub.empty()) return std::nullopt;
    return std::make_pair(uuid, sub);
}

JSONValue ConfigKeyPath::ruleEntryObject(const RuleEntry& entry) {
    JSONObject object;
    if (entry.displayName) object.emplace("display-name", *entry.displayName);
    if (entry.bundleID) object.emplace("bundle-id", *entry.bundleID);
    if (entry.titleRegex) object.emplace("title-regex", *entry.titleRegex);
    if (entry.widthFraction) object.emplace("width-fraction", *entry.widthFraction);
    if (entry.float_) object.emplace("float", *entry.float_);
    if (entry.ignore) object.emplace("ignore", *entry.ignore);
    if (entry.enabled) object.emplace("enabled", *entry.enabled);
    return object;
}

namespace {
JSONValue rulesArray(const std::vector<RuleEntry>& rules) {
    JSONArray array;
    array.reserve(rules.size());
    for (const RuleEntry& entry : rules) array.push_back(ConfigKeyPath::ruleEntryObject(entry));
    return array;
}
}  // namespace

Result<ConfigKeyValue, ConfigKeyError> ConfigKeyPath::get(const KestruneConfig& config, std::string_view key) {
    const KeyForm form = classify(key);
    switch (form.kind) {
        case KeyForm::Kind::configVersion:
            return ConfigKeyValue{config.configVersion.value_or(ConfigSchema::version), config.configVersion.has_value(),
                                  ConfigSchema::version};
        case KeyForm::Kind::rules:
            if (config.rules) return ConfigKeyValue{rulesArray(*config.rules), true, JSONValue()};
            return ConfigKeyValue{JSONValue(), false, JSONValue()};
        case KeyForm::Kind::chordMap: {
            if (form.commandID.empty()) return ConfigKeyError::unknownKey(std::string(key));
            if (config.keybindings) {
                const auto& map = chordMap(*config.keybindings, form.map);
                if (map) {
                    auto it = map->find(std::string(form.commandID));
                    if (it != map->end()) return ConfigKeyValue{stringArray(it->second), true, JSONValue()};
                }
            }
            return ConfigKeyValue{JSONValue(), false, JSONValue()};
        }
        case KeyForm::Kind::display: {
            auto target = displayTarget(key);
            if (!target) return ConfigKeyError::unknownKey(std::string(key));
            const auto& [uuid, sub] = *target;
            if (config.displays) {
                auto it = config.displays->find(uuid);
                if (it != config.displays->end()) {
                    if (auto value = sub->get(it->second)) return ConfigKeyValue{std::move(*value), true, sub->defaultValue};
                }
            }
            return ConfigKeyValue{sub->defaultValue, false, sub->defaultValue};
        }
        case KeyForm::Kind::scalar: {
            const ConfigKeyDescriptor* d = ConfigRegistry::descriptor(key);
            if (!d) return ConfigKeyError::unknownKey(std::string(key));
            if (auto value = d->get(config)) return ConfigKeyValue{std::move(*value), true, d->defaultValue};
            return ConfigKeyValue{d->defaultValue, false, d->defaultValue};
        }
    }
    return ConfigKeyError::unknownKey(std::string(key));
}

std::optional<JSONValue> ConfigKeyPath::explicitValue(const KestruneConfig& config, std::string_view key) {
    const KeyForm form = classify(key);
    switch (form.kind) {
        case KeyForm::Kind::configVersion:
            if (config.configVersion) return JSONValue(*config.configVersion);
            return std::nullopt;
        case KeyForm::Kind::rules:
            if (config.rules) return rulesArray(*config.rules);
            return std::nullopt;
        case KeyForm::Kind::chordMap: {
            if (form.commandID.empty() || !config.keybindings) return std::nullopt;
            const auto& map = chordMap(*config.keybindings, form.map);
            if (!map) return std::nullopt;
            auto it = map->find(std::string(form.commandID));
            if (it == map->end()) return std::nullopt;
            return stringArray(it->second);
        }
        case KeyForm::Kind::display: {
            auto target = displayTarget(key);
            if (!target || !config.displays) return std::nullopt;
            auto it = config.displays->find(target->first);
            if (it == config.displays->end()) return std::nullopt;
            return target->second->get(it->second);
        }
        case KeyForm::Kind::scalar: {
            const ConfigKeyDescriptor* d = ConfigRegistry::descriptor(key);
            if (!d) return std::nullopt;
            return d->get(config);
        }
    }
    return std::nullopt;
}

Result<void, ConfigKeyError> ConfigKeyPath::set(KestruneConfig& config, std::string_view key, const JSONValue& value) {
    const KeyForm form = classify(key);
    switch (form.kind) {
        case KeyForm::Kind::configVersion:
        case KeyForm::Kind::rules:
            return ConfigKeyError::readOnlyKey(std::string(key));
        case KeyForm::Kind::chordMap: {
            if (form.commandID.empty()) return ConfigKeyError::unknownKey(std::string(key));
            auto chords = value.stringArrayValue();
            if (!chords) return ConfigKeyError::invalidValue(std::string(key), "expected an array of chord strings");
            for (const std::string& chord : *chords) {
                if (!ChordString::parse(chord)) {
                    return ConfigKeyError::invalidValue(std::string(key), "not a valid chord: \"" + chord + "\"");
                }
            }
            if (!config.keybindings) config.keybindings.emplace();
            auto& map = chordMap(*config.keybindings, form.map);
            if (!map) map.emplace();
            (*map)[std::string(form.commandID)] = std::move(*chords);
            return {};
        }
        case KeyForm::Kind::display: {
            auto target = displayTarget(key);
            if (!target) return ConfigKeyError::unknownKey(std::string(key));
            auto& [uuid, sub] = *target;
            ValidationOutcome outcome = sub->kind.validate(value);
            if (!outcome.isOk()) return ConfigKeyError::invalidValue(std::string(key), outcome.message());
            if (!config.displays) config.displays.emplace();
            sub->set((*config.displays)[uuid], outcome.value());
            return {};
        }
        case KeyForm::Kind::scalar: {
            const ConfigKeyDescriptor* d = ConfigRegistry::descriptor(key);
            if (!d) return ConfigKeyError::unknownKey(std::string(key));
            ValidationOutcome outcome = d->kind.validate(value);
            if (!outcome.isOk()) return ConfigKeyError::invalidValue(std::string(key), outcome.message());
            d->set(config, outcome.value());
            return {};
        }
    }
    return ConfigKeyError::unknownKey(std::string(key));
}

Result<void, ConfigKeyError> ConfigKeyPath::unset(KestruneConfig& config, std::string_view key) {
    const KeyForm form = classify(key);
    switch (form.kind) {
        case KeyForm::Kind::configVersion:
            if (config.configVersion && *config.configVersion > ConfigSchema::version) {
                return ConfigKeyError::ioError("refusing to rewrite newer config schema v" +
                                               std::to_string(*config.configVersion));
            }
            config.configVersion.reset();
            return {};
        case KeyForm::Kind::rules:
            config.rules.reset();
            return {};
        case KeyForm::Kind::chordMap: {
            if (form.commandID.empty()) return ConfigKeyError::unknownKey(std::string(key));
            if (config.keybindings) {
                auto& map = chordMap(*config.keybindings, form.map);
                if (map) map->erase(std::string(form.commandID));
            }
            return {};
        }
        case KeyForm::Kind::display: {
            auto target = displayTarget(key);
            if (!target) return ConfigKeyError::unknownKey(std::string(key));
            const auto& [uuid, sub] = *target;
            if (config.displays) {
                auto it = config.displays->find(uuid);
                if (it != config.displays->end()) sub->clear(it->second);
            }
            return {};
        }
        case KeyForm::Kind::scalar: {
            const ConfigKeyDescriptor* d = ConfigRegistry::descriptor(key);
            if (!d) return ConfigKeyError::unknownKey(std::string(key));
            d->clear(config);
            return {};
        }
    }
    return ConfigKeyError::unknownKey(std::string(key));
}

std::vector<std::string> ConfigKeyPath::explicitKeys(const KestruneConfig& config) {
    std::vector<std::string> keys;
    if (config.configVersion) keys.emplace_back(kConfigVersion);
    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        if (d.get(config)) keys.push_back(d.path);
    }
    if (config.keybindings) {
        // std::map keeps command ids in ascending byte order.
        if (config.keybindings->overrides) {
            for (const auto& entry : *config.keybindings->overrides) keys.push_back(std::string(kOverridesPrefix) + entry.first);
        }
        if (config.keybindings->custom) {
            for (const auto& entry : *config.keybindings->custom) keys.push_back(std::string(kCustomPrefix) + entry.first);
        }
    }
    if (config.rules) keys.emplace_back(kRules);
    if (config.displays) {
        for (const auto& [uuid, display] : *config.displays) {
            for (const DisplaySubDescriptor& sub : ConfigRegistry::displaySubKeys()) {
                if (sub.get(display)) keys.push_back(std::string(kDisplaysPrefix) + uuid + "." + sub.key);
            }
        }
    }
    return keys;
}

JSONValue ConfigKeyPath::effective(const KestruneConfig& config) {
    Tree tree;
    const std::string_view versionKey[] = {kConfigVersion};
    treeSetNested(tree, versionKey, config.configVersion.value_or(ConfigSchema::version));
    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        auto value = d.get(config);
        treeSetNested(tree, components(d.path), value ? std::move(*value) : d.defaultValue);
    }
    if (config.keybindings) {
        const auto& overrides = config.keybindings->overrides;
        if (overrides && !overrides->empty()) {
            const std::string_view path[] = {"keybindings", "overrides"};
            treeSetNested(tree, path, chordMapObject(*overrides));
        }
        const auto& custom = config.keybindings->custom;
        if (custom && !custom->empty()) {
            const std::string_view path[] = {"keybindings", "custom"};
            treeSetNested(tree, path, chordMapObject(*custom));
        }
    }
    if (config.rules) {
        const std::string_view path[] = {kRules};
        treeSetNested(tree, path, rulesArray(*config.rules));
    }
    if (config.displays && !config.displays->empty()) {
        JSONObject displays;
        for (const auto& [uuid, display] : *config.displays) {
            JSONObject entry;
            for (const DisplaySubDescriptor& sub : ConfigRegistry::displaySubKeys()) {
                auto value = sub.get(display);
                entry.emplace(sub.key, value ? std::move(*value) : sub.defaultValue);
            }
            displays.emplace(uuid, std::move(entry));
        }
        const std::string_view path[] = {"displays"};
        treeSetNested(tree, path, std::move(displays));
    }
    return toJSON(std::move(tree));
}

void ConfigKeyPath::setNested(JSONObject& object, std::span<const std::string_view> components, JSONValue value) {
    if (components.empty()) return;
    const std::string name(components.front());
    if (components.size() == 1) {
        object.insert_or_assign(name, std::move(value));
        return;
    }
    JSONObject child;
    auto it = object.find(name);
    if (it != object.end() && it->second.asObject()) child = *it->second.asObject();
    setNested(child, components.subspan(1), std::move(value));
    object.insert_or_assign(name, std::move(child));
}

}  // namespace kestrune
