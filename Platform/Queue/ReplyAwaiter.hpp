#pragma once

// Awaiting an answer that a platform call delivers to a callback on the
// task's own queue:
//
//   std::optional<Answer> answer = co_await task::reply<Answer>([&](auto done) { capture.ask(..., done); });
//
// The task resumes once the callback has been called and every copy of it is
// gone, or with none when the callback is dropped without being called.

#include "Platform/Queue/DetachedWork.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

namespace task_detail {

template <class T>
struct ReplyAwaiter {
    std::function<void(std::function<void(T)>)> start;
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();

    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        auto back = std::make_shared<ResumeOnRelease>(handle.promise().state->context->queue, handle);
        start([result = result, back = std::move(back)](T value) mutable {
            if (!back) return;
            if (!*result) result->emplace(std::move(value));
            back.reset();
        });
    }
    std::optional<T> await_resume() { return std::move(*result); }
};

}  // namespace task_detail

namespace task {

template <class T>
task_detail::ReplyAwaiter<T> reply(std::function<void(std::function<void(T)>)> start) {
    return {std::move(start)};
}

}  // namespace task

}  // namespace kestrune
