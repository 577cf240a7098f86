#pragma once

// Two rewrites of a configuration. Neither touches files, and both return a
// configuration of a newer schema (config-version above 2) unchanged.

#include "KestruneControl/Config/KestruneConfig.hpp"

#include <vector>

namespace kestrune {

struct ConfigMaterializer {
    /// The key-binding upgrade of a file written before schema 2 (or a schema 2
    /// file whose preset is incomplete), applied right after reading: settles
    /// the preset fields, pins a chord-scroll base that used to follow the
    /// preset, and turns every former default shortcut that today's defaults
    /// would change into an explicit override, so the user's keys keep working.
    /// `legacyDefaults` and `defaultKeybindings` map command ids to chord texts,
    /// compared as texts in order. Leaves config-version as it was.
    static KestruneConfig preservingExistingShortcuts(KestruneConfig config, const ChordMap& legacyDefaults,
                                                      const ChordMap& defaultKeybindings);

    /// Writes every default into the configuration before it is saved: each
    /// unset registry key, a binding for every command without an override,
    /// the default rules when there are none, "enabled" on rules and routes
    /// that lack it, and config-version 2. Idempotent.
    ///
    /// A rule or route whose unreadable "enabled" value is kept among its
    /// preserved keys gets no `enabled`, so the kept value is not shadowed.
    static KestruneConfig materialize(KestruneConfig config, const ChordMap& defaultKeybindings,
                                      const std::vector<RuleEntry>& defaultRules);
};

}  // namespace kestrune
