#include "KestruneControl/Commands/ChordString.hpp"
#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "KestruneControl/Document/ConfigDocumentReader.hpp"

#include <set>

namespace kestrune {

namespace {

using Diagnostics = ConfigDocumentReader::Diagnostics;

std::string literalOf(const toml::node& node) {
    return ConfigDocument::literal(ConfigDocumentReader::jsonValue(node));
}

const std::set<std::string, std::less<>>& knownRuleKeys() {
    static const std::set<std::string, std::less<>> keys{"display-name", "bundle-id",     "title-regex", "width-fraction",
                                                         "float",        "ignore",        "enabled"};
    return keys;
}

std::optional<bool> readRuleFlag(const toml::table& table, std::string_view key, const std::string& label,
                                 PreservedKeys& unknown, Diagnostics& diagnostics) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    if (const auto* flag = node->as_boolean()) return flag->get();
    diagnostics.push_back(ConfigDiagnostic::warning(label + "." + std::string(key), "expected a boolean"));
    // A rule the user meant to switch off must not come back on by a rewrite
    // that loses the value: "enabled" is kept (the rule store then never writes
    // its own "enabled" beside it).
    if (key == "enabled") unknown.emplace(std::string(key), literalOf(*node));
    return std::nullopt;
}

// Which warning a bad Smart Strips key gets.
struct EntryKind {
    const char* invalidMessage;
    const char* unknownMessage;
};
constexpr EntryKind entryKind{"invalid value (preserved on rewrite; entry inactive)",
                              "unrecognized key (preserved on rewrite; entry inactive)"};
constexpr EntryKind rowKind{"invalid value (preserved on rewrite; row inactive)",
                            "unrecognized key (preserved on rewrite; row inactive)"};

void keep(const EntryKind& kind, bool fieldKey, const std::string& label, const std::string& key,
          const toml::node& node, PreservedKeys& unknown, Diagnostics& diagnostics) {
    unknown.emplace(key, literalOf(node));
    diagnostics.push_back(
        ConfigDiagnostic::warning(label + "." + key, fieldKey ? kind.invalidMessage : kind.unknownMessage));
}

// toml++ lists a table's keys in ascending byte order, the order these readers
// visit them in.
std::optional<std::string> stringOf(const toml::node& node) {
    if (const auto* s = node.as_string()) return s->get();
    return std::nullopt;
}

SmartStripMatchRow readMatchRow(const toml::table& table, const std::string& label, Diagnostics& diagnostics) {
    SmartStripMatchRow row;
    PreservedKeys unknown;
    for (const auto& [k, node] : table) {
        const std::string key(k.str());
        std::optional<std::string>* field = key == "bundle-id"         ? &row.bundleID
                                            : key == "title-contains"  ? &row.titleContains
                                            : key == "title-regex"     ? &row.titleRegex
                                            : key == "document-folder" ? &row.documentFolder
                                                                       : nullptr;
        if (field && node.is_string()) {
            *field = stringOf(node);
        } else {
            keep(rowKind, field != nullptr, label, key, node, unknown, diagnostics);
        }
    }
    if (!unknown.empty()) row.unknown = std::move(unknown);
    return row;
}

SmartStripEntry readSmartStripEntry(const toml::table& table, std::size_t index, Diagnostics& diagnostics) {
    const std::string label = "smart-strips[" + std::to_string(index) + "]";
    SmartStripEntry entry;
    PreservedKeys unknown;
    for (const auto& [k, node] : table) {
        const std::string key(k.str());
        bool accepted = false;
        bool fieldKey = true;
        if (key == "id" || key == "name" || key == "icon") {
            if (node.is_string()) {
                (key == "id" ? entry.id : key == "name" ? entry.name : entry.icon) = stringOf(node);
                accepted = true;
            }
        } else if (key == "pinned") {
            if (const auto* flag = node.as_boolean()) {
                entry.pinned = flag->get();
                accepted = true;
            }
        } else if (key == "return-position") {
            if (const auto* text = node.as_string()) {
                if (auto position = fromRawValue<ReturnPosition>(text->get())) {
                    entry.returnPosition = *position;
                    accepted = true;
                }
            }
        } else {
            fieldKey = false;
        }
        if (!accepted) keep(entryKind, fieldKey, label, key, node, unknown, diagnostics);
    }
    if (!unknown.empty()) entry.unknown = std::move(unknown);
    return entry;
}

SmartStripRouteEntry readSmartStripRoute(const toml::table& table, std::size_t index, Diagnostics& diagnostics) {
    const std::string label = "smart-strip-routes[" + std::to_string(index) + "]";
    SmartStripRouteEntry route;
    PreservedKeys unknown;
    for (const auto& [k, node] : table) {
        const std::string key(k.str());
        bool accepted = false;
        bool fieldKey = true;
        if (key == "strip") {
            if (node.is_string()) {
                route.strip = stringOf(node);
                accepted = true;
            }
        } else if (key == "enabled") {
            if (const auto* flag = node.as_boolean()) {
                route.enabled = flag->get();
                accepted = true;
            }
        } else if (key == "match") {
            if (auto tables = ConfigDocumentReader::tableArray(&node)) {
                std::vector<SmartStripMatchRow> rows;
                for (std::size_t j = 0; j < tables->size(); ++j) {
                    rows.push_back(readMatchRow(*(*tables)[j], label + ".match[" + std::to_string(j) + "]", diagnostics));
                }
                route.match = std::move(rows);
                accepted = true;
            }
        } else {
            fieldKey = false;
        }
        if (!accepted) keep(entryKind, fieldKey, label, key, node, unknown, diagnostics);
    }
    if (!unknown.empty()) route.unknown = std::move(unknown);
    return route;
}

}  // namespace

void ConfigDocumentReader::readKeybindings(const toml::table& root, std::string_view name, KestruneConfig& config,
                                           Diagnostics& diagnostics) {
    const toml::node* section = root.get("keybindings");
    const toml::table* keybindings = section ? section->as_table() : nullptr;
    const toml::node* node = keybindings ? keybindings->get(name) : nullptr;
    const toml::table* table = node ? node->as_table() : nullptr;
    if (!table) return;

    ChordMap map;
    for (const auto& [k, value] : *table) {
        const std::string command(k.str());
        const std::string key = "keybindings." + std::string(name) + "." + command;
        const auto texts = jsonValue(value).stringArrayValue();
        if (!texts) {
            diagnostics.push_back(ConfigDiagnostic::warning(key, "expected an array of chord strings"));
            continue;
        }
        if (texts->empty()) {
            map[command] = {};
            continue;
        }
        std::vector<std::string> kept;
        for (const std::string& text : *texts) {
            if (text.empty()) continue;
            if (!ChordString::parse(text)) {
                diagnostics.push_back(ConfigDiagnostic::warning(key, "ignoring unparseable chord \"" + text + "\""));
                continue;
            }
            kept.push_back(text);
        }
        if (!kept.empty()) map[command] = std::move(kept);
    }
    if (map.empty()) return;
    if (!config.keybindings) config.keybindings.emplace();
    (name == "custom" ? config.keybindings->custom : config.keybindings->overrides) = std::move(map);
}

void ConfigDocumentReader::readRules(const toml::table& root, KestruneConfig& config, Diagnostics& diagnostics) {
    const toml::node* node = root.get("rules");
    if (!node) return;
    const toml::array* array = node->as_array();
    if (!array) {
        diagnostics.push_back(ConfigDiagnostic::warning("rules", "expected an array of tables"));
        return;
    }
    std::vector<RuleEntry> rules;
    for (std::size_t i = 0; i < array->size(); ++i) {
        const std::string label = "rules[" + std::to_string(i) + "]";
        const toml::table* table = (*array)[i].as_table();
        if (!table) {
            diagnostics.push_back(ConfigDiagnostic::warning(label, "expected a table"));
            continue;
        }
        RuleEntry entry;
        PreservedKeys unknown;
        for (const auto& [k, value] : *table) {
            if (knownRuleKeys().contains(k.str())) continue;
            unknown.emplace(std::string(k.str()), literalOf(value));
            diagnostics.push_back(
                ConfigDiagnostic::warning(label + "." + std::string(k.str()), "unrecognized key (preserved on rewrite)"));
        }
        const auto text = [&](std::string_view key, std::optional<std::string>& field) {
            const toml::node* value = table->get(key);
            if (!value) return;
            if (value->is_string()) {
                field = stringOf(*value);
            } else {
                // Kept, not dropped: a rule read without its unreadable
                // "bundle-id" or "title-regex" would apply to every window.
                unknown.emplace(std::string(key), literalOf(*value));
                diagnostics.push_back(ConfigDiagnostic::warning(label + "." + std::string(key),
                                                                "expected a string (preserved on rewrite)"));
            }
        };
        text("display-name", entry.displayName);
        text("bundle-id", entry.bundleID);
        text("title-regex", entry.titleRegex);
        if (const toml::node* width = table->get("width-fraction")) {
            std::optional<double> number;
            if (const auto* i64 = width->as_integer()) number = static_cast<double>(i64->get());
            if (const auto* f = width->as_floating_point()) number = f->get();
            if (number && *number > 0 && *number <= 1) {
                entry.widthFraction = number;
            } else {
                diagnostics.push_back(
                    ConfigDiagnostic::warning(label + ".width-fraction", "expected a number > 0 and <= 1"));
            }
        }
        entry.float_ = readRuleFlag(*table, "float", label, unknown, diagnostics);
        entry.ignore = readRuleFlag(*table, "ignore", label, unknown, diagnostics);
        entry.enabled = readRuleFlag(*table, "enabled", label, unknown, diagnostics);
        if (!unknown.empty()) entry.unknown = std::move(unknown);
        rules.push_back(std::move(entry));
    }
    config.rules = std::move(rules);
}

void ConfigDocumentReader::readSmartStrips(const toml::table& root, KestruneConfig& config, Diagnostics& diagnostics) {
    if (auto tables = tableArray(root.get("smart-strips"))) {
        std::vector<SmartStripEntry> entries;
        for (std::size_t i = 0; i < tables->size(); ++i) entries.push_back(readSmartStripEntry(*(*tables)[i], i, diagnostics));
        config.smartStrips = std::move(entries);
    }
    if (auto tables = tableArray(root.get("smart-strip-routes"))) {
        std::vector<SmartStripRouteEntry> routes;
        for (std::size_t i = 0; i < tables->size(); ++i) routes.push_back(readSmartStripRoute(*(*tables)[i], i, diagnostics));
        config.smartStripRoutes = std::move(routes);
    }
}

void ConfigDocumentReader::readDisplays(const toml::table& root, KestruneConfig& config, Diagnostics& diagnostics) {
    const toml::node* node = root.get("displays");
    const toml::table* displays = node ? node->as_table() : nullptr;
    if (!displays) return;
    std::map<std::string, DisplaySection> map;
    for (const auto& [k, value] : *displays) {
        const toml::table* table = value.as_table();
        if (!table) continue;
        DisplaySection section;
        for (const DisplaySubDescriptor& descriptor : ConfigRegistry::displaySubKeys()) {
            const toml::node* sub = table->get(descriptor.key);
            if (!sub) continue;
            const ValidationOutcome outcome = descriptor.kind.validate(jsonValue(*sub));
            if (outcome.isOk()) {
                descriptor.set(section, outcome.value());
            } else {
                diagnostics.push_back(ConfigDiagnostic::warning(
                    "displays." + std::string(k.str()) + "." + descriptor.key, outcome.message()));
            }
        }
        if (section != DisplaySection{}) map.emplace(std::string(k.str()), std::move(section));
    }
    if (!map.empty()) config.displays = std::move(map);
}

}  // namespace kestrune
