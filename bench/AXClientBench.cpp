// The candidate scan with classification (every application's windows
// classified after the scan) over 10 applications holding 50 and 500 windows
// in all, through LocalHost with the journal off; and one traced call with
// both bench switches off against the same call untraced, on a facade that
// answers at once, so the wrapper's own cost shows.

#include "Kestrune/App/ProcessContext.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace ax_client_bench {

using namespace kestrune;
using namespace kestrune::sim;

// Builds a simulated Mac, starts one program process on it and times calls into an accessibility
// client. A scenario goes into a World, a LocalHost is made on that World, and a ProcessContext
// made on the host's main lane supplies either the client or the services to build one. Work
// posted to the lane has to be followed by runUntilIdle before its result is read. Setup and
// teardown stay outside the timed loops, so one process serves all iterations of a run.
constexpr int appCount = 10;

// Window i goes to application i % 10, so 50 windows give each application 5 and 500 give each 50;
// a count of 0 leaves ten applications without windows, which is what TracedCall asks for.
Scenario spreadWindows(int windows) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    for (int a = 0; a < appCount; ++a) {
        AppState app;
        app.pid = 600 + a;
        app.bundle = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        if (a % 2) app.policy = ActivationPolicy::accessory;
        scenario.state.apps.push_back(app);
    }
    for (int i = 0; i < windows; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{double(i % 800), 30, 400, 300};
        window.spaces = {1};
        // The periods 5 and 10 line up: i = 4, 14, 24 land in application 4 and i = 9, 19, 29 in
        // application 9, so those two hold only dialogs and the other eight hold none.
        if (i % 5 == 4) window.subrole = "AXDialog";
        scenario.state.apps[static_cast<std::size_t>(i % appCount)].windows.push_back(window);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

// One program process on a World, its context made on its main lane.
struct Program {
    explicit Program(Scenario scenario) : world(std::move(scenario)) {
        world.journal().setEnabled(false);
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array,
        // not a string literal.
        char pattern[] = "/tmp/kestrune-axbench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ClientSetup setup;
        // The configuration path and the session log both lie under the temporary directory, so
        // each process has its own and one remove_all clears them.
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        // The pointer stays null until runUntilIdle has let this block run; TracedCall
        // dereferences it as soon as this constructor returns.
        host->mainQueue().async([&, options] { context = std::make_unique<ProcessContext>(*host, options); });
        world.runUntilIdle();
    }
    // Teardown goes from user to used: the context first, on its lane, while the host it was made
    // from still exists, then the host, and only then the directory and the descriptor the context
    // was given.
    ~Program() {
        host->mainQueue().async([&] { context.reset(); });
        world.runUntilIdle();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }

    // Declared first so that it is built before the host made from it and destroyed after it.
    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

void BM_CandidateScanWithClassification(benchmark::State& state) {
    Program program(spreadWindows(static_cast<int>(state.range(0))));
    AXClient* client = nullptr;
    // Only the address is fetched on the lane; the timed calls go straight to the client, so no
    // queue hop is measured.
    program.host->mainQueue().async([&] { client = &program.context->axClient(); });
    program.world.runUntilIdle();
    std::size_t kept = 0;
    for (auto _ : state) {
        AXClient::CandidateScan scan = client->candidateApplications();
        for (const RunningApp& app : scan.apps)
            if (auto windows = client->classifiedWindows(app, {}, true)) kept += windows->size();
        benchmark::DoNotOptimize(scan);
    }
    // kept adds up over all iterations, so the division gives windows per pass: 3 passes keeping
    // 50 each make 150 and report 50. The item rate uses the requested count instead and does not
    // depend on what classification kept.
    state.counters["windows"] = static_cast<double>(kept) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ax_client_bench::BM_CandidateScanWithClassification)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Answers at once: the title of any element.
class ImmediateAccessibility final : public Accessibility {
public:
    bool isProcessTrusted(bool) override { return true; }
    AXElement systemWide() override { return {}; }
    AXElement application(Pid pid) override { return {pid, 0, 0}; }
    AXErr setMessagingTimeout(const AXElement&, double) override { return 0; }
    // The answer is the same for every element and attribute name, so the element and the name
    // passed below have no influence on it.
    AXResult copyAttribute(const AXElement&, std::string_view) override { return {0, AXValue("notes.md")}; }
    AXBatch copyMultipleAttributes(const AXElement&, std::span<const std::string>) override { return {}; }
    AXBool isAttributeSettable(const AXElement&, std::string_view) override { return {}; }
    AXErr setAttribute(const AXElement&, std::string_view, const AXValue&) override { return 0; }
    AXErr performAction(const AXElement&, std::string_view) override { return 0; }
    AXNames copyActionNames(const AXElement&) override { return {}; }
    AXNames copyAttributeNames(const AXElement&) override { return {}; }
    AXPid pidOf(const AXElement& element) override { return {0, element.pid}; }
    AXResult elementAtPosition(Point) override { return {}; }
    AXWindow windowNumber(const AXElement&) override { return {}; }
    AXObserverResult createObserver(Pid, AXObserverCallback) override { return {}; }
    AXErr addNotification(AXObserverId, const AXElement&, std::string_view) override { return 0; }
    AXErr removeNotification(AXObserverId, const AXElement&, std::string_view) override { return 0; }
    void releaseObserver(AXObserverId) override {}
    std::optional<std::vector<std::uint8_t>> remoteTokenCreate(const AXElement&) override { return {}; }
    std::optional<AXElement> createWithRemoteToken(std::span<const std::uint8_t>) override { return {}; }
};

// The client gets the immediate facade in place of the host's own, while its other services come
// from the running process. Member order matters: program and immediate are built before the
// client that is initialised from them, and destroyed after it.
struct TracedCall {
    TracedCall()
        : program(spreadWindows(0)),
          client(AXClientServices{immediate, program.host->workspace(), program.host->graphics(),
                                  program.host->processInfo(), program.host->mainQueue(), program.context->logger(),
                                  program.context->configStore(), program.context->benchSwitches(),
                                  program.context->navTrace(), program.context->operationLabels()}) {}
    Program program;
    ImmediateAccessibility immediate;
    AXClient client;
    const AXElement element{501, 7, 0};
};

void BM_CallUntraced(benchmark::State& state) {
    TracedCall setup;
    // Both benchmarks of the pair call through this base-class reference and build the same
    // answer, so the call itself costs the same in each.
    Accessibility& ax = setup.immediate;
    for (auto _ : state) {
        AXResult answer = ax.copyAttribute(setup.element, "AXTitle");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(ax_client_bench::BM_CallUntraced);

void BM_CallTracedBothSwitchesOff(benchmark::State& state) {
    TracedCall setup;
    Accessibility& ax = setup.immediate;
    for (auto _ : state) {
        // What this takes beyond the untraced time is the cost of the lambda and of traced itself.
        AXResult answer = setup.client.traced("AXString", [&] { return ax.copyAttribute(setup.element, "AXTitle"); });
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(ax_client_bench::BM_CallTracedBothSwitchesOff);

}  // namespace ax_client_bench
