// What a panel's drawing costs on its way to the simulated Mac, with a daemon
// served in this process as SimDaemonBench serves one:
// - handing a changed 1664 × 208 px panel (the default display's minimap bar
//   at scale 2) to the daemon, against one full layout apply of 40 windows by
//   the window manager on a RemoteHost to the same kind of daemon: at most a
//   quarter; bytes on the wire, parts and MB/s reported;
// - rendering and diffing that bar through its content host (a commit of an
//   unchanged bar, which makes no platform call): at most an eighth of a
//   120 Hz frame (1.04 ms), reported as a ratio against the full apply on
//   LocalHost of the same run; 16 Desktops at most 5× 4;
// - a full-display panel (3024 × 1964 px) of one flat colour handed whole,
//   then forty 52 × 52 px changes spread over it (the zoom overlay's badges):
//   the forty, in time, at most a tenth of the whole hand-off; the bytes on
//   the wire of each reported.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Remote/Frame.hpp"
#include "Platform/Remote/PanelContentWire.hpp"
#include "Platform/Remote/RemoteHost.hpp"
#include "Sim/Daemon/SimDaemon.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace panel_content_bench {

using namespace kestrune;

// All forty windows start on one Desktop at the same frame, so the layout comes from the manager
// alone. At scale 2 the 1512 × 982 display is the 3024 × 1964 px of the full-display panel.
sim::Scenario fortyWindows() {
    sim::Scenario scenario;
    sim::DisplayState display;
    display.id = 1;
    display.uuid = "DISPLAY-0";
    display.frame = Rect{0, 0, 1512, 982};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    sim::AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    for (int i = 0; i < 40; ++i) {
        sim::WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    // The same bundle as RemoteManager connects with.
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

// A daemon in this process on the forty windows, served from threads of its own.
class ServedDaemon {
public:
    ServedDaemon() {
        // The process id keeps two bench processes apart. Two daemons alive at once in one process
        // would get the same path, so each benchmark holds just one.
        socket_ = (std::filesystem::temp_directory_path() /
                   ("kestrune-panel-bench-" + std::to_string(::getpid()) + ".sock"))
                      .string();
        auto world = std::make_unique<sim::World>(fortyWindows());
        // With the journal off, recording calls adds nothing to the timed work.
        world->journal().setEnabled(false);
        daemon_ = std::make_unique<sim::SimDaemon>(std::move(world), [this] { sim::DaemonOptions o; o.socketPath = socket_; return o; }());
        // Listening comes before the thread starts, so a client can connect as soon as the
        // constructor returns. A failure throws while there is no thread to join yet.
        if (auto error = daemon_->listen()) throw std::runtime_error(*error);
        thread_ = std::thread([this] { daemon_->run(); });
    }
    ~ServedDaemon() {
        // The thread runs on daemon_, so it has to be stopped and joined before the members go;
        // destroying a thread that is still joinable would end the process.
        daemon_->stop();
        thread_.join();
    }
    std::unique_ptr<remote::RemoteHost> connect(const std::string& bundle) {
        remote::Hello hello;
        hello.bundle = bundle;
        hello.name = "Bench";
        hello.policy = "accessory";
        auto host = remote::RemoteHost::connect(socket_, hello, [](const std::string&) {});
        // A failed connection comes back as null, which each caller tests before using the host.
        return host ? std::move(*host) : nullptr;
    }

private:
    std::string socket_;
    std::unique_ptr<sim::SimDaemon> daemon_;
    std::thread thread_;
};

// Runs `f` on the RemoteHost's main queue, from the thread that connected it.
template <class F>
void onMain(remote::RemoteHost& host, F f) {
    // The queue runs on the calling thread until the closure stops it. That is why f and its
    // captures may be references to locals: run does not return before f is done.
    auto& queue = host.asioMainQueue();
    queue.async([&] {
        f();
        queue.stop();
    });
    queue.run();
}

// Serves the main queue for the given real time, so that replies, events and timers of the manager
// get their turn between calls.
void pump(remote::RemoteHost& host, double seconds) {
    auto& queue = host.asioMainQueue();
    auto stop = queue.after(seconds, [&queue] { queue.stop(); });
    queue.run();
}

// The window manager's process on a RemoteHost, tiling the forty windows.
struct RemoteManager {
    // Declared first and so destroyed last: the daemon is still serving when the destructor body
    // closes the connection.
    ServedDaemon daemon;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<remote::RemoteHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;

    RemoteManager() {
        // A writable array, because mkdtemp fills in the X characters in place.
        char pattern[] = "/tmp/kestrune-panel-bench-XXXXXX";
        root = mkdtemp(pattern);
        // Takes the log's stderr output, which would otherwise mix with the benchmark's report.
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::setenv("KESTRUNE_CONFIG", (root + "/config.toml").c_str(), 1);
        host = daemon.connect("org.kestrune.Kestrune");
        // The rest stays null here; the benchmark sees the null host and skips.
        if (!host) return;
        onMain(*host, [&] {
            ProcessContextOptions options;
            options.sessionLog = SessionLogSettings::inDirectory(root);
            options.sessionLog->installCrashMarker = false;
            options.stderrFD = nullFD;
            // Settings takes the context's config store and the manager takes both, so they are
            // made in this order, on the main queue.
            context = std::make_unique<ProcessContext>(*host, options);
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            manager->awaitAccessibilityTrust();
        });
        // At most 100 turns of 0.05 s, so about 5 s of waiting for startup, then 2 s more for the
        // first layout to settle. Running out of time raises no error here; the benchmark's check
        // for forty tiled windows catches it.
        for (int i = 0; i < 100 && !manager->startup.started; ++i) pump(*host, 0.05);
        pump(*host, 2.0);
    }
    ~RemoteManager() {
        // Torn down in the reverse of the order of creation and on the main queue, while the host
        // is still connected. The directory goes after the context that logs into it, and the
        // descriptor last.
        if (host)
            onMain(*host, [&] {
                manager.reset();
                settings.reset();
                context.reset();
            });
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    std::size_t tiled() {
        std::size_t count = 0;
        onMain(*host, [&] { count = manager->currentCanvases().front().first->tiledWindows().size(); });
        return count;
    }
    // The offset is asked to go 700 forward and 700 back in turn, so the frames change on each
    // apply but the strip does not drift away over many rounds.
    void applyMoved(bool forward) {
        onMain(*host, [&] {
            auto [canvas, display] = manager->currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            manager->applyLayout(*canvas, display, {}, false, true, std::nullopt);
        });
    }
};

void BM_RemoteFullApply(benchmark::State& state) {
    RemoteManager program;
    // The host is tested first because tiled() uses it. Fewer than forty tiled windows would make
    // the apply cheaper and the comparison with the bar meaningless.
    if (!program.host || program.tiled() != 40) return state.SkipWithError("the forty windows were not tiled");
    bool forward = true;
    for (auto _ : state) {
        program.applyMoved(forward);
        forward = !forward;
    }
}
// Wall-clock time, since the work is shared with the daemon's threads and this thread's own CPU
// time would leave out the waiting.
BENCHMARK(panel_content_bench::BM_RemoteFullApply)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same apply on LocalHost, as ScrollTickBench's BM_FullApply, for the render's ratio in this run.
struct LocalManager : bench::ManagerBenchProcess {
    LocalManager() : ManagerBenchProcess(fortyWindows(), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        // The manager may not exist yet when the condition is first asked, hence the null test.
        // The limits match RemoteManager's, 5 s and then 2 s, but here it is the simulated world
        // that advances.
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
    }
};

// Same steps as RemoteManager::applyMoved without the connection. It is measured in process CPU
// time, as BM_CommitUnchangedBar is, so the two can be divided.
void BM_LocalFullApply(benchmark::State& state) {
    LocalManager program;
    bool forward = true;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
        });
        forward = !forward;
    }
}
BENCHMARK(panel_content_bench::BM_LocalFullApply)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Window counts repeat 0, 1, 2, 3, so 4 Desktops hold 6 windows and 16 hold 24: content grows in
// step with the count. A `current` outside 0 to count − 1 marks none as current.
std::vector<MinimapDesktop> desktops(std::int64_t count, std::int64_t current) {
    std::vector<MinimapDesktop> out;
    for (std::int64_t i = 0; i < count; ++i) {
        MinimapDesktop desktop;
        desktop.index = i;
        desktop.number = i + 1;
        desktop.isCurrent = i == current;
        desktop.spaceID = static_cast<SpaceId>(100 + i);
        desktop.windowCount = i % 4;
        out.push_back(desktop);
    }
    return out;
}

// At scale 2 the width is 1663.2 px, which the panel contents round up to 1664; the height is 208
// px.
constexpr Size defaultBar{831.6, 104};

// The bar's pixels with `current` the current Desktop of two.
std::shared_ptr<const std::vector<std::uint8_t>> barPixels(const TextSystem& text, std::int64_t current) {
    MinimapModel model;
    model.editState([&](MinimapState& edited) { edited.desktops = desktops(2, current); });
    MinimapView view(model);
    ViewHost host(text, [] { return 0.0; });
    // Set before the root, so that preferences found from the first build on reach the view.
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    host.setRoot([&] { return view.body(defaultBar); }, defaultBar.width);
    ViewSurface surface(defaultBar, 2);
    host.render(surface);
    const auto words = surface.pixels();
    // Four bytes for each pixel word, copied in the machine's own byte order.
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// Cuts the content as for sending and encodes each part as a call frame, then adds up the sizes.
// Nothing is sent, so it can be called after the timing without touching the panel.
std::size_t wireBytes(const PanelContent& content) {
    std::size_t bytes = 0;
    for (const auto& part : remote::PanelContentWire::cut(content))
        bytes += remote::encodeFrame({{"t", "call"}, {"id", 1}, {"m", "panel.setContent"},
                                      {"a", remote::encodeArguments(PanelId{1}, part)}})
                     .size();
    return bytes;
}

void BM_HandChangedBar(benchmark::State& state) {
    ServedDaemon daemon;
    auto host = daemon.connect("org.kestrune.Bench");
    if (!host) return state.SkipWithError("no connection");
    TextSystem text;
    // Both pictures are drawn before the timing; they differ in which of the two Desktops is
    // current.
    const std::shared_ptr<const std::vector<std::uint8_t>> pictures[] = {barPixels(text, 0), barPixels(text, 1)};
    Panels& panels = host->panels();
    // The bar is centred on the display: (1512 − 831.6) / 2 = 340.2.
    const PanelId panel = panels.create(PanelOptions{"Bar", {340.2, 24, 831.6, 104}, 3, 1, false});
    std::uint64_t generation = 0;
    // Each content gets a new, higher generation. The pixels are shared through the pointer, so
    // building one copies no picture.
    const auto content = [&](int which) {
        return PanelContent{++generation, 1664, 208, 2, {{0, 0, 1664, 208, pictures[which]}}};
    };
    if (panels.setContent(panel, content(0)) != PanelContentStatus::accepted) return state.SkipWithError("refused");
    // Picture 0 is already on the panel, so starting with 1 and alternating makes each round hand
    // over a real change.
    int which = 1;
    for (auto _ : state) {
        if (panels.setContent(panel, content(which)) != PanelContentStatus::accepted) return state.SkipWithError("refused");
        which = 1 - which;
    }
    const PanelContent sample{1, 1664, 208, 2, {{0, 0, 1664, 208, pictures[0]}}};
    state.counters["wireBytes"] = static_cast<double>(wireBytes(sample));
    state.counters["parts"] = static_cast<double>(remote::PanelContentWire::cut(sample).size());
    // 1,384,448 bytes a round. These are pixel bytes, so the reported MB/s is not the rate of
    // encoded bytes in wireBytes.
    state.SetBytesProcessed(state.iterations() * 1664 * 208 * 4);
}
BENCHMARK(panel_content_bench::BM_HandChangedBar)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bar's content host on LocalHost: each commit draws and diffs the whole
// bar, which has not changed, so nothing is handed.
void BM_CommitUnchangedBar(benchmark::State& state) {
    sim::World world(fortyWindows());
    world.journal().setEnabled(false);
    sim::LocalHost host(world);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{LoggerOptions{std::nullopt, devNull}};
    TextSystem text;
    MinimapModel model;
    model.editState([&](MinimapState& edited) { edited.desktops = desktops(state.range(0), 0); });
    MinimapView view(model);
    // Pointers, because these objects are both made and destroyed inside onLane rather than by
    // this function's scope.
    std::unique_ptr<ViewCommits> commits;
    std::unique_ptr<ViewHost> tree;
    std::unique_ptr<PanelContentHost> content;
    // Queues the closure on the main queue and lets the world run what is due without moving its
    // clock.
    const auto onLane = [&](auto f) {
        host.mainQueue().async(f);
        world.advance(0);
    };
    onLane([&] {
        commits = std::make_unique<ViewCommits>(host);
        const PanelId panel = host.panels().create(PanelOptions{"Bar", {340.2, 24, 831.6, 104}, 3, 1, false});
        host.panels().orderFront(panel);
        tree = std::make_unique<ViewHost>(text, [] { return 0.0; });
        tree->onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
        tree->setRoot([&] { return view.body(defaultBar); }, defaultBar.width);
        content = std::make_unique<PanelContentHost>(*commits, logger, panel, [&](cairo_t* cr) { tree->draw(cr); });
        content->invalidate();
        commits->commit();
    });
    // The first commit has to hand the bar over once; without that there would be nothing for
    // later commits to be compared with.
    if (content->generation() != 1) return state.SkipWithError("the bar was not handed");
    world.journal().setEnabled(true);
    // The starting count. The journal is off during the timed rounds, so the difference taken
    // later covers the single commit made after them.
    const std::size_t calls = world.journal().entries(host.pid()).size();
    world.journal().setEnabled(false);
    for (auto _ : state) {
        onLane([&] {
            // Without the invalidation a round would not ask for the bar to be drawn again, and
            // the drawing and comparing are what is timed.
            content->invalidate();
            commits->commit();
        });
    }
    // Generations beyond the first hand-off; 0 as long as unchanged bars are not handed over.
    state.counters["handed"] = static_cast<double>(content->generation() - 1);
    world.journal().setEnabled(true);
    onLane([&] {
        content->invalidate();
        commits->commit();
    });
    state.counters["callsOfACommit"] = static_cast<double>(world.journal().entries(host.pid()).size() - calls);
    onLane([&] {
        // The content host draws through the tree and was built on the commits, so it goes first.
        content.reset();
        tree.reset();
        commits.reset();
    });
    close(devNull);
}
// 4 and 16 give the growth ratio; 2 is the number of Desktops barPixels draws.
BENCHMARK(panel_content_bench::BM_CommitUnchangedBar)->Arg(2)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A full-display panel of one flat colour, handed whole each time.
struct FullDisplay {
    // The order of the members matters: the host's initializer uses the daemon and the panel's
    // uses the host. Without a connection the panel is 0, and the benchmarks return before using
    // it.
    ServedDaemon daemon;
    std::unique_ptr<remote::RemoteHost> host = daemon.connect("org.kestrune.Bench");
    PanelId panel = host ? host->panels().create(PanelOptions{"Dim", {0, 0, 1512, 982}, 3, 1, false}) : 0;
    std::uint64_t generation = 0;
    static constexpr int width = 3024, height = 1964;

    // One 32-bit word repeated for each pixel, so a 52 × 52 badge takes 10,816 bytes and the whole
    // panel 23,756,544.
    static std::shared_ptr<const std::vector<std::uint8_t>> flat(std::int64_t pixels, std::uint32_t word) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pixels) * 4);
        for (std::int64_t i = 0; i < pixels; ++i) std::memcpy(bytes.data() + i * 4, &word, 4);
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    }
    PanelContent whole(std::uint32_t word) {
        return PanelContent{++generation, width, height, 2, {{0, 0, width, height, flat(std::int64_t{width} * height, word)}}};
    }
    /// Forty 52 × 52 px badges spread over the panel.
    PanelContent badges(std::uint32_t word) {
        PanelContent content{++generation, width, height, 2, {}};
        // One buffer serves all forty patches, as they have the same size and colour.
        const auto bytes = flat(52 * 52, word);
        // Eight columns 360 px apart and five rows 380 px apart. The last badge is at (2580, 1600)
        // and ends at (2632, 1652), inside the panel, and none overlap. Together they cover
        // 108,160 px, under 2 % of the panel.
        for (int i = 0; i < 40; ++i)
            content.patches.push_back({60 + (i % 8) * 360, 80 + (i / 8) * 380, 52, 52, bytes});
        return content;
    }
};

void BM_FullDisplayWholeHandOff(benchmark::State& state) {
    FullDisplay panel;
    if (!panel.host) return state.SkipWithError("no connection");
    Panels& panels = panel.host->panels();
    // Filled before the timing, so the cost of writing the pixels stays out of it. The two colours
    // alternate, so a hand-off never repeats the one before.
    const PanelContent contents[] = {panel.whole(0x80000000), panel.whole(0x80101010)};
    int which = 0;
    for (auto _ : state) {
        PanelContent content = contents[which];
        // The prepared contents carry generations 1 and 2, so the first one handed over becomes 3
        // and the number keeps rising. The copy shares its pixels with the original.
        content.generation = ++panel.generation;
        if (panels.setContent(panel.panel, content) != PanelContentStatus::accepted) return state.SkipWithError("refused");
        which = 1 - which;
    }
    state.counters["wireBytes"] = static_cast<double>(wireBytes(contents[0]));
}
BENCHMARK(panel_content_bench::BM_FullDisplayWholeHandOff)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FullDisplayFortyBadges(benchmark::State& state) {
    FullDisplay panel;
    if (!panel.host) return state.SkipWithError("no connection");
    Panels& panels = panel.host->panels();
    // The badges are patches only, so the panel first gets a whole picture for them to change.
    // This takes generation 1, the prepared badges 2 and 3, and the first timed round 4.
    if (panels.setContent(panel.panel, panel.whole(0x80000000)) != PanelContentStatus::accepted)
        return state.SkipWithError("refused");
    // Same places, two colours: each round changes all forty badges.
    const PanelContent contents[] = {panel.badges(0xffe0a020), panel.badges(0xff2060c0)};
    int which = 0;
    for (auto _ : state) {
        PanelContent content = contents[which];
        content.generation = ++panel.generation;
        if (panels.setContent(panel.panel, content) != PanelContentStatus::accepted) return state.SkipWithError("refused");
        which = 1 - which;
    }
    // The badge patches alone; the whole picture handed over before the loop is not in this
    // figure.
    state.counters["wireBytes"] = static_cast<double>(wireBytes(contents[0]));
}
BENCHMARK(panel_content_bench::BM_FullDisplayFortyBadges)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace panel_content_bench
