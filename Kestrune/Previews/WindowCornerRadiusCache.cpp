/*
 * Answers a window's corner radius from a map of samples and starts a sampling task on the main
 * queue when the map holds nothing usable. radius() files the sample first; the task then waits
 * for the capture service, checks that the cache and that very sample are still there, stores the
 * result and reports it. Forgetting cancels the task, erases the sample and drops the destruction
 * watch, while an interruption leaves the sample in place, marked for replacement.
 */
#include "Kestrune/Previews/WindowCornerRadiusCache.hpp"

#include "Kestrune/AXObserverCenter/AXObserverCenter.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Previews/WindowCaptureService.hpp"
#include "Platform/Accessibility/Accessibility.hpp"

#include <string>
#include <vector>

namespace kestrune {

WindowCornerRadiusCache::~WindowCornerRadiusCache() {
    for (auto& [window, sample] : samples_) sample->task.cancel();
}

std::optional<double> WindowCornerRadiusCache::radius(WindowNumber windowID, const AXElement& element,
                                                      std::function<void()> onResolved) {
    // An id can come back with another element. The old sample then describes a different window,
    // so it goes first, together with its destruction watch.
    if (const auto found = samples_.find(windowID); found != samples_.end() && !(found->second->element == element))
        forget(windowID);
    // A kept sample answers even when its radius is none: sampling still runs, gave up or never
    // began, and asking again does not restart it.
    if (const auto found = samples_.find(windowID); found != samples_.end() && !found->second->interrupted) {
        watchDestruction(element, found->second->pid, windowID);
        return found->second->radius;
    }
    if (const auto found = samples_.find(windowID); found != samples_.end()) found->second->task.cancel();
    const AXPid owner = context_.host().accessibility().pidOf(element);
    auto sample = std::make_shared<Sample>();
    sample->element = element;
    sample->pid = owner.error == axError::success ? owner.pid : 0;
    // Filed before the owner is checked, so a window whose owner cannot be read keeps an empty
    // sample and is not tried at every request.
    samples_[windowID] = sample;
    if (owner.error != axError::success) {
        context_.logger().log(LogLevel::info, "BORDER corner sample wid=" + std::to_string(windowID) +
                                                  " fallback reason=ax-owner-unavailable code=" +
                                                  std::to_string(owner.error));
        return std::nullopt;
    }
    watchDestruction(element, sample->pid, windowID);
    sample->task = sampling(context_, self_, sample, windowID, sample->pid, std::move(onResolved));
    sample->task.start(context_.host().mainQueue());
    return std::nullopt;
}

Task<> WindowCornerRadiusCache::sampling(ProcessContext& context, std::weak_ptr<WindowCornerRadiusCache*> cache,
                                         std::shared_ptr<Sample> sample, WindowNumber windowID, Pid pid,
                                         std::function<void()> onResolved) {
    const std::optional<double> radius =
        co_await WindowCaptureService::cornerRadius(WindowCaptureService::CornerSampler::of(context), windowID, pid);
    if (co_await task::isCancelled()) co_return;
    // The handle holds a pointer to the cache, not the cache itself. It can be locked only while
    // the cache exists, so nothing of the cache is touched before this.
    const auto held = cache.lock();
    if (!held) co_return;
    WindowCornerRadiusCache& self = **held;
    const auto stored = self.samples_.find(windowID);
    // If window 7 was forgotten and requested again during the wait, the map holds a newer sample
    // under 7, and this result must not reach it.
    if (stored == self.samples_.end() || stored->second != sample || sample->interrupted) co_return;
    sample->radius = radius;
    // The task's own handle goes once it ends; dropping it here does not stop it.
    Task<> finished = std::move(sample->task);
    if (radius && onResolved) onResolved();
}

std::optional<double> WindowCornerRadiusCache::cachedRadius(WindowNumber windowID) const {
    const auto found = samples_.find(windowID);
    return found == samples_.end() ? std::nullopt : found->second->radius;
}

bool WindowCornerRadiusCache::isSampling(WindowNumber windowID) const {
    const auto found = samples_.find(windowID);
    return found != samples_.end() && found->second->task.isRunning();
}

void WindowCornerRadiusCache::forget(WindowNumber windowID) {
    const auto found = samples_.find(windowID);
    if (found == samples_.end()) return;
    found->second->task.cancel();
    samples_.erase(found);
    if (observers) observers->dropObservedWindow(windowID);
}

void WindowCornerRadiusCache::forgetApplication(Pid pid) {
    // forget erases from the map, so the ids are collected first; erasing inside the loop would
    // invalidate its iterator.
    std::vector<WindowNumber> matching;
    for (const auto& [window, sample] : samples_)
        if (sample->pid == pid) matching.push_back(window);
    for (WindowNumber window : matching) forget(window);
}

void WindowCornerRadiusCache::forget(const AXElement& element) {
    std::vector<WindowNumber> matching;
    for (const auto& [window, sample] : samples_)
        if (sample->element == element) matching.push_back(window);
    for (WindowNumber window : matching) forget(window);
}

void WindowCornerRadiusCache::interruptSampling() {
    ++interruptions;
    for (auto& [window, sample] : samples_) {
        // Finished samples keep their answer; a window measured at 10 points is not measured
        // again.
        if (!sample->task.isRunning()) continue;
        sample->task.cancel();
        sample->task = {};
        sample->interrupted = true;
    }
}

void WindowCornerRadiusCache::watchDestruction(const AXElement& element, Pid pid, WindowNumber windowID) {
    if (observers) observers->observeDestruction(element, pid, windowID);
}

}  // namespace kestrune
