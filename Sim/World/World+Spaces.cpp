/*
 * Finds desktops across the displays and changes which one is current, telling running clients by
 * window server events and the workspace by a notification.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

namespace {

// The Space id little-endian, then the became-current byte.
std::vector<std::uint8_t> currentSpacePayload(SpaceId space, bool becameCurrent) {
    // Nine bytes: id 0x0102 gives 02 01, six zeros, then the flag.
    std::vector<std::uint8_t> out(9, 0);
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(space >> (8 * i));
    out[8] = becameCurrent ? 1 : 0;
    return out;
}

}  // namespace

// The result points into state_, so writes through it change the world; both pointers are null for
// an unknown id.
World::SpaceRef World::space(SpaceId id) {
    for (auto& display : state_.displays)
        for (auto& desktop : display.desktops)
            if (desktop.id == id) return {&display, &desktop};
    return {};
}

DisplayState* World::spacesOwner(DisplayState& display) {
    // Without separate Spaces the first display owns them all; the empty check keeps front() from
    // being called on no displays.
    if (state_.separateSpaces || state_.displays.empty()) return &display;
    return &state_.displays.front();
}

bool World::isCurrentSpace(SpaceId id) const {
    // Zero is not a desktop, even if a display's current is 0.
    if (id == 0) return false;
    for (const auto& display : state_.displays)
        if (display.current == id) return true;
    return false;
}

bool World::switchDesktop(SpaceId to) {
    SpaceRef ref = space(to);
    if (!ref.display) return false;
    const SpaceId left = ref.display->current;
    // Dropped even when the desktop is already current, so a pending slide ends either way.
    slides_.erase(ref.display->id);
    if (left == to) return true;
    // Runs before current changes, while the old desktop is still in place.
    if (ref.desktop && ref.desktop->type == SpaceType::user) carryTitleDragThroughSwitch(left, to);
    ref.display->current = to;
    for (auto& client : clients_) {
        if (client.status != Client::Status::running) continue;
        // Clients hear of the desktop left before the one entered.
        sendEvent(client, wsEvent::currentSpaceChanged, currentSpacePayload(left, false), std::nullopt);
        sendEvent(client, wsEvent::currentSpaceChanged, currentSpacePayload(to, true), std::nullopt);
    }
    post(activeSpaceDidChangeNotification, std::nullopt);
    return true;
}

void World::setMissionControlOpen(bool open) {
    // Only a real change reaches the clients.
    if (state_.missionControlOpen == open) return;
    state_.missionControlOpen = open;
    for (auto& client : clients_)
        if (client.status == Client::Status::running) sendEvent(client, wsEvent::missionControl, {}, std::nullopt);
}

}  // namespace kestrune::sim
