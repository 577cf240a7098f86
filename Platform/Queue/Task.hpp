#pragma once

// The program's one kind of asynchronous work: a C++20 coroutine that runs on
// a MainQueue, can be cancelled, and lets the queue run other work at each
// suspension.
//
//   Task<int> count(...) { ...; co_await task::yield(); ...; co_return n; }
//   Task<int> counting = count(...);
//   counting.start(queue);   // runs from the queue's next turn
//   counting.cancel();       // co_await task::isCancelled() is true from then on
//
// A task does nothing until it is started or awaited. Awaiting a task that
// has not started runs it as part of the awaiting task (same queue, same
// cancellation); awaiting a started one waits for its end. Dropping the
// handle of a started task neither cancels nor stops it; dropping one that
// never started destroys it. Cancellation is cooperative: the body asks, and
// only a sleep is cut short.
//
// Main thread only: handles are used and every resumption happens on the
// task's queue. A suspension that the queue drops without running (the queue
// ends first) destroys the coroutine, and with it whatever waits for it.

#include "Platform/Queue/MainQueue.hpp"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrune {

template <class T = void>
class Task;

namespace task_detail {

// What a running task shares with the tasks it runs inline.
struct Context {
    MainQueue* queue = nullptr;
    bool cancelled = false;
    // Set while the task sleeps: ends the sleep at once.
    std::function<void()> onCancel;
};

struct StateBase {
    std::shared_ptr<Context> context = std::make_shared<Context>();
    // Owned by the handle until the task starts; then it owns itself.
    std::coroutine_handle<> frame;
    bool started = false;
    bool done = false;
    // Resumed when the task ends.
    std::coroutine_handle<> continuation;
};

template <class T>
struct State : StateBase {
    std::optional<T> value;
};
template <>
struct State<void> : StateBase {};

// Resumes `handle` on the queue's next turn; destroys it if the queue drops the work.
void resumeSoon(MainQueue& queue, std::coroutine_handle<> handle);
// Resumes `handle` after `seconds`, or at once when the task is cancelled first.
void resumeAfter(Context& context, double seconds, std::coroutine_handle<> handle);
// Resumes `handle` after `seconds`, cancelled or not.
void resumeLater(MainQueue& queue, double seconds, std::coroutine_handle<> handle);
void cancel(Context& context);

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
        auto state = handle.promise().state;
        state->done = true;
        std::coroutine_handle<> next = std::exchange(state->continuation, {});
        handle.destroy();
        return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

template <class T>
struct PromiseBase {
    std::shared_ptr<State<T>> state = std::make_shared<State<T>>();

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    // A task destroyed before its end takes down the one waiting for it,
    // which would otherwise wait for ever.
    ~PromiseBase() {
        if (!state->done && state->continuation) std::exchange(state->continuation, {}).destroy();
    }

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct Promise : PromiseBase<T> {
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& value) {
        this->state->value.emplace(std::forward<U>(value));
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() noexcept {}
};

// Reads whether the running task was cancelled, without suspending.
struct CancelledProbe {
    bool cancelled = false;
    bool await_ready() noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle) noexcept {
        cancelled = handle.promise().state->context->cancelled;
        return false;
    }
    bool await_resume() noexcept { return cancelled; }
};

struct YieldAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        resumeSoon(*handle.promise().state->context->queue, handle);
    }
    void await_resume() noexcept {}
};

struct SleepAwaiter {
    double seconds = 0;
    std::shared_ptr<Context> context;
    bool await_ready() noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle) {
        context = handle.promise().state->context;
        if (context->cancelled) return false;
        resumeAfter(*context, seconds, handle);
        return true;
    }
    bool await_resume() noexcept {
        context->onCancel = nullptr;
        return !context->cancelled;
    }
};

struct PauseAwaiter {
    double seconds = 0;
    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        resumeLater(*handle.promise().state->context->queue, seconds, handle);
    }
    void await_resume() noexcept {}
};

template <class T, bool Move>
struct TaskAwaiter {
    std::shared_ptr<State<T>> state;
    bool await_ready() const noexcept { return state->started && state->done; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) noexcept {
        state->continuation = awaiting;
        if (state->started) return std::noop_coroutine();
        // Not started: run it now as part of the awaiting task.
        state->context = awaiting.promise().state->context;
        state->started = true;
        return std::exchange(state->frame, {});
    }
    T await_resume() {
        if constexpr (std::is_void_v<T>) return;
        else if constexpr (Move) return std::move(*state->value);
        else return *state->value;
    }
};

}  // namespace task_detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = task_detail::Promise<T>;

    /// No task.
    Task() = default;
    explicit Task(std::shared_ptr<task_detail::State<T>> state) : state_(std::move(state)) {}
    Task(Task&& other) noexcept : state_(std::exchange(other.state_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            drop();
            state_ = std::exchange(other.state_, {});
        }
        return *this;
    }
    ~Task() { drop(); }

    /// Runs the task from the queue's next turn. Once only.
    void start(MainQueue& queue) {
        if (!state_ || state_->started) return;
        state_->started = true;
        state_->context->queue = &queue;
        task_detail::resumeSoon(queue, std::exchange(state_->frame, {}));
    }
    /// Marks the task (and the tasks it runs inline) cancelled and ends its sleep.
    void cancel() {
        if (state_) task_detail::cancel(*state_->context);
    }
    bool isCancelled() const { return state_ && state_->context->cancelled; }
    bool isRunning() const { return state_ && state_->started && !state_->done; }
    bool isDone() const { return state_ && state_->done; }
    /// The result, once done.
    template <class U = T>
        requires(!std::is_void_v<U>)
    const std::optional<U>& value() const {
        return state_->value;
    }

    auto operator co_await() & { return task_detail::TaskAwaiter<T, false>{state_}; }
    auto operator co_await() && { return task_detail::TaskAwaiter<T, true>{state_}; }

private:
    void drop() {
        if (state_ && !state_->started && state_->frame) std::exchange(state_->frame, {}).destroy();
        state_.reset();
    }

    std::shared_ptr<task_detail::State<T>> state_;
};

namespace task_detail {

template <class T>
Task<T> Promise<T>::get_return_object() {
    this->state->frame = std::coroutine_handle<Promise<T>>::from_promise(*this);
    return Task<T>(this->state);
}

inline Task<void> Promise<void>::get_return_object() {
    state->frame = std::coroutine_handle<Promise<void>>::from_promise(*this);
    return Task<void>(state);
}

}  // namespace task_detail

/// What a task's body awaits.
namespace task {

/// Gives the queue back and resumes on its next turn.
inline task_detail::YieldAwaiter yield() { return {}; }
/// Resumes after `seconds`, or at once when cancelled; true when the sleep ran its course.
inline task_detail::SleepAwaiter sleep(double seconds) { return {seconds, nullptr}; }
/// Resumes after `seconds` even when cancelled: for a loop that must not spin
/// once its task is cancelled.
inline task_detail::PauseAwaiter pause(double seconds) { return {seconds}; }
/// Whether the running task was cancelled; does not suspend.
inline task_detail::CancelledProbe isCancelled() { return {}; }

}  // namespace task

}  // namespace kestrune
