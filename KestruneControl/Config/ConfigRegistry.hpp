#pragma once

// The key registry: the one table of every scalar configuration key (86) and
// of the four per-display sub-keys, in registry order. Every listing of keys
// (the file's tables, the template, explicit keys, the effective configuration,
// the materializer) walks this order: scrolling, layout, mouse with its three
// sub-tables, minimap, menu-bar, app-icons, desktops, switcher, previews,
// limelight, scratchpad, border, zoom, general, system, keybindings.
//
// Not in the registry, and unknown to `descriptor(for:)`: "config-version",
// "rules", "keybindings.overrides.<id>", "keybindings.custom.<id>", whole
// "displays.<uuid>.<sub>" keys and the Smart Strips tables (ConfigKeyPath and
// the document reader handle those).
//
// The tables are built once, on first use from any thread, and are immutable
// afterwards.

#include "KestruneControl/Config/ConfigKeyDescriptor.hpp"

#include <string_view>
#include <vector>

namespace kestrune {

struct ConfigRegistry {
    static const std::vector<ConfigKeyDescriptor>& scalarKeys();
    static const std::vector<DisplaySubDescriptor>& displaySubKeys();

    /// The descriptor whose path is exactly `path` (no trimming, no case
    /// folding, no prefixes), or null. A hash lookup.
    static const ConfigKeyDescriptor* descriptor(std::string_view path);
    /// The display sub-key named exactly `key` (the part after "<uuid>."), or null.
    static const DisplaySubDescriptor* displaySubDescriptor(std::string_view key);
};

}  // namespace kestrune
