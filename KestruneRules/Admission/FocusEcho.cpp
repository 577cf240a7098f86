/*
 * Compares the live focus with the stamp of the program's own last change, using the caller's
 * clock.
 */
#include "KestruneRules/Admission/FocusEcho.hpp"

namespace kestrune {

FocusEcho::Classification FocusEcho::classify(const std::optional<FocusEchoStamp>& stamp,
                                              double now, std::uint32_t liveWindowID,
                                              std::int32_t livePID) {
    if (!stamp || !(now < stamp->until)) return Classification::external;
    // The window is compared before the process, so lateEcho means the same process with a
    // different window id.
    if (liveWindowID == stamp->windowID) return Classification::echoOf;
    if (livePID == stamp->pid) return Classification::lateEcho;
    return Classification::external;
}

bool FocusEcho::isAppEcho(const std::optional<FocusEchoStamp>& stamp, double now,
                          std::int32_t livePID) {
    // Looks at the process alone, for callers without a window id.
    return stamp && now < stamp->until && livePID == stamp->pid;
}

}  // namespace kestrune
