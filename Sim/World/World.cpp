/*
 * Builds a simulated machine from a scenario, connects and ends the processes on it, and writes
 * its state out as text. The constructor loads faults and defaults, starts the subsystems, then
 * queues the scenario's script on the World's own lane. connect adds a client with its own lane
 * and connection; disconnect marks it ended and takes its belongings out of the shared state, but
 * its record stays in clients_, so a pid can occur there more than once. Saved defaults go
 * straight to programDefaults_ or wait per client in unsynchronisedDefaults_, which synchronising
 * or ending the client clears.
 */
#include "Sim/World/World.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include "Sim/Faults/FaultCatalogue.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/LineText.hpp"

#include <cmath>
#include <stdexcept>

namespace kestrune::sim {

namespace {

// Where connect starts counting when it has to pick a pid itself.
constexpr Pid firstClientPid = 1000;

}  // namespace

std::string_view toString(World::Client::Status status) {
    switch (status) {
        case World::Client::Status::running: return "running";
        case World::Client::Status::quit: return "quit";
        case World::Client::Status::crashed: return "crashed";
    }
    return "?";
}

// Members initialise in the order the class declares them, not the order listed here. scheduler_
// is declared after state_, so the starting uptime it reads is already in place.
World::World(Scenario scenario)
    : state_(std::move(scenario.state)),
      knobs_(std::move(scenario.knobs)),
      faults_(allFaultOperations()),
      scheduler_(state_.clock.uptime),
      worldLane_(scheduler_.addLane("world")) {
    // Runs after scheduler_ exists, because now() reads its clock. A refused record stops
    // construction with an exception.
    for (auto& record : scenario.faults) {
        auto added = faults_.add(std::move(record), now());
        if (!added) throw std::invalid_argument("fault record: " + added.error());
    }
    for (const auto& [domain, values] : scenario.programDefaults)
        if (!setProgramDefaults(domain, values)) throw std::invalid_argument("program defaults: " + domain);
    startDisplays();
    startLifecycle();
    startWindowServer();
    // Each lambda takes its step by move: the scenario is a parameter and is gone by the time the
    // scheduler runs the step.
    for (auto& step : scenario.script)
        scheduler_.post(worldLane_, step.at, [this, step = std::move(step)] { runScriptStep(step); });
}

World::~World() = default;

// Adds the virtual time elapsed since the start, and any jump of the date, to the scenario's wall
// time. With a starting uptime of 100 and now() at 101.5, 1,500,000 microseconds are added. This
// relies on state_.clock.uptime keeping its starting value.
std::chrono::system_clock::time_point World::wallClock() const {
    const double elapsed = now() - state_.clock.uptime;
    // Rounds instead of truncating, since a floating-point difference may land just under a whole
    // microsecond.
    const auto micros = std::chrono::microseconds(static_cast<std::int64_t>(std::llround(elapsed * 1e6)));
    return std::chrono::system_clock::time_point(state_.clock.wall) + micros + wallJump_;
}

Pid World::connect(ClientSetup setup) {
    // An application blocks its pid whatever its status, a client only while it runs. An explicit
    // pid may therefore repeat that of an ended client.
    const auto taken = [&](Pid pid) {
        for (const auto& app : state_.apps)
            if (app.pid == pid) return true;
        for (const auto& client : clients_)
            if (client.setup.pid == pid && client.status == Client::Status::running) return true;
        return false;
    };
    if (setup.pid == 0) {
        Pid next = firstClientPid;
        // Goes past ended clients too, so a chosen pid differs from every earlier client's. With
        // clients 1000 and 1005 and an application at 1006, next becomes 1006, is found taken, and
        // 1007 is given.
        for (const auto& client : clients_) next = std::max(next, client.setup.pid + 1);
        while (taken(next)) ++next;
        setup.pid = next;
    } else if (setup.pid < 0 || taken(setup.pid)) {
        throw std::invalid_argument("pid " + std::to_string(setup.pid) + " is in use or not valid");
    }
    Client client;
    client.setup = std::move(setup);
    client.lane = scheduler_.addLane("main " + std::to_string(client.setup.pid));
    client.connection.cid = nextConnection_++;
    client.connectedAt = now();
    // Growing the vector can move every Client, so a reference or pointer to one must not be kept
    // across connect.
    clients_.push_back(std::move(client));
    launchOrder_.push_back(clients_.back().setup.pid);
    return clients_.back().setup.pid;
}

void World::disconnect(Pid pid, ClientEnding ending) {
    // Looks only for a running client with this pid, so ending one twice, or an unknown pid, does
    // nothing. The status changes before the cleanup, so isRunning already answers false during
    // it.
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) {
        if (it->setup.pid != pid || it->status != Client::Status::running) continue;
        it->status = ending == ClientEnding::quit ? Client::Status::quit : Client::Status::crashed;
        // A quitting store flushes what it holds; a crash loses it.
        if (auto held = unsynchronisedDefaults_.find(pid); held != unsynchronisedDefaults_.end()) {
            if (ending == ClientEnding::quit)
                for (const auto& [domain, change] : held->second) programDefaults_.apply(domain, change);
            // Erased for either ending, so a later client given the same pid does not inherit
            // these changes.
            unsynchronisedDefaults_.erase(held);
        }
        scheduler_.endLane(it->lane);
        // Its activities end with it.
        std::erase_if(state_.system.activities, [&](const auto& entry) { return entry.second.client == pid; });
        axObservers_.releaseLane(it->lane);
        hotKeys_.endProcess(pid);
        monitors_.endProcess(pid);
        // Its taps go; an event one of them holds passes on.
        std::vector<TapId> endedTaps;
        // Collects the ids first, so that removeTap is free to change taps_ without upsetting this
        // loop.
        for (const auto& tap : taps_)
            if (tap.pid == pid) endedTaps.push_back(tap.id);
        for (const TapId tap : endedTaps) removeTap(tap);
        // Its windows go with it.
        for (auto panel = state_.panels.begin(); panel != state_.panels.end();) {
            if (panel->second.owner != pid) {
                ++panel;
                continue;
            }
            // The number is read through the iterator, so the z-order and pixels are cleared
            // before the panel itself is erased.
            std::erase(state_.zOrder, panel->first);
            panelPixels_.erase(panel->first);
            panel = state_.panels.erase(panel);
            pictureStale_ = true;
        }
        removeStatusItemsOf(pid);
        // Comes before present(), because a disable count left on this connection would keep the
        // picture frozen.
        endConnection(*it);
        // Its regions go with it; its Spaces and the memberships it changed stay.
        std::erase_if(state_.regions, [&](const auto& entry) { return entry.second.owner == pid; });
        present();
        if (declaresApp(*it)) {
            // Focus moves before either notification is posted, and termination is announced ahead
            // of the next application's activation. next is empty when this client was not
            // frontmost.
            auto next = frontmostLeaves(pid);
            post(didTerminateApplicationNotification, pid);
            if (next) post(didActivateApplicationNotification, *next);
        }
        return;
    }
}

// Searches from the newest, so a reused pid gives its latest holder, running or ended. The
// reference lasts only until the next connect.
const World::Client& World::client(Pid pid) const {
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it)
        if (it->setup.pid == pid) return *it;
    throw std::out_of_range("no client with pid " + std::to_string(pid));
}

// Knows clients only: the pid of a scenario application gives false.
bool World::isRunning(Pid pid) const {
    for (const auto& client : clients_)
        if (client.setup.pid == pid && client.status == Client::Status::running) return true;
    return false;
}

DefaultsDomainValues World::programDefaults(const std::string& domain) const {
    return programDefaults_.load(domain);
}

bool World::setProgramDefaults(const std::string& domain, const DefaultsDomainValues& values) {
    return programDefaults_.save(domain, values);
}

bool World::saveClientDefaults(Pid pid, const std::string& domain, const DefaultsChange& change) {
    if (knobs_.durability == Durability::onSet) return programDefaults_.apply(domain, change);
    // A name no file can have is refused now, as it would be at the write.
    if (!DefaultsDomainName::isSafe(domain)) return false;
    // Successive saves gather in one change per client and domain, created on the first save.
    unsynchronisedDefaults_[pid][domain].merge(change);
    return true;
}

bool World::synchronizeClientDefaults(Pid pid, const std::string& domain, const DefaultsChange& change) {
    // Stays empty when nothing is held, as under on-set durability; then only the caller's change
    // is written.
    DefaultsChange owed;
    if (auto held = unsynchronisedDefaults_.find(pid); held != unsynchronisedDefaults_.end()) {
        if (const auto found = held->second.find(domain); found != held->second.end()) {
            owed = std::move(found->second);
            held->second.erase(found);
        }
    }
    // The held change is older, so the new one is merged into it and not the reverse.
    owed.merge(change);
    return programDefaults_.apply(domain, owed);
}

bool World::holdsClientDefaults(Pid pid, const std::string& domain) const {
    const auto held = unsynchronisedDefaults_.find(pid);
    // Checks the domain as well, because a client's outer entry remains after its last domain is
    // synchronised.
    return held != unsynchronisedDefaults_.end() && held->second.contains(domain);
}

std::string World::describe() const {
    // Needs the qualification: inside the class, plain describe would find this member function
    // instead.
    std::string out = sim::describe(state_);
    for (const auto& [id, item] : statusItems_) {
        const auto frame = statusItemFrame(id);
        const auto optionalText = [](const std::optional<std::string>& text) {
            return text ? quotedText(*text) : std::string("none");
        };
        out += "status item " + std::to_string(id) + " pid " + std::to_string(item.owner) + " frame " +
               (frame ? rectText(*frame) : std::string("none")) + " length " +
               (item.length ? numberText(*item.length) : std::string("variable")) + " toolTip " +
               optionalText(item.toolTip) + " label " + optionalText(item.accessibility.label) + " value " +
               optionalText(item.accessibility.value) + " children " +
               std::to_string(item.accessibility.children.size()) + "\n";
    }
    if (openMenu_) {
        std::string titles;
        // Rows are joined by commas, with a bare dash for a separator. An item that hosts a row
        // shows that row's title in place of its own.
        for (const MenuRow& row : openMenuRows())
            titles += (titles.empty() ? "" : ", ") +
                      (row.item->separator ? std::string("-") : quotedText(row.item->row ? row.item->row->title : row.item->title));
        out += "menu " + std::to_string(openMenu_->id) + " item " + std::to_string(openMenu_->item) + " [" + titles + "]\n";
    }
    // Lists ended clients too, in connection order, so a reused pid appears on several lines, told
    // apart by status.
    for (const auto& client : clients_) {
        out += "client " + std::to_string(client.setup.pid) + " " + quotedText(client.setup.bundle) + " " +
               quotedText(client.setup.role) + " " + std::string(toString(client.status)) + "\n";
    }
    return out;
}

}  // namespace kestrune::sim
