#pragma once

// The developer command bridge: a distributed notification that end-to-end
// runs post to drive the program. It listens only when KESTRUNE_BRIDGE=1 was
// set at launch. Only its start and the hooks the delegate fills are here; its
// verbs come with the diagnostics. Main thread.

#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Switcher/SwitcherReorder.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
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

    // The developer drag commands, with their arguments parsed.
    std::function<void()> onDragOther;
    /// An edge word and a delta in points.
    std::function<void(const std::string&, double)> onSimResize;
    /// Two strip-wide indices.
    std::function<void(std::int64_t, std::int64_t)> onReorder;
    std::function<void(const std::string&, std::int64_t, std::int64_t)> onMinimapReorder;
    /// Display, window, width, and whether the far edge stays.
    std::function<void(const std::string&, WindowNumber, double, bool)> onMinimapResize;
    std::function<void(const SwitcherReorder&)> onSwitcherReorder;
    std::function<void(std::int64_t)> onSimDragWin;
    std::function<void(double)> onSimNudgeWin;
    /// Counted from 1, left to right.
    std::function<void(std::int64_t)> onMoveToMonitor;
    std::function<void()> onAxisDump;
    /// A display UUID and the axis field, when there is one.
    std::function<void(const std::string&, const std::optional<std::string>&)> onAxisOverride;

    /// Keeps the handler; listens only when `bridgeEnabled`, logging either way.
    void start(bool bridgeEnabled, Workspace& workspace, Logger& logger, Handler handler);
    bool listening() const { return observer_.has_value(); }
    const Handler& handler() const { return handler_; }

private:
    Handler handler_;
    std::optional<WorkspaceSubscription> observer_;
};

}  // namespace kestrune
