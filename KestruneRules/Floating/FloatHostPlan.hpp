#pragma once

// Which windows enter or leave the float host, the elevated desktop that
// keeps floating windows above the strip. Once per float-poll tick the caller
// plans from what it knows is hosted and what should be, sends the moves,
// records them as issued and then records each read-back. Moves that fail to
// confirm are retried on every tick for `fastAttempts` read-backs, then only
// on idle ticks. Two independent states use it: the floats and the program's
// own panels. Windows are window-server numbers, processes pids.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

struct FloatHostPlan {
    static constexpr std::int64_t fastAttempts = 4;

    enum class Direction { add, remove };

    /// A move issued and not yet confirmed.
    struct Pending {
        Direction direction = Direction::add;
        /// Read-backs that failed to confirm it since it was issued this way.
        std::int64_t attempts = 0;
        friend bool operator==(const Pending&, const Pending&) = default;
    };

    struct State {
        /// Windows last read back inside the float host.
        std::set<std::uint32_t> confirmed;
        std::map<std::uint32_t, Pending> pending;
        /// Confirmed with no move outstanding.
        bool isSettled(std::uint32_t wid) const { return confirmed.count(wid) != 0 && pending.count(wid) == 0; }
        /// Confirmed or pending.
        bool isTracked(std::uint32_t wid) const { return confirmed.count(wid) != 0 || pending.count(wid) != 0; }
        bool empty() const { return confirmed.empty() && pending.empty(); }
        friend bool operator==(const State&, const State&) = default;
    };

    struct Observation {
        /// The floats that should be above the strip.
        std::set<std::uint32_t> desired;
        std::optional<std::uint32_t> focusedWindow;
        /// Floats a transient window lies over: out of the host for now.
        std::set<std::uint32_t> transientBlocked;
        /// Every display's current desktop could be read.
        bool spacesResolved = false;
        bool sendInFlight = false;
        bool missionControlOpen = false;
        /// Moves past their fast attempts may be retried.
        bool idleTick = false;
        /// Each desired dialog float with its owner's pid.
        std::map<std::uint32_t, std::int32_t> dialogOwners;
        /// The focused window's pid when that window is tiled.
        std::optional<std::int32_t> focusedTileOwner;

        /// The dialogs of the application whose tile has the focus; empty
        /// without a focused tile owner.
        std::set<std::uint32_t> droppedDialogs() const;
        friend bool operator==(const Observation&, const Observation&) = default;
    };

    struct Plan {
        enum class Hold { spacesUnresolved, sendInFlight, missionControlOpen };
        /// Ascending.
        std::vector<std::uint32_t> adds;
        /// Ascending.
        std::vector<std::uint32_t> removes;
        /// Desired floats the host does not hold: they need the plain re-raise.
        std::set<std::uint32_t> fallback;
        /// Why nothing moves this tick.
        std::optional<Hold> hold;
        friend bool operator==(const Plan&, const Plan&) = default;
    };

    static Plan plan(const State& state, const Observation& observation);
    /// The plan's adds and removes as sent: a move in a new direction starts
    /// at 0 attempts, one in the same direction keeps its count.
    static State issued(const Plan& plan, const State& state);
    /// One read-back: `hosted` true when found inside the host, false when
    /// outside, absent when the read gave no answer.
    static State observed(std::uint32_t wid, std::optional<bool> hosted, const State& state);
    static State forget(std::uint32_t wid, const State& state);
    /// Carries a window's hosting over to its new number: a pending add, or a
    /// confirmed window with no removal pending, becomes a fresh pending add
    /// of the new one; otherwise the old number is only forgotten.
    static State rekey(std::uint32_t oldWID, std::uint32_t newWID, const State& state);
};

}  // namespace kestrune
