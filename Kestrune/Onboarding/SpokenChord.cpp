/*
 * Spells a key chord out in words, with the held modifiers first and the key last.
 */
#include "Kestrune/Onboarding/SpokenChord.hpp"

namespace kestrune {

namespace {

std::string spokenKey(std::uint32_t keyCode) {
    // Cases are macOS virtual key codes, not characters; other keys use their ordinary label.
    switch (keyCode) {
        case 123: return "Left Arrow";
        case 124: return "Right Arrow";
        case 126: return "Up Arrow";
        case 125: return "Down Arrow";
        case 48: return "Tab";
        case 36: return "Return";
        case 49: return "Space";
        case 24: return "Equals";
        case 27: return "Minus";
        default: return KeyChord::keyLabel(keyCode);
    }
}

}  // namespace

std::string spokenChord(const KeyChord& chord) {
    const KeyModifiers held = chord.modifierSet();
    std::string words;
    // Puts a space before each word but the first: Control and Option with key 123 give "Control
    // Option Left Arrow".
    const auto add = [&](const std::string& word) { words += (words.empty() ? "" : " ") + word; };
    if (held.contains(KeyModifiers::control)) add("Control");
    if (held.contains(KeyModifiers::option)) add("Option");
    if (held.contains(KeyModifiers::shift)) add("Shift");
    if (held.contains(KeyModifiers::command)) add("Command");
    add(spokenKey(chord.keyCode));
    return words;
}

}  // namespace kestrune
