// Reading the system's symbolic hot keys: a dictionary from decimal ids to
// {"enabled": bool, "value": {"parameters": [character, keyCode, eventFlags]}}.

#include "KestruneRules/Chords/ReservedChords.hpp"

#include "KestruneRules/Chords/DecimalText.hpp"

#include <map>

namespace kestrune {

namespace {

// Feature names by symbolic hot-key id. This also acts as the filter: readEntry drops an id that
// is not found here, so adding a row makes that shortcut appear in the result.
const std::map<int64_t, std::string>& symbolicHotKeyNames() {
    static const auto table = [] {
        std::map<int64_t, std::string> t = {
            {7, "moving focus to the menu bar"},
            {8, "moving focus to the Dock"},
            {9, "moving focus to the next window"},
            {10, "moving focus to the window toolbar"},
            {11, "moving focus to a floating window"},
            {12, "turning keyboard access on or off"},
            {13, "changing how Tab moves focus"},
            {15, "turning Zoom on or off"},
            {17, "zooming in"},
            {19, "zooming out"},
            {21, "inverting colours"},
            {25, "increasing contrast"},
            {26, "decreasing contrast"},
            {27, "moving between an app's windows"},
            {28, "screenshots"},
            {29, "screenshots"},
            {30, "screenshots"},
            {31, "screenshots"},
            {32, "Mission Control"},
            {33, "App Exposé"},
            {36, "showing the desktop"},
            {52, "showing and hiding the Dock"},
            {57, "moving focus to status menus"},
            {59, "turning VoiceOver on or off"},
            {60, "switching input sources"},
            {61, "switching input sources"},
            {64, "Spotlight"},
            {65, "the Finder search window"},
            {70, "looking up a word"},
            {79, "moving one Desktop left"},
            {81, "moving one Desktop right"},
            {98, "the Help menu"},
            {160, "Launchpad"},
            {162, "accessibility controls"},
            {163, "Notification Center"},
            {175, "Do Not Disturb"},
            {184, "screenshots and recording"},
        };
        // Ids 118 to 133 become Desktops 1 to 16, as 118 - 117 = 1. emplace would leave an
        // existing name alone, but no row above falls in this range.
        for (int64_t id = 118; id <= 133; ++id) t.emplace(id, "switching to Desktop " + std::to_string(id - 117));
        return t;
    }();
    return table;
}

// Platform event-flag bits to Carbon modifier bits.
uint32_t carbonMask(int64_t eventFlags) {
    const auto flags = uint64_t(eventFlags);
    uint32_t mask = 0;
    // Each flag is tested on its own and other flags are dropped. For example, 0x120000 holds the
    // Shift and Command flags and gives 512 + 256 = 768.
    if (flags & 0x20000) mask |= KeyModifiers::shiftBit;
    if (flags & 0x40000) mask |= KeyModifiers::controlBit;
    if (flags & 0x80000) mask |= KeyModifiers::optionBit;
    if (flags & 0x100000) mask |= KeyModifiers::commandBit;
    return mask;
}

// Turns one dictionary entry into a reserved chord, or gives nothing at the first part that is
// absent or has the wrong shape. The caller can therefore drop one entry and carry on with the
// next.
std::optional<ReservedChord> readEntry(std::string_view key, const JSONValue& entry) {
    // The whole key must be a number: "64" is read, "64a" is refused.
    const auto id = parseSignedDecimal(key);
    if (!id) return std::nullopt;
    const auto& names = symbolicHotKeyNames();
    const auto name = names.find(*id);
    if (name == names.end()) return std::nullopt;

    const JSONValue* enabled = entry.find("enabled");
    // An absent flag counts as disabled, just like false.
    if (!enabled || enabled->boolValue() != true) return std::nullopt;
    const JSONValue* value = entry.find("value");
    if (!value) return std::nullopt;
    const JSONValue* parameters = value->find("parameters");
    // An absent "parameters" member becomes a null list, so the next test rejects it together with
    // lists of the wrong length.
    const JSONArray* list = parameters ? parameters->asArray() : nullptr;
    // Exactly three elements are required, which covers the fixed indexes 0 to 2 below.
    if (!list || list->size() != 3) return std::nullopt;
    const auto character = (*list)[0].intValue();
    const auto keyCode = (*list)[1].intValue();
    const auto flags = (*list)[2].intValue();
    // The character must be an integer for the entry to count, although its value is not used
    // afterwards.
    if (!character || !keyCode || !flags) return std::nullopt;
    // 65535 is a shortcut without a key; codes outside 32 bits are not key codes at all.
    if (*keyCode == 65535 || *keyCode < 0 || *keyCode > int64_t(UINT32_MAX)) return std::nullopt;
    // The range test above makes the narrowing lossless. An enabled entry "64" with parameters
    // [32, 49, 1048576] becomes key 49 with mask 256, named "Spotlight".
    return ReservedChord(KeyChord{uint32_t(*keyCode), carbonMask(*flags)}, name->second);
}

}  // namespace

std::vector<ReservedChord> ReservedChords::systemShortcuts(const JSONValue& symbolicHotKeys) {
    std::vector<ReservedChord> out;
    const JSONObject* entries = symbolicHotKeys.asObject();
    if (!entries) return out;
    for (const auto& [key, entry] : *entries) {
        // Nothing is merged here: two ids that carry the same chord give two elements.
        if (auto chord = readEntry(key, entry)) out.push_back(std::move(*chord));
    }
    return out;
}

}  // namespace kestrune
