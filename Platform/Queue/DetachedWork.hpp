#pragma once

// Awaiting work done on another thread from a task:
//
//   std::optional<List> list = co_await task::detached(executors.background(), [] { return read(); });
//
// The function runs on the executor; the task resumes on its own queue with
// the result. Work the executor drops without running gives none. The task
// is suspended meanwhile, so the main thread goes on with other work; the
// function must touch nothing the main thread owns.

#include "Platform/Queue/Task.hpp"
#include "Platform/Threads/Executor.hpp"

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace kestrune {

namespace task_detail {

// Sends the task back to its queue when the last copy of the posted work
// goes, whether the work ran or was dropped.
struct ResumeOnRelease {
    MainQueue* queue = nullptr;
    std::coroutine_handle<> handle;
    ResumeOnRelease(MainQueue* queue, std::coroutine_handle<> handle) : queue(queue), handle(handle) {}
    ResumeOnRelease(const ResumeOnRelease&) = delete;
    ResumeOnRelease& operator=(const ResumeOnRelease&) = delete;
    ~ResumeOnRelease() { resumeSoon(*queue, handle); }
};

template <class F>
struct DetachedAwaiter {
    using Result = std::invoke_result_t<F&>;
    Executor& executor;
    F fn;
    std::optional<Result> result;

    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        auto back = std::make_shared<ResumeOnRelease>(handle.promise().state->context->queue, handle);
        // The awaiter lives in the suspended frame until the task resumes.
        executor.post([this, back = std::move(back)]() mutable {
            result.emplace(fn());
            back.reset();
        });
    }
    std::optional<Result> await_resume() { return std::move(result); }
};

}  // namespace task_detail

namespace task {

template <class F>
task_detail::DetachedAwaiter<std::decay_t<F>> detached(Executor& executor, F&& fn) {
    return {executor, std::forward<F>(fn), std::nullopt};
}

}  // namespace task

}  // namespace kestrune
