// Control socket round trips: ping through the whole server (socket thread ->
// main queue -> router -> socket thread) against a bare Unix-socket echo on one
// thread, over one connection and over sixteen with one request in flight each.

#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/Control/ControlServer.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Queue/AsioMainQueue.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::control_server_bench {

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// Tries up to 500 times with 2 ms between, about a second in all, so a server that starts
// listening slightly late is still reached. Each try takes a new socket, because POSIX leaves a
// socket's state unspecified after a failed connect. The caller owns the descriptor returned.
int connectTo(const std::string& path) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto address = addressOf(path);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    throw std::runtime_error("cannot connect to " + path);
}

std::string tempDir() {
    char pattern[] = "/tmp/kcb-XXXXXX";
    return ::mkdtemp(pattern);
}

// One request line in flight on each connection: write them all, then read one
// line back from each.
struct Clients {
    std::vector<int> fds;
    // buffers[i] holds what fds[i] has received beyond the last line taken, so the two vectors
    // must keep the same length and order.
    std::vector<std::string> buffers;

    Clients(const std::string& path, int count) {
        for (int i = 0; i < count; ++i) fds.push_back(connectTo(path));
        buffers.resize(fds.size());
    }
    ~Clients() {
        for (int fd : fds) ::close(fd);
    }

    void roundTrip(const std::string& request) {
        // All requests go out before any reply is read; that puts sixteen in flight at once with
        // sixteen connections.
        for (int fd : fds) {
            if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
                throw std::runtime_error("send failed");
        }
        // Reading in a fixed order loses nothing: replies on later connections wait in their
        // socket buffers until their turn.
        for (std::size_t i = 0; i < fds.size(); ++i) {
            std::string& buffer = buffers[i];
            std::size_t end;
            // A reply may arrive in pieces, so reading goes on until a newline shows up.
            while ((end = buffer.find('\n')) == std::string::npos) {
                char chunk[4096];
                const ssize_t n = ::recv(fds[i], chunk, sizeof chunk, 0);
                if (n <= 0) throw std::runtime_error("connection closed");
                buffer.append(chunk, static_cast<std::size_t>(n));
            }
            // Removes the line with its newline and keeps any bytes after it for the next round.
            buffer.erase(0, end + 1);
        }
    }
};

// The baseline: one thread that echoes each line back.
struct EchoServer {
    std::string dir = tempDir();
    // Uses dir, so it must be declared after it; members are initialized in declaration order.
    std::string path = dir + "/echo.sock";
    int listener = -1;
    // A pipe used only to stop the thread, which otherwise sleeps in poll without a timeout.
    int wake[2] = {-1, -1};
    std::thread thread;

    EchoServer() {
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto address = addressOf(path);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 64) != 0 || ::pipe(wake) != 0)
            throw std::runtime_error("echo server");
        // The socket is already listening when the thread starts, so clients can connect before
        // the first accept; the backlog of 64 covers the sixteen used here.
        thread = std::thread([this] { serve(); });
    }
    ~EchoServer() {
        // One byte wakes poll and ends the loop. The descriptors may be closed only after the
        // join, since the thread uses them until then.
        [[maybe_unused]] const ssize_t ignored = ::write(wake[1], "x", 1);
        thread.join();
        ::close(listener);
        ::close(wake[0]);
        ::close(wake[1]);
        std::filesystem::remove_all(dir);
    }

    void serve() {
        // Slot 0 is the wake pipe, slot 1 the listener, and clients follow from slot 2; the loops
        // below rely on this.
        std::vector<pollfd> fds = {{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
        char buffer[65536];
        for (;;) {
            ::poll(fds.data(), fds.size(), -1);
            if (fds[0].revents) break;
            // A new entry has zero revents, so the loop below skips it until the next poll has
            // looked at it.
            if (fds[1].revents) fds.push_back({::accept(listener, nullptr, nullptr), POLLIN, 0});
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(fds[i].fd);
                    // Erasing moves the next entry into this slot, so i steps back first: after
                    // erasing slot 3, i becomes 2 and the loop's increment returns it to 3.
                    fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i--));
                    continue;
                }
                [[maybe_unused]] const ssize_t ignored = ::send(fds[i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) ::close(fds[i].fd);
    }
};

struct KestruneServer {
    std::string dir = tempDir();
    std::string path = dir + "/control.sock";
    Logger logger{[] {
        LoggerOptions options;
        options.stderrFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        return options;
    }()};
    AsioMainQueue queue;
    // The thread starts running the queue during member initialization, so queue must be declared
    // above it.
    std::thread mainThread{[this] { queue.run(); }};
    ControlRouter router{logger};
    std::unique_ptr<ControlServer> server;

    KestruneServer() {
        ControlPaths::Environment environment;
        // Passing the path in an environment value points the server at the temporary directory
        // without changing the process's real environment.
        environment.kestruneSocket = path;
        server = std::make_unique<ControlServer>(router, queue, logger, environment);
        server->start();
    }
    ~KestruneServer() {
        // The server goes first, while the queue it was given is still running. Only then is the
        // queue stopped, which lets run() return and the join finish.
        server.reset();
        queue.stop();
        mainThread.join();
        std::filesystem::remove_all(dir);
    }
};

// The newline is a separate literal because a raw string would keep the backslash and the n as two
// characters. Clients wait for that newline, and the echo server sends it back unchanged.
const std::string pingRequest = R"({"v":1,"id":"bench","method":"ping"})" "\n";

// Works with any default-constructible type that has a path member. The clients are declared after
// the server, so their connections close before it shuts down.
template <class Server>
void roundTrips(benchmark::State& state) {
    Server server;
    Clients clients(server.path, static_cast<int>(state.range(0)));
    for (auto _ : state) clients.roundTrip(pingRequest);
    // Each iteration completes one request per connection, so 1,000 iterations over sixteen
    // connections count as 16,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawEchoRoundTrip(benchmark::State& state) { roundTrips<EchoServer>(state); }
void BM_ControlPingRoundTrip(benchmark::State& state) { roundTrips<KestruneServer>(state); }

// Much of the work happens on other threads while this one sleeps in recv, so its own CPU time
// would understate a round trip; elapsed time is used instead.
BENCHMARK(control_server_bench::BM_RawEchoRoundTrip)->Arg(1)->Arg(16)->UseRealTime();
BENCHMARK(control_server_bench::BM_ControlPingRoundTrip)->Arg(1)->Arg(16)->UseRealTime();

}  // namespace kestrune::control_server_bench
