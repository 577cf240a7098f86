// One `config set` round trip through the control socket of a launched
// program on the simulated Mac: the request line written, the router's
// closure committing the change on the main lane, the settings re-applied to
// every controller (a new inner gap lays every canvas out again) and the
// reply read back. 400 managed windows may cost at most 12 times 40. Times
// are the CPU of the whole process; the wait for the socket costs none.

#include "Kestrune/App/ApplicationProcess.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AppDelegate/AppDelegate.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/CLI/CLIParser.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace config_set_bench {

using namespace kestrune;
using namespace kestrune::sim;

// Describes one display with one Desktop and spreads the windows over ten applications. The
// Desktop's id 1 has to agree with the display's current Desktop and with each window's spaces.
Scenario managedWindows(int windows) {
    Scenario scenario;
    scenario.state.os = OSVersion{26, 0, 0};
    DisplayState display;
    display.id = 1;
    display.uuid = "DISPLAY-0";
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    // Ten applications, so the windows are not all one process's.
    for (int a = 0; a < 10; ++a) {
        AppState app;
        app.pid = 600 + a;
        app.bundle = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        // Steps of ten deal the windows out in turn, window i going to application i % 10. With 40
        // windows, application 3 gets 3, 13, 23 and 33; with 400, each application gets forty.
        for (int i = a; i < windows; i += 10) {
            WindowState window;
            // Both ids derive from the global index i and not from the position within the
            // application, so they stay unique across all ten applications.
            window.id = static_cast<WindowNumber>(1000 + i);
            window.element = static_cast<std::uint64_t>(i + 1);
            window.title = "Window " + std::to_string(i);
            window.frame = Rect{40, 60, 700, 600};
            window.spaces = {1};
            app.windows.push_back(window);
        }
        scenario.state.apps.push_back(app);
    }
    // The grant is made to the same bundle id whose defaults are filled in below.
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    // A returning user: the launch starts the manager without the welcome card.
    scenario.programDefaults["org.kestrune.Kestrune"]["onboardingCompleted"] = PlistValue(true);
    return scenario;
}

/// The application object: nothing the benchmark waits for.
class QuietApplication final : public ApplicationProcess {
public:
    void terminate() override {}
    void setActivationPolicy(ActivationPolicy) override {}
    void exit(int) override {}
    void immediateExit(int) override {}
    void alarm(unsigned) override {}
    void afterOnGlobalQueue(double, std::function<void()>) override {}
    void installTerminationSignals(std::function<void()>) override {}
};

struct Program {
    // Launches the program inside the simulated world and returns once its window manager has
    // started, or once the wait for that runs out.
    explicit Program(int windows) : world(managedWindows(windows)) {
        // Recording stays off so that it does not weigh on the timings; the benchmark turns it on
        // for one counted request.
        world.journal().setEnabled(false);
        // A reply is written by the server's thread after the main lane routed it.
        world.scheduler().setRealWaitLimit(0.05);
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/kestrune-config-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        nullFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.home = root + "/home";
        // The configuration file and the socket both live under the temporary root, which keeps
        // each run apart from others and from a user's own settings. The root must therefore be
        // set before these lines.
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        setup.environment["KESTRUNE_SOCKET"] = socketPath();
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        // This only queues the launch; advancing the world below gives the closure its turn. The
        // context must exist before the delegate, whose services refer to it.
        host->mainQueue().async([this, options] {
            context = std::make_unique<ProcessContext>(*host, options);
            AppDelegateServices services{*context, application, {}};
            // No process is started: any spawn request is answered with a fixed pid.
            services.spawn = [](const std::vector<std::string>&, std::optional<int>) {
                return std::optional<pid_t>(4242);
            };
            delegate = AppDelegate::create(std::move(services));
            delegate->applicationWillFinishLaunching();
            delegate->applicationDidFinishLaunching();
        });
        world.advance(0);
        // The delegate is tested first because it stays null until the queued launch closure has
        // created it.
        world.advanceUntil([&] { return delegate && delegate->windowManager->startup.started; }, 10);
        world.advance(2.0);
    }
    ~Program() {
        // Teardown runs on the main lane like the launch did, and in reverse: the server stops,
        // then the delegate goes, then the context that its services refer to.
        host->mainQueue().async([this] {
            if (delegate->controlServer().engine()) delegate->controlServer().stop();
            delegate->windowManager->collaborators = {};
            delegate.reset();
            if (context->crashWatcherPipeFD >= 0) ::close(context->crashWatcherPipeFD);
            context.reset();
        });
        // Lets the queued teardown run. Without it the host would be released while the context
        // built on it was still alive.
        world.advance(0.1);
        host.reset();
        ::close(nullFD);
        std::filesystem::remove_all(root);
    }
    // Queued closures capture this, so a copy would leave them pointing at the first object.
    // Deleting the copies also rules out implicit moves.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::string socketPath() const { return root + "/control.sock"; }

    // Asks on the main lane; advancing by zero runs the closure before count is read, which is why
    // capturing a local by reference works.
    int managed() {
        int count = 0;
        host->mainQueue().async([&] { count = static_cast<int>(delegate->windowManager->allManagedWindows().size()); });
        world.advance(0);
        return count;
    }

    // Returns a connected descriptor that the caller must close, or -1 when the server cannot be
    // reached.
    int connect() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and the last byte is left alone, so the path stays
        // terminated. The socket path here is 46 bytes long, well within sun_path.
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    /// One request line out, the World driven until its reply is in.
    std::optional<std::string> roundTrip(int fd, const std::string& line) {
        // A partly written request counts as a failure; no attempt is made to send the rest.
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return std::nullopt;
        received.clear();
        // Must not block, since the world has to keep moving for the reply to be produced. A
        // result of 0 means the peer closed and ends the wait; a negative one, such as no data
        // yet, keeps it going. Partial replies add up in received.
        const auto replied = [&] {
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) received.append(chunk, static_cast<std::size_t>(n));
            return n == 0 || received.find('\n') != std::string::npos;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The world is given no simulated time here, only the chance to run work that is due.
        // Between tries, poll waits up to 1 ms of real time for the server's thread, and the
        // deadline bounds the whole wait at 30 real seconds.
        while (!world.advanceUntil(replied, 0) && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{fd, POLLIN, 0};
            ::poll(&readable, 1, 1);
        }
        const auto end = received.find('\n');
        // Reached without a newline when the peer closed early or the deadline passed.
        if (end == std::string::npos) return std::nullopt;
        return received.substr(0, end);
    }

    // Declared first so that it is destroyed last, because the host is built over it. For the same
    // reason application stands before delegate, whose services refer to it.
    sim::World world;
    std::string root;
    int nullFD = -1;
    QuietApplication application;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::shared_ptr<AppDelegate> delegate;
    std::string received;
};

// Goes through the command line parser, so the request is the one a typed command would produce.
// Gives an empty string if parsing or encoding fails. The call pointer points into parsed, which
// must stay alive until the line is built.
std::string setLine(int gap) {
    const std::vector<std::string> words{"config", "set", "layout.inner-gap", std::to_string(gap)};
    const auto parsed = CLIParser::parse(words, std::chrono::sys_seconds{}, SnoozeCalendar("UTC"));
    const auto* call = parsed ? parsed->call() : nullptr;
    if (!call) return {};
    const auto line = call->requestLine("bench");
    return line ? *line + "\n" : std::string();
}

void BM_ConfigSetRoundTrip(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    Program program(windows);
    const int managed = program.managed();
    if (managed < windows) state.SkipWithError("not every window is managed");
    const int fd = program.connect();
    if (fd < 0) state.SkipWithError("no control socket");
    // Two gaps in turn, so every request is a real change.
    const std::string lines[2] = {setLine(10), setLine(12)};
    int turn = 0;
    // One round trip counted with the journal on, outside the timing: the
    // frames the re-application wrote.
    program.world.journal().setEnabled(true);
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    if (!program.roundTrip(fd, lines[turn])) state.SkipWithError("no reply");
    // The untimed request set the gap to 10, so the timed loop has to begin with 12. Flipping
    // after each success keeps two equal values from following each other.
    turn ^= 1;
    std::size_t writes = 0;
    const auto entries = program.world.journal().entries(program.host->pid());
    // Only entries added after from belong to this request; each comparison adds 1 for a match and
    // 0 otherwise.
    for (std::size_t i = from; i < entries.size(); ++i) writes += entries[i].method == "ax.setAttribute";
    program.world.journal().setEnabled(false);
    for (auto _ : state) {
        const auto reply = program.roundTrip(fd, lines[turn]);
        if (!reply || reply->find("\"ok\":true") == std::string::npos) {
            state.SkipWithError("config set failed");
            break;
        }
        turn ^= 1;
    }
    // SkipWithError does not return from the function, so fd may still be -1 here.
    if (fd >= 0) ::close(fd);
    state.counters["managed"] = managed;
    state.counters["axWrites"] = static_cast<double>(writes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(config_set_bench::BM_ConfigSetRoundTrip)->Arg(40)->Arg(400)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace config_set_bench
