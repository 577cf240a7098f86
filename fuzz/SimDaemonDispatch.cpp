// What arrives on kestrune-sim's socket is outside input: any bytes are cut
// into frames, and each message is dispatched as the daemon does, a call to
// a process's facades or a command of the command line, against one World.
// Nothing may crash, and a call refused for its arguments changes nothing
// (the World's picture stays as it was).
//
// One World serves the run, made from a scenario read once and served as the
// daemon serves it (no journal), and made again after an input that left it
// otherwise than it began: a command that did anything, a picture that
// differs, or work still pending (a display link left ticking). What one
// input did never slows or steers the next, and a finding replays alone;
// making a World is most of a run's cost, and most inputs (refused, or only
// reading) no longer pay for it. Now and then it is made again all the same,
// for what a picture does not show (observers, handed-out elements).
#include "Platform/Remote/Frame.hpp"
#include "Sim/Daemon/DaemonCommands.hpp"
#include "Sim/Daemon/DaemonRoutes.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace kestrune;
using namespace kestrune::sim;

namespace {

const Scenario& dispatchScenario() {
    static const Scenario scenario = [] {
        auto decoded = Scenario::decode(R"({"format": 1,
            "displays": [{"id": 1, "frame": [0, 0, 1440, 900], "desktops": [3, 4], "current": 3}],
            "apps": [{"bundle": "com.example.editor", "name": "Editor", "latency": 0.01,
                      "windows": [{"id": 101, "title": "a", "frame": [10, 20, 600, 400]}]}],
            "trust": {"accessibility": ["org.kestrune.Kestrune"]}})",
                                        "dispatch.json");
        if (!decoded) std::abort();
        return std::move(*decoded);
    }();
    return scenario;
}

struct DispatchWorld {
    World world;
    std::unique_ptr<DaemonClient> client;
    std::string picture;
    std::size_t inputs = 0;
    DispatchWorld() : world(dispatchScenario()) {
        world.journal().setEnabled(false);
        ClientSetup setup;
        setup.bundle = "org.kestrune.Kestrune";
        client = std::make_unique<DaemonClient>(world, setup, [](const std::string&, const std::string&, remote::Json) {});
        world.runUntilIdle(30);
        picture = world.describe();
    }
    ~DispatchWorld() { client.reset(); }
};

/// False when the call cannot have left the World otherwise than its
/// picture and its pending work show: refused for its arguments, a facade's
/// call, or none at all.
bool dispatchMessage(DispatchWorld& w, const remote::Json& message) {
    if (message["t"] != "call") return false;
    auto method = message.value("m", remote::Json());
    if (!method.is_string()) return false;
    const std::string name = method.get<std::string>();
    const remote::Json arguments = message.value("a", remote::Json::array());
    if (isDaemonCommand(name)) {
        if (name == "sim.load") return false;  // replaces the World: the scenario loader has its own target
        try {
            (void)runWorldCommand(w.world, name, arguments);
        } catch (const remote::CodecError&) {
            return false;
        } catch (const std::exception&) {
        }
        return name != "sim.list";
    }
    const auto* handler = DaemonRoutes::facades().find(name);
    if (!handler) return false;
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
    const bool idle = w.world.runUntilIdle(30);
    if (refused && w.world.describe() != before) std::abort();
    return !idle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    remote::FrameReader reader;
    reader.feed(std::span<const std::uint8_t>(data, size));
    remote::Json message;
    static std::unique_ptr<DispatchWorld> w;
    bool changed = false;
    bool reached = false;
    while (reader.next(message) == remote::FrameReader::Status::message) {
        if (!w) w = std::make_unique<DispatchWorld>();
        reached = true;
        changed = dispatchMessage(*w, message) || changed;
    }
    if (reached && (changed || ++w->inputs >= 1000 || w->world.describe() != w->picture)) w.reset();
    return 0;
}
