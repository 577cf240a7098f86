#pragma once

// The dimmed backdrop behind the onboarding windows, as far as the
// application shell drives it: shown in a layer, or hidden. The backdrop
// itself comes with the onboarding subsystem; until then each call tells
// `onStep` what was asked.

#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class OnboardingBackdrop {
public:
    enum class Layer { front, behind };

    std::function<void(const std::string&)> onStep;
    bool shown = false;
    std::optional<Layer> layer;

    /// Shows the backdrop in `layer`, above `window` when one is given.
    void show(Layer at, std::optional<WindowNumber> window) {
        shown = true;
        layer = at;
        note(std::string("OnboardingBackdrop.show ") + (at == Layer::front ? "front" : "behind") +
             (window ? " " + std::to_string(*window) : std::string()));
    }
    void hide() {
        shown = false;
        layer.reset();
        note("OnboardingBackdrop.hide");
    }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }
};

}  // namespace kestrune
