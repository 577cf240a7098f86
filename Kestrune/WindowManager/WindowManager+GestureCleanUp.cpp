/*
 * Keeps, for each gesture key, the set of processes whose enhanced UI is suppressed, and resets
 * gesture, scroll and drag state in one sweep. suppressEnhancedUI opens or extends a session,
 * suppressionExpired measures its age, and endGestureSuppression ends it for the recorded
 * processes. cleanUpGestures ends the open sessions before it cancels pending work.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <vector>

namespace kestrune {

void WindowManager::suppressEnhancedUI(const std::string& key, const std::set<Pid>& pids) {
    if (pids.empty()) return;
    auto& sessions = scrolling.gestureEUISession;
    const auto recorded = sessions.find(key);
    std::vector<Pid> fresh;
    // Only processes new to this key are passed on: with 10 and 11 recorded, a call for 11 and 12
    // begins suppression for 12 alone.
    for (Pid pid : pids)
        if (recorded == sessions.end() || !recorded->second.count(pid)) fresh.push_back(pid);
    if (fresh.empty()) return;
    // The start time is set only when the session opens, so processes added later do not extend
    // its limit.
    if (recorded == sessions.end())
        scrolling.gestureSuppressBegunAt[key] = context_.host().processInfo().uptime();
    sessions[key].insert(fresh.begin(), fresh.end());
    context_.axClient().beginEUISuppression(fresh);
}

void WindowManager::endGestureSuppression(const std::string& key) {
    scrolling.gestureSuppressBegunAt.erase(key);
    const auto entry = scrolling.gestureEUISession.find(key);
    if (entry == scrolling.gestureEUISession.end()) return;
    // Copied out first, because the erase below destroys the set.
    const std::vector<Pid> pids(entry->second.begin(), entry->second.end());
    scrolling.gestureEUISession.erase(entry);
    context_.axClient().endEUISuppression(pids);
}

bool WindowManager::suppressionExpired(const std::string& key) {
    const auto begun = scrolling.gestureSuppressBegunAt.find(key);
    if (begun == scrolling.gestureSuppressBegunAt.end()) return false;
    return context_.host().processInfo().uptime() - begun->second > suppressionLimitSeconds;
}

void WindowManager::cleanUpGestures() {
    cancelChordDrag("gesture cleanup");
    clearChordDrag(true);
    snapshotScroll().abandonActiveScenes();

    // The keys are copied because endGestureSuppression erases from the map, which would
    // invalidate the iterator of a loop running over it.
    std::vector<std::string> keys;
    for (const auto& [key, pids] : scrolling.gestureEUISession) keys.push_back(key);
    for (const std::string& key : keys) endGestureSuppression(key);
    context_.axClient().retryOwedEUIRestores();

    scrolling.scrollPending.clear();
    if (scrolling.scrollCadenceTicker) scrolling.scrollCadenceTicker->pause();
    for (auto& [display, work] : scrolling.scrollSettleWork) work.cancel();
    scrolling.scrollSettleWork.clear();
    for (auto& [key, work] : drag.dragSettleWork) work.cancel();
    drag.dragSettleWork.clear();
    drag.dragRestoreLayout.clear();

    drag.nativePress.reset();
    drag.dragSettleClaim.reset();
    drag.userTitleDrag.reset();

    drag.reflowTrailing.clear();
    drag.reflowThrottled.clear();
    drag.reflowSkip.clear();
}

}  // namespace kestrune
