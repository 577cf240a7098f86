#pragma once

// What the minimap's window tiles, the window menu and the command bridge ask
// of one window: float to tile at a slot, tile to float, minimize, rule
// overrides and the rule state the menu marks, and the menu's toggle, close
// and quit. Close and quit ask no confirmation. Main thread only.

#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <string>

namespace kestrune {

class WindowManager;

class WindowMenuCommands {
public:
    explicit WindowMenuCommands(WindowManager& manager) : manager_(manager) {}

    void floatToTile(const std::string& displayUUID, WindowNumber window, std::int64_t slot);
    void tileToFloat(const std::string& displayUUID, WindowNumber window);
    void minimize(const std::string& displayUUID, WindowNumber window);
    void applyRuleOverride(const RuleOverrideCommand& command);
    WindowRuleState ruleState(const std::string& bundleID, const std::string& title) const;
    void toggleFloat(WindowNumber window);
    void closeWindow(WindowNumber window);
    void quitApp(WindowNumber window);

private:
    void warn(const std::string& line);

    WindowManager& manager_;
};

}  // namespace kestrune
