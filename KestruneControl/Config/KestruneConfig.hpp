#pragma once

// The in-memory form of config.toml. It holds only what the file sets: every
// field is optional, absent means "not set", and the value then in force is
// the key registry's default (ConfigRegistry), which this record never stores.
// So a key set to its default and the same key left out are different records.
//
// Read and change single settings through ConfigKeyPath (dotted keys) or the
// registry's descriptors; whole sections may be read and assigned directly.

#include "KestruneControl/Config/ConfigSections.hpp"
#include "KestruneControl/Config/RuleEntry.hpp"
#include "KestruneControl/SmartStrips/SmartStripEntry.hpp"
#include "KestruneControl/SmartStrips/SmartStripRouteEntry.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct ConfigSchema {
    /// The current schema, written under "config-version".
    static constexpr std::int64_t version = 2;
};

struct KestruneConfig {
    std::optional<std::int64_t> configVersion;       // "config-version"
    std::optional<GeneralSection> general;           // "general"
    std::optional<SystemSection> system;             // "system"
    std::optional<ScrollingSection> scrolling;       // "scrolling"
    std::optional<LayoutSection> layout;             // "layout"
    std::optional<MouseSection> mouse;               // "mouse"
    std::optional<MinimapSection> minimap;           // "minimap"
    std::optional<MenuBarSection> menuBar;           // "menu-bar"
    std::optional<AppIconsSection> appIcons;         // "app-icons"
    std::optional<DesktopsSection> desktops;         // "desktops"
    std::optional<SwitcherSection> switcher;         // "switcher"
    std::optional<PreviewsSection> previews;         // "previews"
    std::optional<LimelightSection> limelight;       // "limelight"
    std::optional<BorderSection> border;             // "border"
    std::optional<ZoomSection> zoom;                 // "zoom"
    std::optional<ScratchpadSection> scratchpad;     // "scratchpad"
    std::optional<KeybindingsSection> keybindings;   // "keybindings"
    /// "rules", in file order (earlier entries win ties). Absent and empty differ:
    /// absent seeds the default rules.
    std::optional<std::vector<RuleEntry>> rules;
    /// "displays": display UUID -> that display's settings.
    std::optional<std::map<std::string, DisplaySection>> displays;
    std::optional<std::vector<SmartStripEntry>> smartStrips;             // "smart-strips"
    std::optional<std::vector<SmartStripRouteEntry>> smartStripRoutes;   // "smart-strip-routes"

    /// True when the two records differ and every difference lies in the
    /// limelight section or in per-display limelight switches (a "displays" map
    /// holding nothing else counts as absent). Lets observers refresh only the
    /// limelight.
    bool differsOnlyInLimelight(const KestruneConfig& other) const;

    friend bool operator==(const KestruneConfig&, const KestruneConfig&) = default;
};

}  // namespace kestrune
