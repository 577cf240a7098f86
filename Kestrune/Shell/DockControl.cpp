#include "Kestrune/Shell/DockControl.hpp"

#include "Platform/Defaults/Defaults.hpp"

namespace kestrune::DockControl {

bool isAutohideEnabled(Defaults& defaults) {
    // Whether or not the synchronise worked, the stored value is the best answer there is.
    (void)defaults.synchronize(domain);
    const auto value = defaults.value(domain, "autohide");
    if (!value) return false;
    if (const bool* flag = value->asBool()) return *flag;
    if (const auto* integer = value->asInteger()) return *integer == 1;
    if (const auto* natural = value->asUnsigned()) return *natural == 1;
    if (const double* real = value->asReal()) return *real == 1.0;
    return false;
}

}  // namespace kestrune::DockControl
