#pragma once

// One process of the program as its delegate runs it, on a simulated Mac of
// macOS 27 (the tile-hosting scenario) with the virtual clock: its arguments
// and configuration chosen by the test, the application object a recording
// one, the crash watcher's spawn a stand-in that keeps the pipe's read end,
// and every step of later features collected with its virtual time.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ApplicationProcess.hpp"
#include "Kestrune/AppDelegate/AppDelegate.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "KestruneControl/CLI/CLIParser.hpp"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrune {

/// The application object: terminate runs will-terminate on the main queue
/// once; exits, alarms, global-queue work and the signal handler are kept.
class RecordingApplication final : public ApplicationProcess {
public:
    explicit RecordingApplication(MainQueue& mainQueue) : mainQueue_(mainQueue) {}
    void terminate() override {
        ++terminateRequests;
        mainQueue_.async([this] {
            if (terminating) return;
            terminating = true;
            if (auto delegate = this->delegate.lock()) delegate->applicationWillTerminate();
            exit(0);
        });
    }
    void setActivationPolicy(ActivationPolicy policy) override { policies.push_back(policy); }
    void exit(int status) override { exits.push_back("exit " + std::to_string(status)); }
    void immediateExit(int status) override { exits.push_back("_exit " + std::to_string(status)); }
    void alarm(unsigned seconds) override { alarms.push_back(seconds); }
    void afterOnGlobalQueue(double seconds, std::function<void()> work) override {
        globalWork.emplace_back(seconds, std::move(work));
    }
    void installTerminationSignals(std::function<void()> handler) override { signalHandler = std::move(handler); }

    std::weak_ptr<AppDelegate> delegate;
    int terminateRequests = 0;
    bool terminating = false;
    std::vector<ActivationPolicy> policies;
    std::vector<std::string> exits;
    std::vector<unsigned> alarms;
    std::vector<std::pair<double, std::function<void()>>> globalWork;
    std::function<void()> signalHandler;

private:
    MainQueue& mainQueue_;
};

class DelegateProgram {
public:
    explicit DelegateProgram(std::vector<std::string> arguments = {"kestrune"}, const std::string& config = "",
                             std::string_view scenario = tileHostingScenario,
                             const std::map<std::string, std::string>& environment = {},
                             const MainBundle& bundle = {})
        : ownWorld(std::make_unique<sim::World>(scenarioFrom(scenario))), world(*ownWorld) {
        start(std::move(arguments), config, environment, bundle);
    }
    /// Another process of the program on `world` (which outlives it), as a
    /// recovery instance or a later launch is.
    DelegateProgram(sim::World& shared, std::vector<std::string> arguments) : world(shared) {
        start(std::move(arguments), "", {}, {});
    }
    DelegateProgram(DelegateProgram& sibling, std::vector<std::string> arguments)
        : DelegateProgram(sibling.world, std::move(arguments)) {}
    ~DelegateProgram() {
        // Only the work due now: a started program's timers would otherwise
        // run their virtual seconds out before the World fell idle.
        host->mainQueue().async([&] { tearDown(); });
        world.advance(0);
        host.reset();
        for (int fd : watcherInputs) ::close(fd);
        ::close(nullFD_);
        std::filesystem::remove_all(root);
    }
    DelegateProgram(const DelegateProgram&) = delete;
    DelegateProgram& operator=(const DelegateProgram&) = delete;

    /// The process dies: nothing of it runs again, and what it made in the
    /// World (Spaces, memberships, defaults) stays for a later process. Its
    /// objects, which hand nothing back as they go, are let go first.
    void crash() {
        host->mainQueue().async([&] { tearDown(); });
        world.advance(0);
        host->disconnect(sim::ClientEnding::crash);
    }

private:
    void start(std::vector<std::string> arguments, const std::string& config,
               const std::map<std::string, std::string>& environment, const MainBundle& bundle) {
        char pattern[] = "/tmp/kestrune-delegate-XXXXXX";
        root = ::mkdtemp(pattern);
        nullFD_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (!config.empty()) {
            FILE* file = std::fopen((root + "/config.toml").c_str(), "w");
            std::fputs(config.c_str(), file);
            std::fclose(file);
        }
        sim::ClientSetup setup;
        setup.home = root + "/home";
        setup.arguments = std::move(arguments);
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        setup.environment["KESTRUNE_SOCKET"] = socketPath();
        setup.role = "app";
        for (const auto& [name, value] : environment) setup.environment[name] = value;
        setup.mainBundle = bundle;
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD_;
        sim::onLane(*host, [&] {
            context = std::make_unique<ProcessContext>(*host, options);
            // A returning user: the launch starts the manager without the welcome card.
            host->defaults().userDefaults().standard()->setBool("onboardingCompleted", true);
            return true;
        });
        application = std::make_unique<RecordingApplication>(host->mainQueue());
    }
    void tearDown() {
        // As the end of the process lets it go.
        if (delegate) delegate->applicationWillExit();
        delegate.reset();
        if (context && context->crashWatcherPipeFD >= 0) ::close(context->crashWatcherPipeFD);
        context.reset();
    }

public:

    /// A first run: no onboarding recorded.
    void firstRun() {
        sim::onLane(*host, [&] {
            host->defaults().userDefaults().standard()->removeObject("onboardingCompleted");
            return true;
        });
    }
    UserDefaults& standardDefaults() { return *host->defaults().userDefaults().standard(); }
    /// Builds the delegate on the lane, as the process entry does.
    void create() {
        sim::onLane(*host, [&] {
            AppDelegateServices services{*context, *application, [this](const std::string& text) { note(text); }};
            services.spawn = [this](const std::vector<std::string>& arguments, std::optional<int> input) {
                spawned.push_back(arguments);
                if (input) watcherInputs.push_back(::fcntl(*input, F_DUPFD_CLOEXEC, 0));
                return std::optional<pid_t>(4242);
            };
            delegate = AppDelegate::create(std::move(services));
            delegate->windowManager->collaborators.onStep = [this](const std::string& text) { note(text); };
            application->delegate = delegate;
            return true;
        });
    }
    /// Will-finish-launching, then did-finish-launching, with only the work due now.
    void finishLaunching() {
        host->mainQueue().async([this] {
            delegate->applicationWillFinishLaunching();
            delegate->applicationDidFinishLaunching();
        });
        world.advance(0);
    }
    /// `fn`'s result on the lane, then the World run until it is idle; once the
    /// manager has started, its polls never let the World fall idle (running to
    /// the limit would be an hour of virtual time), so only the work due now.
    template <class F>
    auto onLane(F fn) {
        if (!delegate || !delegate->windowManager || !delegate->windowManager->startup.started)
            return sim::onLane(*host, std::move(fn));
        return onLaneNow(std::move(fn));
    }
    /// `fn`'s result on the lane, with only the work due now: a started
    /// program's polls never let the World fall idle.
    template <class F>
    auto onLaneNow(F fn) {
        std::optional<decltype(fn())> out;
        host->mainQueue().async([&] { out = fn(); });
        world.advance(0);
        return *out;
    }
    /// Runs `fn` on the lane with only the work due now.
    template <class F>
    void now(F fn) {
        host->mainQueue().async([this, fn] { fn(*delegate); });
        world.advance(0);
    }

    std::string socketPath() const { return root + "/control.sock"; }
    /// Sends one request line to the control socket and drives the World
    /// until its reply comes back; none after `seconds` of real time.
    std::optional<std::string> request(const std::string& line, double seconds = 30) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return std::nullopt;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        const std::string text = line + "\n";
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
            ::close(fd);
            return std::nullopt;
        }
        std::string received;
        const auto replied = [&] {
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) received.append(chunk, static_cast<std::size_t>(n));
            return n == 0 || received.find('\n') != std::string::npos;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!world.advanceUntil(replied, 0) && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{fd, POLLIN, 0};
            ::poll(&readable, 1, 2);
        }
        ::close(fd);
        const auto end = received.find('\n');
        if (end == std::string::npos) return std::nullopt;
        return received.substr(0, end);
    }
    /// What the command-line tool sends for `words`, and the reply.
    std::optional<std::string> command(std::vector<std::string> words) {
        const auto parsed = CLIParser::parse(words, std::chrono::sys_seconds{}, SnoozeCalendar("UTC"));
        if (!parsed) return std::nullopt;
        const auto* call = parsed->call();
        if (!call) return std::nullopt;
        const auto line = call->requestLine("cli");
        if (!line) return std::nullopt;
        return request(*line);
    }

    std::vector<std::string> logLines(std::string_view containing) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(containing) != std::string::npos) out.push_back(line);
        return out;
    }
    bool logged(std::string_view text) const { return !logLines(text).empty(); }
    std::vector<std::string> stepTexts() const {
        std::lock_guard lock(stepsMutex_);
        std::vector<std::string> out;
        for (const auto& [at, text] : steps_) out.push_back(text);
        return out;
    }
    /// Position of the first step equal to `text`; -1 when absent.
    int stepIndex(std::string_view text) const {
        const auto texts = stepTexts();
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return static_cast<int>(i);
        return -1;
    }
    /// What the watcher's end of the pipe holds now: the bytes, or "EOF".
    std::string watcherPipeReads() {
        if (watcherInputs.empty()) return "no pipe";
        char buffer[8];
        const int flags = ::fcntl(watcherInputs.front(), F_GETFL);
        ::fcntl(watcherInputs.front(), F_SETFL, flags | O_NONBLOCK);
        const ssize_t n = ::read(watcherInputs.front(), buffer, sizeof buffer);
        if (n == 0) return "EOF";
        if (n < 0) return "nothing";
        return std::string(buffer, static_cast<std::size_t>(n));
    }

    /// The World, when this process made it.
    std::unique_ptr<sim::World> ownWorld;
    sim::World& world;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<RecordingApplication> application;
    std::shared_ptr<AppDelegate> delegate;
    std::vector<std::vector<std::string>> spawned;
    std::vector<int> watcherInputs;
    std::string root;

private:
    void note(const std::string& text) {
        std::lock_guard lock(stepsMutex_);
        steps_.emplace_back(world.now(), text);
    }
    mutable std::mutex stepsMutex_;
    std::vector<std::pair<double, std::string>> steps_;
    int nullFD_ = -1;
};

}  // namespace kestrune
