#pragma once

// A window's context menu, as the minimap's tiles and chips and the
// switcher's cards show it: built anew each time it opens from the records
// its host makes then. It decides nothing: what it shows and enables comes
// from the records, each query asked at most once a build, and a choice runs
// its callback once from the menu's own copy of the records. Main thread.

#include "Kestrune/Groups/WindowGroupMenuActions.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripHeightMenuState.hpp"
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/MenuBar/WindowMenuActions.hpp"
#include "Kestrune/Minimap/WindowMenuItem.hpp"
#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/Views/ViewMenu.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class Settings;

/// The group items: lock, remove and ungroup.
struct WindowGroupMenuItems {
    WindowNumber windowID = 0;
    WindowGroupMenuState state;
    /// Shared with the menu's other items.
    std::shared_ptr<const WindowGroupMenuActions> actions;

    std::vector<ViewMenuItem> items() const;
};

/// The strip's focus centring: the global default or one of the modes.
struct StripFocusCenteringMenu {
    StripCenteringMenuState state;

    std::vector<ViewMenuItem> items() const;
    /// "Always Center", "Fill to Edges", "Edge Packed".
    static std::string modeName(CenteringMode mode);
};

/// The strip's height: full, the presets below it, and all strips full.
struct StripHeightMenu {
    StripHeightMenuState state;

    std::vector<ViewMenuItem> items() const;
    /// "50%" for 0.5, "33%" for 0.333.
    static std::string presetTitle(double preset);
};

/// The float and ignore rules for the application and for this window's title.
struct WindowOverridesMenu {
    WindowNumber windowID = 0;
    std::string bundleID;
    std::string appName;
    std::string windowTitle;
    WindowRuleState state;
    std::function<void(const RuleOverrideCommand&)> onOverride;
    std::function<void()> onEditRules;

    std::vector<ViewMenuItem> items() const;
    /// The title whole under 33 characters, else its first 31 and "…".
    static std::string shortTitle(const std::string& title);
};

/// Where a host's window menu comes from when it opens: the records then
/// (none: the host is gone, no menu), what the strip items read and open.
struct WindowMenuSource {
    std::function<std::optional<WindowMenuActions>()> actions;
    std::shared_ptr<const Settings> settings;
    StripMenuDialogs dialogs;
};

/// Puts a context-menu open reporter (`onOpen`; none does nothing) behind
/// what `view` holds, `size` large, as node `reporterID`, and the window menu
/// of `item` on `view`, built from `source` each time it opens.
void windowItemContextMenu(ViewNode& view, std::string reporterID, Size size, bool showsItems, WindowMenuItem item,
                           WindowMenuSource source, std::function<void()> onOpen = {});

/// The menu of `item`; `showsItems` false: no items at all. `settings`:
/// whether the scratchpad lab is on and what the strip items read (none: the
/// lab off, the built-in strip settings); `dialogs`: what the strip items open.
ViewMenu windowItemMenu(bool showsItems, const WindowMenuItem& item, const WindowMenuActions& actions,
                        const Settings* settings, const StripMenuDialogs& dialogs);

}  // namespace kestrune
