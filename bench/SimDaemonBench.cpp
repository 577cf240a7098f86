// kestrune-sim: one ax.copyAttribute round trip from a RemoteHost through the
// daemon next to a plain Unix-socket echo of a frame of the same size (at most
// 2.5 times); the daemon's calls per second with sixteen clients calling at
// once next to one (at least 80%: the World's lane must not hold the socket
// work back); and the list of 500 windows next to 50 (at most 12 times).
#include "Platform/Remote/Frame.hpp"
#include "Platform/Remote/RemoteHost.hpp"
#include "Sim/Daemon/DaemonCommands.hpp"
#include "Sim/Daemon/SimDaemon.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sim_daemon_bench {

using namespace kestrune;

// Builds the JSON for one application whose windows have ids from 1000 up and a left edge that
// wraps every 300 windows: window 301 sits at 10 + 301 % 300 = 11.
sim::Scenario scenarioWith(int windows) {
    std::string apps;
    for (int i = 0; i < windows; ++i) {
        // The comma goes before every object but the first, since JSON allows none at the end;
        // zero windows leave an empty array.
        apps += std::string(i ? "," : "") + R"({"id": )" + std::to_string(1000 + i) + R"(, "title": "window )" +
                std::to_string(i) + R"(", "frame": [)" + std::to_string(10 + i % 300) + R"(, 40, 600, 400]})";
    }
    auto scenario = sim::Scenario::decode(R"({"format": 1,
        "displays": [{"id": 1, "frame": [0, 0, 1512, 982], "desktops": [3], "current": 3}],
        "apps": [{"bundle": "com.example.editor", "name": "Editor", "windows": [)" + apps + R"(]}],
        "trust": {"accessibility": ["org.kestrune.Bench"]}})",
                                          "bench.json");
    return std::move(*scenario);
}

// A daemon in this process, served from threads of its own.
class ServedDaemon {
public:
    // The path carries the process id, so two runs at once use different sockets. A failed listen
    // throws before the thread exists, so unwinding meets no running thread.
    ServedDaemon() {
        socket_ = (std::filesystem::temp_directory_path() / ("kestrune-sim-bench-" + std::to_string(::getpid()) + ".sock")).string();
        // The lambda is called on the spot and reads socket_, which therefore has to be set first.
        daemon_ = std::make_unique<sim::SimDaemon>(std::make_unique<sim::World>(scenarioWith(4)),
                                                   [this] { sim::DaemonOptions o; o.socketPath = socket_; return o; }());
        if (auto error = daemon_->listen()) throw std::runtime_error(*error);
        thread_ = std::thread([this] { daemon_->run(); });
    }
    // The join ends only once run() has returned, hence the stop before it. daemon_ is destroyed
    // after this body, so it outlives the thread that uses it.
    ~ServedDaemon() {
        daemon_->stop();
        thread_.join();
    }
    // Opens a new connection on each call and gives null on failure, which callers check. The
    // bundle in the hello is the one scenarioWith lists under accessibility trust. Client threads
    // may call it together, as it only reads socket_.
    std::unique_ptr<remote::RemoteHost> connect() {
        remote::Hello hello;
        hello.bundle = "org.kestrune.Bench";
        hello.name = "Bench";
        auto host = remote::RemoteHost::connect(socket_, hello, [](const std::string&) {});
        return host ? std::move(*host) : nullptr;
    }

private:
    std::string socket_;
    std::unique_ptr<sim::SimDaemon> daemon_;
    std::thread thread_;
};

// Only fills the arguments of the echoed frame; remoteCopyAttribute asks the daemon for a real
// window instead.
const AXElement firstWindow{4200000, 1, 0};

// Connecting and finding the window happen before the loop, so an iteration is one title read.
// host is declared after daemon and so goes away first.
void remoteCopyAttribute(benchmark::State& state) {
    ServedDaemon daemon;
    auto host = daemon.connect();
    if (!host) return state.SkipWithError("no connection");
    auto& ax = host->accessibility();
    auto windows = ax.copyAttribute(ax.application(4200000), "AXWindows");
    if (!windows.value || !windows.value->array() || windows.value->array()->empty())
        return state.SkipWithError("no windows");
    const AXElement window = *windows.value->array()->front().element();
    for (auto _ : state) {
        auto title = ax.copyAttribute(window, "AXTitle");
        benchmark::DoNotOptimize(title);
    }
}
// Wall time is measured because much of the work runs on other threads, which the calling thread's
// CPU time would leave out.
BENCHMARK(sim_daemon_bench::remoteCopyAttribute)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frames bounced by a thread that reads each one whole and writes it back.
void socketEcho(benchmark::State& state) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return state.SkipWithError("no socket pair");
    std::thread echo([fd = pair[1]] {
        std::vector<std::uint8_t> buffer(65536);
        remote::FrameReader reader;
        for (;;) {
            // Zero arrives once the other end is shut down, and that ends the thread.
            ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) return;
            reader.feed(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
            remote::Json message;
            // One recv may bring part of a frame or several, so every complete message is taken
            // before reading again.
            while (reader.next(message) == remote::FrameReader::Status::message) {
                auto frame = remote::encodeFrame(message);
                (void)!::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
            }
        }
    });
    // Encoded once, outside the loop; in the timed part only the echo thread decodes and encodes.
    const auto call = remote::encodeFrame({{"t", "call"}, {"id", 1}, {"m", "ax.copyAttribute"},
                                           {"a", remote::encodeArguments(firstWindow, std::string_view("AXTitle"))}});
    std::vector<std::uint8_t> buffer(65536);
    for (auto _ : state) {
        (void)!::send(pair[0], call.data(), call.size(), MSG_NOSIGNAL);
        std::size_t got = 0;
        // A stream may deliver the reply in pieces. The count relies on the echoed frame being as
        // long as the one sent.
        while (got < call.size()) {
            ssize_t n = ::recv(pair[0], buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::shutdown(pair[0], SHUT_RDWR);
    // The shutdown above wakes the echo thread from recv; without it this join would not return.
    // The descriptors are closed only afterwards, when no thread uses them.
    echo.join();
    ::close(pair[0]);
    ::close(pair[1]);
}
BENCHMARK(sim_daemon_bench::socketEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Clients calling at once, each on a thread of its own with its own connection.
void concurrentClients(benchmark::State& state) {
    // Each iteration starts its threads, connects and joins them inside the timed part, a cost
    // spread over 400 calls per client.
    const auto clients = static_cast<int>(state.range(0));
    constexpr int callsPerClient = 400;
    ServedDaemon daemon;
    std::int64_t calls = 0;
    for (auto _ : state) {
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&] {
                auto host = daemon.connect();
                if (!host) {
                    ++failed;
                    return;
                }
                auto& ax = host->accessibility();
                const AXElement app = ax.application(4200000);
                for (int i = 0; i < callsPerClient; ++i) benchmark::DoNotOptimize(ax.copyAttribute(app, "AXTitle"));
            });
        }
        // The threads hold references to failed and daemon, so all must end before the count is
        // read or the function returns.
        for (auto& thread : threads) thread.join();
        if (failed) return state.SkipWithError("a client could not connect");
        // One client adds 400 calls and sixteen add 6400, so items per second is the figure to
        // compare, not the time per iteration.
        calls += static_cast<std::int64_t>(clients) * callsPerClient;
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(sim_daemon_bench::concurrentClients)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Calls listWorld directly, with no daemon or socket, and times the dump to text as well.
void listWindows(benchmark::State& state) {
    sim::World world(scenarioWith(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto text = sim::listWorld(world).dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(sim_daemon_bench::listWindows)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace sim_daemon_bench
