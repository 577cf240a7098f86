#pragma once

// Typed settings with built-in defaults, read from the configuration store's
// current configuration (nothing cached) and from the standard user defaults.
// A getter returns its built-in default whenever the key is not explicitly
// set, cannot be read, or holds a value of another kind. Main thread only.

#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/SettingsEnums.hpp"
#include "Kestrune/Store/TilingPriorState.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Pointer/ChordScrollAction.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/PeekTailMode.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"
#include "KestruneRules/Switcher/SwitcherSearch.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct ConfigKeyDescriptor;

class Settings {
public:
    Settings(std::shared_ptr<ConfigStore> config, std::shared_ptr<UserDefaults> defaults, AccentColor accent = AccentColor());

    const std::shared_ptr<UserDefaults>& defaults() const { return defaults_; }
    const std::shared_ptr<ConfigStore>& config() const { return config_; }

    /// Process-lifetime switches, never persisted.
    bool floatHostEnabled = true;
    bool lanesExperiment = true;

    // --- Configuration getters.
    ScrollMode scrollMode() const;
    CenteringMode centering() const;
    bool navigationGlides() const;
    double innerGap() const;
    PeekTailMode peekTail() const;
    StripPlacement::PlacementMode newWindowPlacement() const;
    StripPlacement::PlacementMode movedWindowPlacement() const;
    std::vector<double> laneHeightPresets() const;
    std::vector<double> windowSizePresets() const;
    std::optional<ChordModifierBase> chordScrollBaseOverride() const;
    ChordModifierBase chordScrollBase() const;
    ChordScrollAction chordScrollAction() const;
    ChordScroll::ZoomModifier chordScrollZoomModifier() const;
    double edgeScrollBand() const;
    double edgeScrollMultiplier() const;
    Axis edgeWarpAxis() const;
    MinimapScope minimapEnableScope() const;
    MinimapScope minimapMinimizeScope() const;
    bool minimapWakeOnExternalFocus() const;
    bool menuBarShowNumber() const;
    bool menuBarShowCount() const;
    bool appIconsEnabled() const;
    bool appIconsGroupByApp() const;
    std::int64_t appIconsMax() const;
    AppIconsStyleToken appIconsStyle() const;
    AppIconsShowOnToken appIconsShowOn() const;
    LimelightFocusScope limelightFocusScope() const;
    LimelightHighlight limelightHighlight() const;
    LimelightMethod limelightMethod() const;
    SRGBColor borderColor() const;
    bool borderColorFollowsAccent() const;
    SwitcherSearch::Mode switcherSearchMode() const;
    SwitcherJumpKeycapStyleToken switcherJumpKeycapStyle() const;
    ZoomLaneAlignmentToken zoomLaneAlignment() const;
    ChordModifierBase keybindingPresetBase() const;
    ChordKeyLayout keybindingPresetLayout() const;
    bool minimapEnabled(const std::string& display) const;
    bool limelightEnabled(const std::string& display) const;
    std::optional<Axis> displayAxis(const std::string& display) const;
    std::optional<Point> minimapAnchor(const std::string& display) const;

    // --- Configuration setters (through the store; nothing clears).
    void setScrollMode(ScrollMode mode);
    void setMinimapEnableScope(MinimapScope scope);
    void setMinimapMinimizeScope(MinimapScope scope);
    void setChordScrollBaseOverride(std::optional<ChordModifierBase> base);
    void setBorderColorFollowsAccent(bool follows);
    void setDisplayAxis(std::optional<Axis> axis, const std::string& display);
    void setMinimapAnchor(Point anchor, const std::string& display);
    void setEdgeWarpOrder(const std::vector<std::string>& displays);
    void setAppIconsEnabled(bool enabled);
    void setAppIconsMax(std::int64_t max);
    void setAppIconsGroupByApp(bool group);
    void setAppIconsShowOn(AppIconsShowOnToken showOn);
    void setAppIconsStyle(AppIconsStyleToken style);
    void setMenuBarShowNumber(bool show);
    void setMenuBarShowCount(bool show);

    // --- User defaults.
    bool labsScratchpadEnabled() const;
    bool labsSmartStripsEnabled() const;
    bool dragReorder() const;
    bool minimapCollapsed(const std::string& display) const;
    std::optional<std::int64_t> olderMacOSNoticeMajor() const;
    std::optional<TilingPriorState> tilingPriorState() const;
    void setTilingPriorState(const std::optional<TilingPriorState>& state);
    /// Stores the scratchpad switch for an upgrading user unless one is stored.
    void seedScratchpadDefault();

    /// An explicitly set Boolean key, else `fallback` (also when it cannot be read).
    bool boolSetting(std::string_view key, bool fallback) const;
    /// An explicitly set real, or an explicit integer as a real; nothing otherwise.
    std::optional<double> explicitNumber(std::string_view key) const;

    // --- The system tweaks: configuration keys counted only when explicit.
    /// "system.prevent-app-nap": off only when explicitly false.
    bool preventAppNap() const;
    /// "system.instant-dock": on only when explicitly true.
    bool instantDock() const;
    /// "system.dock-reveal-delay": an explicit real, or an explicit integer as
    /// a real; 0.0 otherwise.
    double dockRevealDelay() const;
    /// "system.disable-macos-tiling": on only when explicitly true.
    bool disableMacosTiling() const;
    /// Stores "system.disable-macos-tiling" through the store's debounced write.
    void setDisableMacosTiling(bool disabled);
    /// The Dock's timings before the instant-Dock tweak ("dockPriorState");
    /// nothing when absent or not a dictionary.
    std::optional<PlistDictionary> dockPriorState() const;
    void setDockPriorState(const std::optional<PlistDictionary>& state);

private:
    /// The explicit value of `key`, or nothing.
    std::optional<JSONValue> explicitValue(std::string_view key) const;
    /// The same for a registry key's descriptor (none: no such key).
    std::optional<JSONValue> explicitValue(const ConfigKeyDescriptor* key) const;
    std::optional<std::string> explicitString(const ConfigKeyDescriptor* key) const;
    bool boolSetting(const ConfigKeyDescriptor* key, bool fallback) const;
    /// The explicit value of "displays.<display>.<subKey>", without making its text.
    std::optional<JSONValue> explicitDisplayValue(const std::string& display, std::string_view subKey) const;
    void clearKey(std::string_view key);
    bool storedBool(std::string_view key, bool fallback) const;

    std::shared_ptr<ConfigStore> config_;
    std::shared_ptr<UserDefaults> defaults_;
    AccentColor accent_;
};

}  // namespace kestrune
