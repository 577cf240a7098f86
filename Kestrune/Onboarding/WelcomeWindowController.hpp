#pragma once

// The welcome card of a first run, as far as the application shell drives it:
// shown with or without the scratchpad-lab switch, and its Start and Skip.
// The card itself comes with the onboarding subsystem; until then `show`
// tells `onStep` what was asked.

#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class WelcomeWindowController {
public:
    std::function<void(const std::string&)> onStep;
    /// The card's panel while it exists.
    std::optional<PanelId> window;
    /// The user pressed Start or Skip.
    bool proceeded = false;
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::function<void()> onStart;
    std::function<void()> onSkip;
    /// The scratchpad-lab switch the card offers; none without it.
    std::function<bool(bool)> scratchpadSwitch;
    bool shown = false;

    void show(std::function<bool(bool)> labSwitch) {
        scratchpadSwitch = std::move(labSwitch);
        shown = true;
        proceeded = false;
        if (onStep) onStep(std::string("WelcomeWindowController.show") + (scratchpadSwitch ? " lab" : ""));
    }
    /// The card's Start.
    void start() {
        proceeded = true;
        shown = false;
        if (onStart) onStart();
    }
    /// The card's Skip.
    void skip() {
        proceeded = true;
        shown = false;
        if (onSkip) onSkip();
    }
};

}  // namespace kestrune
