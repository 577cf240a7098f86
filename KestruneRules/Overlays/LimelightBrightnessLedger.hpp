#pragma once

// The record of every window whose brightness the limelight changed and has
// not seen restored, with the process that owned each, so that a later
// instance (or the recovery instance of a crashed one) can set it back. The
// controller owns the one ledger, guards it and persists its payload after
// every change an operation reports.
//
// Invariant after every operation: every key of `identities` is in
// `recorded`. `dimmed` lives in memory only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/Overlays/LimelightBrightness.hpp"
#include "KestruneRules/Recovery/ProcessStamp.hpp"

namespace kestrune {

class JSONValue;

struct LimelightBrightnessLedger {
    using WindowID = LimelightBrightness::WindowID;
    using Date = std::chrono::system_clock::time_point;

    /// Who owned a recorded window, so a later instance can tell whether the
    /// process now using the pid is still that one.
    struct Identity {
        std::int32_t pid = 0;
        std::optional<ProcessStamp> start;
        /// Only in payloads stored with one; `record` never sets it. Stored as
        /// seconds since 1 January 2001 UTC, kept to the microsecond, within
        /// 2^32 seconds of that date.
        std::optional<Date> launchedAt;

        static JSONResult<Identity> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;
        friend bool operator==(const Identity&, const Identity&) = default;
    };

    /// The persisted form: { "epoch", "recorded": [id, ...], "identities":
    /// [id, identity, id, identity, ...] }. Read also in the older shape with
    /// "dimmed" and "owners" in their place; always written in the current one.
    struct Payload {
        /// The login session the ids belong to.
        std::string epoch;
        std::set<WindowID> recorded;
        std::map<WindowID, Identity> identities;

        /// The payloads stored under the current and the older key, kept only
        /// when their epoch is exactly `epoch` and no piece of either is
        /// unknown; identities cut to each payload's own ids, the older
        /// payload's winning for a window both hold.
        static Payload merged(const std::optional<Payload>& current, const std::optional<Payload>& legacy,
                              const std::string& epoch);

        static JSONResult<Payload> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;
        friend bool operator==(const Payload&, const Payload&) = default;
    };

    using Stamp = std::function<std::optional<ProcessStamp>()>;

    std::set<WindowID> dimmed;    // believed dark now: the next plan's input
    std::set<WindowID> recorded;  // changed and not yet confirmed restored
    std::map<WindowID, Identity> identities;

    LimelightBrightnessLedger() = default;
    /// As loaded: every recorded window counts as dark.
    LimelightBrightnessLedger(std::set<WindowID> recorded, std::map<WindowID, Identity> identities);

    /// Before a window is darkened. Nothing changes, and `start` is not
    /// called, when the window is recorded with the same owner.
    bool record(WindowID id, std::int32_t pid, const Stamp& start);
    /// After a refresh's write: what is dark now; windows found gone leave.
    /// True when a recorded window was found gone. Windows restored stay
    /// recorded until forgotten, found gone or settled.
    bool apply(const LimelightBrightness::Plan& plan, const LimelightBrightness::WriteOutcome& outcome);
    /// True when any of them was recorded.
    bool forget(const std::set<WindowID>& ids);
    /// After restoring every recorded window: only the refused ones stay.
    /// True when `recorded` changed.
    bool retainFailed(const LimelightBrightness::WriteOutcome& outcome);

    friend bool operator==(const LimelightBrightnessLedger&, const LimelightBrightnessLedger&) = default;

private:
    void dropUnrecordedIdentities();
};

}  // namespace kestrune
