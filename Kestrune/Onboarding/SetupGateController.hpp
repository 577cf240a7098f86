#pragma once

// The setup gate, the window that waits until Accessibility is granted and the
// displays have separate Spaces, as far as the application shell drives it.
// The window, its poll and its model come with the onboarding subsystem; until
// then each call tells `onStep` what was asked.

#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class SetupGateController {
public:
    std::function<void(const std::string&)> onStep;
    std::optional<PanelId> window;
    std::shared_ptr<OnboardingBackdrop> backdrop;
    /// The gate's Continue, once everything is in order.
    std::function<void()> onContinue;
    bool shown = false;

    void show() {
        shown = true;
        note("SetupGateController.show");
    }
    /// Stops the poll, drops the observer and orders the window out.
    void close() {
        shown = false;
        note("SetupGateController.close");
    }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }
};

}  // namespace kestrune
