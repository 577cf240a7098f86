#pragma once

// Turns the Smart Strips tables of the configuration into what the rest of
// the program works with: the valid strip definitions, why the others are
// inactive, the routing rules (inert ones included) and a warning for every
// problem. Pure; validated whether or not Smart Strips are switched on.

#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneControl/Replies/ConfigDiagnostic.hpp"
#include "KestruneRules/Identity/UUID.hpp"
#include "KestruneRules/SmartStrips/ReturnPosition.hpp"
#include "KestruneRules/SmartStrips/SmartRoute.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct SmartStripConfig {
    struct Strip {
        std::string id;    // lower-case UUID text
        std::string name;  // trimmed, never empty
        std::string icon;  // one of SmartStripIcon::choices()
        bool pinned = false;
        ReturnPosition returnPosition = ReturnPosition::bottom;
        friend bool operator==(const Strip&, const Strip&) = default;
    };

    struct Effective {
        std::vector<Strip> strips;
        /// Strip id -> "name is empty" or "unrecognized or invalid key".
        std::map<std::string, std::string> inactiveStrips;
        std::vector<SmartRoute::Rule> rules;
        /// All strip problems, then per route its rows' problems and its own.
        std::vector<ConfigDiagnostic> diagnostics;
        friend bool operator==(const Effective&, const Effective&) = default;
    };

    /// `hostName` decides which "file://" folders count as local; the document
    /// reader, which does not know it, passes none (only an empty host and
    /// "localhost" are local then).
    static Effective effective(const KestruneConfig& config, std::string_view hostName = {});

    static std::vector<Strip> strips(const KestruneConfig& config, bool labsEnabled);

    static bool offersSort(const KestruneConfig& config, bool isSmart);

    /// Every strip entry's id as written; nothing when an entry's "id" was kept
    /// unread (the file then defines an id the reader did not accept).
    static std::optional<std::set<std::string>> definitionIDs(const KestruneConfig& config);

    // Edits the strip menu makes to the tables (SmartStripConfig+Edits.cpp).

    /// The lower-case text of `uuid`, a valid strip identifier.
    static std::string newStripID(const UUID& uuid);

    /// Whether `route` only sends the application `names` somewhere: no kept
    /// keys, and one row whose only field is that bundle identifier.
    static bool appOnlyRule(const SmartStripRouteEntry& route, std::string_view names);

    /// Points the application's first app-only route at `strip` (enabling it),
    /// or removes that route when `strip` is absent. A new route goes after
    /// the last route with a row for the application, so routes that narrow
    /// it by title or folder keep their precedence, else at the front.
    static void assign(std::string_view bundleID, const std::optional<std::string>& strip,
                       std::vector<SmartStripRouteEntry>& routes);
};

}  // namespace kestrune
