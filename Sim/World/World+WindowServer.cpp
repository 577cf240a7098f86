/*
 * Plays the window server: it keeps client connections, sends them events, lets them freeze screen
 * updates and logs what the screen shows. Visible changes mark the picture stale and call present,
 * which logs a new picture unless a running client holds updates. The end of the last hold, by
 * request, timeout or the end of a connection, calls present again, so changes made meanwhile
 * appear as one picture. Hazard counters record events such as a hold that timed out.
 */
#include "Sim/World/World.hpp"

#include "Sim/World/LineText.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

// Connection ids are handed out from here, one per process, never reused.
constexpr Cid firstConnection = 0x1203;

// A payload cut short is one byte less than the fields its event carries.
std::size_t shortLength(std::uint32_t code) {
    if (code == wsEvent::currentSpaceChanged) return 8;
    if (code == wsEvent::windowMoved) return 3;
    return 0;
}

std::vector<std::uint8_t> windowMovedPayload(WindowNumber number) {
    // The number, little-endian, then four bytes the program does not read (zero).
    std::vector<std::uint8_t> out(8, 0);
    // Window 0x1234 gives the bytes 34 12 00 00, followed by the four zeros.
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number >> (8 * i));
    return out;
}

}  // namespace

// Needs the loaded state in place: the id counters are raised to the highest ids found there, so
// that ids counted up from them do not collide. The first picture is logged directly, without the
// checks in present.
void World::startWindowServer() {
    nextConnection_ = firstConnection;
    for (const auto& app : state_.apps)
        for (const auto& window : app.windows) lastWindowNumber_ = std::max(lastWindowNumber_, window.id);
    for (const auto& window : state_.systemWindows) lastWindowNumber_ = std::max(lastWindowNumber_, window.id);
    for (const auto& display : state_.displays)
        for (const auto& desktop : display.desktops) lastSpaceId_ = std::max(lastSpaceId_, desktop.id);
    // Containers a scenario brought (a saved state) keep their ids too.
    if (!state_.containers.empty()) lastSpaceId_ = std::max(lastSpaceId_, state_.containers.rbegin()->first);
    presentedStates_.emplace_back(now(), pictureState());
}

// The pointer leads into the clients_ vector, so it must not be kept across a change to that
// vector. Clients that are not running are passed over.
World::Client* World::runningClient(Pid pid) {
    for (auto& client : clients_)
        if (client.setup.pid == pid && client.status == Client::Status::running) return &client;
    return nullptr;
}

World::Client* World::clientWithConnection(Cid cid) {
    for (auto& client : clients_)
        if (client.connection.cid == cid && client.status == Client::Status::running) return &client;
    return nullptr;
}

void World::endConnection(Client& client) {
    Connection& connection = client.connection;
    connection.holdTimer.cancel();
    if (connection.deliveryLane) scheduler_.endLane(*connection.deliveryLane);
    // Read before the connection is reset, which clears the count. The picture is presented only
    // after the reset, since this client's hold would otherwise still block it. The connection id
    // survives.
    const bool held = connection.disableCount > 0;
    const Cid cid = connection.cid;
    connection = Connection{};
    connection.cid = cid;
    // The holder's death thaws what it held.
    if (held) present();
}

void World::sendEvent(Client& client, std::uint32_t code, std::vector<std::uint8_t> payload,
                      std::optional<WindowNumber> window) {
    Connection& connection = client.connection;
    // A connection without a delivery lane gets no events, and no fault is used up on it.
    if (!connection.deliveryLane) return;
    std::uint32_t copies = 1;
    if (faults_.armedFor("ws.event")) {
        const FaultSubject subject{{"pid", std::to_string(client.setup.pid)},
                                   {"bundle", client.setup.bundle},
                                   {"code", std::to_string(code)},
                                   {"window", window ? std::to_string(*window) : std::string()}};
        if (auto effect = faults_.hit("ws.event", subject, now())) {
            if (effect->kind == FaultEffectKind::drop) copies = 0;
            if (effect->kind == FaultEffectKind::duplicate) copies = effect->count;
            // The smaller size is taken so that a payload is never lengthened; a code without an
            // entry in shortLength ends up with an empty one.
            if (effect->kind == FaultEffectKind::shortValue) payload.resize(std::min(payload.size(), shortLength(code)));
        }
    }
    for (const auto& [registered, proc] : connection.procs) {
        if (registered != code) continue;
        for (std::uint32_t i = 0; i < copies; ++i) {
            // Each post owns a copy of the payload, because the span given to the callback only
            // views the bytes and this call is over by the time it runs.
            scheduler_.post(*connection.deliveryLane, 0,
                            [proc = proc, code, payload] { proc(code, std::span<const std::uint8_t>(payload)); });
        }
    }
}

void World::windowMoved(WindowNumber number) {
    for (auto& client : clients_) {
        if (client.status != Client::Status::running || !client.connection.moveSet.count(number)) continue;
        sendEvent(client, wsEvent::windowMoved, windowMovedPayload(number), number);
    }
    noteVisibleChange();
}

// Holds nest, and each new one restarts the timeout.
void World::disableUpdate(Client& client) {
    ++client.connection.disableCount;
    ++client.connection.holdChanges;
    armHoldTimer(client);
}

// A count left unchanged for the timeout is ended by the window server.
void World::armHoldTimer(Client& client) {
    Connection& connection = client.connection;
    connection.holdTimer.cancel();
    const LaneId lane = client.lane;
    const std::uint64_t changes = connection.holdChanges;
    // The timer remembers the lane and the change number instead of the client, whose place in the
    // vector may change. If the number has moved on, the hold was changed since and this timer
    // does nothing.
    connection.holdTimer = scheduler_.post(worldLane_, knobs_.holdTimeout, [this, lane, changes] {
        for (auto& held : clients_) {
            if (held.lane != lane || held.status != Client::Status::running) continue;
            if (held.connection.holdChanges != changes || held.connection.disableCount == 0) return;
            // A timeout ends all of the client's nested holds at once.
            held.connection.disableCount = 0;
            ++held.connection.holdChanges;
            countHazard("holdTimedOut");
            present();
        }
    });
}

// After two disables, the first call leaves a count of 1, restarts the timer and keeps the screen
// frozen; the second presents. A call without a hold changes nothing.
void World::reenableUpdate(Client& client) {
    Connection& connection = client.connection;
    connection.holdTimer.cancel();
    if (connection.disableCount == 0) return;
    --connection.disableCount;
    ++connection.holdChanges;
    if (connection.disableCount > 0) {
        armHoldTimer(client);
    } else {
        present();
    }
}

// One running client with a hold freezes the picture for all of them.
bool World::updatesFrozen() const {
    return std::any_of(clients_.begin(), clients_.end(), [](const Client& client) {
        return client.status == Client::Status::running && client.connection.disableCount > 0;
    });
}

void World::noteVisibleChange() {
    pictureStale_ = true;
    if (shieldShown_ && !overviewHazardCounted_) noteOverviewOverHostedWindows();
    present();
}

// Unknown windows are skipped but still listed in the journal: windows 3 and 5 are written as [3
// 5], with the number applied beside them. The picture is refreshed only if at least one was
// known.
void World::emergencyBrightnessReset(Pid client, std::span<const WindowNumber> windows) {
    std::string listed = "[";
    std::size_t applied = 0;
    for (const WindowNumber number : windows) {
        if (listed.size() > 1) listed += ' ';
        listed += std::to_string(number);
        const bool known = window(number).window || panel(number);
        if (!known) continue;
        state_.brightness[number] = 0;
        ++applied;
    }
    if (applied) noteVisibleChange();
    journalApp(client, "ws.emergencyBrightnessReset", {listed + "]"}, "applied " + std::to_string(applied));
}

void World::present() {
    // During a freeze the stale mark stays set, so the call that follows the thaw still finds work
    // to do.
    if (!pictureStale_ || updatesFrozen()) return;
    pictureStale_ = false;
    // The log is a record like the journal: with the journal off (a benchmark)
    // nothing is drawn for it, and it would grow by a picture at every move.
    if (!journal_.enabled()) {
        presentationGap_ = true;
        return;
    }
    PictureState state = pictureState();
    // A picture equal to the last one logged is left out, except after a gap, when the changes in
    // between went unrecorded and the last entry may be out of date.
    if (!presentationGap_ && !presentedStates_.empty() && presentedStates_.back().second == state) return;
    presentationGap_ = false;
    presentedStates_.emplace_back(this->now(), std::move(state));
}

World::PictureState World::pictureState() {
    PictureState state;
    state.displays.reserve(state_.displays.size());
    for (const auto& display : state_.displays) state.displays.emplace_back(display.id, display.current);
    // Windows are listed front to back, so a change of order alone makes a different picture.
    for (const WindowRef& ref : windowsFrontToBack()) {
        if (!isOnScreen(ref)) continue;
        PictureWindow& line = state.windows.emplace_back(PictureWindow{ref.window->id, *drawing(ref), std::nullopt});
        if (auto found = state_.brightness.find(line.id); found != state_.brightness.end())
            line.brightness = found->second;
    }
    return state;
}

// Values at their defaults are left out to keep lines short: a window with alpha 1 at level 0
// shows neither, and a display whose current space is 0 shows only its id.
std::string World::pictureText(const PictureState& state) {
    std::string out;
    for (const auto& [id, current] : state.displays) {
        out += "display " + std::to_string(id);
        if (current) out += " space " + std::to_string(current);
        out += "\n";
    }
    for (const PictureWindow& line : state.windows) {
        const Drawing& drawn = line.drawn;
        out += "window " + std::to_string(line.id) + " " + rectText(drawn.bounds);
        if (drawn.alpha != 1) out += " alpha " + numberText(drawn.alpha);
        if (drawn.container) out += " space " + std::to_string(*drawn.container);
        if (drawn.level != 0) out += " level " + std::to_string(drawn.level);
        if (drawn.clip) out += " clip " + rectText(*drawn.clip);
        if (line.brightness) out += " brightness " + numberText(*line.brightness);
        out += "\n";
    }
    return out;
}

std::string World::picture() { return pictureText(pictureState()); }

// Text is made only when asked for, and only for states added since the last call. This relies on
// presentedStates_ growing at its end alone, with entry i of both lists belonging together.
const std::vector<World::Presented>& World::presentationLog() const {
    for (std::size_t i = presented_.size(); i < presentedStates_.size(); ++i)
        presented_.push_back(Presented{presentedStates_[i].first, pictureText(presentedStates_[i].second)});
    return presented_;
}

std::uint64_t World::hazards(std::string_view kind) const {
    auto found = hazards_.find(kind);
    return found == hazards_.end() ? 0 : found->second;
}

// The first count of a kind creates its entry; until then hazards answers 0 for it.
void World::countHazard(std::string_view kind) {
    auto found = hazards_.find(kind);
    if (found == hazards_.end()) found = hazards_.emplace(std::string(kind), 0).first;
    ++found->second;
}

}  // namespace kestrune::sim

namespace kestrune::sim {

bool World::occlusionNotificationsMuted(WindowNumber window) const { return state_.occlusionMuted.count(window) != 0; }

}  // namespace kestrune::sim
