#pragma once

// Snapshots built by hand for the switcher's model and rebuild, and one
// process on a simulated Mac for what needs the platform (the pasteboard,
// the log, the search mode and locale).

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::testing {

inline SwitcherWindow switcherWindow(WindowNumber id, std::string appName = "App", std::string title = "",
                                     Pid pid = 500) {
    SwitcherWindow window;
    window.windowID = id;
    window.app.pid = pid;
    window.appName = std::move(appName);
    window.title = std::move(title);
    return window;
}

inline SwitcherDesktop switcherDesktop(SpaceId space, std::int64_t index, std::vector<SwitcherWindow> windows,
                                       bool current = false) {
    SwitcherDesktop desktop;
    desktop.spaceID = space;
    desktop.index = index;
    desktop.isCurrent = current;
    desktop.windows = std::move(windows);
    return desktop;
}

inline SwitcherMonitor switcherMonitor(std::int64_t index, std::string uuid, std::vector<SwitcherDesktop> desktops,
                                       Rect frame = {}) {
    SwitcherMonitor monitor;
    monitor.index = index;
    monitor.display.uuid = std::move(uuid);
    monitor.display.displayID = static_cast<DisplayId>(index);
    monitor.display.frameFull = frame;
    monitor.desktops = std::move(desktops);
    return monitor;
}

inline std::vector<SwitcherItemID> windowItems(std::initializer_list<WindowNumber> ids) {
    std::vector<SwitcherItemID> out;
    for (WindowNumber id : ids) out.push_back(SwitcherItemID::window(id));
    return out;
}

/// One process with its context on a World with one display; `environment`
/// is the process's.
class SwitcherProcess {
public:
    explicit SwitcherProcess(const std::map<std::string, std::string>& environment = {},
                             const std::string& config = "",
                             const std::string& scenario = R"({"format": 1, "displays": [
                                 {"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "desktops": [1],
                                  "current": 1}]})") {
        char pattern[] = "/tmp/kestrune-switcher-XXXXXX";
        root = ::mkdtemp(pattern);
        nullFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (!config.empty()) {
            FILE* file = std::fopen((root + "/config.toml").c_str(), "w");
            std::fputs(config.c_str(), file);
            std::fclose(file);
        }
        world = std::make_unique<sim::World>(sim::Scenario::decode(scenario, "switcher.json").value());
        sim::ClientSetup setup;
        setup.environment = environment;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(*world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        sim::onLane(*host, [&] {
            context = std::make_unique<ProcessContext>(*host, options);
            return true;
        });
    }
    ~SwitcherProcess() {
        sim::onLane(*host, [&] {
            context.reset();
            return true;
        });
        host.reset();
        world.reset();
        std::filesystem::remove_all(root);
        ::close(nullFD);
    }
    SwitcherProcess(const SwitcherProcess&) = delete;
    SwitcherProcess& operator=(const SwitcherProcess&) = delete;

    template <class F>
    auto onLane(F fn) {
        return sim::onLane(*host, std::move(fn));
    }
    std::vector<std::string> logLines(std::string_view containing) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (auto at = line.find(containing); at != std::string::npos) {
                std::string text = line.substr(at);
                while (!text.empty() && text.back() == '\n') text.pop_back();
                out.push_back(std::move(text));
            }
        return out;
    }

    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::World> world;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

}  // namespace kestrune::testing
