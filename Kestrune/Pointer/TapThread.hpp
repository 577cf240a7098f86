#pragma once

// The controller's side of a tap thread: started at most once per attempt to
// make the tap, named, with a 512 KiB stack; the start is logged. A failed tap
// creation clears the guard (on the main thread) so that a later enable tries
// again on a fresh thread. Main thread.

#include "Kestrune/Pointer/TapEngine.hpp"
#include "Platform/Threads/RunLoopThread.hpp"

#include <memory>
#include <string>

namespace kestrune {

class Executors;
class Logger;

class TapThread {
public:
    static constexpr std::size_t stackBytes = 512 * 1024;

    TapThread(std::string name, std::string startLine) : name_(std::move(name)), startLine_(std::move(startLine)) {}

    bool threadStarted() const { return threadStarted_; }
    /// The engine reported that no tap could be made.
    void clear() { threadStarted_ = false; }
    /// The start line of the next start (edge warp names its axis there).
    void setStartLine(std::string line) { startLine_ = std::move(line); }
    /// Starts the thread running the engine's body, unless one is started.
    void start(Executors& executors, Logger& logger, const std::shared_ptr<TapEngine>& engine);

private:
    std::string name_;
    std::string startLine_;
    bool threadStarted_ = false;
    std::unique_ptr<RunLoopThread> thread_;
};

}  // namespace kestrune
