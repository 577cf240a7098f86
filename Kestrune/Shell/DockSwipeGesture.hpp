#pragma once

// The synthetic horizontal dock swipe that moves a display one Desktop: the
// event list for one step, the user's swipe-direction setting, and the
// dock-control event rebuilt with its gesture record (from macOS 27).
// Pure construction; any thread.

#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

/// Written into field 42 of every event the program posts, so that the
/// program's own taps can tell its posts from the user's input.
inline constexpr std::uint32_t syntheticEventMarker = 0x4B53544E;

struct DockSwipeServices {
    Graphics& graphics;
    Defaults& defaults;
    ProcessInfo& processInfo;
};

/// The events of one swipe, in posting order; none when any event cannot be made.
std::optional<std::vector<Event>> dockSwipeEvents(DockSwipeServices services, bool forward, bool inverted);
/// "com.apple.swipescrolldirection" of the global domain; only an explicit false is not natural.
bool swipeScrollDirectionIsNatural(Defaults& defaults);
/// The event rebuilt from its serialised form with the gesture record of
/// `phase` and `amount` appended; none when the form or the rebuild fails.
std::optional<Event> dockSwipeRecordEvent(DockSwipeServices services, const Event& event, std::int32_t phase,
                                          double amount);
/// The gesture record's bytes (without its 4-byte header) for one phase.
std::vector<std::uint8_t> dockSwipeGestureRecord(std::uint64_t timestamp, std::int32_t phase, double amount);

}  // namespace kestrune
