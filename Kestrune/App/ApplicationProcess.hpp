#pragma once

// What the application delegate asks of the platform's application object and
// of its own process: terminating, the activation policy, the two ways to end
// the process, the alarm, the global queue and the termination signals. The
// running program's one is `Application`; tests give a recording one.

#include "Platform/Workspace/ActivationPolicy.hpp"

#include <functional>

namespace kestrune {

class ApplicationProcess {
public:
    virtual ~ApplicationProcess() = default;
    /// NSApp.terminate(nil): on the main queue, will-terminate runs and the
    /// process then ends with status 0. Any thread.
    virtual void terminate() = 0;
    /// NSApp.setActivationPolicy. Main thread.
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    /// exit(status) once the simulated Mac has been told the process quits.
    virtual void exit(int status) = 0;
    /// _exit(status): no exit handlers and no goodbye, as a process that dies.
    virtual void immediateExit(int status) = 0;
    /// alarm(seconds).
    virtual void alarm(unsigned seconds) = 0;
    /// Runs `work` on the global queue `seconds` from now. Any thread.
    virtual void afterOnGlobalQueue(double seconds, std::function<void()> work) = 0;
    /// SIGTERM, then SIGINT: their default actions no longer end the process,
    /// and each delivery runs `handler` on the global queue.
    virtual void installTerminationSignals(std::function<void()> handler) = 0;
};

}  // namespace kestrune
