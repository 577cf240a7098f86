#pragma once

#include <functional>
#include <utility>

namespace kestrune {

/// An observer registration: it ends when the subscription is reset or
/// destroyed, after which the observer is not called again.
class WorkspaceSubscription {
public:
    WorkspaceSubscription() = default;
    explicit WorkspaceSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~WorkspaceSubscription() { reset(); }
    WorkspaceSubscription(WorkspaceSubscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    WorkspaceSubscription& operator=(WorkspaceSubscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    WorkspaceSubscription(const WorkspaceSubscription&) = delete;
    WorkspaceSubscription& operator=(const WorkspaceSubscription&) = delete;

    void reset() {
        if (auto cancel = std::exchange(cancel_, {})) cancel();
    }
    explicit operator bool() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace kestrune
