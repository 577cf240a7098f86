// The developer toggles as the diagnostics command sets them, with the side
// effect the overview owns: "zoomkeep" turned off while no overview is open
// lets the kept overlay go at once (its panel closed, its Space destroyed)
// instead of at the next opening.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

namespace kestrune {

bool ZoomOverviewDriver::setTuningToggle(std::string_view name, bool on) {
    BenchSwitches& switches = manager_.context().benchSwitches();
    if (!switches.set(name, on)) return false;
    if (name == BenchSwitches::name(BenchSwitch::zoomkeep) && !on && !manager_.zoom)
        manager_.discardKeptZoomOverlay();
    return true;
}

}  // namespace kestrune
