/*
 * Turns the ids of the lessons the tour showed into lines of the finish card. Each id is looked up
 * in the onboarding script, and the lesson's summary commands are looked up in the keybinding
 * store at the time of the call, so a shortcut changed afterwards does not alter rows already
 * built.
 */
#include "Kestrune/Onboarding/FinishRow.hpp"

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

namespace kestrune {

const char* FinishRow::symbolFor(const std::string& lessonID) {
    if (lessonID == "moveAlong") return "rectangle.split.3x1";
    if (lessonID == "resize") return "arrow.left.and.right.square";
    if (lessonID == "overview") return "square.grid.2x2";
    if (lessonID == "strips") return "rectangle.split.1x2";
    return "magnifyingglass";
}

std::vector<FinishRow> FinishRow::rows(const std::vector<std::string>& shownIDs, const KeybindingStore& keybindings) {
    std::vector<FinishRow> out;
    for (const std::string& id : shownIDs) {
        const OnboardingLesson* lesson = OnboardingScript::lesson(id);
        if (!lesson) continue;
        std::string keys;
        for (const std::string& commandID : lesson->summaryCommandIDs) {
            const auto command = CommandIdentity::fromID(commandID);
            if (!command) continue;
            const std::vector<KeyChord> chords = keybindings.effectiveChords(*command);
            if (chords.empty()) continue;
            // The blank goes in only after earlier text, so a skipped command leaves no gap:
            // chords A, none and B give "A B".
            keys += (keys.empty() ? "" : " ") + chords.front().displayString();
        }
        out.push_back(FinishRow{lesson->id, lesson->summaryTitle, symbolFor(lesson->id), std::move(keys)});
    }
    return out;
}

}  // namespace kestrune
