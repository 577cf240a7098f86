#pragma once

// Which desktops the tour could be practised on: for each desktop of interest,
// the count of normal-level windows of other processes that the manager tiles
// there, or that it does not track yet but would manage there. Which counts
// make a desktop worth a jump is the caller's decision. The two live questions
// (would an untracked window be managed, which windows does the window server
// order on a desktop) come in as functions, called during the call only.

#include "KestruneRules/AppRules/AppRule.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrune {

struct OnboardingJumpTargets {
    /// One row of the window server's window list.
    struct Row {
        std::uint32_t windowID = 0;
        std::int32_t ownerPID = 0;
        std::int64_t layer = 0;
        Size size;
        std::optional<std::string> title;
        friend bool operator==(const Row&, const Row&) = default;
    };

    /// What the manager knows of a window it manages.
    struct Tracked {
        /// Laid out as a tile of a strip.
        bool tile = false;
        /// The desktop the manager files it under.
        std::uint64_t space = 0;
        friend bool operator==(const Tracked&, const Tracked&) = default;
    };

    using Eligible = std::function<bool(const Row&)>;
    /// The windows the window server orders on a desktop; none when it cannot tell.
    using OrderedIn = std::function<std::optional<std::vector<std::uint32_t>>(std::uint64_t)>;

    /// Desktops of `desktops` with at least one window counted, and their counts.
    /// Rows above level 0, below `backstopLevel` (the backstop menu's window
    /// level) or of `ownPID` are passed over. `hosted` places a window that lives
    /// in a tile host on the desktop whose strip it belongs to.
    static std::map<std::uint64_t, std::int64_t> counts(std::span<const Row> rows, std::int32_t ownPID,
                                                        std::int64_t backstopLevel, std::optional<std::uint64_t> current,
                                                        const std::set<std::uint64_t>& desktops,
                                                        const std::unordered_map<std::uint32_t, Tracked>& tracked,
                                                        const std::unordered_map<std::uint32_t, std::uint64_t>& hosted,
                                                        const Eligible& eligible, const OrderedIn& orderedIn);

    /// Whether the rules could ignore a window of this application depending on
    /// its title: an enabled rule that sets whether to ignore, with a title
    /// pattern that compiles, applies to it, and an enabled rule that applies to
    /// it ignores (not necessarily the same rule). Patterns are only compiled.
    static bool untitledMayBeIgnored(const std::vector<AppRule>& rules, const std::optional<std::string>& bundleID);
};

}  // namespace kestrune
