#pragma once

// One line of the finish card: a lesson the tour showed, its summary title,
// a symbol, and the shortcut text that performs it now.

#include <string>
#include <vector>

namespace kestrune {

class KeybindingStore;

struct FinishRow {
    std::string id;
    std::string title;
    std::string symbol;
    /// The first effective chord of each summary command, joined by one blank; empty: none bound.
    std::string keys;
    friend bool operator==(const FinishRow&, const FinishRow&) = default;

    /// The rows of the lessons shown, in order, skipping ids the script does not know.
    static std::vector<FinishRow> rows(const std::vector<std::string>& shownIDs, const KeybindingStore& keybindings);
    /// The symbol of a lesson id; "magnifyingglass" for one without its own.
    static const char* symbolFor(const std::string& lessonID);
};

}  // namespace kestrune
