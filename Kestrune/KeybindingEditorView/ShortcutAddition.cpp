/*
 * Turns a typed chord into a warning, a question or a commit, and changes no binding itself.
 * `judge` looks first at the command's own chords, then asks `previousOwner` for another holder,
 * passes that holder's id to the shared validation and turns the outcome into text for the user.
 * The functions keep no state: the bindings, the reserved list and the Option conflict all come
 * from the caller.
 */
#include "Kestrune/KeybindingEditorView/ShortcutAddition.hpp"

#include "KestruneRules/Chords/ShortcutValidation.hpp"

#include <algorithm>

namespace kestrune {

namespace {

bool chordListed(const std::vector<KeyChord>& chords, const KeyChord& chord) {
    return std::find(chords.begin(), chords.end(), chord) != chords.end();
}

}  // namespace

std::optional<CommandIdentity> ShortcutAddition::previousOwner(const KeyChord& chord, const CommandIdentity& command,
                                                               Bindings bindings) {
    // The order of `bindings` decides between several holders: if two other commands list the
    // chord, the earlier one is named.
    for (const auto& [other, chords] : bindings)
        if (other != command && chordListed(chords, chord)) return other;
    return std::nullopt;
}

ShortcutAddition::Judgement ShortcutAddition::judge(const KeyChord& chord, bool fnHeld, const CommandIdentity& command,
                                                    Bindings bindings, std::span<const ReservedChord> reserved,
                                                    const std::optional<OptionKeyConflict>& optionConflict) {
    const std::string shown = chord.displayString();
    // With fn held this test is skipped, so the validation, which is told about fn, judges the
    // chord first.
    if (!fnHeld) {
        const auto own = std::find_if(bindings.begin(), bindings.end(),
                                      [&](const auto& binding) { return binding.first == command; });
        if (own != bindings.end() && chordListed(own->second, chord))
            return Warning{command.displayTitle() + " already has " + shown + "."};
    }
    const auto owner = previousOwner(chord, command, bindings);
    // The validation takes only an id; `owner` is kept because the question below needs the whole
    // identity and its title.
    const auto ownerID = owner ? std::optional<std::string>(owner->id()) : std::nullopt;
    const ShortcutCheck check = ShortcutValidation::check(chord, fnHeld, ownerID, reserved);
    if (std::holds_alternative<ShortcutCheck::FnOrGlobe>(check.value))
        return Warning{"Kestrune shortcuts can't use fn or Globe."};
    if (std::holds_alternative<ShortcutCheck::NeedsModifier>(check.value))
        return Warning{"Add ⌘, ⌥ or ⌃ to the shortcut."};
    // `owner` is tested as well because the branch dereferences it.
    if (std::holds_alternative<ShortcutCheck::UsedBy>(check.value) && owner)
        return KeybindingPending{chord, command, KeybindingPending::UsedBy{*owner},
                                 shown + " is used by " + owner->displayTitle() + ". Use it here instead?", "Use Here"};
    if (const auto* macOS = std::get_if<ShortcutCheck::Reserved>(&check.value))
        return KeybindingPending{chord, command, KeybindingPending::Reserved{},
                                 "macOS uses " + shown + " for " + macOS->feature + ", so Kestrune would take it over.",
                                 "Use " + shown + " Anyway"};
    if (!optionConflict) return Commit{};
    return KeybindingPending{chord, command, KeybindingPending::TypesCharacter{},
                             shown + " also types " + optionConflict->produces + " in text fields. Use it anyway?",
                             "Use Anyway"};
}

std::string ShortcutAddition::refusalNote(const KeyChord& chord) {
    return "macOS didn't let Kestrune use " + chord.displayString() + ". Try another shortcut.";
}

}  // namespace kestrune
