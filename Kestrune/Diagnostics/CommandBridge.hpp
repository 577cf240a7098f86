#pragma once

// The developer command bridge: a distributed notification that end-to-end
// runs post to drive the program. It listens only when KESTRUNE_BRIDGE=1 was
// set at launch. Only its start and the hooks the delegate fills are here; its
// verbs come with the diagnostics. Main thread.

#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class Logger;
class ProcessEnvironment;
class Workspace;

class CommandBridge {
public:
    using Handler = std::function<void(const CommandIdentity&)>;

    /// KESTRUNE_BRIDGE is exactly "1".
    static bool enabled(const ProcessEnvironment& environment);
    /// The notification the bridge listens for: the bundle identifier and ".command".
    static std::string notificationName();

    /// Closes a managed window by its id.
    std::function<void(WindowNumber)> onCloseWindow;

    // The developer switches of the pointer controllers and the settings.
    std::function<void()> onSettingsChanged;
    std::function<void(bool)> onEdgeWarpToggle;
    /// True: vertical.
    std::function<void(bool)> onEdgeWarpAxis;
    std::function<void(bool)> onEdgeWarpDrag;
    std::function<void(bool)> onEdgeWarpDebug;
    std::function<void(bool)> onEdgeScrollToggle;
    std::function<void(bool)> onChordScrollToggle;
    std::function<void(bool)> onChordScrollInvert;
    std::function<void(ChordModifierBase)> onChordScrollBase;

    // The onboarding and preferences hooks.
    std::function<void()> onOpenPrefs;
    std::function<void()> onOpenPrefsKeyboard;
    std::function<void(PreferencesWindowController::Tab)> onOpenPrefsPane;
    /// Brings the setup gate or the welcome card forward.
    std::function<void()> onWelcome;
    /// "front", "behind", or anything else to hide the backdrop.
    std::function<void(const std::string&)> onBackdrop;
    std::function<void()> onReplayOnboarding;

    /// Keeps the handler; listens only when `bridgeEnabled`, logging either way.
    void start(bool bridgeEnabled, Workspace& workspace, Logger& logger, Handler handler);
    bool listening() const { return observer_.has_value(); }
    const Handler& handler() const { return handler_; }

private:
    Handler handler_;
    std::optional<WorkspaceSubscription> observer_;
};

}  // namespace kestrune
