#pragma once

// One entry of the key registry: a dotted key, what it accepts, its default,
// one line of documentation, and the three operations on its record field.
//
// Calling contract: `set` is only handed a value that `kind.validate` accepted
// (the ok value, never the raw input), or the descriptor's own default. Given
// anything else it leaves the record as it was.

#include "KestruneControl/Config/ConfigValueKind.hpp"
#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct ConfigKeyDescriptor {
    /// Section coding key, ".", field coding key ("layout.inner-gap"); the three
    /// mouse sub-tables put their own name between ("mouse.chord-scroll.nav-step").
    std::string path;
    ConfigValueKind kind;
    /// In force when the record does not set the key; in the normalised form
    /// validation produces (a number key holds a double even when whole).
    JSONValue defaultValue;
    std::string doc;

    /// The record's own value, or nothing when the field or its section is
    /// absent. Never the default.
    std::optional<JSONValue> (*get)(const KestruneConfig&) = nullptr;
    /// Stores a validated value, first putting in the field's section (and the
    /// mouse section above a mouse sub-table) when absent. Touches nothing else.
    void (*set)(KestruneConfig&, const JSONValue&) = nullptr;
    /// Makes the field absent; never removes a section, never adds one.
    void (*clear)(KestruneConfig&) = nullptr;

    /// The last non-empty dot-separated piece of `path` ("inner-gap").
    std::string_view localKey() const;
};

/// One sub-key of a display's section ("displays.<uuid>.<key>"). The operations
/// work on one DisplaySection and never add or remove display entries.
struct DisplaySubDescriptor {
    std::string key;  // "axis", "minimap-enabled", "limelight-enabled", "minimap-anchor"
    ConfigValueKind kind;
    JSONValue defaultValue;  // null: the program decides
    std::string doc;

    std::optional<JSONValue> (*get)(const DisplaySection&) = nullptr;
    void (*set)(DisplaySection&, const JSONValue&) = nullptr;
    void (*clear)(DisplaySection&) = nullptr;
};

}  // namespace kestrune
