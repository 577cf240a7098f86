#pragma once

// A snooze record for a window of a running manager, as a snooze would have
// left it, without minimising the window: due in a day, so the check cycle
// leaves it alone.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

inline void plantSnooze(WindowManager& wm, const AXElement& window, bool quiet,
                        WindowSnoozePhase phase = WindowSnoozePhase::scheduled) {
    ProcessContext& context = wm.context();
    Host& host = context.host();
    const WindowSnoozeReference reference{host.accessibility(), context.axPrivate(), context.axClient(),
                                          host.processInfo(), host.graphics()};
    const auto identity = reference.capture(window);
    WindowSnoozeRecord record;
    record.id = host.processInfo().newUUID();
    if (identity) record.identity = *identity;
    record.deadline = WindowSnoozeController::seconds(host.processInfo().wallClock()) + 86400;
    record.quietUntilSelected = quiet;
    record.phase = phase;
    wm.snoozes().insertForTesting(record, window);
}

}  // namespace kestrune
