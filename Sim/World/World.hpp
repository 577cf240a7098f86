#pragma once

// The simulated Mac: the state a scenario gives, the processes connected to
// it, the fault switches, the knob table and the journal of every platform
// call, all on one scheduler and its virtual clock.
//
// A World has its own lane for everything outside the program (applications,
// the Dock, the window server); each connected client gets a lane for its
// main queue. Only one thread drives it (advance, runUntilIdle,
// advanceUntil): the test's. Hosts bound to a World must be gone before it.

#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Sim/Accessibility/ElementTable.hpp"
#include "Sim/Faults/Faults.hpp"
#include "Sim/Scenario/Scenario.hpp"
#include "Sim/Scheduler/Scheduler.hpp"
#include "Sim/World/ClientSpec.hpp"
#include "Sim/World/Journal.hpp"
#include "Sim/World/Knobs.hpp"
#include "Sim/World/ProgramDefaultsFiles.hpp"
#include "Sim/World/WorldState.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::sim {

class World {
public:
    /// A connected process, as the World sees it.
    struct Client {
        ClientSpec setup;
        LaneId lane = 0;
        enum class Status { running, quit, crashed } status = Status::running;
    };

    /// The World of `scenario`; its fault records are set at the start.
    explicit World(Scenario scenario = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Time. The clock is the scheduler's, starting at the scenario's uptime.
    Scheduler& scheduler() { return scheduler_; }
    double now() const { return scheduler_.now(); }
    /// The wall clock: the scenario's, moving with the virtual clock.
    std::chrono::system_clock::time_point wallClock() const;
    void advance(double seconds) { scheduler_.advance(seconds); }
    bool runUntilIdle(double limit = 3600) { return scheduler_.runUntilIdle(limit); }
    bool advanceUntil(std::function<bool()> predicate, double limit) {
        return scheduler_.advanceUntil(std::move(predicate), limit);
    }
    /// The lane of everything outside the program.
    LaneId worldLane() const { return worldLane_; }

    // --- Processes.
    /// A new process with a lane of its own; its pid. Refuses (std::invalid_argument)
    /// a pid that a running client or an application already has.
    Pid connect(ClientSpec setup);
    /// Ends the process: its lane stops, its pending work is dropped and later
    /// posts to it do nothing. Nothing for a client already gone.
    void disconnect(Pid pid, ClientEnding ending);
    /// The latest client with this pid; std::out_of_range when none connected.
    const Client& client(Pid pid) const;
    bool isRunning(Pid pid) const;

    // --- What the World holds.
    WorldState& state() { return state_; }
    const WorldState& state() const { return state_; }
    Knobs& knobs() { return knobs_; }
    const Knobs& knobs() const { return knobs_; }
    Faults& faults() { return faults_; }
    /// Sets a fault record now; refused as Faults::add says.
    Result<void, std::string> addFault(FaultRecord record) { return faults_.add(std::move(record), now()); }
    Journal& journal() { return journal_; }
    const Journal& journal() const { return journal_; }

    /// The program's own user-defaults domains, kept for every process of the
    /// World in files (a value outlives the process that set it). Any thread.
    DefaultsDomainValues programDefaults(const std::string& domain) const;
    /// False when the file could not be written.
    bool setProgramDefaults(const std::string& domain, const DefaultsDomainValues& values);
    const std::string& programDefaultsDirectory() const { return programDefaults_.directory(); }

    /// Accessibility elements of the applications, shared by every client.
    ElementTable& elements() { return elements_; }

    /// The text picture: the state (see sim::describe), then the processes.
    std::string describe() const;

    // --- Lifecycle and focus (World+Lifecycle.cpp). Called by the driving
    // thread or from a lane. Each change posts its workspace notification to
    // every running client's main lane, where that client's observers of the
    // name run; an observer gets the name and the application's pid.
    using WorkspaceObserver = std::function<void(const std::string& name, std::optional<Pid> app)>;
    /// An observer for running client `client`; the token removes it.
    std::uint64_t addWorkspaceObserver(Pid client, std::string name, WorkspaceObserver observer);
    /// Safe at any time: a removed observer is not called again.
    void removeWorkspaceObserver(std::uint64_t token);

    /// The application with this pid, running or quit; nullptr for none.
    AppState* app(Pid pid);
    const AppState* app(Pid pid) const;
    /// A running application's window and its owner; nulls for none.
    struct WindowRef {
        AppState* app = nullptr;
        WindowState* window = nullptr;
    };
    WindowRef window(WindowNumber number);
    /// Running applications and clients with a bundle id, in workspace
    /// (launch) order: the scenario's applications, then clients and
    /// launched applications as they came.
    std::vector<Pid> workspaceOrder() const;

    /// Starts `app` (pid 0: one is handed out) with its windows in front of
    /// the z-order; posts did launch. Refuses (std::invalid_argument) a pid or
    /// a window number already used.
    Pid launch(AppState app);
    /// Ends a running application: its windows go, its elements turn
    /// invalid, the next application becomes frontmost if it was; posts did
    /// terminate. False for a pid that is not a running application.
    bool quit(Pid pid);
    /// Hides a running application (its windows leave the screen and the
    /// lists; the next application becomes frontmost if it was); posts did
    /// hide. False for a pid that is not a running application.
    bool hide(Pid pid);
    /// Shows a hidden application again; posts did unhide. False as hide.
    bool unhide(Pid pid);
    /// Makes a running application, or a client with a bundle id, frontmost:
    /// a hidden one is unhidden first, its windows come to the front of the
    /// z-order; posts did activate when the frontmost one changed. False for
    /// an unknown pid or a prohibited application.
    bool activate(Pid pid);
    /// Sets an application's focused or main window (one of its own, or
    /// none). False for an unknown pid or window.
    bool setFocusedWindow(Pid pid, std::optional<WindowNumber> window);
    bool setMainWindow(Pid pid, std::optional<WindowNumber> window);
    /// Posts the application notification "screen parameters changed".
    void screenParametersChanged();

    // --- Displays and the pointer (World+Displays.cpp). Geometry is top-left
    // global; the platform's bottom-left forms flip by the primary display's height.
    /// The display with this number; nullptr for none.
    const DisplayState* display(DisplayId id) const;
    /// The first display's height, 0 without displays.
    double primaryHeight() const;
    /// A top-left global rectangle (or point) in the bottom-left form, and back.
    Rect flipped(const Rect& rect) const;
    Point flipped(Point point) const;
    /// The display's frame less its menu bar and, unless the Dock hides, its Dock.
    Rect visibleFrame(const DisplayState& display) const;
    bool dockHides() const { return state_.dockAutohide.value_or(false); }
    /// Sets whether the Dock hides (for every display and the preference);
    /// posts "screen parameters changed".
    void setDockAutohide(bool hides);
    /// Neither minimised nor hidden, and on the current Desktop of a display.
    bool isOnScreen(const AppState& app, const WindowState& window) const;
    /// Every window of a running application, front to back: layer, then the
    /// level of the Space that draws it (Desktops 0), then the z-order.
    std::vector<WindowRef> windowsFrontToBack();

private:
    void startDisplays();
    void startLifecycle();
    void post(std::string_view name, std::optional<Pid> app);
    void deliver(LaneId lane, const std::string& name, std::optional<Pid> app);
    void removeWindows(AppState& app);
    /// When `pid` is frontmost, the next application takes its place; the one that did.
    std::optional<Pid> frontmostLeaves(Pid pid);
    bool declaresApp(const Client& client) const { return !client.setup.bundle.empty(); }

    struct ObserverEntry {
        LaneId lane = 0;
        std::string name;
        WorkspaceObserver observer;
    };
    std::mutex observersMutex_;
    std::map<std::uint64_t, ObserverEntry> observers_;
    std::uint64_t nextObserver_ = 1;
    /// Apps and clients in the order they started.
    std::vector<Pid> launchOrder_;

private:
    WorldState state_;
    Knobs knobs_;
    Faults faults_;
    Journal journal_;
    std::vector<Client> clients_;
    mutable ProgramDefaultsFiles programDefaults_;
    ElementTable elements_;
    // Last, so that its lanes stop before anything they use goes.
    Scheduler scheduler_;
    LaneId worldLane_ = 0;
};

std::string_view toString(World::Client::Status status);

}  // namespace kestrune::sim
