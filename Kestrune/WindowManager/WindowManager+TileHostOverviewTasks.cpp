/*
 * Connects the tasks of an overview episode and the physical overview key to their helpers. The
 * tasks go to static functions that receive the manager as a weak_ptr, since they can still be
 * pending when it goes away. Key events go to a PhysicalOverviewKey built on the manager for one
 * call, with a generation number linking a shortcut to its later cancel or posted trigger.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/OverviewRestoreTask.hpp"
#include "Kestrune/TileHosting/PhysicalOverviewKey.hpp"
#include "Kestrune/TileHosting/ReactiveOverviewEntry.hpp"

// The episode's tasks and the physical overview key: entry points into
// OverviewRestoreTask, ReactiveOverviewEntry and PhysicalOverviewKey.

namespace kestrune {

Task<> WindowManager::restoreWhenOverviewCloses(std::weak_ptr<WindowManager> manager) {
    return OverviewRestoreTask::run(std::move(manager));
}
std::optional<bool> WindowManager::overviewTopBandOnScreen() { return OverviewRestoreTask::topBandOnScreen(context()); }
Task<> WindowManager::reactiveOverviewEntryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    return ReactiveOverviewEntry::entryRun(std::move(manager), generation);
}
// The bool arrives when the task completes, not when this call returns. exit is passed to
// reactiveCoverStillValid as well, so the capture and its check must agree on it.
Task<bool> WindowManager::captureReactiveCover(std::weak_ptr<WindowManager> manager, std::int64_t generation,
                                               bool exit) {
    return ReactiveOverviewEntry::captureCover(std::move(manager), generation, exit);
}
// Answers at once and takes the weak_ptr by reference, as nothing here has to outlive the call.
bool WindowManager::reactiveCoverStillValid(const std::weak_ptr<WindowManager>& manager, std::int64_t generation,
                                            bool exit) {
    return ReactiveOverviewEntry::coverStillValid(manager, generation, exit);
}
Task<> WindowManager::reactiveExitRefreshRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    return ReactiveOverviewEntry::exitRefreshRun(std::move(manager), generation);
}
// Identified by an unsigned tap number, not by the signed generation the reactive runs use, so the
// two must not be mixed.
Task<> WindowManager::physicalExitFadeRun(std::weak_ptr<WindowManager> manager, std::uint64_t tap) {
    return ReactiveOverviewEntry::physicalExitFadeRun(std::move(manager), tap);
}
// Both callbacks are moved onward, and the reply comes through completion because the function
// itself returns nothing.
void WindowManager::handlePhysicalOverviewShortcut(bool appExpose, std::uint64_t generation,
                                                   std::function<void(PhysicalOverviewReply)> completion,
                                                   std::function<bool()> isCurrent) {
    PhysicalOverviewKey(*this).shortcut(appExpose, generation, std::move(completion), std::move(isCurrent));
}
void WindowManager::handlePhysicalOverviewCancel(std::uint64_t generation,
                                                 std::function<void(PhysicalOverviewReply)> acknowledge) {
    PhysicalOverviewKey(*this).cancel(generation, std::move(acknowledge));
}
void WindowManager::handlePhysicalTriggerPosted(std::uint64_t generation) {
    PhysicalOverviewKey(*this).triggerPosted(generation);
}
void WindowManager::handlePhysicalEscape() { PhysicalOverviewKey(*this).escape(); }
void WindowManager::handlePhysicalWindowClick(Point point, double time) {
    PhysicalOverviewKey(*this).windowClick(point, time);
}

}  // namespace kestrune
