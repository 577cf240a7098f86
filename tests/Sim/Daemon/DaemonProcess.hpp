#pragma once

// kestrune-sim started as a child process in a temporary directory, as a
// user starts it: `serve --socket <dir>/sim.sock --ready-fd N`, waited for
// through its ready byte. Stopped with SIGTERM when it goes.

#include "tests/TestPaths.hpp"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kestrune::sim::daemon_test {

inline std::string simTool() { return testBinaryDir() + "/kestrune-sim"; }
inline std::string daemonData(const std::string& name) {
    return testSourceDir() + "/tests/Sim/Daemon/data/" + name;
}

/// What a run of the tool printed and its exit status.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-sim-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Runs the tool with `args` (no shell), its output captured through files
/// of its own, so that runs from several threads do not write over each other.
inline ToolRun runTool(const std::vector<std::string>& args, const std::string& scratch) {
    static std::atomic<unsigned> runs{0};
    const std::string run = std::to_string(runs.fetch_add(1));
    const std::string out = scratch + "/out." + run + ".txt", err = scratch + "/err." + run + ".txt";
    pid_t child = ::fork();
    if (child == 0) {
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<std::string> all{simTool()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ToolRun result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readWhole(out), readWhole(err)};
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    return result;
}

class DaemonProcess {
public:
    /// Starts the daemon on `scenario` (a file) with `extra` arguments.
    explicit DaemonProcess(const std::string& scenario, std::vector<std::string> extra = {}) {
        socket_ = directory_.path() + "/sim.sock";
        log_ = directory_.path() + "/sim.log";
        int ready[2];
        if (::pipe(ready) != 0) return;
        std::vector<std::string> args{simTool(), "serve", "--socket", socket_, "--scenario", scenario,
                                      "--log", log_, "--ready-fd", std::to_string(ready[1])};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        char byte = 0;
        ready_ = ::poll(&wait, 1, 20000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~DaemonProcess() { (void)terminate(); }
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    bool ready() const { return ready_; }
    const std::string& socket() const { return socket_; }
    const std::string& directory() const { return directory_.path(); }
    std::string log() const { return readWhole(log_); }
    /// SIGTERM, then its exit status (-1 when it did not end normally).
    int terminate() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// The tool against this daemon.
    ToolRun tool(std::vector<std::string> args) const {
        args.push_back("--socket");
        args.push_back(socket_);
        return runTool(args, directory_.path());
    }

private:
    TemporaryDirectory directory_;
    std::string socket_;
    std::string log_;
    pid_t pid_ = 0;
    bool ready_ = false;
};

}  // namespace kestrune::sim::daemon_test
