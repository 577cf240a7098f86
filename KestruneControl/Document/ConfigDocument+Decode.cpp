/*
 * Turns config text into a typed config, a list of diagnostics and the keys that were not
 * understood. `decode` parses first, lets the registry's scalar descriptors and then the table
 * readers fill one shared `config`, and last walks the same tree again for leftovers. Validators
 * and preserved literals both get their values through `jsonValue`, so they see the same
 * conversion. An invalid scalar costs a warning and reading goes on, while a syntax error ends the
 * decode with `parseFailed`.
 */
#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "KestruneControl/Document/ConfigDocumentReader.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneControl/TOML/TOMLParser.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <set>
#include <sstream>

namespace kestrune {

namespace {

// Empty pieces are dropped: "a..b" gives {a, b}, and "" or "." gives an empty vector, which
// callers must expect. Quotes have no meaning here; a dot always separates.
std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = path.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? path.size() : dot;
        if (end > start) pieces.emplace_back(path.substr(start, end - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return pieces;
}

// Paths are compared by component, not as joined text, so a quoted key "a.b" in the file is not
// mistaken for key b of table a.
const std::set<std::vector<std::string>>& knownScalarPaths() {
    static const auto paths = [] {
        std::set<std::vector<std::string>> out;
        for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) out.insert(splitPath(d.path));
        return out;
    }();
    return paths;
}

const std::set<std::string, std::less<>>& displaySubKeyNames() {
    static const auto names = [] {
        std::set<std::string, std::less<>> out;
        for (const DisplaySubDescriptor& d : ConfigRegistry::displaySubKeys()) out.insert(d.key);
        return out;
    }();
    return names;
}

template <class T>
std::string printed(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string dottedKey(const std::vector<std::string>& components) {
    std::string out;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i) out += '.';
        out += components[i];
    }
    return out;
}

// The whole value becomes one literal, so an array of tables yields a single entry rather than one
// per element.
void record(const std::vector<std::string>& path, const toml::node& node, std::vector<UnknownKey>& into) {
    into.emplace_back(path, ConfigDocument::literal(ConfigDocumentReader::jsonValue(node)));
}

// The walk below the root (also inside per-display tables).
void collectInside(const toml::table& table, const std::vector<std::string>& prefix, std::vector<UnknownKey>& into,
                   bool atRoot) {
    // Tables are descended into, so what gets recorded is their leaves: an unknown `[x]` holding
    // `a = 1` and `b = 2` gives x.a and x.b, and an empty table gives nothing.
    for (const auto& [key, node] : table) {
        std::vector<std::string> path = prefix;
        path.emplace_back(key.str());
        if (atRoot) {
            if (key == "config-version" || key == "rules") continue;
            if (key == "displays") {
                if (const auto* displays = node.as_table()) ConfigDocumentReader::collectUnknownDisplayKeys(*displays, into);
                continue;
            }
            if (key == "smart-strips") {
                const auto* array = node.as_array();
                // An empty array, or one made only of tables, is left to the strip reader.
                // Anything else, such as `smart-strips = 3` or an array mixing a table with a
                // number, is kept whole.
                if ((array && array->empty()) || ConfigDocumentReader::tableArray(&node)) continue;
                record(path, node, into);
                continue;
            }
            if (key == "smart-strip-routes") {
                // `tableArray` rejects an empty array too, so `smart-strip-routes = []` is
                // recorded, unlike an empty `smart-strips`.
                if (ConfigDocumentReader::tableArray(&node)) continue;
                record(path, node, into);
                continue;
            }
        }
        // Read (and their bad entries dropped) by the key-binding reader.
        if (path.size() == 2 && path[0] == "keybindings" && (path[1] == "overrides" || path[1] == "custom")) continue;
        // The table test comes first, so a table found at a known scalar's path is still walked
        // and its contents kept. A known scalar with an invalid value is not recorded; `decode`
        // has already warned about it.
        if (const auto* inner = node.as_table()) {
            collectInside(*inner, path, into, false);
        } else if (!knownScalarPaths().contains(path)) {
            record(path, node, into);
        }
    }
}

}  // namespace

// Null when a step is missing or is not a table, and for a path without pieces, since
// `pieces.back()` needs one. For "mouse.edge-warp.x" the loop steps through two tables and the
// last line looks up x, whatever its type. The result points into `table`.
const toml::node* ConfigDocumentReader::value(std::string_view path, const toml::table& table) {
    const std::vector<std::string> pieces = splitPath(path);
    if (pieces.empty()) return nullptr;
    const toml::table* current = &table;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const toml::node* step = current->get(pieces[i]);
        current = step ? step->as_table() : nullptr;
        if (!current) return nullptr;
    }
    return current->get(pieces.back());
}

JSONValue ConfigDocumentReader::jsonValue(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table: {
            JSONObject object;
            for (const auto& [key, member] : *node.as_table()) object.emplace(std::string(key.str()), jsonValue(member));
            return JSONValue(std::move(object));
        }
        case toml::node_type::array: {
            JSONArray array;
            for (const toml::node& element : *node.as_array()) array.push_back(jsonValue(element));
            return JSONValue(std::move(array));
        }
        case toml::node_type::string:
            return JSONValue(node.as_string()->get());
        case toml::node_type::integer:
            return JSONValue(node.as_integer()->get());
        case toml::node_type::floating_point:
            return JSONValue(node.as_floating_point()->get());
        case toml::node_type::boolean:
            return JSONValue(node.as_boolean()->get());
        // JSON has no date or time type, so these become their printed text and a validator sees a
        // string.
        case toml::node_type::date:
            return JSONValue(printed(node.as_date()->get()));
        case toml::node_type::time:
            return JSONValue(printed(node.as_time()->get()));
        case toml::node_type::date_time:
            return JSONValue(printed(node.as_date_time()->get()));
        case toml::node_type::none:
            break;
    }
    return JSONValue(std::string());
}

// One element that is not a table rejects the whole array, so callers get a non-empty list of
// non-null pointers. They point into `node`, whose tree must outlive them.
std::optional<std::vector<const toml::table*>> ConfigDocumentReader::tableArray(const toml::node* node) {
    const toml::array* array = node ? node->as_array() : nullptr;
    if (!array || array->empty()) return std::nullopt;
    std::vector<const toml::table*> tables;
    tables.reserve(array->size());
    for (const toml::node& element : *array) {
        const toml::table* table = element.as_table();
        if (!table) return std::nullopt;
        tables.push_back(table);
    }
    return tables;
}

// An empty `prefix` means the document root and turns on the special cases for top-level names.
// Entries are appended; `into` is not cleared.
void ConfigDocumentReader::collectUnknownKeys(const toml::table& table, const std::vector<std::string>& prefix,
                                              std::vector<UnknownKey>& into) {
    collectInside(table, prefix, into, prefix.empty());
}

void ConfigDocumentReader::collectUnknownDisplayKeys(const toml::table& displays, std::vector<UnknownKey>& into) {
    for (const auto& [displayKey, node] : displays) {
        const std::vector<std::string> displayPath{"displays", std::string(displayKey.str())};
        const toml::table* display = node.as_table();
        if (!display) {
            record(displayPath, node, into);
            continue;
        }
        for (const auto& [key, value] : *display) {
            // Known sub-keys are skipped by name alone, whatever value they hold.
            if (displaySubKeyNames().contains(key.str())) continue;
            std::vector<std::string> path = displayPath;
            path.emplace_back(key.str());
            if (const auto* inner = value.as_table()) {
                collectInside(*inner, path, into, false);
            } else {
                record(path, value, into);
            }
        }
    }
}

ConfigDecodeResult ConfigDocument::decode(std::string_view text) {
    ConfigDecodeResult result;
    toml::table root;
    try {
        root = TOMLParser::parse(text);
    } catch (const toml::parse_error& error) {
        // `parse_error` is caught ahead of its base `std::exception` because only it carries a
        // line and column. On either path the config and the unknown keys stay at their defaults.
        result.parseFailed = true;
        result.diagnostics.emplace_back(DiagnosticSeverity::error, std::nullopt,
                                        static_cast<std::int64_t>(error.source().begin.line),
                                        static_cast<std::int64_t>(error.source().begin.column),
                                        "config parse error: " + std::string(error.description()));
        return result;
    } catch (const std::exception& error) {
        result.parseFailed = true;
        result.diagnostics.emplace_back(DiagnosticSeverity::error, std::nullopt, std::nullopt, std::nullopt,
                                        "config parse error: " + std::string(error.what()));
        return result;
    }

    KestruneConfig& config = result.config;
    auto& diagnostics = result.diagnostics;

    if (const toml::node* version = root.get("config-version")) {
        if (const auto* integer = version->as_integer()) {
            config.configVersion = integer->get();
            // A newer version warns but does not stop the decode. The number stays in the config,
            // and `emit` writes it back instead of the current schema version.
            if (integer->get() > ConfigSchema::version) {
                diagnostics.push_back(ConfigDiagnostic::warning(
                    "config-version",
                    "config written by a newer Kestrune (config-version " + std::to_string(integer->get()) + ")"));
            }
        } else {
            diagnostics.push_back(ConfigDiagnostic::warning("config-version", "expected an integer"));
        }
    }

    // An absent key leaves its field untouched. The value stored is the one `validate` returns,
    // not the raw node.
    for (const ConfigKeyDescriptor& descriptor : ConfigRegistry::scalarKeys()) {
        const toml::node* node = ConfigDocumentReader::value(descriptor.path, root);
        if (!node) continue;
        const ValidationOutcome outcome = descriptor.kind.validate(ConfigDocumentReader::jsonValue(*node));
        if (outcome.isOk()) {
            descriptor.set(config, outcome.value());
        } else {
            diagnostics.push_back(ConfigDiagnostic::warning(descriptor.path, outcome.message()));
        }
    }

    ConfigDocumentReader::readKeybindings(root, "overrides", config, diagnostics);
    ConfigDocumentReader::readKeybindings(root, "custom", config, diagnostics);
    ConfigDocumentReader::readRules(root, config, diagnostics);
    ConfigDocumentReader::readSmartStrips(root, config, diagnostics);
    ConfigDocumentReader::readDisplays(root, config, diagnostics);

    // Has to follow the readers above, because it works on the config they filled.
    for (ConfigDiagnostic& d : SmartStripConfig::effective(config).diagnostics) diagnostics.push_back(std::move(d));

    // Leftovers are both returned, so that `emit` can write them back, and reported. Their
    // literals are strings of their own, so they do not depend on `root` after the return.
    ConfigDocumentReader::collectUnknownKeys(root, {}, result.unknownKeys);
    for (const UnknownKey& key : result.unknownKeys) {
        diagnostics.push_back(ConfigDiagnostic::warning(dottedKey(key.components), "unrecognized key (preserved on rewrite)"));
    }
    return result;
}

// Falls back to the trimmed text as a plain string when it is not a TOML value: `12` gives an
// integer, `"12"` a string, `[1, 2]` an array, and `hello`, which does not parse, the string
// hello.
JSONValue ConfigDocument::parseValueLiteral(std::string_view text) {
    text = WhiteSpace::trimmedSpaces(text);
    if (text.empty()) return JSONValue(std::string());

    const std::string document = "__v = " + std::string(text);
    try {
        const toml::table root = TOMLParser::parse(document);
        // A text with a line break can parse into a value plus more keys: that
        // is not one value, so it stays a plain string.
        const toml::node* value = root.get("__v");
        if (value && root.size() == 1) return ConfigDocumentReader::jsonValue(*value);
    } catch (const std::exception&) {
    }
    return JSONValue(std::string(text));
}

}  // namespace kestrune
