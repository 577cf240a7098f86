#pragma once

// A snoozed window as it is stored: which window of which process in which
// boot and login session (the identity), when it comes back, and where the
// snooze stands. Plus the two observations the controller makes before the
// policy decides, and the decision itself.
//
// Dates are seconds since 1970 as doubles, so a stored deadline of any size
// stays a value and never overflows a clock's integer duration.

#include "KestruneRules/Identity/UUID.hpp"
#include "KestruneRules/JSON/JSONError.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune {

struct WindowSnoozeIdentity {
    std::string bootID;
    std::string sessionID;
    std::int32_t pid = 0;
    std::uint64_t processStartSeconds = 0;
    std::uint64_t processStartMicroseconds = 0;
    std::uint32_t windowID = 0;
    /// The Accessibility remote token of the window element.
    std::vector<std::uint8_t> reference;
    friend bool operator==(const WindowSnoozeIdentity&, const WindowSnoozeIdentity&) = default;
};

enum class WindowSnoozePhase { minimizeUnconfirmed, scheduled, restoreUnconfirmed, restored };

std::string_view toString(WindowSnoozePhase phase);
std::optional<WindowSnoozePhase> parseWindowSnoozePhase(std::string_view text);

struct WindowSnoozeRecord {
    UUID id;
    WindowSnoozeIdentity identity;
    /// Seconds since 1970-01-01 00:00 UTC.
    double deadline = 0;
    WindowSnoozePhase phase = WindowSnoozePhase::scheduled;
    bool quietUntilSelected = false;

    /// Every part of the identity present and a finite deadline.
    bool isValid() const;
    friend bool operator==(const WindowSnoozeRecord&, const WindowSnoozeRecord&) = default;
};

/// What the controller saw of a record's window just now.
struct WindowSnoozeObservation {
    struct Live {
        bool minimized = false;
        friend bool operator==(const Live&, const Live&) = default;
    };
    struct Unknown {
        friend bool operator==(const Unknown&, const Unknown&) = default;
    };
    struct Invalid {
        friend bool operator==(const Invalid&, const Invalid&) = default;
    };
    std::variant<Live, Unknown, Invalid> value = Unknown{};

    static WindowSnoozeObservation live(bool minimized) { return {Live{minimized}}; }
    static WindowSnoozeObservation unknown() { return {Unknown{}}; }
    static WindowSnoozeObservation invalid() { return {Invalid{}}; }
    bool isLive() const { return std::holds_alternative<Live>(value); }
    bool isLive(bool minimized) const { return isLive() && std::get<Live>(value).minimized == minimized; }
    bool isUnknown() const { return std::holds_alternative<Unknown>(value); }
    bool isInvalid() const { return std::holds_alternative<Invalid>(value); }
    friend bool operator==(const WindowSnoozeObservation&, const WindowSnoozeObservation&) = default;
};

/// Whether the window may come back now; a deferral says why not.
struct WindowSnoozeEligibility {
    enum class Kind { deferred, eligible, unknown };
    Kind kind = Kind::unknown;
    std::string reason;  // only for deferred

    static WindowSnoozeEligibility deferred(std::string why) { return {Kind::deferred, std::move(why)}; }
    static WindowSnoozeEligibility eligible() { return {Kind::eligible, {}}; }
    static WindowSnoozeEligibility unknown() { return {Kind::unknown, {}}; }
    friend bool operator==(const WindowSnoozeEligibility&, const WindowSnoozeEligibility&) = default;
};

enum class WindowSnoozeDecision { retain, remove, restore, complete };

/// The stored form: one JSON array, keys in declaration order, dates as
/// seconds since 2001-01-01, the token in padded Base64. Fails on a
/// non-finite deadline, writing nothing.
JSONResult<std::string> encodeWindowSnoozeRecords(std::span<const WindowSnoozeRecord> records);
/// Any fault in any record fails the whole array; unlisted keys are ignored.
JSONResult<std::vector<WindowSnoozeRecord>> decodeWindowSnoozeRecords(std::string_view text);

}  // namespace kestrune
