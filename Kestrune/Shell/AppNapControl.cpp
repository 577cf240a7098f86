#include "Kestrune/Shell/AppNapControl.hpp"

#include "Kestrune/Store/Settings.hpp"

#include <string>

namespace kestrune {

void AppNapControl::apply(const Settings& settings, ProcessInfo& process) {
    const bool wanted = settings.preventAppNap();
    if (wanted && !activity) {
        activity = process.beginActivity(activityOptions, std::string(activityReason));
    } else if (!wanted && activity) {
        process.endActivity(*activity);
        activity.reset();
    }
}

}  // namespace kestrune
