/*
 * Builds the printable text of a chord from its modifier glyphs and a label table indexed by key
 * code and filled at compile time.
 */
#include "KestruneRules/Chords/KeyChord.hpp"

#include <array>

namespace kestrune {

namespace {

// Every labelled key code is below 128, so the table is a plain array.
constexpr std::array<const char*, 128> makeLabels() {
    // The braces set every slot to null, which is how keyLabel recognises a code without a label.
    std::array<const char*, 128> t{};
    struct Entry {
        uint32_t code;
        const char* label;
    };
    constexpr Entry entries[] = {
        {0, "A"}, {11, "B"}, {8, "C"}, {2, "D"}, {14, "E"}, {3, "F"}, {5, "G"}, {4, "H"}, {34, "I"},
        {38, "J"}, {40, "K"}, {37, "L"}, {46, "M"}, {45, "N"}, {31, "O"}, {35, "P"}, {12, "Q"},
        {15, "R"}, {1, "S"}, {17, "T"}, {32, "U"}, {9, "V"}, {13, "W"}, {7, "X"}, {16, "Y"}, {6, "Z"},
        {29, "0"}, {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"},
        {28, "8"}, {25, "9"},
        {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"}, {98, "F7"},
        {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
        {27, "-"}, {24, "="}, {33, "["}, {30, "]"}, {39, "'"}, {41, ";"}, {42, "\\"}, {43, ","},
        {44, "/"}, {47, "."}, {50, "`"},
        {36, "↩"}, {48, "⇥"}, {49, "Space"}, {51, "⌫"}, {53, "⎋"}, {117, "⌦"}, {115, "↖"},
        {119, "↘"}, {116, "⇞"}, {121, "⇟"}, {76, "⌅"},
        {123, "←"}, {124, "→"}, {125, "↓"}, {126, "↑"},
    };
    // Adding or dropping a row stops the build until this count is changed. A repeated code is not
    // caught: the later label wins.
    static_assert(std::size(entries) == 74);
    for (const auto& e : entries) t[e.code] = e.label;
    return t;
}

constexpr auto kLabels = makeLabels();

}  // namespace

std::string KeyChord::keyLabel(uint32_t keyCode) {
    // The size test comes first because a caller may pass any 32-bit code. Code 1 gives "S"; 10
    // lies inside the table without a label and gives "key10"; 200 lies outside and gives
    // "key200".
    if (keyCode < kLabels.size() && kLabels[keyCode] != nullptr) return kLabels[keyCode];
    return "key" + std::to_string(keyCode);
}

std::string KeyChord::displayString() const { return modifierSet().glyphs() + keyLabel(keyCode); }

}  // namespace kestrune
