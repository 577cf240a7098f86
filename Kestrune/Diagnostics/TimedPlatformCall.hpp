#pragma once

// The one way a named Accessibility or window-server call is made: with
// "benchlog" on and on the main thread, under the label "ax:" or "ws:" plus its
// name, so a stall report names the call in flight; with "navtrace" on, timed
// into the navigation trace; both when both are on. Without a switch it costs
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
    const bool traced = switches.isOn(BenchSwitch::navtrace);
    const bool labelled = switches.isOn(BenchSwitch::benchlog);
    if (traced || labelled) [[unlikely]] {
        const bool pushed =
            labelled && services.operationLabels.taking() &&
            services.operationLabels.push(std::string(kind == NavTrace::Kind::ws ? "ws:" : "ax:").append(label));
        const double start = traced ? services.processInfo.uptime() : 0;
        auto result = call();
        if (traced)
            services.navTrace.record(label, kind, services.mainQueue.isCurrent(),
                                     services.processInfo.uptime() - start);
        if (pushed) services.operationLabels.pop();
        return result;
    }
    return call();
}

}  // namespace kestrune
