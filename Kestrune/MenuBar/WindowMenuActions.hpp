#pragma once

// What a window's context menu is built from: the actions and the state
// providers its owner (a minimap tile or chip) hands over. An absent callback
// leaves its entry doing nothing; the strip states and rule overrides are
// passed through unread.

#include "Kestrune/Minimap/StripMenuStates.hpp"
#include "Kestrune/Minimap/StripReorderRequest.hpp"
#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/Groups/WindowGroupMenuActions.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// A display a window can be sent to.
struct WindowMenuDisplayTarget {
    std::string id;
    std::int64_t index = 0;
    std::string name;
    bool isCurrent = false;
    friend bool operator==(const WindowMenuDisplayTarget&, const WindowMenuDisplayTarget&) = default;
};

/// The selection section of the menu.
struct WindowMenuSelectionActions {
    std::int64_t arrangeCount = 0;
    std::int64_t fittingCount = 0;
    bool hasSelection = false;
    bool showsArrange = false;
    std::function<void()> onSelectAll;
    std::function<void()> onClear;
    std::function<void()> onArrange;
    std::function<bool(WindowNumber)> canGroupVerticalSplit;
    std::function<void(WindowNumber)> onGroupVerticalSplit;
    std::optional<WindowGroupMenuActions> groups;
};

struct WindowMenuActions {
    /// The window's application bundle id and title.
    std::function<WindowRuleState(const std::string&, const std::string&)> ruleState;
    std::function<void(WindowNumber)> onToggleFloat;
    std::function<void(WindowNumber)> onMinimize;
    std::function<void(WindowNumber)> onSnooze;
    std::function<void(WindowNumber)> onSendToScratchpad;
    std::function<void(const RuleOverrideCommand&)> onOverride;
    std::function<void()> onEditRules;
    std::function<void(WindowNumber)> onClose;
    std::function<void(WindowNumber)> onQuit;
    std::function<std::vector<WindowMenuDisplayTarget>()> displayTargets;
    /// To the display that many places to the left or right.
    std::function<void(WindowNumber, std::int64_t)> onSend;
    std::function<void(WindowNumber, const std::string&)> onSendToDisplay;
    std::function<void(const std::string&)> onCreateDesktopOnDisplay;
    std::optional<WindowMenuSelectionActions> selection;
    std::function<std::optional<StripMenuState>(WindowNumber)> stripMenu;
    std::function<std::optional<StripOrderMenuState>(WindowNumber)> stripOrder;
    std::function<void(const StripReorderRequest&)> onStripMove;
    std::function<std::optional<StripCenteringMenuState>(WindowNumber)> stripCentering;
    std::function<std::optional<StripHeightMenuState>(WindowNumber)> stripHeight;
    std::function<bool(WindowNumber)> canSendToScratchpad = [](WindowNumber) { return true; };
};

}  // namespace kestrune
