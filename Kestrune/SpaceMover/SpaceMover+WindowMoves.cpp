/*
 * Wraps a single window number in a list and passes it to the bridged senders, which check no gate
 * themselves. Gates are therefore asked here, before sending, and only by the synchronous move and
 * the add; the asynchronous move, the removal and the queries go out ungated.
 */
#include "Kestrune/SpaceMover/SpaceMover.hpp"

namespace kestrune {

bool SpaceMover::moveWindowsToSpace(WindowNumber window, SpaceId space) {
    // A developer switch: fakes the outcome so the callers' verification paths can be exercised.
    const auto fault = tileRestoreFault_.value();
    // Answered before the gate and the zero check, so "unconfirmed" gives true even for space 0,
    // with nothing sent.
    if (fault == "unconfirmed") return true;
    if (fault == "1") return false;
    if (!asyncMoveGate() || space == 0) return false;
    return performWithTwoValues(bridgedClass::moveToManagedSpace, "initWithWindows:spaceID:", WindowList{{window}},
                                space);
}

// Unlike the synchronous move, a space of 0 is passed on, so callers must rule it out themselves.
bool SpaceMover::moveWindowToSpace(std::int32_t window, SpaceId space) {
    return performAsyncWithObjectAndValue(bridgedClass::moveToManagedSpace, "initWithWindows:spaceID:",
                                          SignedWindowList{{window}}, space);
}

bool SpaceMover::addWindowsToSpace(WindowNumber window, SpaceId space) {
    // A closed tile host gate ends the call before the move gate is asked.
    if (!tileHostGate() || !asyncMoveGate()) return false;
    return performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove, "initWithSpaceID:windows:options:", space,
                                      WindowList{{window}}, addAndRemoveOptions);
}

bool SpaceMover::removeWindowsFromSpaces(WindowNumber window, SpaceId space) {
    return performWithTwoObjects(bridgedClass::removeWindows, "initWithWindows:spaces:", WindowList{{window}},
                                 BridgeSpaceList{{space}});
}

std::optional<std::vector<SpaceId>> SpaceMover::bridgedSpacesForWindow(WindowNumber window) {
    const WindowNumber windows[] = {window};
    return performSpacesForWindows(bridgedClass::copySpacesForWindows, windows);
}

bool SpaceMover::bridgedSpacesForWindow(WindowNumber window, std::vector<SpaceId>& spaces) {
    const WindowNumber windows[] = {window};
    return performSpacesForWindows(bridgedClass::copySpacesForWindows, windows, spaces);
}

}  // namespace kestrune
