#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"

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

}  // namespace kestrune
