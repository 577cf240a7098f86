#include "KestruneRules/Switcher/AppActivationHistory.hpp"

#include <algorithm>

namespace kestrune {

AppActivationHistory::AppActivationHistory(std::int64_t capacity) : capacity_(capacity > 2 ? capacity : 2) {}

std::optional<std::int32_t> AppActivationHistory::currentPID() const {
    if (stack_.empty()) return std::nullopt;
    return stack_[0];
}

std::optional<std::int32_t> AppActivationHistory::previousPID() const {
    if (stack_.size() < 2) return std::nullopt;
    return stack_[1];
}

void AppActivationHistory::recordActivation(std::int32_t pid) {
    if (!stack_.empty() && stack_.front() == pid) return;
    std::erase(stack_, pid);
    stack_.insert(stack_.begin(), pid);
    if (static_cast<std::uint64_t>(stack_.size()) > static_cast<std::uint64_t>(capacity_))
        stack_.resize(static_cast<std::size_t>(capacity_));
}

void AppActivationHistory::forget(std::int32_t pid) { std::erase(stack_, pid); }

}  // namespace kestrune
