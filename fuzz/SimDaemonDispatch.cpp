// What arrives on kestrune-sim's socket is outside input: any bytes are cut
// into frames, and each message is dispatched as the daemon does, a call to
// a process's facades or a command of the command line, against one World.
// Nothing may crash, and a call refused for its arguments changes nothing
// (the World's picture stays as it was).
#include "Platform/Remote/Frame.hpp"
#include "Sim/Daemon/DaemonCommands.hpp"
#include "Sim/Daemon/DaemonRoutes.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace kestrune;
using namespace kestrune::sim;

namespace {

struct DispatchWorld {
    World world;
    std::unique_ptr<DaemonClient> client;
    DispatchWorld() : world(dispatchScenario()) {
        ClientSetup setup;
        setup.bundle = "org.kestrune.Kestrune";
        client = std::make_unique<DaemonClient>(world, setup, [](const std::string&, const std::string&, remote::Json) {});
    }
    ~DispatchWorld() { client.reset(); }
    static Scenario dispatchScenario() {
        auto scenario = Scenario::decode(R"({"format": 1,
            "displays": [{"id": 1, "frame": [0, 0, 1440, 900], "desktops": [3, 4], "current": 3}],
            "apps": [{"bundle": "com.example.editor", "name": "Editor", "latency": 0.01,
                      "windows": [{"id": 101, "title": "a", "frame": [10, 20, 600, 400]}]}],
            "trust": {"accessibility": ["org.kestrune.Kestrune"]}})",
                                         "dispatch.json");
        return std::move(*scenario);
    }
};

void dispatchMessage(DispatchWorld& w, const remote::Json& message) {
    if (message["t"] != "call") return;
    auto method = message.value("m", remote::Json());
    if (!method.is_string()) return;
    const std::string name = method.get<std::string>();
    const remote::Json arguments = message.value("a", remote::Json::array());
    if (isDaemonCommand(name)) {
        if (name == "sim.load") return;  // replaces the World: the scenario loader has its own target
        try {
            (void)runWorldCommand(w.world, name, arguments);
        } catch (const std::exception&) {
        }
        return;
    }
    const auto* handler = DaemonRoutes::facades().find(name);
    if (!handler) return;
    bool refused = false;
    const std::string before = w.world.describe();
    w.world.scheduler().post(w.client->host->lane(), 0, [&] {
        try {
            (void)(*handler)(*w.client, arguments);
        } catch (const remote::CodecError&) {
            refused = true;
        } catch (const std::exception&) {
            // Answered as a failed call by the daemon.
        }
    });
    w.world.runUntilIdle(30);
    if (refused && w.world.describe() != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DispatchWorld* w = new DispatchWorld();  // one World for the run, as the daemon has
    remote::FrameReader reader;
    reader.feed(std::span<const std::uint8_t>(data, size));
    remote::Json message;
    while (reader.next(message) == remote::FrameReader::Status::message) dispatchMessage(*w, message);
    return 0;
}
