#pragma once

// The shortcut-keys HUD, at its least: whether it shows, and the title it
// would give a pressed chord. Its panel and key monitors come with the
// overlays; until then each operation tells `onStep` what it was asked.
// Main thread.

#include "KestruneRules/Chords/KeyChord.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class GhostKeysController {
public:
    /// The title of the command bound to a chord; none when no command has it.
    std::function<std::optional<std::string>(const KeyChord&)> commandTitle;
    std::function<void(const std::string&)> onStep;
    bool visible = false;

    /// Shows the HUD and starts its key monitors.
    void show() {
        visible = true;
        note("GhostKeysController.show");
    }
    void setShowShortcutKeys(bool show) {
        visible = show;
        note(std::string("GhostKeysController.setShowShortcutKeys ") + (show ? "true" : "false"));
    }
    /// Re-reads "general.show-shortcut-keys".
    void applyConfiguration() { note("GhostKeysController.applyConfiguration"); }

private:
    void note(const std::string& text) {
        if (onStep) onStep(text);
    }
};

}  // namespace kestrune
