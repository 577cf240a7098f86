/*
 * Turns the alternative held by a ScriptAction into the word that a script step carries under
 * "do", with one visitor overload for each alternative.
 */
#include "Sim/Scenario/ScriptStep.hpp"

namespace kestrune::sim {

// The views refer to string literals, so they stay valid after `action` is gone. Only the
// alternative's type is looked at: a MissionControlStep whose op is `drag` yields
// "mission-control", while a DragStep yields "drag".
std::string_view actionName(const ScriptAction& action) {
    // There is no catch-all overload, so a type added to the variant stops this from compiling
    // until it gets a name here.
    struct Name {
        std::string_view operator()(const SelfMove&) const { return "self-move"; }
        std::string_view operator()(const SetAttribute&) const { return "set"; }
        std::string_view operator()(const CloseWindow&) const { return "close"; }
        std::string_view operator()(const Reincarnate&) const { return "reincarnate"; }
        std::string_view operator()(const StaleElement&) const { return "stale-element"; }
        std::string_view operator()(const TearOff&) const { return "tear-off"; }
        std::string_view operator()(const StealFocus&) const { return "steal-focus"; }
        std::string_view operator()(const LaunchApp&) const { return "launch"; }
        std::string_view operator()(const QuitApp&) const { return "quit"; }
        std::string_view operator()(const OpenWindow&) const { return "open"; }
        std::string_view operator()(const PressKey&) const { return "press"; }
        std::string_view operator()(const DesktopChange&) const { return "desktop"; }
        std::string_view operator()(const DisplayChange&) const { return "display"; }
        std::string_view operator()(const MissionControlStep&) const { return "mission-control"; }
        std::string_view operator()(const ClickStep&) const { return "click"; }
        std::string_view operator()(const DragStep&) const { return "drag"; }
        std::string_view operator()(const ScrollStep&) const { return "scroll"; }
    };
    return std::visit(Name{}, action);
}

}  // namespace kestrune::sim
