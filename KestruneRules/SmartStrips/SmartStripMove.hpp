#pragma once

// Gathering a Smart Strip's windows onto its home desktop: which members to
// move now, where an arriving window goes in the strip's order, which
// vertical stacks can be rebuilt afterwards, and how the gathering counts.
// The moves themselves and their verification are the caller's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

struct SmartStripMove {
    /// One desktop on one display.
    struct Location {
        std::string displayUUID;
        uint64_t spaceID = 0;
        friend bool operator==(const Location&, const Location&) = default;
    };

    enum class Activity { tiled, minimized, snoozed, hidden, fullscreen };

    struct Member {
        uint32_t windowID = 0;
        Activity activity = Activity::tiled;
        /// Absent while the window's desktop has not been read.
        std::optional<Location> location;
        friend bool operator==(const Member&, const Member&) = default;
    };

    enum class DeferReason { hidden, fullscreen, sourceNotLoaded };

    struct Disposition {
        struct Deferred {
            DeferReason reason = DeferReason::sourceNotLoaded;
            friend bool operator==(const Deferred&, const Deferred&) = default;
        };
        struct Move {
            friend bool operator==(const Move&, const Move&) = default;
        };
        struct AlreadyHome {
            friend bool operator==(const AlreadyHome&, const AlreadyHome&) = default;
        };
        std::variant<Deferred, Move, AlreadyHome> value;

        static Disposition deferred(DeferReason reason) { return {Deferred{reason}}; }
        static Disposition move() { return {Move{}}; }
        static Disposition alreadyHome() { return {AlreadyHome{}}; }
        friend bool operator==(const Disposition&, const Disposition&) = default;
    };

    /// What became of one window's move through the window server.
    struct Native {
        /// Why no move was issued.
        struct NotIssued {
            std::string text;
            friend bool operator==(const NotIssued&, const NotIssued&) = default;
        };
        struct Deferred {
            DeferReason reason = DeferReason::sourceNotLoaded;
            friend bool operator==(const Deferred&, const Deferred&) = default;
        };
        struct Skipped {
            std::string text;
            friend bool operator==(const Skipped&, const Skipped&) = default;
        };
        /// The window arrived on the home desktop.
        struct Landed {
            friend bool operator==(const Landed&, const Landed&) = default;
        };
        /// Issued, arrival not confirmed.
        struct Unverified {
            friend bool operator==(const Unverified&, const Unverified&) = default;
        };
        struct Cancelled {
            friend bool operator==(const Cancelled&, const Cancelled&) = default;
        };
        /// The window closed meanwhile.
        struct Closed {
            friend bool operator==(const Closed&, const Closed&) = default;
        };
        std::variant<NotIssued, Deferred, Skipped, Landed, Unverified, Cancelled, Closed> value;

        static Native notIssued(std::string text) { return {NotIssued{std::move(text)}}; }
        static Native deferred(DeferReason reason) { return {Deferred{reason}}; }
        static Native skipped(std::string text) { return {Skipped{std::move(text)}}; }
        static Native landed() { return {Landed{}}; }
        static Native unverified() { return {Unverified{}}; }
        static Native cancelled() { return {Cancelled{}}; }
        static Native closed() { return {Closed{}}; }
        friend bool operator==(const Native&, const Native&) = default;
    };

    /// What became of placing the window into the strip on the home desktop.
    struct Placement {
        struct Blocked {
            std::string text;
            friend bool operator==(const Blocked&, const Blocked&) = default;
        };
        struct Complete {
            friend bool operator==(const Complete&, const Complete&) = default;
        };
        /// Waits for its strip to come back as a lane of that desktop.
        struct AwaitingReturn {
            friend bool operator==(const AwaitingReturn&, const AwaitingReturn&) = default;
        };
        std::variant<Blocked, Complete, AwaitingReturn> value;

        static Placement blocked(std::string text) { return {Blocked{std::move(text)}}; }
        static Placement complete() { return {Complete{}}; }
        static Placement awaitingReturn() { return {AwaitingReturn{}}; }
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    struct Outcome {
        uint32_t windowID = 0;
        Native native;
        /// Absent when placement was not attempted.
        std::optional<Placement> placement;
        std::optional<Location> source;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    struct PlannedMember {
        uint32_t windowID = 0;
        Disposition disposition;
        friend bool operator==(const PlannedMember&, const PlannedMember&) = default;
    };

    struct Summary {
        std::size_t moved = 0;
        std::size_t total = 0;
        friend bool operator==(const Summary&, const Summary&) = default;
    };

    /// One disposition per member, in order.
    static std::vector<PlannedMember> plan(const std::vector<Member>& members, const Location& home);

    /// Where in the strip's current window order an arriving window goes: after
    /// the last window there that precedes it in `memberOrder`, else before the
    /// first that follows it, else at the end.
    static std::size_t arrivalIndex(uint32_t window, const std::vector<uint32_t>& current,
                                    const std::vector<uint32_t>& memberOrder);

    /// The stacks (windows top to bottom) of two windows or more that all landed.
    static std::vector<std::vector<uint32_t>> rebuiltStacks(const std::vector<std::vector<uint32_t>>& stacks,
                                                            const std::set<uint32_t>& landed);

    /// Moved counts the windows that landed and were placed completely.
    static Summary summary(const std::vector<Outcome>& outcomes);
};

}  // namespace kestrune
