/*
 * Creates and destroys the Spaces that host tiles and floating windows, and sets their name, level
 * and visibility. Creation reads the name and level back from the window server, and a Space that
 * fails a check is destroyed instead of being returned. Tile hosts also get a shape and need the
 * tile host gate throughout. The registry lock covers changes to the record of pinned and physical
 * transforms, and is taken for short stretches because destroySpace needs it as well.
 */
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <cmath>

namespace kestrune {

namespace {

// Finiteness is tested first because comparisons with NaN are false and could let such a frame
// pass as non-empty.
bool usableFrame(const Rect& frame) {
    const double values[] = {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height};
    for (double value : values)
        if (!std::isfinite(value)) return false;
    return !frame.isEmpty();
}

}  // namespace

// Checks the class itself, as the float host path asks for no gate here. An id of 0 counts as a
// refusal.
std::optional<SpaceId> SpaceMover::createSpace(std::string_view refusal) {
    std::optional<SpaceId> created;
    if (hasObjcMsgSend() && classNamed(bridgedClass::create)) created = performCreate();
    if (!created || *created == 0) {
        services_.logger.log(LogLevel::warn, refusal);
        return std::nullopt;
    }
    return created;
}

bool SpaceMover::sendLevel(SpaceId space, std::int32_t level) {
    return performWithSpaceValue(bridgedClass::setAbsoluteLevel, "initWithSpaceID:level:", space, level);
}

// The gate, name and frame are checked before anything is created, so a refusal there leaves
// nothing to destroy.
std::optional<SpaceId> SpaceMover::createTileHostSpace(const std::string& name, const Rect& frame) {
    if (!tileHostGate() || name.empty() || !usableFrame(frame)) return std::nullopt;
    const auto created = createSpace("tileHost: Space create refused");
    if (!created) return std::nullopt;
    const SpaceId space = *created;

    const auto setUp = [&] {
        if (!performWithSpaceAndObject(bridgedClass::setName, "initWithSpaceID:name:", space, name)) return false;
        // A failed lookup gives an empty optional, which is unequal to any id, so it fails the
        // setup as well. The level check below works the same way.
        if (spaceIDNamed(name) != space) return false;
        if (!sendLevel(space, tileHostLevel) || absoluteLevel(space) != tileHostLevel) return false;
        bool shaped = false;
        {
            // The scope ends the lock before the Space is shown.
            RegistryLock lock(*this);
            shaped = unpinEmptyClip(space, registry_, false) && setShape(space, frame);
        }
        if (!shaped) return false;
        const SpaceId shown[] = {space};
        return showSpaces(shown);
    };
    if (setUp()) return space;
    // The lock is released by now: destroying takes it itself.
    services_.logger.log(LogLevel::warn, "tileHost: Space " + std::to_string(space) + " setup failed — destroying");
    destroySpace(space);
    return std::nullopt;
}

// The answers of the name and level sends are ignored; what is read back decides. If the name
// leads to a different Space's id, the new one is destroyed.
std::optional<SpaceId> SpaceMover::createFloatHostSpace(const std::string& name) {
    const auto created = createSpace("floatHost: Space create refused");
    if (!created) return std::nullopt;
    const SpaceId space = *created;
    const std::string id = std::to_string(space);

    performWithSpaceAndObject(bridgedClass::setName, "initWithSpaceID:name:", space, name);
    if (spaceIDNamed(name) != space) {
        services_.logger.log(LogLevel::warn, "floatHost: Space " + id + " did not take its name — destroying");
        destroySpace(space);
        return std::nullopt;
    }
    sendLevel(space, floatHostLevel);
    if (absoluteLevel(space) != floatHostLevel) {
        services_.logger.log(LogLevel::warn, "floatHost: Space " + id + " did not take level " +
                                                 std::to_string(floatHostLevel) + " — destroying");
        destroySpace(space);
        return std::nullopt;
    }
    // Sent directly because showSpaces would demand the tile host gate.
    performWithObject(bridgedClass::show, "initWithSpaces:", BridgeSpaceList{{space}});
    return space;
}

// Returns false only when the operation could not be sent or initialised; the registry then keeps
// its entries.
bool SpaceMover::destroySpace(SpaceId space) {
    RegistryLock lock(*this);
    // What the perform answers is not inspected: a sent destroy forgets the Space.
    if (!sendSync(bridgedClass::destroy, "initWithSpaceID:", {space}, false)) return false;
    registry_.physical.erase(space);
    // The change count moves only if the Space really had a pinned entry.
    if (registry_.pinned.erase(space)) pinChanges_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool SpaceMover::showSpaces(std::span<const SpaceId> spaces) {
    if (!tileHostGate() || spaces.empty()) return false;
    return performWithObject(bridgedClass::show, "initWithSpaces:", BridgeSpaceList{{spaces.begin(), spaces.end()}});
}

bool SpaceMover::hideSpaces(std::span<const SpaceId> spaces) {
    if (!tileHostGate() || spaces.empty()) return false;
    return performWithObject(bridgedClass::hide, "initWithSpaces:", BridgeSpaceList{{spaces.begin(), spaces.end()}});
}

// The lock is held across the send, and the level is not sent if a pinned empty clip cannot be
// lifted first.
bool SpaceMover::setAbsoluteLevel(SpaceId space, std::int32_t level) {
    if (!tileHostGate()) return false;
    RegistryLock lock(*this);
    if (!unpinEmptyClip(space, registry_, false)) return false;
    return sendLevel(space, level);
}

std::optional<std::int32_t> SpaceMover::absoluteLevel(SpaceId space) {
    return performIntQuery(bridgedClass::getAbsoluteLevel, space);
}

// An answer of 0 is turned into none, so callers never take it for a Space.
std::optional<SpaceId> SpaceMover::spaceIDNamed(const std::string& name) {
    if (!queryGate()) return std::nullopt;
    const auto found = performWithName(bridgedClass::withName, name);
    if (!found || *found == 0) return std::nullopt;
    return found;
}

}  // namespace kestrune
