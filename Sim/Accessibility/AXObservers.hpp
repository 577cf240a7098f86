#pragma once

// Every client's Accessibility observers: which process each observes, the
// lane of the process that made it (where its notifications arrive) and what
// it registered, as (element id, notification name). Indexed by what is
// observed, so finding the observers of one notification does not walk them all.
//
// Used under the scheduler's baton only (a lane or the driving thread).

#include "Platform/Accessibility/AXObserver.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Sim/Scheduler/Scheduler.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrune::sim {

/// Orders tuples that hold a name, and finds them by a view of it (not every
/// standard library compares tuples of a text and a view).
struct ByNameView {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return viewed(a) < viewed(b);
    }
    template <class... T>
    static auto viewed(const std::tuple<T...>& t) {
        return std::apply([](const auto&... member) { return std::tuple(view(member)...); }, t);
    }
    template <class M>
    static M view(const M& member) {
        return member;
    }
    static std::string_view view(const std::string& name) { return name; }
    static std::string_view view(std::string_view name) { return name; }
};

class AXObservers {
public:
    struct Observer {
        /// The process that made it, and its main lane.
        Pid client = 0;
        LaneId lane = 0;
        /// The process it observes.
        Pid target = 0;
        AXObserverCallback callback;
        /// (element id, notification name), found by a view of the name.
        std::set<std::tuple<std::uint64_t, std::string>, ByNameView> registrations;
    };

    AXObserverId create(Pid client, LaneId lane, Pid target, AXObserverCallback callback);
    /// Null once released.
    const Observer* find(AXObserverId id) const;
    bool isRegistered(AXObserverId id, std::uint64_t element, std::string_view name) const;
    /// False when it was registered already.
    bool add(AXObserverId id, std::uint64_t element, std::string_view name);
    /// False when it was not registered.
    bool remove(AXObserverId id, std::uint64_t element, std::string_view name);
    void release(AXObserverId id);
    /// Releases every observer whose notifications arrive on `lane` (its process ended).
    void releaseLane(LaneId lane);
    /// The observers registered for `name` on element `element` of `target`, oldest first.
    std::vector<AXObserverId> registered(Pid target, std::uint64_t element, std::string_view name) const;
    bool empty() const { return observers_.empty(); }

private:
    using Key = std::tuple<Pid, std::uint64_t, std::string>;

    std::map<AXObserverId, Observer> observers_;
    std::map<Key, std::set<AXObserverId>, ByNameView> index_;
    AXObserverId next_ = 1;
};

}  // namespace kestrune::sim
