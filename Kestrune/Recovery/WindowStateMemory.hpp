#pragma once

// Window state memory: per window, what the program decided about it (width,
// floating, desktop, strip place, lane, group, Smart Strip), and per desktop
// the saved lane board, so a window that goes and comes back, or a whole
// layout after a relaunch, can be put back. It belongs to one login session
// (stamped with the session epoch, dropped when the epoch changes); a record
// expires three days after it was last updated. Written to user defaults a
// second after a change and once more at termination. Main thread only.

#include "Kestrune/Recovery/WindowStateEncoder.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Admission/WindowStateRecord.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

struct WindowStateMemoryServices {
    MainQueue& mainQueue;
    Logger& logger;
    const ProcessEnvironment& environment;
    UserDefaultsSuites& suites;
    /// Seconds since 1970 now.
    std::function<double()> wallSeconds;
    /// currentSessionEpoch.
    std::function<std::string()> sessionEpoch;
    /// The configuration file is unparseable or the store runs on defaults.
    std::function<bool()> configurationUnreliable;
};

class WindowStateMemory : public std::enable_shared_from_this<WindowStateMemory> {
public:
    static constexpr const char* payloadKey = "windowStateMemory";
    static constexpr double freshSeconds = 259200;
    static constexpr std::size_t recordCap = 1000;

    struct Payload {
        std::string epoch;
        std::map<std::uint32_t, WindowStateRecord> entries;
        std::optional<std::map<std::string, LaneBoardRecord>> boards;

        /// A data value holding the payload's JSON; absent for anything else.
        static std::optional<Payload> decode(const PlistValue& stored);
        static std::optional<Payload> decodeText(std::string_view text);
        std::optional<std::string> encodeText() const;
    };

    /// Chooses the store (the given one; else the probe's isolated suite when
    /// KESTRUNE_JQX246_MC_PROBE is "1"; else the standard store) and loads it.
    static std::shared_ptr<WindowStateMemory> create(WindowStateMemoryServices services,
                                                     std::shared_ptr<UserDefaults> defaults = nullptr);
    WindowStateMemory(const WindowStateMemory&) = delete;
    WindowStateMemory& operator=(const WindowStateMemory&) = delete;
    ~WindowStateMemory();

    /// None while the memory is disabled.
    const std::shared_ptr<UserDefaults>& defaults() const { return defaults_; }
    const std::string& epoch() const { return epoch_; }
    /// Writers write records here directly (only while enabled), then scheduleFlush.
    std::map<std::uint32_t, WindowStateRecord> entries;
    const std::map<std::string, LaneBoardRecord>& boards() const { return boards_; }

    std::optional<WindowStateRecord> entry(std::uint32_t windowID, const std::optional<std::string>& bundleID) const;
    std::vector<std::uint32_t> windowIDs(const std::string& canvas) const;
    std::optional<LaneBoardRecord> board(const std::string& canvas) const;
    void setBoard(const std::optional<LaneBoardRecord>& board, const std::string& canvas);
    void setSmartStripID(const std::optional<std::string>& id, std::uint32_t windowID);
    void forget(std::uint32_t windowID);
    std::optional<std::string> groupID(std::uint32_t windowID) const;
    bool hasFreshGroupMate(std::uint32_t windowID) const;
    void clearGroup(std::uint32_t windowID);
    void rewriteGroups(const std::string& group, const std::set<std::uint32_t>& members,
                       const std::map<std::uint32_t, std::string>& assignments);
    void scheduleFlush();
    void flush();
    void persist();
    bool flushPending() const { return flushWork_.has_value(); }

private:
    explicit WindowStateMemory(WindowStateMemoryServices services);
    void load(std::shared_ptr<UserDefaults> chosen);
    bool isFresh(const WindowStateRecord& record, double now) const { return now - record.updatedAt < freshSeconds; }
    double now() const { return services_.wallSeconds(); }

    WindowStateMemoryServices services_;
    std::shared_ptr<UserDefaults> defaults_;
    std::string epoch_;
    std::map<std::string, LaneBoardRecord> boards_;
    std::optional<WorkItem> flushWork_;
    WindowStateEncoder encoder_;
};

}  // namespace kestrune
