#pragma once

// A value and its lock, allocated together: the only state a tap thread and
// the main thread share. Every access is a short section that copies the
// value out, replaces it whole or changes a few fields in place; nothing
// inside calls the platform, posts work or takes another cell's lock.

#include <mutex>
#include <utility>

namespace kestrune {

template <class T>
class LockCell {
public:
    LockCell() = default;
    explicit LockCell(T value) : value_(std::move(value)) {}
    LockCell(const LockCell&) = delete;
    LockCell& operator=(const LockCell&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    /// Runs `change` on the value under the lock and answers what it answers.
    template <class F>
    auto with(F&& change) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(change)(value_);
    }
    template <class F>
    auto with(F&& read) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(read)(static_cast<const T&>(value_));
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace kestrune
