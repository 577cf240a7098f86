/*
 * Renders a config as TOML text with its tables in a fixed order. `emit` first gathers the values
 * that are set and the headers they will need, then decides for each preserved key whether it goes
 * into one of those tables, to the top level, or is dropped because it would collide with
 * something written, and only then produces lines. Keys without a header must come out before the
 * first header, since TOML assigns a bare key to the header above it. The pointers gathered on the
 * way refer to the arguments and are not kept after the call.
 */
#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"

#include <algorithm>
#include <utility>

namespace kestrune {

namespace {

struct EmitGroup {
    std::string header;
    std::vector<std::string> paths;
};

const std::vector<EmitGroup>& emitGroups() {
    // The order of `headers` is the order of the tables in the file. A scalar whose table is not
    // listed here ends up in no group and gets no line.
    static const std::vector<EmitGroup> groups = [] {
        const char* headers[] = {"scrolling", "layout",   "mouse",      "mouse.chord-scroll", "mouse.edge-scroll",
                                 "mouse.edge-warp", "minimap", "menu-bar", "app-icons", "desktops",
                                 "switcher", "previews", "limelight", "scratchpad", "border",
                                 "zoom",      "general",  "system",     "keybindings"};
        std::vector<EmitGroup> out;
        for (const char* header : headers) {
            EmitGroup group{header, {}};
            // The prefix "mouse." would also match the keys of mouse.chord-scroll,
            // mouse.edge-scroll and mouse.edge-warp, which have groups of their own, and so write
            // them twice. The direct key is therefore named by hand, and a further scalar directly
            // under mouse must be added here to be written.
            if (group.header == "mouse") {
                group.paths.push_back("mouse.follows-focus");
            } else {
                // The trailing dot keeps a table whose name merely starts with the header, such as
                // "zoom-x" for "zoom", out of the group.
                const std::string prefix = group.header + ".";
                for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
                    if (d.path.starts_with(prefix)) group.paths.push_back(d.path);
                }
            }
            out.push_back(std::move(group));
        }
        return out;
    }();
    return groups;
}

using Components = std::vector<std::string>;

Components split(std::string_view path) {
    Components pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? path.size() : dot;
        if (end > start) pieces.emplace_back(path.substr(start, end - start));
        if (dot == std::string_view::npos) return pieces;
        start = dot + 1;
    }
}

// Whole components are compared: {mouse} is a proper prefix of {mouse, edge-warp}, but not of
// {mouse} itself or of {mouse-x, a}. The size test runs first and keeps `std::equal` from reading
// past the end of `of`.
bool isProperPrefix(const Components& prefix, const Components& of) {
    return prefix.size() < of.size() && std::equal(prefix.begin(), prefix.end(), of.begin());
}

std::string joinedPath(const Components& components) {
    std::string out;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i) out += '.';
        out += components[i];
    }
    return out;
}

struct PlacedKey {
    Components key;  // relative to its table
    // Borrowed from the caller's `unknownKeys`, which must stay unchanged while `emit` runs.
    const UnknownKey* source;
};

void writePlaced(std::vector<std::string>& lines, const std::vector<PlacedKey>& placed) {
    if (placed.empty()) return;
    lines.emplace_back("# Unrecognized keys (preserved).");
    for (const PlacedKey& p : placed) {
        lines.push_back(ConfigDocument::keyPathText(p.key) + " = " + p.source->valueLiteral);
    }
}

// Known fields first; then preserved fields not already written, sorted. A
// preserved field named like a written one would make the file invalid, so the
// written field wins.
void writeEntryFields(std::vector<std::string>& lines, const std::vector<std::pair<std::string, std::optional<JSONValue>>>& pairs,
                      const std::optional<PreservedKeys>& unknown, std::string_view skip = {}) {
    std::vector<std::string> written;
    for (const auto& [key, value] : pairs) {
        // An unset field is not marked as written, so a preserved field of the same name takes its
        // place. A rule read with `enabled = "yes"` has no `enabled` value and gets its old
        // literal back; once `enabled` is set, the new value replaces it.
        if (!value) continue;
        lines.push_back(key + " = " + ConfigDocument::literal(*value));
        written.push_back(key);
    }
    if (!unknown) return;
    for (const auto& [key, text] : *unknown) {
        if (!skip.empty() && key == skip) continue;
        if (std::find(written.begin(), written.end(), key) != written.end()) continue;
        lines.push_back(ConfigDocument::keyText(key) + " = " + text);
    }
}

template <class T>
std::optional<JSONValue> json(const std::optional<T>& value) {
    // Only an unset optional is left out; a field set to false still gets its line.
    if (!value) return std::nullopt;
    return JSONValue(*value);
}

void writeChordTable(std::vector<std::string>& lines, const std::string& header, const std::string& comment,
                     const ChordMap& map) {
    lines.emplace_back();
    lines.push_back("[" + header + "]");
    lines.push_back(comment);
    for (const auto& [command, chords] : map) {
        JSONArray array;
        for (const std::string& chord : chords) array.emplace_back(chord);
        // The command is quoted so that a dot in it does not split it into nested tables. A
        // command without chords still gets a line, with `[]`.
        lines.push_back(ConfigDocument::quotedString(command) + " = " + ConfigDocument::literal(JSONValue(std::move(array))));
    }
}

}  // namespace

// `emit` puts "# " before each entry, so an entry must not contain a line break: the text after it
// would no longer be a comment.
const std::vector<std::string>& ConfigDocument::banner() {
    static const std::vector<std::string> lines{
        "Kestrune configuration.",
        "Single source of truth for Kestrune settings \xE2\x80\x94 use Reload Config after hand edits.",
        "NOTE: changes made in the Kestrune GUI rewrite this file in canonical form;",
        "custom comments and formatting are not preserved. Canonical writes record",
        "every effective setting and keyboard shortcut.",
        "Docs: `kestrune config init --stdout` prints every key with its default.",
    };
    return lines;
}

std::string ConfigDocument::emit(const KestruneConfig& config, const std::vector<UnknownKey>& unknownKeys) {
    // What will be written: each group's set keys, the chord tables, the displays.
    struct GroupValues {
        const EmitGroup* group;
        std::vector<std::pair<const ConfigKeyDescriptor*, JSONValue>> values;
    };
    std::vector<GroupValues> groups;
    for (const EmitGroup& group : emitGroups()) {
        GroupValues g{&group, {}};
        for (const std::string& path : group.paths) {
            const ConfigKeyDescriptor* d = ConfigRegistry::descriptor(path);
            if (!d || !d->get) continue;
            if (auto value = d->get(config)) g.values.emplace_back(d, std::move(*value));
        }
        // Groups without values are kept, so that an index into `groups` matches the one into
        // `emitGroups()`; they get no header later. Displays without values are left out of their
        // list instead.
        groups.push_back(std::move(g));
    }
    // An empty map counts as absent, so no bare [keybindings.overrides] header is written; the
    // same holds for `custom`.
    const ChordMap* overrides = config.keybindings && config.keybindings->overrides && !config.keybindings->overrides->empty()
                                    ? &*config.keybindings->overrides
                                    : nullptr;
    const ChordMap* custom = config.keybindings && config.keybindings->custom && !config.keybindings->custom->empty()
                                 ? &*config.keybindings->custom
                                 : nullptr;
    struct DisplayValues {
        std::string uuid;
        std::vector<std::pair<const DisplaySubDescriptor*, JSONValue>> values;
    };
    std::vector<DisplayValues> displays;
    if (config.displays) {
        for (const auto& [uuid, section] : *config.displays) {
            DisplayValues dv{uuid, {}};
            for (const DisplaySubDescriptor& d : ConfigRegistry::displaySubKeys()) {
                if (!d.get) continue;
                if (auto value = d.get(section)) dv.values.emplace_back(&d, std::move(*value));
            }
            if (!dv.values.empty()) displays.push_back(std::move(dv));
        }
    }

    // Where each preserved key goes. Table index: groups first, then displays.
    std::vector<Components> headers;
    // Runs parallel to `headers`, so both must be pushed together. Groups take the first indexes
    // and displays follow: with the 19 groups above, the second display has index 20 in
    // `placedIn`.
    std::vector<int> headerTable;  // index into tables below, or -1 for a chord table
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].values.empty()) continue;
        headers.push_back(split(groups[i].group->header));
        headerTable.push_back(static_cast<int>(i));
    }
    if (overrides) {
        headers.push_back({"keybindings", "overrides"});
        headerTable.push_back(-1);
    }
    if (custom) {
        headers.push_back({"keybindings", "custom"});
        headerTable.push_back(-1);
    }
    for (std::size_t i = 0; i < displays.size(); ++i) {
        headers.push_back({"displays", displays[i].uuid});
        headerTable.push_back(static_cast<int>(groups.size() + i));
    }
    // A key below a scalar that gets written cannot be kept, because the same name would be both a
    // value and a table: with a.b = 3 written, a preserved a.b.c would make the file invalid.
    std::vector<Components> setScalars;
    for (const GroupValues& g : groups) {
        for (const auto& [d, value] : g.values) setScalars.push_back(split(d->path));
    }
    // Keys of a scalar outside the groups (none today) still shadow what lies below them.
    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        bool grouped = false;
        for (const EmitGroup& group : emitGroups()) {
            if (std::find(group.paths.begin(), group.paths.end(), d.path) != group.paths.end()) grouped = true;
        }
        if (!grouped && d.get && d.get(config)) setScalars.push_back(split(d.path));
    }

    std::vector<const UnknownKey*> remaining;
    for (const UnknownKey& key : unknownKeys) {
        if (key.components.size() == 1) {
            // The [[smart-strips]] tables written from the config would define the same name a
            // second time, so the preserved value gives way; routes work alike.
            if (key.components[0] == "smart-strips" && config.smartStrips) continue;
            if (key.components[0] == "smart-strip-routes" && config.smartStripRoutes) continue;
        }
        remaining.push_back(&key);
    }
    // Sorting by path keeps the output independent of the order in which the keys were collected.
    // Keys with equal joined text keep their given order.
    std::stable_sort(remaining.begin(), remaining.end(),
                     [](const UnknownKey* a, const UnknownKey* b) { return joinedPath(a->components) < joinedPath(b->components); });

    std::vector<PlacedKey> topLevel;
    std::vector<std::vector<PlacedKey>> placedIn(groups.size() + displays.size());
    for (const UnknownKey* key : remaining) {
        const Components& k = key->components;
        if (k.empty()) continue;
        const bool underScalar = std::any_of(setScalars.begin(), setScalars.end(),
                                             [&](const Components& s) { return isProperPrefix(s, k); });
        if (underScalar) continue;
        // A key that equals a header, or is a parent of one, would redefine that table: `mouse =
        // 3` cannot stand beside [mouse.edge-warp].
        const bool clashes = std::any_of(headers.begin(), headers.end(),
                                         [&](const Components& h) { return h == k || isProperPrefix(k, h); });
        if (clashes) continue;
        // The longest matching header wins. With [mouse] and [mouse.edge-scroll] both written,
        // mouse.edge-scroll.x.y goes into the second as x.y. Under [mouse] it would be
        // edge-scroll.x.y, which already defines the table that the later header opens.
        int best = -1;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            if (isProperPrefix(headers[i], k) && (best < 0 || headers[i].size() > headers[best].size())) {
                best = static_cast<int>(i);
            }
        }
        if (best >= 0 && headerTable[best] >= 0) {
            placedIn[headerTable[best]].push_back(
                {Components(k.begin() + static_cast<std::ptrdiff_t>(headers[best].size()), k.end()), key});
        } else if (best < 0) {
            // No written table contains the key, so it goes to the top level under its full path.
            // This also happens to a key of a known group that has no values set, as that group
            // has no header.
            topLevel.push_back({k, key});
        }
        // Never placed in a chord table: the reader keeps nothing there.
    }

    std::vector<std::string> lines;
    for (const std::string& line : banner()) lines.push_back("# " + line);
    lines.emplace_back();
    lines.push_back("config-version = " + std::to_string(config.configVersion.value_or(ConfigSchema::version)));
    // [[rules]] headers cannot express a list of zero rules, so an empty list needs this explicit
    // form, and it has to stand ahead of the first header. An unset `rules` writes nothing.
    if (config.rules && config.rules->empty()) {
        lines.emplace_back();
        lines.emplace_back("rules = []");
    }
    if (!topLevel.empty()) {
        lines.emplace_back();
        lines.emplace_back("# Unrecognized keys (preserved) \xE2\x80\x94 written by a newer Kestrune or a typo.");
        for (const PlacedKey& p : topLevel) lines.push_back(keyPathText(p.key) + " = " + p.source->valueLiteral);
    }

    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupValues& g = groups[i];
        if (g.values.empty()) continue;
        lines.emplace_back();
        lines.push_back("[" + g.group->header + "]");
        for (const auto& [d, value] : g.values) {
            lines.push_back("# " + d->doc);
            lines.push_back(std::string(d->localKey()) + " = " + literal(value));
        }
        // Still under this group's header, which the relative key paths rely on.
        writePlaced(lines, placedIn[i]);
    }

    if (overrides) {
        writeChordTable(lines, "keybindings.overrides", "# Every effective command binding; [] = explicitly unbound.",
                        *overrides);
    }
    if (custom) {
        writeChordTable(lines, "keybindings.custom",
                        "# saved Custom shortcut snapshot; command-id = list of chord strings.", *custom);
    }

    if (config.rules) {
        for (const RuleEntry& rule : *config.rules) {
            lines.emplace_back();
            lines.emplace_back("[[rules]]");
            writeEntryFields(lines,
                             {{"display-name", json(rule.displayName)},
                              {"bundle-id", json(rule.bundleID)},
                              {"title-regex", json(rule.titleRegex)},
                              {"width-fraction", json(rule.widthFraction)},
                              {"float", json(rule.float_)},
                              {"ignore", json(rule.ignore)},
                              {"enabled", json(rule.enabled)}},
                             rule.unknown);
        }
    }

    if (config.smartStrips) {
        for (const SmartStripEntry& entry : *config.smartStrips) {
            lines.emplace_back();
            lines.emplace_back("[[smart-strips]]");
            std::optional<JSONValue> position;
            // Stays empty when no position is set, so the field is left out.
            if (entry.returnPosition) position = JSONValue(rawValue(*entry.returnPosition));
            writeEntryFields(lines,
                             {{"id", json(entry.id)},
                              {"name", json(entry.name)},
                              {"icon", json(entry.icon)},
                              {"pinned", json(entry.pinned)},
                              {"return-position", position}},
                             entry.unknown);
        }
    }
    if (config.smartStripRoutes) {
        for (const SmartStripRouteEntry& route : *config.smartStripRoutes) {
            lines.emplace_back();
            lines.emplace_back("[[smart-strip-routes]]");
            // With `match` set, the rows below define that name, so a preserved "match" is skipped
            // even if there are no rows. With `match` unset, the preserved literal is written
            // back.
            writeEntryFields(lines, {{"strip", json(route.strip)}, {"enabled", json(route.enabled)}}, route.unknown,
                             route.match ? "match" : "");
            if (!route.match) continue;
            // TOML attaches these tables to the latest [[smart-strip-routes]] element, so the rows
            // must be written before the next route begins.
            for (const SmartStripMatchRow& row : *route.match) {
                lines.emplace_back("[[smart-strip-routes.match]]");
                writeEntryFields(lines,
                                 {{"bundle-id", json(row.bundleID)},
                                  {"title-contains", json(row.titleContains)},
                                  {"title-regex", json(row.titleRegex)},
                                  {"document-folder", json(row.documentFolder)}},
                                 row.unknown);
            }
        }
    }

    for (std::size_t i = 0; i < displays.size(); ++i) {
        lines.emplace_back();
        // Quoting keeps the identifier a single key even if it contains a dot.
        lines.push_back("[displays." + quotedString(displays[i].uuid) + "]");
        for (const auto& [d, value] : displays[i].values) {
            lines.push_back("# " + d->doc);
            lines.push_back(d->key + " = " + literal(value));
        }
        writePlaced(lines, placedIn[groups.size() + i]);
    }

    std::string text;
    // Every line gets a line break, the last one included.
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace kestrune
