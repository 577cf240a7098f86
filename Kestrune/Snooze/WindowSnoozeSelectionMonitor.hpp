#pragma once

// Watches the user's clicks and Command-Tab switches while some snoozed
// window came back quietly, and reports the window the user brought to the
// front: a clicked window once it is the focused one, a Command-Tab switch's
// window once the front holds for two checks (the window focused before
// only after the retries run out). Main thread only; the global monitor and
// the checks hold the monitor weakly, and the generation makes every check
// scheduled before a reset, stop or report inert.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class ProcessContext;

class WindowSnoozeSelectionMonitor {
public:
    static constexpr double checkDelay = 0.1;
    static constexpr int checkRetries = 8;
    /// The messaging timeout of the element-at-point read, and the process-wide one put back after it.
    static constexpr double hitTestTimeout = 0.25;
    static constexpr double processTimeout = 1.0;

    explicit WindowSnoozeSelectionMonitor(ProcessContext& context);
    ~WindowSnoozeSelectionMonitor();
    WindowSnoozeSelectionMonitor(const WindowSnoozeSelectionMonitor&) = delete;
    WindowSnoozeSelectionMonitor& operator=(const WindowSnoozeSelectionMonitor&) = delete;

    std::function<void(const AXElement&)> onSelection;

    /// Installs the global monitor when none is and the process is trusted.
    void start();
    void stop();
    bool running() const { return monitor_.has_value(); }
    bool commandTabActive() const { return commandTabActive_; }
    std::uint64_t generation() const { return generation_; }
    /// One event as the global monitor hands it.
    void handle(const MonitorEvent& event);

private:
    struct Check {
        std::uint64_t generation = 0;
        std::optional<AXElement> clicked;
        std::optional<AXElement> observed;
        std::optional<AXElement> source;
        int retries = checkRetries;
        bool quietWhenUnchanged = false;
    };
    void reset();
    void schedule(Check check);
    void run(Check check);
    void report(const AXElement& window);
    std::optional<AXElement> focusedWindow();
    std::optional<AXElement> windowAt(Point point);

    ProcessContext& context_;
    std::optional<MonitorId> monitor_;
    bool commandTabActive_ = false;
    std::optional<AXElement> commandTabSource_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<WindowSnoozeSelectionMonitor*> self_;
};

}  // namespace kestrune
