/*
 * Moves and hides Spaces by sending transforms, shapes and levels, and records what was sent in a
 * registry used under RegistryLock. An off-view Space can be pinned: it gets an empty shape,
 * another level and the identity transform, while the pin keeps its logical transform and clip.
 * Moves of a pinned Space can then be noted without a send. A different transform or clip first
 * restores the pinned Space.
 */
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <cassert>
#include <cmath>
#include <iterator>

namespace kestrune {

namespace {

bool finiteOffset(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

bool finiteTranslation(const AffineTransform& transform) { return finiteOffset(transform.tx, transform.ty); }

bool moverNear(double value, double wanted) { return std::abs(value - wanted) < SpaceMover::readBackTolerance; }

// Offsets are negated: x = 100, y = 0 becomes tx = -100, which is why translate compares the
// read-back with -x and -y.
AffineTransform offsetTransform(double x, double y) { return AffineTransform::translation(-x, -y); }

}  // namespace

// Callers hold the registry lock. A refusal at the first check leaves the registry as it was,
// because nothing was sent.
bool SpaceMover::sendTransform(SpaceId space, const AffineTransform& transform, TileTransforms& registry) {
    if (!tileHostGate() || !finiteTranslation(transform)) return false;
    const bool sent = performSetTransform(space, transform);
    if (sent)
        registry.physical[space] = transform;
    else
        // A send that failed may still have reached the window server: what it shows is not known.
        registry.physical.erase(space);
    services_.benchLatency.complete();
    return sent;
}

bool SpaceMover::setTransform(SpaceId space, const AffineTransform& transform) {
    if (!tileHostGate() || !finiteTranslation(transform)) return false;
    RegistryLock lock(*this);
    const auto pin = registry_.pinned.find(space);
    if (pin != registry_.pinned.end() && pin->second.identityIssued && pin->second.logical == transform) return true;
    // A pinned Space has an empty shape and the wrong level, so it must be restored before a new
    // transform can show. Without a pin this returns true at once.
    if (!unpinEmptyClip(space, registry_, false)) return false;
    // The window server keeps what it took last: the same transform again changes nothing.
    if (const auto shown = registry_.physical.find(space);
        shown != registry_.physical.end() && shown->second == transform)
        return true;
    return sendTransform(space, transform, registry_);
}

bool SpaceMover::translate(SpaceId space, double x, double y) {
    if (!finiteOffset(x, y)) return false;
    if (!setTransform(space, offsetTransform(x, y))) return false;
    if (!services_.timing.benchSwitches.isOn(BenchSwitch::transformread)) return true;
    // A pinned Space really shows the identity transform, so comparing a read-back with the offset
    // would fail.
    if (isIdentityIssued(space)) return true;
    const auto read = readTransform(space);
    if (!read) return false;
    return moverNear(read->a, 1) && moverNear(read->b, 0) && moverNear(read->c, 0) && moverNear(read->d, 1) &&
           moverNear(read->tx, -x) && moverNear(read->ty, -y);
}

std::optional<AffineTransform> SpaceMover::readTransform(SpaceId space) {
    return performTransformQuery(bridgedClass::getTransform, space);
}

// For a pinned Space this gives the identity transform it physically has, not the logical one.
std::optional<AffineTransform> SpaceMover::spaceTransform(SpaceId space) {
    if (!services_.timing.benchSwitches.isOn(BenchSwitch::transformread)) {
        RegistryLock lock(*this);
        const auto found = registry_.physical.find(space);
        if (found != registry_.physical.end()) return found->second;
    }
    return readTransform(space);
}

bool SpaceMover::sendShape(SpaceId space, const Rect& rect) {
    if (!hasNewRegion() || !hasReleaseRegion()) return false;
    Bridge& bridge = services_.bridge;
    const RegionResult made = bridge.newRegion(rect);
    if (made.region == 0) return false;
    // A region can come back along with an error status and must still be released.
    if (made.status != wsStatus::success) {
        bridge.releaseRegion(made.region);
        return false;
    }
    const bool sent = performSetShape(space, made.region);
    bridge.releaseRegion(made.region);
    return sent;
}

bool SpaceMover::setShape(SpaceId space, const Rect& rect) { return sendShape(space, rect); }

void SpaceMover::inUpdateHold(const std::function<void()>& body) {
    if (services_.timing.mainQueue.isCurrent()) withUpdateHold(body);
    else services_.skyLight.withUpdatesDisabled(body);
}

HoldStatuses SpaceMover::withUpdateHold(const std::function<void()>& body) {
    assert(services_.timing.mainQueue.isCurrent());
    return services_.skyLight.withNestedUpdateHold(body);
}

bool SpaceMover::translateAndClip(SpaceId space, double x, double y, const Rect& clip) {
    if (!finiteOffset(x, y)) return false;
    const AffineTransform logical = offsetTransform(x, y);
    RegistryLock lock(*this);
    const auto pin = registry_.pinned.find(space);
    if (pin != registry_.pinned.end() && pin->second.identityIssued && pin->second.logical == logical &&
        pin->second.clip == clip)
        return true;
    if (!unpinEmptyClip(space, registry_, false)) return false;
    const auto shown = registry_.physical.find(space);
    // The transform must already be in place: pinning hides a Space where it stands and does not
    // move it.
    if (shown == registry_.physical.end() || !moverNear(shown->second.tx, logical.tx) ||
        !moverNear(shown->second.ty, logical.ty))
        return false;
    // restorePinnedSpace puts back tileHostLevel, so a Space on another level would not get its
    // own level back.
    if (absoluteLevel(space) != tileHostLevel) return false;
    bool pinned = false;
    inUpdateHold([&] { pinned = applyEmptyClip(space, logical, clip, registry_); });
    return pinned;
}

bool SpaceMover::applyEmptyClip(SpaceId space, const AffineTransform& logical, const Rect& clip,
                                TileTransforms& registry) {
    if (!sendShape(space, Rect::zero())) return false;
    pinChanges_.fetch_add(1, std::memory_order_relaxed);
    // Recorded before the level and transform are sent, so that a failure there finds a pin to
    // undo. The shape is emptied first, which keeps the Space from showing at the identity
    // position.
    registry.pinned[space] = EmptyClipPin{logical, clip, false};
    const bool hidden = sendLevel(space, pinnedLevel) && absoluteLevel(space) == pinnedLevel &&
                        sendTransform(space, AffineTransform::identity(), registry);
    if (!hidden) {
        // Passes true because this already runs inside the update hold.
        unpinEmptyClip(space, registry, true);
        return false;
    }
    registry.pinned[space].identityIssued = true;
    services_.logger.log(LogLevel::info, "tileHost: empty clip pinned space=" + std::to_string(space));
    return true;
}

bool SpaceMover::unpinEmptyClip(SpaceId space, TileTransforms& registry, bool direct) {
    const auto found = registry.pinned.find(space);
    if (found == registry.pinned.end()) return true;
    pinChanges_.fetch_add(1, std::memory_order_relaxed);
    // Cleared before the restore: if that fails, the pin stays but no longer counts as valid, and
    // the next setTransform tries the restore again.
    found->second.identityIssued = false;
    // A copy, because restorePinnedSpace erases the registry entry.
    const EmptyClipPin pin = found->second;
    if (direct) return restorePinnedSpace(space, pin, registry);
    bool restored = false;
    inUpdateHold([&] { restored = restorePinnedSpace(space, pin, registry); });
    return restored;
}

bool SpaceMover::restorePinnedSpace(SpaceId space, const EmptyClipPin& pin, TileTransforms& registry) {
    if (!tileHostGate() || !finiteTranslation(pin.logical)) return false;
    // The transform goes before the clip, so the content reappears in its logical place. The pin
    // is erased only after every step has succeeded.
    if (!sendTransform(space, pin.logical, registry)) return false;
    if (!sendShape(space, pin.clip)) return false;
    if (!sendLevel(space, tileHostLevel) || absoluteLevel(space) != tileHostLevel) return false;
    pinChanges_.fetch_add(1, std::memory_order_relaxed);
    registry.pinned.erase(space);
    services_.logger.log(LogLevel::info, "tileHost: empty clip restored space=" + std::to_string(space));
    return true;
}

bool SpaceMover::updatePinnedTranslation(SpaceId space, double x, double y) {
    if (!finiteOffset(x, y)) return false;
    RegistryLock lock(*this);
    const auto pin = registry_.pinned.find(space);
    if (pin == registry_.pinned.end() || !pin->second.identityIssued) return false;
    // Nothing is sent; the new position takes effect when the Space is restored.
    pin->second.logical = offsetTransform(x, y);
    return true;
}

void SpaceMover::updatePinnedTranslations(std::span<const PinnedTranslation> moves, std::vector<SpaceId>& failed) {
    failed.clear();
    RegistryLock lock(*this);
    // The moves most often come in the pins' order: the pin after the last
    // one found is tried before a look-up.
    auto& pinned = registry_.pinned;
    auto after = pinned.end();
    for (const PinnedTranslation& move : moves) {
        // With pins 3, 5, 9 and moves in that order, only the first needs a look-up. A failed move
        // does not stop the others.
        const auto pin = after != pinned.end() && after->first == move.space ? after : pinned.find(move.space);
        if (pin != pinned.end()) after = std::next(pin);
        if (!finiteOffset(move.x, move.y) || pin == pinned.end() || !pin->second.identityIssued) {
            failed.push_back(move.space);
            continue;
        }
        pin->second.logical = offsetTransform(move.x, move.y);
    }
}

bool SpaceMover::isIdentityIssued(SpaceId space) {
    RegistryLock lock(*this);
    return registry_.isIdentityIssued(space);
}

void SpaceMover::forgetTileTransforms(SpaceId space) {
    RegistryLock lock(*this);
    // With the record gone, the next setTransform sends even an unchanged transform.
    registry_.physical.erase(space);
    if (registry_.pinned.erase(space)) pinChanges_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace kestrune
