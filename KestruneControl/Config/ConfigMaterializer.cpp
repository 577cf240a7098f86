#include "KestruneControl/Config/ConfigMaterializer.hpp"

#include "KestruneControl/Config/ConfigRegistry.hpp"

namespace kestrune {

namespace {
bool newerSchema(const KestruneConfig& config) {
    return config.configVersion && *config.configVersion > ConfigSchema::version;
}
}  // namespace

KestruneConfig ConfigMaterializer::preservingExistingShortcuts(KestruneConfig config, const ChordMap& legacyDefaults,
                                                               const ChordMap& defaultKeybindings) {
    if (newerSchema(config)) return config;
    const bool presetComplete =
        config.keybindings && config.keybindings->presetBase && config.keybindings->presetLayout;
    if (config.configVersion == ConfigSchema::version && presetComplete) return config;

    // A chord-scroll base that followed a preset base which was never written
    // down pins the base the preset used to default to.
    if (!config.keybindings || !config.keybindings->presetBase) {
        if (!config.mouse) config.mouse.emplace();
        if (!config.mouse->chordScroll) config.mouse->chordScroll.emplace();
        auto& base = config.mouse->chordScroll->base;
        if (!base || *base == ChordBaseToken::follow) base = ChordBaseToken::commandOption;
    }

    KeybindingsSection section = config.keybindings.value_or(KeybindingsSection{});
    section.presetBase = section.presetBase.value_or(PresetBaseToken::option);
    section.presetLayout = section.presetLayout.value_or(PresetLayoutToken::homeRow);
    section.customPresetBase = section.customPresetBase.value_or(*section.presetBase);
    section.customPresetLayout = section.customPresetLayout.value_or(*section.presetLayout);

    ChordMap overrides = section.overrides.value_or(ChordMap{});
    for (const auto& [id, former] : legacyDefaults) {
        if (overrides.contains(id)) continue;  // the user's own binding wins, also an empty one
        auto current = defaultKeybindings.find(id);
        const bool unchanged = current == defaultKeybindings.end() ? former.empty() : current->second == former;
        if (!unchanged) overrides.emplace(id, former);
    }
    section.overrides = std::move(overrides);
    config.keybindings = std::move(section);
    return config;
}

KestruneConfig ConfigMaterializer::materialize(KestruneConfig config, const ChordMap& defaultKeybindings,
                                               const std::vector<RuleEntry>& defaultRules) {
    if (newerSchema(config)) return config;

    for (const ConfigKeyDescriptor& d : ConfigRegistry::scalarKeys()) {
        if (!d.get(config)) d.set(config, d.defaultValue);
    }

    if (!config.keybindings) config.keybindings.emplace();
    auto& overrides = config.keybindings->overrides;
    if (!overrides) overrides.emplace();
    for (const auto& [id, chords] : defaultKeybindings) overrides->try_emplace(id, chords);

    if (!config.rules) config.rules = defaultRules;
    for (RuleEntry& rule : *config.rules) {
        if (!rule.enabled && !rule.preserves("enabled")) rule.enabled = true;
    }

    if (config.smartStripRoutes) {
        for (SmartStripRouteEntry& route : *config.smartStripRoutes) {
            const bool keptEnabled = route.unknown && route.unknown->contains("enabled");
            if (!route.enabled && !keptEnabled) route.enabled = true;
        }
    }

    config.configVersion = ConfigSchema::version;
    return config;
}

}  // namespace kestrune
