#pragma once

// Which one line the keyboard pane's footer shows: the most urgent of the
// question, the warning, the refusal note, the conflict notice and the
// Option notice, else the hint.

#include "Kestrune/KeybindingEditorView/ShortcutAddition.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Chords/OptionKeyConflicts.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace kestrune::KeybindingFooter {

enum class Line { question, warning, refusal, conflict, optionConflict, hint };

inline constexpr const char* conflictText = "A shortcut is bound to more than one action — only one will fire.";
inline constexpr const char* optionConflictText =
    "Some shortcuts use bare ⌥, which clashes with macOS typing (⌥- en dash, accents, word nav). Switch the style "
    "above to ⌘⌥ to clear them.";
inline constexpr const char* hintText = "Add more than one shortcut to any action. Changes apply immediately.";

inline Line pick(const std::optional<KeybindingPending>& pending, const std::optional<std::string>& warning,
                 const std::optional<std::string>& refusal, const std::set<KeyChord>& conflicts,
                 const std::map<KeyChord, OptionKeyConflict>& optionConflicts) {
    if (pending) return Line::question;
    if (warning) return Line::warning;
    if (refusal) return Line::refusal;
    if (!conflicts.empty()) return Line::conflict;
    if (!optionConflicts.empty()) return Line::optionConflict;
    return Line::hint;
}

}  // namespace kestrune::KeybindingFooter
