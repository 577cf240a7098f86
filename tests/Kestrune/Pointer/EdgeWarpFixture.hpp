#pragma once

// One process with an edge-warp controller (and its own gate) on a Mac whose
// displays a test arranges; drag carries recorded. The test moves the
// pointer as the user, with the clock held between steps.

#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include "Kestrune/Pointer/EdgeWarpController.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {

/// A display of the scenario: id, uuid and frame; Desktop 10 × id current.
struct EdgeWarpDisplay {
    DisplayId id = 0;
    std::string uuid;
    Rect frame;
};

inline std::string edgeWarpScenario(const std::vector<EdgeWarpDisplay>& displays) {
    // One window over the first display, to receive what passes the taps.
    const std::string apps = R"("apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
        "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [100, 100, 600, 400],
                       "spaces": [10] } ] } ], )";
    std::string list;
    for (const EdgeWarpDisplay& d : displays) {
        if (!list.empty()) list += ", ";
        const auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
        list += R"({ "id": )" + std::to_string(d.id) + R"(, "uuid": ")" + d.uuid + R"(", "frame": [)" +
                n(d.frame.origin.x) + ", " + n(d.frame.origin.y) + ", " + n(d.frame.size.width) + ", " +
                n(d.frame.size.height) + R"(], "menuBar": 25, "desktops": [)" + std::to_string(10 * d.id) +
                R"(], "current": )" + std::to_string(10 * d.id) + " }";
    }
    return R"({ "format": 1, "os": { "major": 27 }, "displays": [ )" + list + " ], " + apps +
           R"("trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

/// A left of B, both 1920 × 1080.
inline std::vector<EdgeWarpDisplay> edgeWarpSideBySide() {
    return {{1, "AAAAAAAA-1111", Rect{0, 0, 1920, 1080}}, {2, "BBBBBBBB-2222", Rect{1920, 0, 1920, 1080}}};
}

inline const std::string edgeWarpOn = "[mouse.edge-warp]\nenabled = true\n";

class EdgeWarpProgram : public DisplayWorld {
public:
    explicit EdgeWarpProgram(const std::string& config = edgeWarpOn,
                             const std::vector<EdgeWarpDisplay>& displays = edgeWarpSideBySide())
        : DisplayWorld(edgeWarpScenario(displays), config) {
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            gate = std::make_unique<WarpGate>(host->processInfo());
            controller = EdgeWarpController::create(*context, *settings, *gate);
            controller->onCarryWindow = [this](DisplayId display, Point point) { carries.emplace_back(display, point); };
            return true;
        });
    }
    ~EdgeWarpProgram() {
        run([&] {
            controller.reset();
            gate.reset();
            settings.reset();
            return true;
        });
    }

    template <class F>
    void main(F fn) {
        run([&] {
            fn(*controller);
            return true;
        });
    }
    void applyEnabled() {
        main([](EdgeWarpController& c) { c.applyEnabled(); });
        world.runUntilIdle(0);
    }
    /// The user moves the pointer; the tap thread and the main queue catch up.
    void move(double x, double y) {
        world.moveMouse(Point{x, y});
        world.runUntilIdle(0);
    }
    /// Lets virtual time pass.
    void wait(double seconds) {
        world.advance(seconds);
        world.runUntilIdle(0);
    }
    Point pointer() const { return world.state().pointer; }
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : context->logger().tailSnapshot()) n += line.find(text) != std::string::npos;
        return n;
    }
    /// Mouse moves this process posted.
    std::size_t postedMoves() const {
        std::size_t n = 0;
        for (const auto& posted : world.postedEvents())
            n += posted.pid == host->pid() && posted.event.type == cgEventType::mouseMoved;
        return n;
    }
    bool tapEnabled() {
        const auto id = controller->engine->tapRef.with([](const TapBox& box) { return box.tap; });
        return id && run([&] { return host->graphics().isTapEnabled(*id); });
    }
    EWSnapshot snapshot() const { return controller->engine->snapshot.get(); }

    std::unique_ptr<Settings> settings;
    std::unique_ptr<WarpGate> gate;
    std::shared_ptr<EdgeWarpController> controller;
    std::vector<std::pair<DisplayId, Point>> carries;
};

}  // namespace kestrune::testing
