#include "Platform/Queue/Task.hpp"

namespace kestrune::task_detail {

namespace {

// One suspension's way back: resumes the coroutine once, or destroys it when
// the last copy goes without having run.
class Resumption {
public:
    explicit Resumption(std::coroutine_handle<> handle) : handle_(handle) {}
    ~Resumption() {
        if (handle_) handle_.destroy();
    }
    Resumption(const Resumption&) = delete;
    Resumption& operator=(const Resumption&) = delete;

    void resume() {
        if (auto handle = std::exchange(handle_, {})) handle.resume();
    }

private:
    std::coroutine_handle<> handle_;
};

}  // namespace

void resumeSoon(MainQueue& queue, std::coroutine_handle<> handle) {
    queue.async([resumption = std::make_shared<Resumption>(handle)] { resumption->resume(); });
}

void resumeAfter(Context& context, double seconds, std::coroutine_handle<> handle) {
    auto resumption = std::make_shared<Resumption>(handle);
    MainQueue& queue = *context.queue;
    WorkItem timer = queue.after(seconds, [resumption] { resumption->resume(); });
    // Weak: the context lives in the coroutine, which must not keep itself alive.
    context.onCancel = [weak = std::weak_ptr<Resumption>(resumption), timer, &queue] {
        auto strong = weak.lock();
        if (!strong) return;
        timer.cancel();
        queue.async([strong] { strong->resume(); });
    };
}

void resumeLater(MainQueue& queue, double seconds, std::coroutine_handle<> handle) {
    queue.after(seconds, [resumption = std::make_shared<Resumption>(handle)] { resumption->resume(); });
}

void cancel(Context& context) {
    context.cancelled = true;
    if (auto onCancel = std::exchange(context.onCancel, {})) onCancel();
}

}  // namespace kestrune::task_detail
