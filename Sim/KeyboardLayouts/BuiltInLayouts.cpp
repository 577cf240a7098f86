/*
 * Builds the three stock keyboard layouts from one constant table of key codes and texts. The full
 * layout is filled first, the reduced one is a copy with keys erased, and the last one is left
 * empty. Each call returns a new map, so a caller may change its layouts without affecting later
 * calls.
 */
#include "Sim/KeyboardLayouts/BuiltInLayouts.hpp"

#include <array>
#include <utility>

namespace kestrune::sim {

namespace {

// One key's text without modifiers and with Shift. The pointers refer to string literals and are
// copied into owned strings when a layout is built.
struct KeyText {
    std::uint16_t code;
    const char16_t* plain;
    const char16_t* shifted;
};

// What the US layout types, by ANSI key code. Keys that type control
// characters (Return, Tab, Escape, arrows, function keys) do so here too.
constexpr std::array usKeys{
    KeyText{0, u"a", u"A"},     KeyText{1, u"s", u"S"},     KeyText{2, u"d", u"D"},     KeyText{3, u"f", u"F"},
    KeyText{4, u"h", u"H"},     KeyText{5, u"g", u"G"},     KeyText{6, u"z", u"Z"},     KeyText{7, u"x", u"X"},
    KeyText{8, u"c", u"C"},     KeyText{9, u"v", u"V"},     KeyText{11, u"b", u"B"},    KeyText{12, u"q", u"Q"},
    KeyText{13, u"w", u"W"},    KeyText{14, u"e", u"E"},    KeyText{15, u"r", u"R"},    KeyText{16, u"y", u"Y"},
    KeyText{17, u"t", u"T"},    KeyText{18, u"1", u"!"},    KeyText{19, u"2", u"@"},    KeyText{20, u"3", u"#"},
    KeyText{21, u"4", u"$"},    KeyText{22, u"6", u"^"},    KeyText{23, u"5", u"%"},    KeyText{24, u"=", u"+"},
    KeyText{25, u"9", u"("},    KeyText{26, u"7", u"&"},    KeyText{27, u"-", u"_"},    KeyText{28, u"8", u"*"},
    KeyText{29, u"0", u")"},    KeyText{30, u"]", u"}"},    KeyText{31, u"o", u"O"},    KeyText{32, u"u", u"U"},
    KeyText{33, u"[", u"{"},    KeyText{34, u"i", u"I"},    KeyText{35, u"p", u"P"},    KeyText{36, u"\r", u"\r"},
    KeyText{37, u"l", u"L"},    KeyText{38, u"j", u"J"},    KeyText{39, u"'", u"\""},   KeyText{40, u"k", u"K"},
    KeyText{41, u";", u":"},    KeyText{42, u"\\", u"|"},   KeyText{43, u",", u"<"},    KeyText{44, u"/", u"?"},
    KeyText{45, u"n", u"N"},    KeyText{46, u"m", u"M"},    KeyText{47, u".", u">"},    KeyText{48, u"\t", u"\t"},
    KeyText{49, u" ", u" "},    KeyText{50, u"`", u"~"},    KeyText{51, u"\x08", u"\x08"},
    KeyText{53, u"\x1b", u"\x1b"}, KeyText{65, u".", u"."}, KeyText{67, u"*", u"*"},    KeyText{69, u"+", u"+"},
    KeyText{71, u"\x1b", u"\x1b"}, KeyText{75, u"/", u"/"}, KeyText{76, u"\x03", u"\x03"}, KeyText{78, u"-", u"-"},
    KeyText{81, u"=", u"="},    KeyText{82, u"0", u"0"},    KeyText{83, u"1", u"1"},    KeyText{84, u"2", u"2"},
    KeyText{85, u"3", u"3"},    KeyText{86, u"4", u"4"},    KeyText{87, u"5", u"5"},    KeyText{88, u"6", u"6"},
    KeyText{89, u"7", u"7"},    KeyText{91, u"8", u"8"},    KeyText{92, u"9", u"9"},    KeyText{96, u"\x10", u"\x10"},
    KeyText{97, u"\x10", u"\x10"}, KeyText{98, u"\x10", u"\x10"}, KeyText{99, u"\x10", u"\x10"},
    KeyText{100, u"\x10", u"\x10"}, KeyText{101, u"\x10", u"\x10"}, KeyText{103, u"\x10", u"\x10"},
    KeyText{109, u"\x10", u"\x10"}, KeyText{111, u"\x10", u"\x10"}, KeyText{115, u"\x01", u"\x01"},
    KeyText{116, u"\x0b", u"\x0b"}, KeyText{117, u"\x7f", u"\x7f"}, KeyText{118, u"\x10", u"\x10"},
    KeyText{119, u"\x04", u"\x04"}, KeyText{120, u"\x10", u"\x10"}, KeyText{121, u"\x0c", u"\x0c"},
    KeyText{122, u"\x10", u"\x10"}, KeyText{123, u"\x1c", u"\x1c"}, KeyText{124, u"\x1d", u"\x1d"},
    KeyText{125, u"\x1f", u"\x1f"}, KeyText{126, u"\x1e", u"\x1e"},
};

// The real US layout's data is a few kilobytes; only "at least 40" matters.
constexpr std::size_t usDataLength = 3616;
// The Carbon Shift bit 0x200 moved down by eight, the form in which LayoutState keys its modifier
// states.
constexpr std::uint32_t shiftState = 2;

}  // namespace

std::map<std::string, LayoutState> builtInLayouts() {
    LayoutState us{usDataLength, {}};
    // Key 18 becomes {0: "1", 2: "!"}. Other states, such as Option, are not listed and so type
    // what state 0 does. Codes absent from the table, such as 10, get no entry at all.
    for (const KeyText& key : usKeys) us.keys[key.code] = {{0, key.plain}, {shiftState, key.shifted}};
    // The copy must be taken before the full layout is moved into the map below.
    LayoutState missing = us;
    // These are the codes of ; , . and / in that order, and their shifted texts : < > ? go with
    // them. The separate keys 65 and 75 stay, so "." and "/" can still be typed on this layout,
    // while ";" and "," cannot.
    for (std::uint16_t code : {41, 43, 47, 44}) missing.keys.erase(code);
    std::map<std::string, LayoutState> layouts;
    layouts.emplace("us", std::move(us));
    layouts.emplace("missing-keys", std::move(missing));
    // A default LayoutState has no data length, which is what marks a source as having no layout
    // data. A layout with a length but no keys would instead translate successfully to no
    // characters.
    layouts.emplace("unreadable", LayoutState{});
    return layouts;
}

}  // namespace kestrune::sim
