#pragma once

// Whether an application runs and is hidden, asked of the workspace once per
// application while a pass keeps its readings: forty windows of one
// application cost one question, not forty. Main thread.

#include "Platform/Workspace/RunningApp.hpp"

#include <utility>
#include <vector>

namespace kestrune {

class Workspace;

class PassAppReadings {
public:
    struct Reading {
        /// The workspace knows the application.
        bool found = false;
        bool terminated = false;
        bool hidden = false;
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    /// From now until `stop`, each application's first answer serves the rest.
    void keep() { keeping_ = true; }
    /// Drops what was kept and asks afresh from now on.
    void stop() {
        keeping_ = false;
        readings_.clear();
    }
    bool keeping() const { return keeping_; }
    /// The application's reading: the kept one, else the workspace's.
    Reading read(Workspace& workspace, Pid pid);

    friend bool operator==(const PassAppReadings&, const PassAppReadings&) = default;

private:
    bool keeping_ = false;
    /// In the order first asked; a pass asks of a few applications, and the
    /// storage outlives it.
    std::vector<std::pair<Pid, Reading>> readings_;
};

/// Keeps a pass's readings for the scope's life.
class PassAppReadingsScope {
public:
    explicit PassAppReadingsScope(PassAppReadings& readings) : readings_(readings), owner_(!readings.keeping()) {
        readings_.keep();
    }
    ~PassAppReadingsScope() {
        if (owner_) readings_.stop();
    }
    PassAppReadingsScope(const PassAppReadingsScope&) = delete;
    PassAppReadingsScope& operator=(const PassAppReadingsScope&) = delete;

private:
    PassAppReadings& readings_;
    /// A nested scope leaves the outer one's readings alone.
    bool owner_;
};

}  // namespace kestrune
