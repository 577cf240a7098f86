/*
 * Sends the reading, staging and trimming of native frames around Mission Control to an
 * OverviewFrames built for each call. Frame methods return an optional Rect, so a caller has to
 * allow for there being no frame to use.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/OverviewFrames.hpp"

// Native frames around Mission Control: entry points into OverviewFrames.

namespace kestrune {

bool WindowManager::isOverviewEligible(const TileHost& host) { return OverviewFrames(*this).isEligible(host); }
// isCurrent is a callback and not a plain flag, so the answer can change while the work is under
// way. It is passed by reference and must stay valid for the call.
std::optional<Rect> WindowManager::nativeReleaseFrame(const TileHost& host, const DisplayInfo& display,
                                                      const Rect& requested, const std::function<bool()>& isCurrent) {
    return OverviewFrames(*this).nativeReleaseFrame(host, display, requested, isCurrent);
}
std::optional<Rect> WindowManager::stageOverviewFrame(const TileHost& host, const DisplayInfo& display,
                                                      const Rect& requested, const std::function<bool()>& isCurrent) {
    return OverviewFrames(*this).stage(host, display, requested, isCurrent);
}
// Takes no display and no isCurrent, unlike the staging and release calls beside it.
std::optional<Rect> WindowManager::trimToOverviewFrame(const TileHost& host, const Rect& frame,
                                                       bool acceptRestoreSize) {
    return OverviewFrames(*this).trim(host, frame, acceptRestoreSize);
}
std::optional<Rect> WindowManager::placeSizeRefusedWindow(const TileHost& host, const DisplayInfo& display,
                                                          const Rect& actual, const std::function<bool()>& isCurrent) {
    return OverviewFrames(*this).placeSizeRefused(host, display, actual, isCurrent);
}
bool WindowManager::reclaimAfterDetach(WindowNumber window, const Rect& frame) {
    return OverviewFrames(*this).reclaimAfterDetach(window, frame);
}

}  // namespace kestrune
