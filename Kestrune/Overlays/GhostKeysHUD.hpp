#pragma once

// The shortcut-keys HUD's card: the four modifier caps and the key cap of
// what the user holds, and a title line (the bound command's title while a
// chord flashes, else a hint). A function of the monitor's fields, the title
// lookup and the system's state. Main thread.

#include "Kestrune/Overlays/GhostKeysMonitor.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct GhostKeysView {
    using TitleLookup = std::function<std::optional<std::string>(const KeyChord&)>;

    /// The monitor's published fields.
    KeyModifiers held = {};
    std::optional<std::uint32_t> lastKeyCode = std::nullopt;
    bool keyFlash = false;
    TitleLookup commandTitle = {};
    std::vector<std::pair<KeyModifiers, std::string>> mods = {};
    /// The system reports secure event input.
    bool secureInput = false;
    int osMajor = 15;
    bool reduceTransparency = false;
    ViewColor accent{0, 0.48, 1, 1};

    static constexpr double panelWidth = 220;
    static constexpr double panelHeight = 78;
    static constexpr const char* holdHint = "Hold a shortcut";
    static constexpr const char* secureInputHint = "Secure Input hides key presses";

    /// Control, Option, Shift, Command with their glyphs.
    static std::vector<std::pair<KeyModifiers, std::string>> standardMods();
    static GhostKeysView of(const GhostKeysMonitor& monitor);

    /// The command title while a key flashes with some modifier held.
    std::optional<std::string> flashedTitle() const;
    /// The text of the title line.
    std::string titleText() const;
    /// The card, centred in the 220 × 78 panel.
    ViewNode build() const;
};

}  // namespace kestrune
