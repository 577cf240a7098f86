#include "KestruneRules/Switcher/SwitcherCancelFocus.hpp"

namespace kestrune {

SwitcherCancelFocus::Action SwitcherCancelFocus::decide(Captured captured, bool tilingRunning,
                                                        std::optional<std::uint32_t> selectedTile) {
    if (!tilingRunning) return ActivateApp{};
    switch (captured) {
        case Captured::onCurrentDesktop: return RestoreCaptured{};
        case Captured::onAnotherDesktop:
            if (selectedTile) return Focus{*selectedTile};
            return ReleaseKeyboard{};
        case Captured::unresolved: return ActivateApp{};
    }
    return ActivateApp{};
}

}  // namespace kestrune
