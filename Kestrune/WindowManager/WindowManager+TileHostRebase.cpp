/*
 * Hands native resizes and moves of a hosted window to a HostedNativeRebase that lives for one
 * call. Both methods take host and target by non-const reference, so the caller must go on with
 * the values they hold afterwards.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/HostedNativeRebase.hpp"

// Native moves and resizes of a hosted window: entry points into HostedNativeRebase.

namespace kestrune {

// presentedOrigin is a copy, so it stays as it was even if target changes.
void WindowManager::resizeHostedWindow(ManagedWindow& window, const std::optional<StackLayout::ChildPlan>& plan,
                                       bool stacked, const DisplayInfo& display, TileHost& host, Rect& target,
                                       Point presentedOrigin) {
    HostedNativeRebase(*this).resizeHostedWindow(window, plan, stacked, display, host, target, presentedOrigin);
}

void WindowManager::rebaseHostedWindow(const std::optional<StackLayout::ChildPlan>& plan, ManagedWindow& window,
                                       bool stacked, TileHost& host, Rect& target, bool continuous) {
    HostedNativeRebase(*this).rebaseHostedWindow(plan, window, stacked, host, target, continuous);
}

}  // namespace kestrune
