#include "KestruneControl/Document/ConfigTemplate.hpp"

#include "KestruneControl/Config/ConfigRegistry.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "KestruneControl/TOML/TOMLLiteral.hpp"

#include <string_view>
#include <vector>

namespace kestrune {

namespace {

constexpr std::string_view liveKeys[] = {"keybindings.preset-base", "keybindings.preset-layout"};

constexpr std::string_view exampleTail[] = {
    "",
    "# [keybindings.overrides]",
    "# command-id = list of chord strings; [] = explicitly unbound.",
    "# \"scrollLeft\" = [\"cmd-alt-s\"]",
    "# \"gotoSpace.3\" = []",
    "",
    "# [[rules]]              # order is the tiebreak; earlier wins",
    "# display-name = \"System Settings\"",
    "# bundle-id = \"com.apple.systempreferences\"",
    "# float = true",
    "",
    "# Per-display, machine-specific (keyed by display UUID \xE2\x80\x94 `kestrune monitor list` prints yours).",
    "# Inert on machines without that display, so one dotfile can carry every machine.",
    "# [displays.\"5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19\"]",
    "# axis = \"vertical\"",
    "# minimap-enabled = false",
};

std::string sectionOf(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? path.size() : dot;
        if (end > start) pieces.push_back(path.substr(start, end - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    std::string section;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i) section += '.';
        section += pieces[i];
    }
    return section;
}

}  // namespace

std::string ConfigTemplate::render() {
    std::vector<std::string> lines;
    for (const std::string& line : ConfigDocument::banner()) lines.push_back("# " + line);
    lines.emplace_back();
    lines.push_back("config-version = " + std::to_string(ConfigSchema::version));

    std::string current;
    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        const std::string section = sectionOf(d.path);
        if (section != current) {
            lines.emplace_back();
            lines.push_back("[" + section + "]");
            current = section;
        }
        lines.push_back("# " + d.doc);
        bool live = false;
        for (std::string_view key : liveKeys) live = live || key == d.path;
        std::string value = std::string(d.localKey()) + " = " + TOMLLiteral::render(d.defaultValue);
        lines.push_back(live ? value : "# " + value);
    }
    for (std::string_view line : exampleTail) lines.emplace_back(line);

    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace kestrune
