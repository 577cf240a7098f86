#pragma once

// A shortcut recorder as small as the tour needs it: a field that shows its
// prompt and, while its window is key, it has focus and it is enabled,
// takes the next key: Escape cancels, any other key is captured with the
// modifiers held (Control, Option, Shift, Command) and whether fn was down.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <functional>
#include <string>

namespace kestrune {

struct ShortcutRecorder {
    static constexpr std::uint16_t escapeKey = 53;

    std::string id = {};
    std::string prompt = {};
    /// What assistive software reads.
    std::string label = {};
    bool enabled = true;
    double width = 180;
    double height = 24;
    std::function<void(const KeyChord&, bool fnHeld)> onCapture = {};
    std::function<void()> onCancel = {};

    /// Whether it took the key: key-downs only.
    bool key(const PanelEvent& event) const;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
