#pragma once

// The one way a named Accessibility or window-server call is made: timed
// into the navigation trace while "navtrace" is on; else, with "benchlog" on
// and on the main thread, under the label "ax:" or "ws:" plus its name, so a
// stall report names the call in flight; else bare. Without a switch it costs
// two flag tests.

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Diagnostics/NavTrace.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <string>
#include <string_view>
#include <type_traits>

namespace kestrune {

/// What a timed call reads and records; all outlive it.
struct TimedCallServices {
    const BenchSwitches& benchSwitches;
    NavTrace& navTrace;
    MainThreadOperationLabels& operationLabels;
    ProcessInfo& processInfo;
    const MainQueue& mainQueue;
};

/// Runs `call` under the convention above; its result passes through.
template <class Call>
std::invoke_result_t<Call&> timedPlatformCall(const TimedCallServices& services, NavTrace::Kind kind,
                                              std::string_view label, Call&& call) {
    const BenchSwitches& switches = services.benchSwitches;
    if (switches.isOn(BenchSwitch::navtrace)) [[unlikely]] {
        const double start = services.processInfo.uptime();
        auto result = call();
        services.navTrace.record(label, kind, services.mainQueue.isCurrent(),
                                 services.processInfo.uptime() - start);
        return result;
    }
    if (switches.isOn(BenchSwitch::benchlog)) [[unlikely]] {
        const bool pushed =
            services.operationLabels.push(std::string(kind == NavTrace::Kind::ws ? "ws:" : "ax:").append(label));
        auto result = call();
        if (pushed) services.operationLabels.pop();
        return result;
    }
    return call();
}

}  // namespace kestrune
