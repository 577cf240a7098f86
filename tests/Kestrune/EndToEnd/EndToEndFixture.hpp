#pragma once

// The program as the application shell puts it together, on a simulated Mac of
// macOS 15 with one display and an editor of three windows: the window manager
// started, hot keys on the default bindings delivering to the command entry,
// and the control server listening on a socket of its own. Requests go in
// through the socket; the test thread drives the World until their replies
// come back from the server's thread.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/Control/ControlServer.hpp"
#include "Kestrune/HotkeyManager/HotkeyManager.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Shell/ControlRouterWiring.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/CLI/CLIParser.hpp"
#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrune {

inline constexpr const char* endToEndDisplay = "DDDDDDDD-4444";
// Option-Command-Right Arrow: scrollRight's default chord.
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint32_t optionCommand = 2304;

inline constexpr const char* endToEndScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

/// The scenario on macOS 27, where every tile is hosted.
inline std::string endToEndScenarioOn27() {
    std::string scenario = endToEndScenario;
    const std::string os = R"("major": 15, "minor": 3)";
    scenario.replace(scenario.find(os), os.size(), R"("major": 27)");
    return scenario;
}

class EndToEndProgram : public ProgramOnWorld {
public:
    explicit EndToEndProgram(const std::string& config = "", std::string_view scenario = endToEndScenario,
                             const std::map<std::string, std::string>& environment = {})
        : ProgramOnWorld(scenario, config, environment) {
        // A reply is written by the server's thread after the main lane has
        // routed it; the World need not wait long for posts that do not come.
        world.scheduler().setRealWaitLimit(0.05);
        char pattern[] = "/tmp/kestrune-e2e-XXXXXX";
        socketDir_ = ::mkdtemp(pattern);
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            router = std::make_unique<ControlRouter>(context->logger());
            wireControlRouter(*router, manager);
            ControlPaths::Environment environment;
            environment.kestruneSocket = socketPath();
            server = std::make_unique<ControlServer>(*router, host->mainQueue(), context->logger(), environment);
            server->start();
            return true;
        });
        // Listening begins on the server's own thread.
        if (!server->engine() || !server->engine()->isRunning())
            throw std::runtime_error("the control server is not listening on " + socketPath());
    }
    ~EndToEndProgram() {
        onLane([&] {
            server->stop();
            server.reset();
            router.reset();
            hotkeys.reset();
            keybindings.reset();
            manager.reset();
            settings.reset();
            return true;
        });
        std::filesystem::remove_all(socketDir_);
    }

    /// Runs `fn` on the main lane, driving the World only until it has run.
    /// Where tiles are hosted the desktop transition drivers poll for as long
    /// as they live, so the World is never idle and `onLane` would run it for
    /// its whole minute.
    template <class F>
    auto onLaneNow(F fn) {
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        world.advanceUntil([&] { return result.has_value(); }, 5);
        if (!result) throw std::runtime_error("the lane did not run");
        return *result;
    }
    /// Starts the window manager and then the hot keys, as the launch does.
    void start() {
        onLaneNow([&] {
            manager->awaitAccessibilityTrust();
            return true;
        });
        world.advanceUntil([&] { return manager->startup.started; }, 5);
        if (!manager->startup.started) throw std::runtime_error("the window manager did not start");
        // Let the start's first refresh and its settle passes land.
        world.advance(1.0);
        onLaneNow([&] {
            startHotkeys();
            return true;
        });
    }
    /// Hot keys alone, for presses before the manager has started.
    void startHotkeys() {
        if (hotkeys) return;
        keybindings = KeybindingStore::create(context->sharedConfigStore());
        hotkeys = std::make_unique<HotkeyManager>(*context);
        std::weak_ptr<WindowManager> weak = manager;
        hotkeys->start(keybindings, [this, weak](const CommandIdentity& command) {
            hotkeyCommands.push_back(command.id());
            if (auto wm = weak.lock()) wm->performCommand(command, CommandOrigin::hotkey);
        });
    }

    std::string socketPath() const { return socketDir_ + "/control.sock"; }

    /// Sends one request line on a connection of its own and drives the World
    /// until its reply line is back; none when it does not come within
    /// `seconds` of real time.
    std::optional<std::string> request(std::string_view line, double seconds = 30) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return std::nullopt;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        std::string text = std::string(line) + "\n";
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
            ::close(fd);
            return std::nullopt;
        }
        std::string received;
        bool closed = false;
        const auto replied = [&] {
            char chunk[65536];
            for (;;) {
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n > 0) {
                    received.append(chunk, static_cast<std::size_t>(n));
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) closed = true;
                break;
            }
            return closed || received.find('\n') != std::string::npos;
        };
        // Limit 0: the virtual clock stays while the server's thread works.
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
    /// The reply line to a request of `method` (with `params`, a JSON text).
    std::optional<std::string> call(std::string_view method, std::string_view params = "") {
        std::string line = R"({"v":1,"id":"t","method":")" + std::string(method) + "\"";
        if (!params.empty()) line += R"(,"params":)" + std::string(params);
        return request(line + "}");
    }
    /// What the command-line tool sends for `words` ("window", "stack-left"), and the reply.
    std::optional<std::string> command(const std::vector<std::string>& words) {
        const auto parsed = CLIParser::parse(words, std::chrono::sys_seconds{}, SnoozeCalendar("UTC"));
        if (!parsed || !parsed->call()) return std::nullopt;
        const auto line = parsed->call()->requestLine("cli");
        if (!line) return std::nullopt;
        return request(*line);
    }
    /// The windows `kestrune canvas list` reports for the one canvas there is.
    std::vector<WindowInfo> listedWindows() {
        const auto reply = command({"canvas", "list"});
        if (reply)
            if (auto json = WireCoder::decode(*reply))
                if (const JSONValue* data = json->find("data"))
                    if (auto list = CanvasList::fromJSON(*data); list && list->canvases.size() == 1)
                        return list->canvases.front().windows;
        ADD_FAILURE() << "canvas list: " << reply.value_or("no reply");
        return {};
    }
    /// The reply's data decoded as `T`; a failure naming what came back otherwise.
    template <class T>
    T query(std::string_view method) {
        const auto reply = call(method);
        if (reply)
            if (auto json = WireCoder::decode(*reply))
                if (const JSONValue* data = json->find("data"))
                    if (auto decoded = T::fromJSON(*data)) return std::move(*decoded);
        ADD_FAILURE() << method << ": " << reply.value_or("no reply");
        return T{};
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
    std::shared_ptr<KeybindingStore> keybindings;
    std::unique_ptr<HotkeyManager> hotkeys;
    std::unique_ptr<ControlRouter> router;
    std::unique_ptr<ControlServer> server;
    /// Every command a hot key delivered, in order.
    std::vector<std::string> hotkeyCommands;

private:
    std::string socketDir_;
};

}  // namespace kestrune
