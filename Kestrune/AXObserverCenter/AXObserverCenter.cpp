/*
 * Registration runs from the observe methods through observer(), which finds or makes the
 * process's observer, to addNotifications(), whose result is merged into the stored names.
 * missingNames() then decides both what to ask for and whether the set is complete. In the other
 * direction, the callback given to createObserver enters handle(), and deliver() builds the event
 * and calls onEvent. The records mirror what the live observers hold, so an observer and the names
 * recorded under it have to be dropped together, as unobserveApp() does.
 */
#include "Kestrune/AXObserverCenter/AXObserverCenter.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"

#include <vector>

namespace kestrune {

namespace {

// The names of `list` that `completed` lacks, in list order.
template <std::size_t N>
std::vector<std::string_view> missingNames(const std::array<std::string_view, N>& list,
                                      const std::set<std::string, std::less<>>& completed) {
    // The views point into the static notification arrays, not into `completed`, so callers may
    // change that set while they still use the result.
    std::vector<std::string_view> out;
    for (std::string_view name : list)
        if (!completed.count(name)) out.push_back(name);
    return out;
}

}  // namespace

// The callbacks hold a raw `this`, so the observers must be released before the members are
// destroyed.
AXObserverCenter::~AXObserverCenter() {
    for (const auto& [pid, observer] : observers_) accessibility().releaseObserver(observer);
}

std::optional<AXObserverId> AXObserverCenter::observer(Pid pid) {
    if (auto found = observers_.find(pid); found != observers_.end()) return found->second;
    const AXObserverResult made = accessibility().createObserver(
        pid, [this](AXObserverId, const AXElement& element, const std::string& name) { handle(element, name); });
    // A zero id counts as failure even without an error. Nothing is stored then, so the next call
    // tries to create the observer again.
    if (made.error != axError::success || made.observer == 0) return std::nullopt;
    observers_.emplace(pid, made.observer);
    return made.observer;
}

std::set<std::string, std::less<>> AXObserverCenter::addNotifications(AXObserverId observer, const AXElement& element,
                                                                      std::span<const std::string_view> names,
                                                                      double restoreTimeout) {
    Accessibility& ax = accessibility();
    const bool fast = context_.benchSwitches().isOn(BenchSwitch::axregfast);
    if (fast) ax.setMessagingTimeout(element, fastRegistrationTimeout);
    std::set<std::string, std::less<>> registered;
    for (std::string_view name : names) {
        const AXErr code = context_.axClient().traced(
            "AXObserverAddNotification", [&] { return ax.addNotification(observer, element, name); });
        // An existing registration is as good as a new one, and an unsupported name would fail on
        // each retry, so both count as done. Other errors leave the name missing.
        if (code == axError::success || code == axError::notificationAlreadyRegistered ||
            code == axError::notificationUnsupported) {
            registered.emplace(name);
        } else if (code == axError::cannotComplete && fast) {
            // The application is not answering now; the rest waits for the retry.
            break;
        }
    }
    if (fast) ax.setMessagingTimeout(element, restoreTimeout);
    return registered;
}

bool AXObserverCenter::observeApp(const RunningApp& app) {
    if (app.policy == ActivationPolicy::prohibited) return false;
    if (isObserving(app.pid)) return false;
    const auto made = observer(app.pid);
    if (!made) return true;  // nothing recorded, so a later call tries again
    const AXElement element = context_.axClient().appElement(app.pid);
    // Works on a copy that is written back after the merge. If two of the three names succeed, the
    // pid stays out of appObserved_ and the next call asks for the third alone.
    auto completed = appCompleted_[app.pid];
    const auto names = missingNames(appNotifications, completed);
    completed.merge(addNotifications(*made, element, names, AXClient::shortTimeout));
    const bool complete = missingNames(appNotifications, completed).empty();
    appCompleted_[app.pid] = std::move(completed);
    if (complete) {
        appObserved_.insert(app.pid);
        context_.logger().log(LogLevel::info, "observing pid " + std::to_string(app.pid) + " (" +
                                                  app.localizedName.value_or("?") + ")");
    } else {
        context_.logger().log(LogLevel::warn, "observe pid " + std::to_string(app.pid) +
                                                  ": app-notify registration incomplete, will retry");
    }
    return true;
}

void AXObserverCenter::observeWindow(const AXElement& window, Pid pid) {
    const auto number = axWindowNumber(accessibility(), window);
    if (!number) return;
    auto found = observedWindows_.find(*number);
    // Asked of every window by each reconcile pass: a window already observed in full is not copied.
    if (found != observedWindows_.end() && found->second.completed.size() > 4) return;
    std::set<std::string, std::less<>> completed;
    if (found != observedWindows_.end()) completed = found->second.completed;
    const auto made = observer(pid);
    if (!made) return;
    completed.merge(addNotifications(*made, window, missingNames(windowNotifications, completed), 0));
    const bool complete = missingNames(windowNotifications, completed).empty();
    // Stored even when incomplete: the names that succeeded are skipped next time, and the pid
    // lets unobserveApp() find the entry.
    observedWindows_[*number] = ObservedWindow{pid, std::move(completed)};
    const std::string ids = "wid=" + std::to_string(*number) + " pid=" + std::to_string(pid);
    if (complete) {
        context_.logger().log(LogLevel::info, "observing window " + ids);
    } else {
        context_.logger().log(LogLevel::warn, "observeWindow " + ids + ": AX registration incomplete, will retry");
    }
}

// Shares its record with observeWindow(): after this registers one name, a later observeWindow()
// asks for the other four. The caller supplies the number, so it isn't read from the element.
void AXObserverCenter::observeDestruction(const AXElement& window, Pid pid, WindowNumber number) {
    std::set<std::string, std::less<>> completed;
    if (auto found = observedWindows_.find(number); found != observedWindows_.end())
        completed = found->second.completed;
    if (completed.count("AXUIElementDestroyed")) return;
    const auto made = observer(pid);
    if (!made) return;
    const std::string_view names[] = {"AXUIElementDestroyed"};
    completed.merge(addNotifications(*made, window, names, 0));
    observedWindows_[number] = ObservedWindow{pid, std::move(completed)};
}

// Looks the observer up directly, because observer() would create one merely to remove names from
// it. The record goes even if no observer exists.
void AXObserverCenter::unobserveWindow(const AXElement& window, Pid pid, WindowNumber number) {
    if (auto found = observers_.find(pid); found != observers_.end())
        for (std::string_view name : windowNotifications) accessibility().removeNotification(found->second, window, name);
    observedWindows_.erase(number);
}

void AXObserverCenter::unobserveApp(Pid pid) {
    // Release comes before the erase, which would lose the id. The name records must go too, or a
    // new observer for this pid would skip names it never registered.
    if (auto found = observers_.find(pid); found != observers_.end()) accessibility().releaseObserver(found->second);
    observers_.erase(pid);
    appObserved_.erase(pid);
    appCompleted_.erase(pid);
    std::erase_if(observedWindows_, [pid](const auto& entry) { return entry.second.pid == pid; });
    context_.axClient().forget(pid);
}

void AXObserverCenter::handle(const AXElement& element, const std::string& name) {
    const bool labelled =
        context_.benchSwitches().isOn(BenchSwitch::benchlog) && context_.operationLabels().push("ax-note:" + name);
    deliver(element, name);
    if (labelled) context_.operationLabels().pop();
}

void AXObserverCenter::deliver(const AXElement& element, const std::string& name) {
    const AXPid read = accessibility().pidOf(element);
    // A failed pid read doesn't drop the event; it goes out with pid 0, so receivers must allow
    // for that.
    const Pid pid = read.error == axError::success ? read.pid : 0;
    const auto event = AXEvent::of(name, pid, element);
    if (event && onEvent) onEvent(*event);
}

}  // namespace kestrune
