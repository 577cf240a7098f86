/*
 * Builds the texts of the strip's dialogs and carries their answers to the state's callbacks. The
 * three prompts share one order: leave if the dialog's function is unset, announce the modal, ask,
 * then perform. Leaving first means that no modal is announced which never opens.
 */
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"

#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"

namespace kestrune {

AlertDescription StripMenuDialogs::renameAlert(const StripMenuState& state) {
    const std::string verb = state.storedName ? "Rename" : "Name";
    AlertDescription alert;
    alert.message = verb + " \"" + state.name + "\"";
    // The hint appears only for a strip with a custom name and no Smart Strip icon.
    if (state.storedName && !state.icon) alert.informativeText = "Leave blank to clear the custom name.";
    alert.buttons = {verb, "Cancel"};
    return alert;
}

AlertDescription StripMenuDialogs::makeSmartAlert(const std::string& appName) {
    AlertDescription alert;
    alert.message = "Make Smart Strip";
    alert.informativeText = "Always open " + appName + " here.";
    alert.buttons = {"Make Smart", "Cancel"};
    return alert;
}

void StripMenuDialogs::promptRename(const StripMenuState& state) const {
    if (!askText) return;
    if (state.willPresentModal) state.willPresentModal();
    // A stored name that normalizes to nothing leaves the field empty, so the default name shows
    // as its placeholder.
    const std::string current =
        state.storedName ? DesktopLabel::normalized(*state.storedName).value_or(std::string()) : std::string();
    const auto typed = askText(renameAlert(state), current, state.defaultName);
    // Tests whether there is an answer, not whether it has text: a field left blank and confirmed
    // still performs a rename, with an empty string.
    if (typed && state.perform) state.perform(MinimapLaneAction::rename(*typed));
}

void StripMenuDialogs::promptMakeSmart(const StripMenuState& state, const std::string& bundleID,
                                       const std::string& appName) const {
    if (!askText) return;
    if (state.willPresentModal) state.willPresentModal();
    // The raw app name is also the placeholder, so it still shows when normalizing leaves nothing
    // to fill in.
    const auto typed = askText(makeSmartAlert(appName), DesktopLabel::normalized(appName).value_or(std::string()), appName);
    if (typed && state.perform) state.perform(MinimapLaneAction::makeSmart(*typed, bundleID));
}

void StripMenuDialogs::promptChangeIcon(const StripMenuState& state, const std::string& current) const {
    if (!pickIcon) return;
    if (state.willPresentModal) state.willPresentModal();
    const auto chosen = pickIcon(current);
    if (chosen && state.perform) state.perform(MinimapLaneAction::changeIcon(*chosen));
}

}  // namespace kestrune
