/*
 * Cancels through a shared flag whose exchange lets only the first cancel() run the hook; an empty
 * handle reads as cancelled.
 */
#include "Platform/Queue/WorkItem.hpp"

namespace kestrune {

void WorkItem::cancel() const {
    if (!state_ || state_->cancelled.exchange(true)) {
        return;
    }
    if (state_->onCancel) {
        state_->onCancel();
    }
}

bool WorkItem::isCancelled() const {
    return !state_ || state_->cancelled.load();
}

double WorkItem::deadline() const {
    return state_ ? state_->deadline.load() : std::numeric_limits<double>::infinity();
}

} // namespace kestrune
