#pragma once

// The stack of short labels naming what the main thread is doing right now
// ("ax:AXCopyMultiple", "scan apps"); the main-thread watchdog reads it when
// the main thread stalls. Labels are pushed only while the bench switch
// "benchlog" is on and only on the main thread.
//
// Any thread: every access holds the stack's own lock, and no other lock is
// taken while it is held.

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace kestrune {

class MainThreadOperationLabels {
public:
    MainThreadOperationLabels(const BenchSwitches& switches, MainQueue& mainQueue)
        : switches_(switches), mainQueue_(mainQueue) {}
    /// Removes the display-cycle observers, if installed. Main thread.
    ~MainThreadOperationLabels();
    MainThreadOperationLabels(const MainThreadOperationLabels&) = delete;
    MainThreadOperationLabels& operator=(const MainThreadOperationLabels&) = delete;

    /// Appends the label when "benchlog" is on and the caller is on the main
    /// thread; whether it did. Pop after the work only when this said true.
    bool push(std::string label);
    /// Whether a push now would take its label: a caller that builds one asks first.
    bool taking() const;
    /// Removes the last label, if there is one.
    void pop();
    /// The labels, innermost last.
    std::vector<std::string> snapshot() const;

    /// Brackets the main loop's turn before it waits, where its own views are
    /// laid out, drawn and committed, with "ui:display": pushed by an observer
    /// at order 0, popped by one just after the views' commit point. Once, on
    /// the main thread.
    void installDisplayCycleLabels();
    /// The "ui:display" labels pushed by the display cycle and not yet popped.
    int displayCycleDepth() const;

private:
    const BenchSwitches& switches_;
    MainQueue& mainQueue_;
    mutable std::mutex mutex_;
    std::vector<std::string> labels_;
    int displayCycleDepth_ = 0;
    std::vector<ObserverId> displayCycleObservers_;
};

/// A label for the length of a scope: pushed on entry, popped on every way
/// out when the push took.
class OperationLabelScope {
public:
    OperationLabelScope(MainThreadOperationLabels& labels, std::string label)
        : labels_(labels), pushed_(labels.push(std::move(label))) {}
    ~OperationLabelScope() {
        if (pushed_) labels_.pop();
    }
    OperationLabelScope(const OperationLabelScope&) = delete;
    OperationLabelScope& operator=(const OperationLabelScope&) = delete;

private:
    MainThreadOperationLabels& labels_;
    bool pushed_;
};

}  // namespace kestrune
