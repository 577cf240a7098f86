#pragma once

// The Settings window on its Keyboard tab, with preference hooks that keep
// what they were told and a set of chords whose registration "macOS"
// refuses.

#include "Kestrune/KeybindingEditorView/KeybindingEditorView.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrune::testing {

struct KeyboardHookLog {
    std::vector<std::string> calls;
    std::set<KeyChord> refused;
};

inline PreferenceHooks keyboardHooks(const std::shared_ptr<KeyboardHookLog>& log) {
    PreferenceHooks hooks;
    hooks.setRecordingShortcut = [log](bool on) { log->calls.push_back(on ? "recording on" : "recording off"); };
    hooks.registrationRefused = [log](const CommandIdentity&, const KeyChord& chord) {
        return log->refused.contains(chord);
    };
    hooks.quickJumpToggle = [log](bool on) { log->calls.push_back(on ? "quickJump on" : "quickJump off"); };
    hooks.showShortcutKeys = [log](bool on) { log->calls.push_back(on ? "shortcutKeys on" : "shortcutKeys off"); };
    return hooks;
}

/// A file that names its style: one that names none keeps the chords of the
/// old built-in style as overrides.
inline constexpr const char* namedStyleConfig = "[keybindings]\npreset-base = \"command-option\"\npreset-layout = \"arrows\"\n";

class KeyboardPaneScene : public SettingsWindowScene {
public:
    explicit KeyboardPaneScene(const std::string& configText = namedStyleConfig,
                               std::shared_ptr<KeyboardHookLog> given = std::make_shared<KeyboardHookLog>())
        : SettingsWindowScene({}, {}, configText, keyboardHooks(given)), log(std::move(given)) {
        show(PreferencesWindowController::Tab::keyboard);
        run([&] {
            // The style's own chords: a file read for the first time keeps the
            // built-in chords it had as overrides.
            keybindings->setOverrides({});
            keybindings->onChange = [this] { ++storeChanges; };
            return true;
        });
        world.advance(1);
    }

    KeybindingEditorView& pane() { return rootView().keyboardPane(); }
    /// Clicks and keys as the window takes them: through its focus chain.
    ViewProbe keys() { return ViewProbe(controller->hosting().view(), &controller->hosting().focusChain()); }
    /// The tree as it stands after every queued turn ran.
    void settle() {
        run([] { return true; });
    }

    std::shared_ptr<KeyboardHookLog> log;
    int storeChanges = 0;
};

inline CommandIdentity command(const std::string& id) { return *CommandIdentity::fromID(id); }

/// The row of a command in its first group.
inline std::string firstRow(const std::string& id) {
    for (const auto& group : KeybindingGroups::table())
        if (group.takes(command(id))) return KeybindingEditorView::rowID(group.id, command(id));
    return KeybindingEditorView::rowID(KeybindingGroups::otherID, command(id));
}

}  // namespace kestrune::testing
