#pragma once

// The closures through which the settings interface writes a setting and
// pushes it to the running controllers, in the order the view declares them.

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Pointer/ChordScrollAction.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <optional>

namespace kestrune {

struct PreferenceHooks {
    std::function<void(bool)> edgeWarpToggle;
    /// True: vertical.
    std::function<void(bool)> edgeWarpAxis;
    /// Seconds.
    std::function<void(double)> edgeWarpDelay;
    std::function<void(bool)> edgeWarpDragCarry;
    std::function<void(bool)> chordScrollToggle;
    /// None: follow the shortcut style (the key removed).
    std::function<void(std::optional<ChordModifierBase>)> chordScrollBaseSet;
    std::function<void(ChordScroll::ZoomModifier)> chordScrollZoomModifierSet;
    std::function<void(ChordScrollAction)> chordScrollActionSet;
    std::function<void(double)> chordScrollNavStepSet;
    std::function<void(bool)> edgeScrollToggle;
    std::function<void(bool)> showShortcutKeys;
    std::function<void(bool)> appNapToggle;
    std::function<void(bool)> computerUseCompatibilityToggle;
    std::function<void(bool)> frameMeterToggle;
    std::function<void()> replayWelcome;
    std::function<void()> exportDiagnostics;
    /// Runs the alert modally; the button's response.
    std::function<int(const AlertDescription&)> runModal;
    std::function<void(bool)> quickJumpToggle;
    /// Whether registering the chord for the command failed.
    std::function<bool(const CommandIdentity&, const KeyChord&)> registrationRefused;
    std::function<void(bool)> setRecordingShortcut;
    std::function<void()> onLimelightChanged;
    std::function<void()> onBorderChanged;
    std::function<void()> onAppIconsChanged;
    std::function<void()> onScratchpadPillChanged;
    /// Whether the switch took effect.
    std::function<bool(bool)> setLabsScratchpad;
    std::function<void()> onLabsSmartStripsChanged;
};

}  // namespace kestrune
