/*
 * Keeps a locked stack of labels that the main thread pushes and pops around its work and that
 * another thread can copy through snapshot(). The display cycle's label is pushed and popped by a
 * pair of loop observers, with a depth counter tying each pop to a push.
 */
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"

#include "Kestrune/Views/ViewCommits.hpp"

namespace kestrune {

bool MainThreadOperationLabels::taking() const {
    return switches_.isOn(BenchSwitch::benchlog) && mainQueue_.isCurrent();
}

bool MainThreadOperationLabels::push(std::string label) {
    if (!taking()) return false;
    std::lock_guard lock(mutex_);
    labels_.push_back(std::move(label));
    return true;
}

void MainThreadOperationLabels::pop() {
    std::lock_guard lock(mutex_);
    if (!labels_.empty()) labels_.pop_back();
}

std::vector<std::string> MainThreadOperationLabels::snapshot() const {
    std::lock_guard lock(mutex_);
    return labels_;
}

MainThreadOperationLabels::~MainThreadOperationLabels() {
    // The observers capture this, so they must be gone before the members are.
    for (const ObserverId id : displayCycleObservers_) mainQueue_.removeObserver(id);
}

void MainThreadOperationLabels::installDisplayCycleLabels() {
    if (!displayCycleObservers_.empty()) return;
    displayCycleObservers_.push_back(mainQueue_.addObserver(LoopActivity::beforeWaiting, 0, [this] {
        // push() takes and releases the mutex itself; the lock for the counter comes after, since
        // std::mutex can't be locked twice by one thread.
        if (!push("ui:display")) return;
        std::lock_guard lock(mutex_);
        displayCycleDepth_ += 1;
    }));
    // Pops only what the first pushed, so "benchlog" turned on in between pops nothing.
    displayCycleObservers_.push_back(
        mainQueue_.addObserver(LoopActivity::beforeWaiting, ViewCommits::commitOrder + 1, [this] {
            std::lock_guard lock(mutex_);
            if (displayCycleDepth_ == 0) return;
            displayCycleDepth_ -= 1;
            // Done in place because pop() would lock the mutex already held here.
            if (!labels_.empty()) labels_.pop_back();
        }));
}

int MainThreadOperationLabels::displayCycleDepth() const {
    std::lock_guard lock(mutex_);
    return displayCycleDepth_;
}

}  // namespace kestrune
