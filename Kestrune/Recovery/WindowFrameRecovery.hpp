#pragma once

// Frame recovery records: before a window is parked off screen or trimmed,
// where it belongs and how to know it again, written through to the standard
// user defaults at every change, so a later launch, the recovery instance or
// the hand-back on quit can put it back after a crash. A record goes as soon
// as its window is seen back at home. A placement pass holds the writes: it
// records every window it will park or trim, writes the store once, and only
// then moves them.
//
// One store per process (a member of the process context). Main thread only.
// Persisted data this process cannot understand, or whose session it cannot
// decide, makes the store unreadable for the run and is never overwritten.

#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Recovery/ProcessStamp.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

/// The platform reads a window's recovery identity needs. A missing function
/// stands for a platform call that is not available.
struct RecoveryIdentityProbe {
    using Date = std::chrono::system_clock::time_point;
    /// The login-session epoch now (currentSessionEpoch).
    std::function<std::string()> sessionEpoch;
    /// proc_pidinfo's start time; absent when the answer is short.
    std::function<std::optional<ProcessStamp>(Pid)> processStamp;
    /// _AXUIElementRemoteTokenCreate; absent when it gives nothing.
    std::function<std::optional<Bytes>(const AXElement&)> remoteToken;
    /// _AXUIElementCreateWithRemoteToken; absent when it gives nothing.
    std::function<std::optional<AXElement>(const Bytes&)> elementForToken;
    /// _AXUIElementGetWindow on the token's element, with its time-out at 1 s.
    std::function<std::optional<WindowNumber>(const AXElement&)> windowNumber;
    /// The application's launch date.
    std::function<std::optional<Date>(Pid)> launchDate;
};

class WindowFrameRecovery {
public:
    using Date = std::chrono::system_clock::time_point;
    static constexpr const char* payloadKey = "windowFrameRecoveryV2";
    static constexpr const char* olderPayloadKey = "windowFrameRecovery";

    struct Record {
        std::uint32_t windowID = 0;
        std::int32_t pid = 0;
        std::optional<ProcessStamp> start;
        /// Older records only; seconds since 2001-01-01 in the stored form.
        std::optional<Date> launchedAt;
        Bytes reference;
        Rect home;
        std::string displayUUID;
        std::uint64_t spaceID = 0;

        static JSONResult<Record> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;
        friend bool operator==(const Record&, const Record&) = default;
    };
    struct Payload {
        std::string epoch;
        std::map<std::string, Record> records;

        /// A data value holding the payload's JSON; absent for anything else.
        static std::optional<Payload> decode(const PlistValue& stored);
        static std::optional<Payload> decodeText(std::string_view text);
        std::optional<std::string> encodeText() const;
        friend bool operator==(const Payload&, const Payload&) = default;
    };
    /// What recordBeforePark needs of a window and its place.
    struct ParkRequest {
        std::string displayUUID;
        std::uint64_t spaceID = 0;
        bool create = false;
        Rect home;
        Rect visibleFrame;
    };

    /// Loads what the standard store holds under both keys; logs nothing.
    WindowFrameRecovery(std::shared_ptr<UserDefaults> defaults, Logger& logger, RecoveryIdentityProbe probe);
    WindowFrameRecovery(const WindowFrameRecovery&) = delete;
    WindowFrameRecovery& operator=(const WindowFrameRecovery&) = delete;

    /// Whether the window may be parked or trimmed now: its record is in
    /// place, or none is needed. False refuses (logged once per window object
    /// when its identity is unavailable).
    bool recordBeforePark(const std::shared_ptr<ManagedWindow>& window, const ParkRequest& request);
    /// `readable` when there was no record, else whether the rest was written.
    bool forget(std::uint32_t windowID);
    /// Drops the record of a window back inside its visible frame at its home
    /// size (any size when `ignoringSize`).
    void forgetIfAtHome(std::uint32_t windowID, const Rect& frame, const Rect& visibleFrame, bool ignoringSize);
    bool hasRecord(std::uint32_t windowID) const { return records_.contains(std::to_string(windowID)); }

    /// recordBeforePark for a placement pass: a record it stores stays in
    /// memory, owed to the next writeHeld(), and true then means only that.
    /// The pass's checks read the login session once, up to that writeHeld().
    bool recordForPass(const std::shared_ptr<ManagedWindow>& window, const ParkRequest& request);
    /// From here to writeHeld(), a forgotten record goes from memory only,
    /// its write owed (forget answers `readable`). Records are never held:
    /// a window is moved on them.
    void holdWrites() { holding_ = true; }
    /// Ends the hold and writes what is owed, once; `readable` when nothing
    /// was. False when that write failed or was refused (the store unreadable,
    /// its load unresolved): a window recorded for the pass must then stay
    /// where it is.
    bool writeHeld();

    const std::map<std::string, Record>& records() const { return records_; }
    bool readable() const { return readable_; }
    bool loadUnresolved() const { return loadUnresolved_; }
    const std::string& epoch() const { return epoch_; }

private:
    struct Identity {
        ProcessStamp start;
        Bytes reference;
    };
    std::optional<Identity> recoveryIdentity(const ManagedWindow& window);
    bool refuse(const std::shared_ptr<ManagedWindow>& window);
    /// recordBeforePark's steps; a record stored is left owed.
    bool stage(const std::shared_ptr<ManagedWindow>& window, const ParkRequest& request);
    bool persist();
    /// The payload's stored data: the text `Payload::encodeText` writes, from each
    /// record's member text made once per change of the record: every park
    /// rewrites the whole store, and encoding every record again at each one
    /// would grow with the square of the windows parked.
    std::optional<PlistData> encodedPayload();
    /// A record stored, replaced or dropped: its member text is made again at the next write.
    void changed(const std::string& key) { unencoded_.insert(key); }

    std::shared_ptr<UserDefaults> defaults_;
    Logger& logger_;
    RecoveryIdentityProbe probe_;
    std::map<std::string, Record> records_;
    /// A record as a member text was made of it: "," and the member (the
    /// payload leaves out its first record's comma).
    struct EncodedRecord {
        Record record;
        std::string text;
    };
    /// By record key: the text of each stored record as it was at the last write.
    std::map<std::string, EncodedRecord> encodedRecords_;
    /// The summed size of their texts.
    std::size_t encodedBytes_ = 0;
    /// By record key: the texts of records dropped or replaced, kept a while:
    /// a window parked again as it was, as one going back and forth across
    /// the screen's edge is, takes its text back instead of encoding it again.
    std::map<std::string, EncodedRecord> retiredRecords_;
    static constexpr std::size_t retiredLimit = 64;
    void retire(const std::string& key, EncodedRecord encoded);
    /// The payload's text up to its first record; the epoch never changes after the load.
    std::string payloadHead_;
    /// The keys whose record changed since its member text was made; the
    /// next write makes only these again, not comparing every record.
    std::set<std::string> unencoded_;
    bool readable_ = true;
    bool loadUnresolved_ = false;
    bool holding_ = false;
    /// A change not yet written.
    bool owed_ = false;
    std::string epoch_;
    /// The login session read by the pass's first identity check: the pass's
    /// later checks take it up to its first writeHeld().
    std::optional<std::string> passSession_;
    bool inPass_ = false;
    /// By object identity: owner order stays valid after a record goes, and a
    /// new record never shares an old one's owner.
    std::set<std::weak_ptr<ManagedWindow>, std::owner_less<>> refusedIdentities_;
};

}  // namespace kestrune
