/*
 * Settles which chords a command has and finds chords claimed more than once. Layout rules and
 * overrides each replace a chord list as a whole, and conflicts turns command-to-chord bindings
 * round into chord-to-command claims.
 */
#include "KestruneRules/Chords/KeybindingResolver.hpp"

#include <algorithm>

namespace kestrune {

std::vector<KeyChord> KeybindingResolver::defaults(std::string_view commandID, std::vector<KeyChord> chords,
                                                   ChordKeyLayout layout) {
    if (commandID == "openJump" && layout == ChordKeyLayout::vim) return {};
    return chords;
}

std::vector<KeyChord> KeybindingResolver::effectiveChords(const std::string& commandID, std::vector<KeyChord> defaults,
                                                          const std::map<std::string, std::vector<KeyChord>>& overrides) {
    if (const auto it = overrides.find(commandID); it != overrides.end()) return it->second;
    return defaults;
}

std::map<KeyChord, std::vector<std::string>> KeybindingResolver::conflicts(
    std::span<const std::pair<std::string, std::vector<KeyChord>>> bindings) {
    std::map<KeyChord, std::vector<std::string>> claims;
    for (const auto& [commandID, chords] : bindings) {
        // The key includes the raw modifier bits, so chords that differ only in caps lock are
        // separate claims.
        for (const auto& chord : chords) claims[chord].push_back(commandID);
    }
    std::map<KeyChord, std::vector<std::string>> out;
    for (auto& [chord, ids] : claims) {
        // Counted before duplicates are dropped, so one command listing a chord twice is still
        // reported, with its id once.
        if (ids.size() < 2) continue;
        // std::unique drops only neighbouring repeats, so the sort has to come first.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        out.emplace(chord, std::move(ids));
    }
    return out;
}

}  // namespace kestrune
