/*
 * Manages a client's notification observers in the World's shared registry, reached through
 * world_.axObservers(). createObserver() comes first, as it issues the id that the other calls
 * take, and ties the observer to the caller's lane and to one target pid. The others compare that
 * lane before they touch an observer, so one process cannot use another's. Each call opens a
 * PlatformCall, settles its outcome and then passes it to finish() for the journal.
 */
#include "Sim/Accessibility/LocalAccessibility.hpp"

namespace kestrune::sim {

namespace {

AXValue observerValue(AXObserverId observer) { return AXValue(static_cast<std::int64_t>(observer)); }

}  // namespace

AXObserverResult LocalAccessibility::createObserver(Pid pid, AXObserverCallback callback) {
    PlatformCall call(world_, caller_, "ax.createObserver", {{"app", std::to_string(pid)}},
                      {AXValue(static_cast<std::int64_t>(pid))});
    AXObserverResult result = [&]() -> AXObserverResult {
        if (!trusted()) return {world_.knobs().untrustedCode, 0};
        // A failure carries observer id 0 beside its code. The callback is moved into the registry
        // only on the success path.
        if (pid <= 0 || !callback) return {axError::illegalArgument, 0};
        if (call.hit(FaultEffectKind::error)) return {call.effect()->code, 0};
        return {axError::success, world_.axObservers().create(caller_.pid, lane_, pid, std::move(callback))};
    }();
    call.finish(result.error ? "error " + std::to_string(result.error) : "observer " + std::to_string(result.observer));
    return result;
}

AXErr LocalAccessibility::addNotification(AXObserverId observer, const AXElement& element, std::string_view name) {
    // Resolved before the call is opened, because the fault subject includes the window's number
    // when there is one.
    Target target = resolve(element);
    FaultSubject fields = subject(element, target);
    if (!fields.empty()) fields["notification"] = std::string(name);
    PlatformCall call(world_, caller_, "ax.addNotification", std::move(fields),
                      journalling() ? std::vector<JournalValue>{observerValue(observer), AXValue(element),
                                                                AXValue(std::string(name))}
                                    : std::vector<JournalValue>{},
                      FaultLatency::toFacade);
    AXObservers& observers = world_.axObservers();
    const AXErr code = [&]() -> AXErr {
        if (!trusted()) return world_.knobs().untrustedCode;
        const AXObservers::Observer* found = observers.find(observer);
        // An observer listens to one application, so an element of another pid is an illegal
        // argument, and this is answered before a stale element is.
        if (!found || found->lane != lane_ || found->target != element.pid) return axError::illegalArgument;
        if (target.error) return target.error;
        // The wait can let other lanes run, so both the element and the observer are looked up
        // again after it, and `found` is not used any more.
        if (wait(call, element, target, {}).timedOut) return axError::cannotComplete;
        if (resolve(element).error) return axError::invalidUIElement;
        // The fault stands for the application's answer: nothing is registered.
        if (call.hit(FaultEffectKind::error)) return call.effect()->code;
        if (!observers.find(observer)) return axError::illegalArgument;  // released while it waited
        // The registry keys a registration by observer, element id and name; a false answer here
        // means it was there already.
        return observers.add(observer, element.id, name) ? axError::success
                                                         : axError::notificationAlreadyRegistered;
    }();
    call.finish(std::to_string(code));
    return code;
}

// Neither resolves the element nor waits for its application, so a registration on an element that
// has since gone can still be taken back by its id.
AXErr LocalAccessibility::removeNotification(AXObserverId observer, const AXElement& element, std::string_view name) {
    FaultSubject fields = subject(element, {});
    if (!fields.empty()) fields["notification"] = std::string(name);
    PlatformCall call(world_, caller_, "ax.removeNotification", std::move(fields),
                      {observerValue(observer), AXValue(element), AXValue(std::string(name))});
    AXObservers& observers = world_.axObservers();
    const AXErr code = [&]() -> AXErr {
        if (!trusted()) return world_.knobs().untrustedCode;
        const AXObservers::Observer* found = observers.find(observer);
        if (!found || found->lane != lane_) return axError::illegalArgument;
        if (call.hit(FaultEffectKind::error)) return call.effect()->code;
        return observers.remove(observer, element.id, name) ? axError::success : axError::notificationNotRegistered;
    }();
    call.finish(std::to_string(code));
    return code;
}

void LocalAccessibility::releaseObserver(AXObserverId observer) {
    // An unknown id, or one from another lane, changes nothing and is journalled as "released" all
    // the same.
    PlatformCall call(world_, caller_, "ax.releaseObserver", {}, {observerValue(observer)});
    AXObservers& observers = world_.axObservers();
    // Only the process that made it can release it.
    if (const AXObservers::Observer* found = observers.find(observer); found && found->lane == lane_)
        observers.release(observer);
    call.finish("released");
}

}  // namespace kestrune::sim
