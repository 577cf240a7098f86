/*
 * Keeps typed text apart from the bound number until a commit turns it into a write. The node's
 * text and focus bindings, submit, model watches and disappearance all work on one State, so
 * typing marks the text as edited and the first committing event settles it. Later events then
 * find nothing edited and write nothing.
 */
#include "Kestrune/Preferences/PreferencesNumberField.hpp"

#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Views/ViewTextField.hpp"

#include <cmath>

namespace kestrune {

void PreferencesNumberField::commit(State& state, const ViewBinding<double>& value, const NumberFormat& format) {
    if (!state.edited) return;
    state.edited = false;
    const auto typed = format.parse(state.text);
    if (typed && std::isfinite(*typed) && *typed != value.value()) value.write(*typed);
    // Read back after the write: if 500 is typed and the binding keeps 100, the field shows 100.
    // Text that is not a number gives way to the current value here too.
    state.text = format.format(value.value());
}

std::string PreferencesNumberField::shownText() const {
    if (state && state->edited) return state->text;
    return format.format(value.value());
}

ViewNode PreferencesNumberField::node(const ViewEnvironment& environment) const {
    // Without an owner's state each build starts a fresh one, so typed text would not reach the
    // next build.
    const std::shared_ptr<State> kept = state ? state : std::make_shared<State>();
    // Not editing, the field follows the value.
    if (!kept->edited) kept->text = format.format(value.value());
    // Holds copies of the binding and format and a share of the state, so it does not need this
    // field object to live on.
    const auto commitNow = [kept, value = value, format = format] { commit(*kept, value, format); };

    ViewTextField field;
    field.id = id;
    field.accessibilityLabel = accessibilityLabel;
    field.width = width;
    field.alignment = trailing ? ViewTextField::Alignment::trailing : ViewTextField::Alignment::leading;
    field.monospacedDigits = monospacedDigits;
    field.binding = ViewBinding<std::string>{[kept] { return kept->text; },
                                             [kept](std::string text) {
                                                 kept->text = std::move(text);
                                                 kept->edited = true;
                                             }};
    field.focus = ViewBinding<bool>{[kept] { return kept->focused; },
                                    [kept, commitNow](bool focused) {
                                        const bool lost = kept->focused && !focused;
                                        kept->focused = focused;
                                        if (lost) commitNow();
                                    }};
    field.onSubmit = commitNow;
    ViewNode node = field.node(environment);

    const auto commitAndLeave = [kept, commitNow] {
        commitNow();
        kept->focused = false;
    };
    if (model) {
        node.watches.push_back({"tab", std::to_string(static_cast<int>(model->tab())), commitAndLeave});
        // A bare pointer: the model must outlive the node that carries this watch.
        PreferencesModel* watched = model;
        node.watches.push_back({"visible", model->isVisible() ? "1" : "0", [watched, commitAndLeave] {
                                    if (!watched->isVisible()) commitAndLeave();
                                }});
    }
    node.onDisappear = commitAndLeave;
    return node;
}

}  // namespace kestrune
