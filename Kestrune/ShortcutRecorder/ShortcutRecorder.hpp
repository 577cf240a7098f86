#pragma once

// The field in which the user types one keyboard chord. Shown and enabled,
// it asks to be its window's first responder, on a later turn (as it comes
// into the window and each time it is enabled again; a recorder removed or
// disabled before then does not take the focus); it then takes every key-down
// that reaches it: Escape (with any modifiers) cancels, any other key is
// reported with its chord and Fn flag (RecorderKeys), auto-repeats too. It
// judges nothing: refusing a chord is its owner's business. Key equivalents
// the window's menus claim never reach it, and a disabled recorder takes no
// focus and no key. It draws the accent's rounded outline and the prompt
// centred; the label is only what assistive software reads.

#include "Kestrune/ShortcutRecorder/RecorderKeys.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <functional>
#include <string>

namespace kestrune {

struct ShortcutRecorder {
    static constexpr std::uint16_t escapeKey = RecorderKeys::escapeKey;
    /// The keyboard pane's prompt (two blanks before the Escape symbol).
    static constexpr const char* editorPrompt = "Type shortcut…  ⎋ to cancel";
    static constexpr const char* tourPrompt = "Type a shortcut";
    static constexpr const char* initialLabel = "Shortcut";

    std::string id = {};
    std::string prompt = editorPrompt;
    /// What assistive software reads; never drawn.
    std::string label = initialLabel;
    bool enabled = true;
    double width = 184;
    double height = 22;
    std::function<void(const KeyChord&, bool fnHeld)> onCapture = {};
    std::function<void()> onCancel = {};

    /// Whether it took the key: every key-down while enabled.
    bool key(const PanelEvent& event) const;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
