/*
 * Keeps the list of running applications, the front-to-back window order and the frontmost pid
 * consistent as applications launch, quit, hide and come forward. A change edits state_ first and
 * then posts a workspace notification, because the posted entry is read from state_ at that
 * moment. Posting queues one task per running client on that client's lane, where the observers
 * registered for that lane and name are called. Two kinds of process share the pid space: scenario
 * applications in state_.apps, which stay there marked terminated after quitting, and clients in
 * clients_.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>
#include <vector>

namespace kestrune::sim {

namespace {

// No window counts as present, so the setters below can use it to clear a focus or main window.
bool hasWindow(const AppState& app, std::optional<WindowNumber> window) {
    if (!window) return true;
    return std::any_of(app.windows.begin(), app.windows.end(), [&](const WindowState& w) { return w.id == *window; });
}

}  // namespace

// The scenario's apps were all running when the World began: front to back in
// the order the scenario lists them; the first regular app that is not hidden
// is frontmost; each app's first window in the z-order that is not minimised
// is its focused and main window.
void World::startLifecycle() {
    // The z-order is rebuilt from the applications' own window lists, so whatever it held before
    // is dropped.
    state_.zOrder.clear();
    for (auto& app : state_.apps) {
        app.launchUptime = state_.clock.uptime;
        launchOrder_.push_back(app.pid);
        for (const auto& window : app.windows) state_.zOrder.push_back(window.id);
        for (const auto& window : app.windows) {
            if (window.minimized) continue;
            app.focusedWindow = app.mainWindow = window.id;
            break;
        }
        // A frontmost pid that is already set is kept; the first match in list order fills an
        // empty one, and later applications then fail the first test.
        if (!state_.frontmost && app.policy == ActivationPolicy::regular && !app.hidden) state_.frontmost = app.pid;
    }
}

// The observer is bound to the client's lane at registration, and deliver later matches on that
// lane. The parameter hides the member function of the same name, hence this->.
std::uint64_t World::addWorkspaceObserver(Pid client, std::string name, WorkspaceObserver observer) {
    const LaneId lane = this->client(client).lane;
    std::lock_guard lock(observersMutex_);
    const std::uint64_t token = nextObserver_++;
    observers_.emplace(token, ObserverEntry{lane, std::move(name), std::move(observer)});
    return token;
}

// Removal stops calls that have not begun; a delivery that has already copied the observer out
// still makes its call.
void World::removeWorkspaceObserver(std::uint64_t token) {
    std::lock_guard lock(observersMutex_);
    observers_.erase(token);
    ownWindowObservers_.erase(token);
}

// Queues the notification for the running clients, whether or not they observe it; deliver finds
// the observers when the lane runs. Callers change state_ before calling, since the entry is taken
// here and not at delivery.
void World::post(std::string_view name, std::optional<Pid> app) {
    // Every lifecycle change posts, and each may change what shows.
    noteVisibleChange();
    // The entry as it is now: an ended client is gone by the time a lane runs.
    std::optional<RunningApp> entry;
    if (app) entry = applicationEntry(*app);
    for (const auto& client : clients_) {
        if (client.status != Client::Status::running) continue;
        // The name is copied into a string because the view may point at text that is gone when
        // the lane runs.
        scheduler_.post(client.lane, 0,
                        [this, lane = client.lane, name = std::string(name), entry] { deliver(lane, name, entry); });
    }
}

// Reaches one running client and carries no application entry. A pid without a running client is
// ignored.
void World::postToClient(Pid pid, std::string_view name) {
    const auto found = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) {
        return c.setup.pid == pid && c.status == Client::Status::running;
    });
    if (found == clients_.end()) return;
    scheduler_.post(found->lane, 0,
                    [this, lane = found->lane, name = std::string(name)] { deliver(lane, name, std::nullopt); });
}

// Answers from state_.apps first, terminated applications included, and falls back to clients that
// declare an application. Empty means that neither knows the pid.
std::optional<RunningApp> World::applicationEntry(Pid pid) const {
    const auto launchDate = [&](double uptime) {
        // The launch moment is given as uptime, so its distance from the present uptime is applied
        // to the wall clock: launched at 40 with uptime now 100 gives -60 s, a date one minute
        // before the current wall time.
        const auto micros = std::chrono::microseconds(static_cast<std::int64_t>((uptime - state_.clock.uptime) * 1e6));
        return std::chrono::system_clock::time_point(state_.clock.wall) + micros;
    };
    RunningApp out;
    out.pid = pid;
    out.active = state_.frontmost == pid;
    if (const AppState* found = app(pid)) {
        out.bundleIdentifier = found->bundle;
        out.localizedName = found->name;
        out.policy = found->policy;
        out.hidden = found->hidden;
        out.terminated = found->terminated;
        out.launchDate = launchDate(found->launchUptime);
        out.bundleURL = bundleURLOf(pid);
        return out;
    }
    // Searched from the newest client back, so when a pid occurs more than once the latest holder
    // answers. A client's entry gets no launch date.
    const auto known = std::find_if(clients_.rbegin(), clients_.rend(), [&](const Client& c) { return c.setup.pid == pid; });
    if (known == clients_.rend() || !declaresApp(*known)) return std::nullopt;
    out.bundleIdentifier = known->setup.bundle;
    out.localizedName = known->setup.name;
    out.policy = known->setup.policy;
    out.hidden = hiddenClients_.count(pid) != 0;
    out.terminated = known->status != Client::Status::running;
    out.bundleURL = bundleURLOf(pid);
    return out;
}

// Runs on the client's lane in two passes: tokens are collected under the lock, then each observer
// is looked up again and called. An observer added during the calls waits for the next
// notification.
void World::deliver(LaneId lane, const std::string& name, const std::optional<RunningApp>& app) {
    std::vector<std::uint64_t> targets;
    {
        std::lock_guard lock(observersMutex_);
        for (const auto& [token, entry] : observers_)
            if (entry.lane == lane && entry.name == name) targets.push_back(token);
    }
    for (auto token : targets) {
        WorkspaceObserver observer;
        {
            std::lock_guard lock(observersMutex_);
            auto it = observers_.find(token);
            if (it == observers_.end()) continue;  // removed by an earlier observer
            // The observer is copied and called after the lock is released, so it may itself add
            // or remove observers, which take the same mutex, and removing its own entry does not
            // destroy the function being run.
            observer = it->second.observer;
        }
        observer(name, app);
    }
}

// Finds terminated applications too, so callers test terminated themselves. The pointer leads into
// state_.apps; do not keep it across a launch, which adds and may erase entries.
AppState* World::app(Pid pid) {
    for (auto& app : state_.apps)
        if (app.pid == pid) return &app;
    return nullptr;
}

const AppState* World::app(Pid pid) const {
    for (const auto& app : state_.apps)
        if (app.pid == pid) return &app;
    return nullptr;
}

// Asked at every query about a window: where it was found last is tried
// first. Window numbers are never given twice, so a running application's
// window there with this number is the one the walk would find.
World::WindowRef World::window(WindowNumber number) {
    if (const auto place = windowPlaces_.find(number); place != windowPlaces_.end()) {
        const auto [a, w] = place->second;
        // The remembered place is only a hint: positions shift when applications or windows are
        // erased, so bounds, liveness and number are all checked before it is used. A stale hint
        // falls through to the walk, which overwrites it.
        if (a < state_.apps.size() && !state_.apps[a].terminated && w < state_.apps[a].windows.size() &&
            state_.apps[a].windows[w].id == number)
            return {&state_.apps[a], &state_.apps[a].windows[w]};
    }
    for (std::size_t a = 0; a < state_.apps.size(); ++a) {
        AppState& app = state_.apps[a];
        if (app.terminated) continue;
        for (std::size_t w = 0; w < app.windows.size(); ++w) {
            if (app.windows[w].id != number) continue;
            windowPlaces_[number] = {a, w};
            return {&app, &app.windows[w]};
        }
    }
    // Both pointers are null when no running application has the number, as for a window whose
    // application quit.
    return {};
}

std::vector<Pid> World::workspaceOrder() const {
    std::vector<Pid> out;
    std::set<Pid> seen;
    for (Pid pid : launchOrder_) {
        // A pid can stand in launchOrder_ more than once; its first place counts.
        if (seen.count(pid)) continue;
        bool running = false;
        // An application in state_ settles the question alone, even when terminated; clients are
        // consulted just for pids that state_.apps lacks.
        if (const AppState* found = app(pid)) {
            running = !found->terminated;
        } else {
            for (const auto& client : clients_)
                running = running || (client.setup.pid == pid && client.status == Client::Status::running &&
                                      declaresApp(client));
        }
        if (running) {
            out.push_back(pid);
            seen.insert(pid);
        }
    }
    return out;
}

// Validates everything before changing anything, so either throw leaves the World as it was. The
// new application does not become frontmost here; that takes a call to activate.
Pid World::launch(AppState launched) {
    const auto clientHas = [&](Pid pid) {
        return std::any_of(clients_.begin(), clients_.end(), [&](const Client& c) { return c.setup.pid == pid; });
    };
    if (launched.pid == 0) {
        // A pid of 0 asks for a free one: above every application's pid, ended ones included, then
        // past any client's. With a first pid of 500, applications at 510 and 512 and a client at
        // 513, the result is 514.
        Pid next = Scenario::firstAppPid;
        for (const auto& app : state_.apps) next = std::max(next, app.pid + 1);
        while (clientHas(next)) ++next;
        launched.pid = next;
    } else if (const AppState* old = app(launched.pid);
               launched.pid < 0 || (old && !old->terminated) || clientHas(launched.pid)) {
        // The pid of a terminated application is accepted and replaced further down, but a
        // client's pid stays taken even after the client ends.
        throw std::invalid_argument("pid " + std::to_string(launched.pid) + " is in use or not valid");
    }
    std::set<WindowNumber> numbers;
    for (const auto& app : state_.apps)
        for (const auto& window : app.windows) numbers.insert(window.id);
    for (const auto& [number, panel] : state_.panels) numbers.insert(number);
    for (const auto& window : launched.windows) {
        // The insert also catches a number used twice within the launched application itself,
        // since its earlier windows are already in the set.
        if (window.id == 0 || !numbers.insert(window.id).second)
            throw std::invalid_argument("window number " + std::to_string(window.id) + " is in use or not valid");
    }
    for (auto& window : launched.windows) {
        lastWindowNumber_ = std::max(lastWindowNumber_, window.id);
        // As a window opened later: no window of a Mac is in no Space.
        if (window.spaces.empty() && !state_.displays.empty()) window.spaces.push_back(state_.displays.front().current);
    }
    // The caller's values for these fields are overwritten, so a saved AppState can be launched
    // again without carrying over its old focus or end.
    launched.terminated = false;
    launched.launchUptime = now();
    launched.focusedWindow.reset();
    launched.mainWindow.reset();
    for (const auto& window : launched.windows) {
        if (window.minimized) continue;
        // With every window minimised, or no windows at all, both stay unset.
        launched.focusedWindow = launched.mainWindow = window.id;
        break;
    }
    std::vector<WindowNumber> front;
    for (const auto& window : launched.windows) front.push_back(window.id);
    // The new windows go in front as a block in their own order: 20, 21 launched over 7, 8 gives
    // 20, 21, 7, 8.
    state_.zOrder.insert(state_.zOrder.begin(), front.begin(), front.end());
    // Copied now because launched is moved from below.
    const Pid pid = launched.pid;
    // A reused pid: the app that quit gives up its place, and its elements stay dead.
    if (AppState* old = app(pid)) elements_.table(state_, *old);  // counts every id it had
    // The old entry must go before the new one is added, or app(pid) would find the terminated one
    // first. Its launch place goes too, so the pid is listed last, as the newest launch.
    if (std::erase_if(state_.apps, [&](const AppState& app) { return app.pid == pid; })) {
        std::erase(launchOrder_, pid);
        elements_.retireApp(pid);
        journalApp(pid, "app.reusePid", {std::to_string(pid)}, "launched");
    }
    state_.apps.push_back(std::move(launched));
    launchOrder_.push_back(pid);
    // Posted after the application is in state_.apps, where post looks up its entry.
    post(didLaunchApplicationNotification, pid);
    return pid;
}

// The z-order is filtered first because the test reads app.windows; cleared earlier, the list
// would match nothing and leave dead numbers behind.
void World::removeWindows(AppState& app) {
    std::erase_if(state_.zOrder, [&](WindowNumber number) {
        return std::any_of(app.windows.begin(), app.windows.end(), [&](const WindowState& w) { return w.id == number; });
    });
    app.windows.clear();
    app.focusedWindow.reset();
    app.mainWindow.reset();
}

// Picks a successor when pid gives up the front, and returns it so the caller can post the
// activation after its own notification. Empty means that pid was not frontmost or that nobody
// could take over.
std::optional<Pid> World::frontmostLeaves(Pid pid) {
    if (state_.frontmost != pid) return std::nullopt;
    state_.frontmost.reset();
    // The owner of the frontmost window that is left takes over.
    for (WindowNumber number : state_.zOrder) {
        WindowRef ref = window(number);
        // A number with no running application behind it yields a null ref.app, so that test comes
        // first.
        if (!ref.app || ref.app->pid == pid || ref.app->hidden || ref.app->policy != ActivationPolicy::regular ||
            ref.window->minimized)
            continue;
        state_.frontmost = ref.app->pid;
        notifyApplication(ref.app->pid, "AXApplicationActivated");
        frontmostChanged(pid);
        return ref.app->pid;
    }
    // With no other window left, the Finder is in front.
    for (const auto& app : state_.apps) {
        if (app.pid == pid || app.terminated || app.hidden || app.bundle != "com.apple.finder") continue;
        state_.frontmost = app.pid;
        notifyApplication(app.pid, "AXApplicationActivated");
        frontmostChanged(pid);
        return app.pid;
    }
    // Nobody qualified: frontmost stays empty, and the change is still reported.
    frontmostChanged(pid);
    return std::nullopt;
}

// Windows are announced as destroyed and taken out of full screen while the list still holds them,
// since removeWindows empties it. The entry stays with terminated set, so applicationEntry can
// still describe it. A second quit returns false.
bool World::quit(Pid pid) {
    AppState* found = app(pid);
    if (!found || found->terminated) return false;
    for (const auto& window : found->windows) notifyWindow(pid, window.id, "AXUIElementDestroyed");
    // Its full-screen Spaces go with it.
    for (const auto& window : found->windows) leaveFullScreen(window.id, false);
    removeWindows(*found);
    found->terminated = true;
    auto next = frontmostLeaves(pid);
    // The termination is posted before the successor's activation, so a lane is handed them in
    // that order.
    post(didTerminateApplicationNotification, pid);
    if (next) post(didActivateApplicationNotification, *next);
    return true;
}

// The windows keep their places in the z-order; the hidden flag is what keeps the application from
// being chosen as successor. Hiding twice succeeds without posting again.
bool World::hide(Pid pid) {
    AppState* found = app(pid);
    if (!found || found->terminated) return false;
    if (found->hidden) return true;
    found->hidden = true;
    auto next = frontmostLeaves(pid);
    post(didHideApplicationNotification, pid);
    if (next) post(didActivateApplicationNotification, *next);
    return true;
}

// Shows the application again without making it frontmost.
bool World::unhide(Pid pid) {
    AppState* found = app(pid);
    if (!found || found->terminated) return false;
    if (!found->hidden) return true;
    found->hidden = false;
    post(didUnhideApplicationNotification, pid);
    return true;
}

// Raises an application's windows and makes it frontmost, or does the latter for a running client
// that declares an application. False means the pid is unknown, ended or has a prohibited policy.
bool World::activate(Pid pid) {
    AppState* found = app(pid);
    if (found) {
        if (found->terminated || found->policy == ActivationPolicy::prohibited) return false;
        if (found->hidden) unhide(pid);
        // Its windows come forward, in their own order; its numbers are
        // sorted once, so this grows with the z-order, not with its square.
        std::vector<WindowNumber> own;
        own.reserve(found->windows.size());
        for (const WindowState& window : found->windows) own.push_back(window.id);
        if (!std::is_sorted(own.begin(), own.end())) std::sort(own.begin(), own.end());
        // Numbers mostly run close together: their span marked once is
        // looked up for each window in the z-order in place of a search.
        std::vector<char> marked;
        // The table is used when the span is small for the number of windows. Windows 100, 104 and
        // 130 span 30, under 4 * 3 + 64 = 76, so 31 marks are made; 100 and 5000 span 4900, over
        // 72, and are searched instead. An application without windows also takes the search, so
        // own.front() is not read on an empty list.
        if (!own.empty() && own.back() - own.front() < 4 * own.size() + 64) {
            marked.assign(own.back() - own.front() + 1, 0);
            for (const WindowNumber number : own) marked[number - own.front()] = 1;
        }
        const auto isOwn = [&](WindowNumber number) {
            if (marked.empty()) return std::binary_search(own.begin(), own.end(), number);
            // The range tests come before the lookup, since a number outside the span would index
            // beyond the table.
            return number >= own.front() && number <= own.back() && marked[number - own.front()] != 0;
        };
        // Those already in front stay; mostly the application was in front already.
        const auto firstOther = std::find_if_not(state_.zOrder.begin(), state_.zOrder.end(), isOwn);
        // Partitioning starts after the leading run of own windows and keeps both groups in order:
        // with own windows 5 and 6, the z-order 5, 9, 6, 7 becomes 5, 6, 9, 7. It is skipped when
        // no own window lies further back.
        if (std::find_if(firstOther, state_.zOrder.end(), isOwn) != state_.zOrder.end())
            std::stable_partition(firstOther, state_.zOrder.end(), isOwn);
    } else {
        const bool client = std::any_of(clients_.begin(), clients_.end(), [&](const Client& c) {
            return c.setup.pid == pid && c.status == Client::Status::running && declaresApp(c) &&
                   c.setup.policy != ActivationPolicy::prohibited;
        });
        if (!client) return false;
        // The program's own hide ends when it is brought forward.
        if (hiddenClients_.count(pid)) unhideClient(pid);
    }
    // Already frontmost: the windows were raised, but no activation is announced.
    if (state_.frontmost == pid) return true;
    const std::optional<Pid> before = state_.frontmost;
    state_.frontmost = pid;
    if (found) notifyApplication(pid, "AXApplicationActivated");
    frontmostChanged(before);
    post(didActivateApplicationNotification, pid);
    // The Space switch comes last, when the application is already frontmost and its windows are
    // raised, because the choice of Space follows the z-order.
    if (found && knobs_.switchOnActivate) switchToActivatedApp(*found);
    return true;
}

// Any window of the application that is on screen and not minimised means there is nothing to
// switch to. Otherwise its frontmost such window decides which Space to show.
void World::switchToActivatedApp(const AppState& app) {
    const WindowState* front = nullptr;
    for (WindowNumber number : state_.zOrder) {
        const auto own = std::find_if(app.windows.begin(), app.windows.end(),
                                      [&](const WindowState& window) { return window.id == number; });
        if (own == app.windows.end() || own->minimized) continue;
        if (isOnScreen(app, *own)) return;
        if (!front) front = &*own;
    }
    if (!front) return;
    // Its first Desktop (a container belongs to no display).
    for (SpaceId id : front->spaces)
        if (space(id).display) {
            animateSwitch(id);
            return;
        }
}

// Passing no window clears the focus, and that is not announced; neither is setting the window
// that already has it.
bool World::setFocusedWindow(Pid pid, std::optional<WindowNumber> window) {
    AppState* found = app(pid);
    if (!found || found->terminated || !hasWindow(*found, window)) return false;
    const bool changed = found->focusedWindow != window;
    found->focusedWindow = window;
    if (changed && window) notifyApplication(pid, "AXFocusedWindowChanged", window);
    return true;
}

bool World::setMainWindow(Pid pid, std::optional<WindowNumber> window) {
    AppState* found = app(pid);
    if (!found || found->terminated || !hasWindow(*found, window)) return false;
    found->mainWindow = window;
    return true;
}

// An open menu that lost its menu bar is closed before the change is posted. The notification
// concerns no application, so its entry is empty.
void World::screenParametersChanged() {
    closeMenuWithoutMenuBar();
    post(didChangeScreenParametersNotification, std::nullopt);
}

}  // namespace kestrune::sim
