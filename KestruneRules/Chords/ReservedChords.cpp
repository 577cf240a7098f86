/*
 * Supplies the fixed list of well-known macOS shortcuts, built on the first call and shared by
 * reference afterwards.
 */
#include "KestruneRules/Chords/ReservedChords.hpp"

namespace kestrune {

const std::vector<ReservedChord>& ReservedChords::macOS() {
    constexpr uint32_t cmd = KeyModifiers::commandBit;
    constexpr uint32_t shift = KeyModifiers::shiftBit;
    constexpr uint32_t opt = KeyModifiers::optionBit;
    constexpr uint32_t ctrl = KeyModifiers::controlBit;
    // Each row pairs a key code and a full modifier mask with its feature text. The mask is part
    // of the identity: key 49 appears with 256, 4096 and 4352, each for a different feature. No
    // chord is listed twice, so a search that stops at the first equal chord has one possible
    // answer.
    static const std::vector<ReservedChord> table = {
        {{12, cmd}, "Quit"},
        {{13, cmd}, "Close Window"},
        {{4, cmd}, "Hide"},
        {{46, cmd}, "Minimize"},
        {{48, cmd}, "the app switcher"},
        {{50, cmd}, "moving between an app's windows"},
        {{49, cmd}, "Spotlight"},
        {{49, ctrl}, "switching input sources"},
        {{49, ctrl | cmd}, "Emoji & Symbols"},
        {{123, ctrl}, "moving one Desktop left"},
        {{124, ctrl}, "moving one Desktop right"},
        {{126, ctrl}, "Mission Control"},
        {{125, ctrl}, "App Exposé"},
        {{20, shift | cmd}, "screenshots"},
        {{21, shift | cmd}, "screenshots"},
        {{23, shift | cmd}, "screenshots and recording"},
        {{12, ctrl | cmd}, "Lock Screen"},
        {{2, opt | cmd}, "showing and hiding the Dock"},
        {{53, opt | cmd}, "Force Quit"},
        {{43, cmd}, "app Settings"},
    };
    return table;
}

}  // namespace kestrune
