#pragma once

// Where focus goes when the switcher is cancelled, from where the window it
// took focus from is now, whether tiling runs, and the tile focused under
// the pointer.

#include <cstdint>
#include <optional>
#include <variant>

namespace kestrune {

struct SwitcherCancelFocus {
    enum class Captured { onCurrentDesktop, onAnotherDesktop, unresolved };

    /// Focus this tile.
    struct Focus {
        std::uint32_t window = 0;
        friend bool operator==(const Focus&, const Focus&) = default;
    };
    /// Focus the captured window on its canvas.
    struct RestoreCaptured {
        friend bool operator==(const RestoreCaptured&, const RestoreCaptured&) = default;
    };
    /// Hand the keyboard to the Finder.
    struct ReleaseKeyboard {
        friend bool operator==(const ReleaseKeyboard&, const ReleaseKeyboard&) = default;
    };
    /// Leave it to the switcher, which activates the previous application.
    struct ActivateApp {
        friend bool operator==(const ActivateApp&, const ActivateApp&) = default;
    };
    using Action = std::variant<Focus, RestoreCaptured, ReleaseKeyboard, ActivateApp>;

    static Action decide(Captured captured, bool tilingRunning, std::optional<std::uint32_t> selectedTile);
};

}  // namespace kestrune
