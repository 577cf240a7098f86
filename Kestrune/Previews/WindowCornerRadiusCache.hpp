#pragma once

// The windows' corner radii the focus border draws with: one sample per
// window, measured by a sampling task from a patch of the window's corner
// (the capture service's corner sampler), interrupted on demand, and dropped
// when its window, element or application goes. A result reaches only the
// very sample it was started for. Main thread.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrune {

class AXObserverCenter;
class ProcessContext;

class WindowCornerRadiusCache {
public:
    explicit WindowCornerRadiusCache(ProcessContext& context) : context_(context) {}
    ~WindowCornerRadiusCache();
    WindowCornerRadiusCache(const WindowCornerRadiusCache&) = delete;
    WindowCornerRadiusCache& operator=(const WindowCornerRadiusCache&) = delete;

    /// The manager's observer center, set at launch and cleared before it
    /// goes; without it the destroyed windows are not watched from here.
    AXObserverCenter* observers = nullptr;

    /// The measured radius of the window, or none (while it is sampled, or
    /// for good once sampling gave up); starts sampling when there is no
    /// sample for that element yet. `onResolved` runs once, on the main
    /// thread, when a sampling started here ends with a radius.
    std::optional<double> radius(WindowNumber windowID, const AXElement& element, std::function<void()> onResolved);
    /// The stored sample's radius, without starting anything.
    std::optional<double> cachedRadius(WindowNumber windowID) const;
    void forget(WindowNumber windowID);
    void forgetApplication(Pid pid);
    void forget(const AXElement& element);
    /// Stops every running sampling; the next request samples those windows anew.
    void interruptSampling();
    /// How often sampling was asked to stop.
    std::size_t interruptions = 0;

    /// Whether a sample is kept for the window, and whether its sampling runs.
    bool hasSample(WindowNumber windowID) const { return samples_.count(windowID) != 0; }
    bool isSampling(WindowNumber windowID) const;

private:
    struct Sample {
        AXElement element;
        Pid pid = 0;
        std::optional<double> radius;
        Task<> task;
        bool interrupted = false;
    };

    static Task<> sampling(ProcessContext& context, std::weak_ptr<WindowCornerRadiusCache*> cache,
                           std::shared_ptr<Sample> sample, WindowNumber windowID, Pid pid,
                           std::function<void()> onResolved);
    void watchDestruction(const AXElement& element, Pid pid, WindowNumber windowID);

    ProcessContext& context_;
    std::map<WindowNumber, std::shared_ptr<Sample>> samples_;
    /// What the sampling tasks hold weakly.
    std::shared_ptr<WindowCornerRadiusCache*> self_ = std::make_shared<WindowCornerRadiusCache*>(this);
};

}  // namespace kestrune
