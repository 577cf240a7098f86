#include "tests/TestPaths.hpp"
#include "tests/Sim/Daemon/DaemonProcess.hpp"

#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// kestrune-app on the daemon as a user runs it: one minimap panel per display
// with content at its display's scale; the picture of the panel alone is the
// content it handed, and that content is the minimap's root as the view
// renderer draws it from what the program publishes: the Desktops it reports,
// the appearance the scenario gives, and the strip's scroll as its scrub bar
// shows it.

namespace kestrune::minimap_end_to_end {
namespace {

using sim::daemon_test::DaemonProcess;
using sim::daemon_test::readWhole;
using Json = nlohmann::json;

bool waitUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

std::string commandOutput(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
    ::pclose(pipe);
    return text;
}

class MinimapEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        daemon_ = std::make_unique<DaemonProcess>(testSourceDir() + "/Sim/Scenarios/default.json");
        ASSERT_TRUE(daemon_->ready()) << daemon_->log();
        ASSERT_EQ(daemon_->tool({"defaults", "write", "org.kestrune.Kestrune", "onboardingCompleted", "true"}).status, 0);
    }
    void TearDown() override {
        if (app_ > 0) {
            ::kill(app_, SIGTERM);
            ::waitpid(app_, nullptr, 0);
        }
        // The crash watcher, ours once the program is gone, ends on its own; by its pid.
        const std::string marker = "crash-watcher spawned (pid ";
        const std::string text = log();
        if (const auto at = text.find(marker); at != std::string::npos) {
            const auto watcher = static_cast<pid_t>(std::stol(text.substr(at + marker.size())));
            if (!waitUntil([&] { return ::waitpid(watcher, nullptr, WNOHANG) == watcher; }, 10)) {
                ::kill(watcher, SIGKILL);
                ::waitpid(watcher, nullptr, 0);
            }
        }
        daemon_.reset();
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    std::string dir() const { return daemon_->directory(); }
    std::string log() const { return readWhole(dir() + "/logs/kestrune.log"); }

    void startApp() {
        std::filesystem::create_directories(dir() + "/logs");
        std::map<std::string, std::string> overrides{{"KESTRUNE_SIM_SOCKET", daemon_->socket()},
                                                     {"XDG_DATA_HOME", dir() + "/data"},
                                                     {"KESTRUNE_CONFIG", dir() + "/config.toml"},
                                                     {"KESTRUNE_LOG_DIR", dir() + "/logs"}};
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            if (!overrides.count(text.substr(0, text.find('=')))) variables.push_back(text);
        }
        for (const auto& [name, value] : overrides) variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& text : variables) envp.push_back(text.data());
        envp.push_back(nullptr);
        std::string path = testBinaryDir() + "/kestrune-app";
        char* argv[] = {path.data(), nullptr};
        const std::string output = dir() + "/logs/stderr.txt";
        app_ = ::fork();
        if (app_ == 0) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
    }
    Json listed() const { return Json::parse(daemon_->tool({"list", "--json"}).out, nullptr, false); }
    /// The program's minimap panels with content: their lists' entries.
    std::vector<Json> minimapPanels() const {
        std::vector<Json> out;
        const Json list = listed();
        if (!list.is_object()) return out;
        for (const Json& window : list["windows"])
            if (window.value("owner", "") == "panel" && window.value("level", 0) == 3 && window["content"].is_object())
                out.push_back(window);
        return out;
    }

    std::unique_ptr<DaemonProcess> daemon_;
    pid_t app_ = -1;
};

std::vector<std::uint32_t> pixelsOf(const std::string& png, int& width, int& height) {
    return ViewSurface::readPNG(png, width, height).value_or(std::vector<std::uint32_t>{});
}

TEST_F(MinimapEndToEnd, EachDisplaysMinimapShowsWhatItsViewTreeDraws) {
    // A new minimap stays hidden until its display is woken; always-show wakes both.
    {
        std::ofstream config(dir() + "/config.toml");
        config << "[minimap]\nalways-show = true\n";
    }
    // The strip-naming tip was shown before: the bar lies clear for reading its thumb.
    ASSERT_EQ(daemon_->tool({"defaults", "write", "org.kestrune.Kestrune", "minimapStripNamingTipShown", "true"}).status, 0);
    startApp();
    ASSERT_TRUE(waitUntil([&] { return log().find("Kestrune launched (LSUIElement accessory).") != std::string::npos; }))
        << log();
    // One bar per display, at its display's scale, at the bottom centre.
    std::vector<Json> panels;
    ASSERT_TRUE(waitUntil([&] {
        panels = minimapPanels();
        return panels.size() == 2;
    })) << listed().dump() << log();
    std::map<double, Json> byScale;
    for (const Json& panel : panels) byScale[panel["content"]["scale"].get<double>()] = panel;
    ASSERT_EQ(byScale.size(), 2u);
    const Json& primary = byScale.at(2);
    EXPECT_EQ(primary["content"]["width"], 1664);
    EXPECT_EQ(primary["content"]["height"], 208);
    EXPECT_EQ(byScale.at(1)["content"]["width"], 1000);
    // Top-left frames: the primary's bar centred 24 above its bottom.
    EXPECT_NEAR(primary["frame"][0].get<double>(), 340.2, 1e-6);
    EXPECT_NEAR(primary["frame"][1].get<double>(), 982 - 24 - 104, 1e-6);
    EXPECT_EQ(primary["visible"], true);
    EXPECT_EQ(primary["alpha"], 1.0);

    // The panel alone at scale 2 is the content it handed, over the frame's whole pixels.
    const std::string number = std::to_string(primary["id"].get<std::uint64_t>());
    const std::string bar = dir() + "/bar.png", kept = dir() + "/kept.png", after = dir() + "/after.png";
    // The bar may still take new content as the program settles: the picture
    // counts once the content read on both sides of it is the same.
    ASSERT_TRUE(waitUntil([&] {
        return daemon_->tool({"content", number, kept}).status == 0 &&
               daemon_->tool({"screenshot", bar, "--window", number, "--scale", "2"}).status == 0 &&
               daemon_->tool({"content", number, after}).status == 0 && readWhole(kept) == readWhole(after);
    }));
    int barWidth = 0, barHeight = 0, keptWidth = 0, keptHeight = 0;
    const auto barPixels = pixelsOf(bar, barWidth, barHeight);
    const auto keptPixels = pixelsOf(kept, keptWidth, keptHeight);
    ASSERT_EQ(keptWidth, 1664);
    ASSERT_EQ(barWidth, 1664);
    ASSERT_EQ(barHeight, keptHeight);
    int worst = 0;
    // 831.6 points cover 1663 columns whole; the last only in part, clipped.
    for (int y = 0; y < keptHeight; ++y)
        for (int x = 0; x < 1663; ++x) {
            const std::uint32_t a = barPixels[static_cast<std::size_t>(y) * 1664 + x];
            const std::uint32_t b = keptPixels[static_cast<std::size_t>(y) * 1664 + x];
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
        }
    EXPECT_LE(worst, 1);

    // The root as the renderer draws it from the Desktops the program reports.
    const std::string spacesText =
        commandOutput(testBinaryDir() + "/kestrune --json --socket '" + dir() + "/data/Kestrune/control.sock' space list");
    const Json spaces = Json::parse(spacesText, nullptr, false);
    ASSERT_TRUE(spaces.is_object() && spaces.contains("data")) << spacesText;
    MinimapModel model;
    std::int64_t index = 0;
    for (const Json& space : spaces["data"]["spaces"]) {
        if (space.value("displayUUID", "") != "37D8832A-2D66-02CA-B9F7-8F30A301B230") continue;
        MinimapDesktop desktop;
        desktop.index = index++;
        desktop.number = space.value("number", 0);
        desktop.isCurrent = space.value("isCurrent", false);
        desktop.spaceID = space.value("spaceID", 0ull);
        desktop.windowCount = space.value("windowCount", 0);
        model.editState([&](MinimapState& edited) { edited.desktops.push_back(desktop); });
    }
    ASSERT_EQ(model.state().desktops.size(), 2u) << spacesText;
    // The panel reads its appearance from the system: the scenario's macOS.
    std::ifstream scenarioFile(testSourceDir() + "/Sim/Scenarios/default.json");
    const Json scenario = Json::parse(scenarioFile, nullptr, false);
    ASSERT_TRUE(scenario.is_object() && scenario.contains("os"));
    MinimapViewEnvironment environment;
    environment.osMajor = scenario["os"].value("major", 15);
    TextSystem text;
    MinimapView view(model, environment);
    ViewHost host(text, [] { return 0.0; });
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    host.setRoot([&] { return view.body(Size{831.6, 104}); }, 831.6);
    host.rebuild();

    // Where the program's thumb stands along the track: the run of the thumb's
    // colour across the bar's middle row, told from the track's by a render of
    // this view with the thumb at the track's start.
    const PlacedNode* barNode = host.find(MinimapView::scrubBarID);
    const PlacedNode* thumbNode = host.find(MinimapView::scrubThumbID);
    ASSERT_TRUE(barNode && thumbNode);
    const Rect barFrame = barNode->frame;
    const int row = static_cast<int>(thumbNode->frame.midY() * 2);
    const auto brightness = [](std::uint32_t pixel) {
        return int((pixel >> 16) & 0xff) + int((pixel >> 8) & 0xff) + int(pixel & 0xff);
    };
    int threshold = 0;
    {
        ViewSurface probe(Size{831.6, 104}, 2);
        host.render(probe);
        const auto probed = probe.pixels();
        const auto at = [&](double x) { return probed[static_cast<std::size_t>(row) * 1664 + static_cast<std::size_t>(x * 2)]; };
        threshold = (brightness(at(thumbNode->frame.midX())) + brightness(at(barFrame.maxX() - 4))) / 2;
    }
    int first = -1, last = -1;
    for (int x = static_cast<int>(barFrame.minX() * 2); x < static_cast<int>(barFrame.maxX() * 2); ++x)
        if (brightness(keptPixels[static_cast<std::size_t>(row) * 1664 + x]) > threshold) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0) << "no scrub thumb drawn";
    const double track = barFrame.width();
    const double thumbStart = first / 2.0 - barFrame.minX();
    const double thumbLength = (last + 1 - first) / 2.0;
    EXPECT_GE(thumbLength, 28 - 0.5);
    EXPECT_GE(thumbStart, -0.5);
    EXPECT_LE(thumbStart + thumbLength, track + 0.5);
    // The same thumb at one point of canvas per point of track.
    model.editState([&](MinimapState& edited) {
        edited.contentOrigin = 0;
        edited.contentExtent = track;
        edited.viewportWidth = thumbLength;
        edited.scrollOffset = thumbStart;
    });
    host.rebuild();
    ViewSurface drawn(Size{831.6, 104}, 2);
    host.render(drawn);
    const auto expected = drawn.pixels();
    ASSERT_EQ(expected.size(), keptPixels.size());
    // The board shows the program's windows as tiles, which this model does not hold.
    const PlacedNode* boardNode = host.find(MinimapView::boardID);
    ASSERT_TRUE(boardNode);
    const auto boardTop = static_cast<std::size_t>(boardNode->frame.minY() * 2);
    const auto boardBottom = static_cast<std::size_t>(std::ceil(boardNode->frame.maxY() * 2));
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (const std::size_t y = i / 1664; y >= boardTop && y < boardBottom) continue;
        int pixelWorst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            pixelWorst = std::max(pixelWorst, std::abs(int((expected[i] >> shift) & 0xff) - int((keptPixels[i] >> shift) & 0xff)));
        differing += pixelWorst > 8;
    }
    EXPECT_LE(differing, expected.size() / 50);
}

}  // namespace
}  // namespace kestrune::minimap_end_to_end
