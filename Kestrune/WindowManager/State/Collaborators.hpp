#pragma once

// What the application delegate connects to the window manager after making
// it: the controllers it drives and the callbacks it reports through. All
// start absent.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DragSessions/StackDropPlan.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"
#include "KestruneRules/Minimap/MenuBarStrip.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/Overlays/DesktopSwitchOverlay.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "Kestrune/Shell/KestruneUtilityWindow.hpp"
#include "Kestrune/StackChrome/StackBackdropItem.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Commands/CommandOrigin.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class MissionControlLabelOverlay;

class Canvas;

struct Collaborators {
    std::shared_ptr<MinimapController> minimap;
    std::shared_ptr<BorderController> border;
    std::shared_ptr<SwitcherController> switcher;
    std::shared_ptr<DesktopSwitchOverlayController> desktopSwitchOverlay;
    /// None until the application sets one.
    std::shared_ptr<LimelightController> limelight;
    std::shared_ptr<MissionControlLabelOverlay> missionControlLabels;

    std::function<void()> onStarted;
    /// Window id, application name ("Window" without one), title, desktop, one-based strip position.
    std::function<void(WindowNumber, const std::string&, const std::string&, SpaceId, std::int64_t)> onWindowAdopted;
    /// Not called for refused commands nor for those the scratchpad took.
    std::function<void(const CommandIdentity&, bool, CommandOrigin)> onCommandPerformed;
    std::function<void()> onGroupsChanged;
    /// The program's own windows, from the utility-window registry.
    std::function<std::vector<KestruneUtilityWindow>()> utilityWindows;
    std::function<void(const std::vector<ChordInputDisplay>&)> onChordInputDisplaysChanged;
    std::function<void()> onResizeSessionCancelled;
    std::function<void(bool)> onTileHostingChanged;
    std::function<void(bool)> onZoomChanged;
    std::function<void(const std::set<KeyChord>&)> onZoomChordsReserved;
    /// Before the manager shows a modal alert.
    std::function<void()> willPresentModal;
    std::function<void()> switcherOverlayClear;
    /// Told each call the reconcile loop makes into a feature that is not
    /// built yet (which then does nothing), with its arguments as text.
    std::function<void(const std::string&)> onStep;
    /// The menu bar's desktop strip, one segment per display shown.
    std::function<void(const std::vector<MenuBarStrip::Segment>&)> onMenuBarState;
    /// The program's own utility windows on a display as quick-jump targets.
    std::function<std::map<WindowNumber, QuickJumpTarget>(const DisplayInfo&)> utilityJumpTargets;
    /// The pointer zones of hosted tiles: resize edges, visible rectangles by
    /// window, title areas and the covers of floating windows.
    std::function<void(const std::vector<ChordDragController::EdgeZone>&, const std::map<WindowNumber, Rect>&,
                       const std::vector<ChordDragController::TitleZone>&, const std::vector<Rect>&)>
        onEdgeZonesChanged;
    /// The stack chrome's items for a display's current canvas, as the layout
    /// has just placed its stacks. Nothing in the program sets it, so each
    /// apply hands the chrome an empty list and the chrome stays inert; tests
    /// set one to drive the chrome through the layout.
    std::function<std::vector<StackBackdropItem>(const Canvas&, const DisplayInfo&)> stackItems;
};

}  // namespace kestrune
