#pragma once

// What one card or row of the switcher stands for: a window, by its window
// number, or a desktop, by its Space id. `window(5)` and `desktop(5)` differ.

#include "KestruneRules/Support/Hasher.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <variant>

namespace kestrune {

struct SwitcherItemID {
    struct Window {
        WindowNumber id = 0;
        friend auto operator<=>(const Window&, const Window&) = default;
    };
    struct Desktop {
        SpaceId id = 0;
        friend auto operator<=>(const Desktop&, const Desktop&) = default;
    };
    std::variant<Window, Desktop> value;

    static SwitcherItemID window(WindowNumber id) { return {Window{id}}; }
    static SwitcherItemID desktop(SpaceId id) { return {Desktop{id}}; }
    std::optional<WindowNumber> windowID() const {
        if (const auto* window = std::get_if<Window>(&value)) return window->id;
        return std::nullopt;
    }
    std::optional<SpaceId> spaceID() const {
        if (const auto* desktop = std::get_if<Desktop>(&value)) return desktop->id;
        return std::nullopt;
    }

    friend auto operator<=>(const SwitcherItemID&, const SwitcherItemID&) = default;
};

}  // namespace kestrune

/// The case index (window 0, desktop 1), then the number.
template <>
struct std::hash<kestrune::SwitcherItemID> {
    std::size_t operator()(const kestrune::SwitcherItemID& item) const noexcept {
        kestrune::Hasher hasher;
        hasher.unsignedInteger(item.value.index());
        if (const auto window = item.windowID()) {
            hasher.unsignedInteger(*window);
        } else {
            hasher.unsignedInteger(*item.spaceID());
        }
        return static_cast<std::size_t>(hasher.finish());
    }
};
