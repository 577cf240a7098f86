#pragma once

// What the status menu's header shows: the first problem that keeps windows
// from being arranged, else paused or arranging; and whether that state
// leaves the menu collapsed to its header.

#include "KestruneRules/Launch/SeparateSpacesStatus.hpp"

#include <optional>

namespace kestrune {

struct MenuHeaderState {
    enum class Kind { needsSeparateSpaces, needsPermission, configError, paused, arranging };
    Kind kind = Kind::arranging;
    /// What made the Spaces a problem; only with `needsSeparateSpaces`.
    std::optional<SeparateSpacesStatus> separateSpaces;
    friend bool operator==(const MenuHeaderState&, const MenuHeaderState&) = default;

    /// The first that applies: permission, shared Spaces (`on` and `unknown`
    /// never block), a configuration error, paused; otherwise arranging.
    static constexpr MenuHeaderState resolve(bool accessibilityAllowed, SeparateSpacesStatus spaces, bool configError,
                                             bool paused) {
        if (!accessibilityAllowed) return {Kind::needsPermission, std::nullopt};
        if (blocksManaging(spaces)) return {Kind::needsSeparateSpaces, spaces};
        if (configError) return {Kind::configError, std::nullopt};
        if (paused) return {Kind::paused, std::nullopt};
        return {};
    }

    /// Nothing but the header is useful until the permission or the Spaces
    /// setting is fixed.
    constexpr bool collapsesMenu() const { return kind == Kind::needsSeparateSpaces || kind == Kind::needsPermission; }
};

}  // namespace kestrune
