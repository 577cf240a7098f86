#include "Kestrune/App/Application.hpp"

#include "Kestrune/AppDelegate/AppDelegate.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace kestrune {

struct Application::Global {
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
    asio::signal_set signals{context};
    std::function<void()> handler;
    std::thread thread;

    /// Ends the loop and joins its thread: pending timers never fire and no
    /// signal reaches the handler any more. Work that has begun finishes first.
    void stop() {
        work.reset();
        context.stop();
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }

    void awaitSignal() {
        signals.async_wait([this](const std::error_code& error, int) {
            if (error) return;
            if (handler) handler();
            awaitSignal();
        });
    }
};

Application::Application(AsioMainQueue& mainQueue, Workspace& workspace, std::function<void()> bye)
    : mainQueue_(mainQueue), workspace_(workspace), bye_(std::move(bye)), global_(std::make_unique<Global>()) {
    global_->thread = std::thread([global = global_.get()] { global->context.run(); });
}

Application::~Application() { global_->stop(); }

void Application::run() {
    reopenRequests_ = workspace_.observe(reopenApplicationEvent, [this](const WorkspaceNotification&) { reopen(); });
    if (delegate_) delegate_->applicationWillFinishLaunching();
    mainQueue_.async([this] {
        if (delegate_) delegate_->applicationDidFinishLaunching();
    });
    running_ = true;
    mainQueue_.run();
    running_ = false;
    end(exitStatus_.value_or(0));
}

void Application::end(int status) {
    // Whatever reads the Host, or the context that reads it, stops before
    // they go: the global queue's timers (the termination fallback) and its
    // signal handler, then every thread and timer of the delegate's objects,
    // which go with the delegate. The Host goes only once its loop no longer runs.
    global_->stop();
    reopenRequests_ = {};
    if (delegate_) delegate_->applicationWillExit();
    delegate_.reset();
    if (bye_) bye_();
    std::exit(status);
}

void Application::reopen() {
    if (delegate_) delegate_->applicationShouldHandleReopen(false);
}

void Application::setActivationPolicy(ActivationPolicy policy) {
    policy_ = policy;
    workspace_.setActivationPolicy(policy);
}

void Application::terminate() {
    mainQueue_.async([this] {
        if (terminating_) return;
        terminating_ = true;
        if (delegate_) delegate_->applicationWillTerminate();
        exit(0);
    });
}

void Application::exit(int status) {
    if (!running_) end(status);
    if (!exitStatus_) exitStatus_ = status;
    mainQueue_.stop();
}

void Application::immediateExit(int status) { ::_exit(status); }

void Application::alarm(unsigned seconds) { ::alarm(seconds); }

void Application::afterOnGlobalQueue(double seconds, std::function<void()> work) {
    asio::post(global_->context, [global = global_.get(), seconds, work = std::move(work)]() mutable {
        auto timer = std::make_shared<asio::steady_timer>(
            global->context, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(seconds)));
        timer->async_wait([timer, work = std::move(work)](const std::error_code& error) {
            if (!error) work();
        });
    });
}

void Application::installTerminationSignals(std::function<void()> handler) {
    // Added here, before the launch goes on: from now on neither signal's
    // default action ends the process.
    global_->handler = std::move(handler);
    global_->signals.add(SIGTERM);
    global_->signals.add(SIGINT);
    asio::post(global_->context, [global = global_.get()] { global->awaitSignal(); });
}

}  // namespace kestrune
