#include "Kestrune/Snooze/WindowSnoozeSelectionMonitor.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {

namespace {

constexpr std::uint16_t tabKeyCode = 48;
constexpr std::uint64_t leftMouseDownMask = 1ULL << eventType::leftMouseDown;

}  // namespace

WindowSnoozeSelectionMonitor::WindowSnoozeSelectionMonitor(ProcessContext& context)
    : context_(context), self_(std::make_shared<WindowSnoozeSelectionMonitor*>(this)) {}

WindowSnoozeSelectionMonitor::~WindowSnoozeSelectionMonitor() {
    if (monitor_) context_.host().graphics().removeMonitor(*monitor_);
}

void WindowSnoozeSelectionMonitor::start() {
    Host& host = context_.host();
    if (monitor_ || !host.accessibility().isProcessTrusted()) return;
    std::weak_ptr<WindowSnoozeSelectionMonitor*> weak = self_;
    monitor_ = host.graphics().addGlobalMonitor(leftMouseDownMask | eventMask::keyDown | eventMask::flagsChanged,
                                                [weak](const MonitorEvent& event) {
                                                    if (const auto self = weak.lock()) (*self)->handle(event);
                                                });
    if (!monitor_) context_.logger().log(LogLevel::warn, "snooze selection: global input observer unavailable");
}

void WindowSnoozeSelectionMonitor::stop() {
    if (monitor_) context_.host().graphics().removeMonitor(*std::exchange(monitor_, std::nullopt));
    reset();
}

void WindowSnoozeSelectionMonitor::reset() {
    commandTabActive_ = false;
    commandTabSource_.reset();
    ++generation_;
}

void WindowSnoozeSelectionMonitor::handle(const MonitorEvent& event) {
    Logger& logger = context_.logger();
    const std::uint64_t flags = event.modifierFlags;
    if (event.type == eventType::keyDown) {
        const bool commandTab = event.keyCode == tabKeyCode && (flags & modifierFlag::command) &&
                                !(flags & (modifierFlag::control | modifierFlag::option));
        if (commandTab) {
            if (commandTabActive_) return;
            reset();
            commandTabSource_ = focusedWindow();
            commandTabActive_ = true;
            logger.log(LogLevel::info, "snooze selection: observed Command-Tab");
        } else if (commandTabActive_) {
            logger.log(LogLevel::info, "snooze selection: Command-Tab cancelled");
            reset();
        }
        return;
    }
    if (event.type == eventType::flagsChanged) {
        if (!commandTabActive_ || (flags & modifierFlag::command)) return;
        commandTabActive_ = false;
        const auto source = std::exchange(commandTabSource_, std::nullopt);
        logger.log(LogLevel::info, "snooze selection: Command-Tab committed");
        schedule(Check{generation_, std::nullopt, std::nullopt, source, checkRetries, false});
        return;
    }
    if (event.type == eventType::leftMouseDown) {
        reset();
        if (const auto clicked = windowAt(event.location)) {
            schedule(Check{generation_, clicked, std::nullopt, std::nullopt, checkRetries, false});
        } else {
            schedule(Check{generation_, std::nullopt, std::nullopt, focusedWindow(), checkRetries, true});
        }
    }
}

std::optional<AXElement> WindowSnoozeSelectionMonitor::focusedWindow() {
    const auto front = context_.axClient().frontmostFocusedWindow();
    if (!front) return std::nullopt;
    return front->window;
}

std::optional<AXElement> WindowSnoozeSelectionMonitor::windowAt(Point point) {
    Accessibility& ax = context_.host().accessibility();
    const AXElement systemWide = ax.systemWide();
    // On the system-wide element the timeout is the process's: the 1.0 s that
    // every other Accessibility call uses goes back at once.
    ax.setMessagingTimeout(systemWide, hitTestTimeout);
    const AXResult hit = ax.elementAtPosition(point);
    ax.setMessagingTimeout(systemWide, processTimeout);
    if (hit.error != axError::success || !hit.value || !hit.value->element()) return std::nullopt;
    const AXElement element = *hit.value->element();
    ax.setMessagingTimeout(element, processTimeout);
    const AXResult role = ax.copyAttribute(element, "AXRole");
    if (role.error == axError::success && role.value && role.value->string() && *role.value->string() == "AXWindow")
        return element;
    const AXResult window = ax.copyAttribute(element, "AXWindow");
    if (window.error == axError::success && window.value && window.value->element()) return *window.value->element();
    return std::nullopt;
}

void WindowSnoozeSelectionMonitor::schedule(Check check) {
    std::weak_ptr<WindowSnoozeSelectionMonitor*> weak = self_;
    context_.host().mainQueue().after(checkDelay, [weak, check] {
        if (const auto self = weak.lock()) (*self)->run(check);
    });
}

void WindowSnoozeSelectionMonitor::run(Check check) {
    if (check.generation != generation_ || !monitor_) return;
    const auto current = focusedWindow();
    if (current) {
        if (check.clicked) {
            if (*current == *check.clicked) return report(*current);
        } else if (check.observed && *current == *check.observed) {
            if (check.source && *current == *check.source) {
                if (check.retries <= 0) {
                    if (!check.quietWhenUnchanged) report(*current);
                    return;
                }
            } else {
                return report(*current);
            }
        }
    }
    if (check.retries <= 0) return;
    check.observed = current;
    --check.retries;
    schedule(check);
}

void WindowSnoozeSelectionMonitor::report(const AXElement& window) {
    ++generation_;
    if (onSelection) onSelection(window);
}

}  // namespace kestrune
