#pragma once

// A RemoteHost in the test process, and a way to let its main queue run
// until what a test waits for has arrived (the test's own time-out bounds it).

#include "Platform/Remote/RemoteHost.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrune::sim::daemon_test {

struct RemoteClient {
    std::unique_ptr<remote::RemoteHost> host;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> logMutex = std::make_shared<std::mutex>();
    std::string error;

    RemoteClient(const std::string& socket, std::string bundle, std::string role = "test", Pid pid = 0) {
        remote::Hello hello;
        hello.pid = pid;
        hello.bundle = std::move(bundle);
        hello.name = "Test";
        hello.role = std::move(role);
        auto lines = log;
        auto mutex = logMutex;
        auto made = remote::RemoteHost::connect(socket, hello, [lines, mutex](const std::string& line) {
            std::lock_guard lock(*mutex);
            lines->push_back(line);
        });
        if (made) host = std::move(*made);
        else error = made.error();
    }
    std::vector<std::string> logLines() const {
        std::lock_guard lock(*logMutex);
        return *log;
    }
    /// Runs the main queue until `predicate` holds, at most `seconds` of real time.
    bool pumpUntil(const std::function<bool()>& predicate, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        auto& queue = host->asioMainQueue();
        while (!predicate()) {
            if (std::chrono::steady_clock::now() > end) return false;
            auto stop = queue.after(0.01, [&queue] { queue.stop(); });
            queue.run();
        }
        return true;
    }
};

}  // namespace kestrune::sim::daemon_test
