#pragma once

// Turns one request line of the control protocol into exactly one reply. It
// owns no model: everything it reports or changes is reached through the
// closures below, which the application assigns once at launch. A closure left
// empty makes its method answer a fixed "not wired" error, so a fresh router
// already answers every method.
//
// Main thread only; the closures run synchronously on it.

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Replies/ConfigReplies.hpp"
#include "KestruneControl/Replies/EventsReply.hpp"
#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "KestruneControl/Wire/ControlReply.hpp"
#include "KestruneControl/Wire/FocusedWindowReply.hpp"
#include "KestruneControl/Wire/MonitorInfo.hpp"
#include "KestruneControl/Wire/SnoozeInfo.hpp"
#include "KestruneControl/Wire/SpaceInfo.hpp"
#include "KestruneControl/Wire/WireParams.hpp"
#include "KestruneControl/Wire/WireResults.hpp"
#include "KestruneRules/Support/Result.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

class Logger;

/// What a window operation reports when it could not be done; the description
/// becomes the reply's message.
struct ControlFailure {
    std::string description;
    friend bool operator==(const ControlFailure&, const ControlFailure&) = default;
};

template <class T>
using ControlOutcome = Result<T, ControlFailure>;

class ControlRouter {
public:
    using Id = std::optional<std::string>;
    using ReplyFunction = std::function<void(ControlReply)>;

    /// The main bundle's information keys that the replies read.
    struct BundleInfo {
        std::optional<JSONValue> shortVersion;  // "CFBundleShortVersionString"
        std::optional<JSONValue> buildVersion;  // "CFBundleVersion"
        friend bool operator==(const BundleInfo&, const BundleInfo&) = default;
    };

    /// The trace dump reads the tail of `logger`.
    explicit ControlRouter(const Logger& logger, BundleInfo bundle = defaultBundle());

    std::function<bool()> isStarted = [] { return false; };
    std::function<std::string()> configPath = [] { return std::string(); };
    std::function<bool(const CommandIdentity&)> performCommand;
    std::function<bool()> toggleTiling;
    /// Absent when every window came back; otherwise what did not.
    std::function<std::optional<std::string>()> recoverWindows;
    /// Hands over and clears the note the last command left.
    std::function<std::optional<std::string>()> takeActionNote;
    std::function<MonitorList()> gatherMonitors;
    std::function<SpaceList()> gatherSpaces;
    std::function<CanvasList()> gatherCanvases;
    std::function<FocusedWindowReply()> gatherFocusedWindow;
    std::function<EventsReply()> gatherEvents;
    std::function<ControlOutcome<SnoozeResult>(const WindowSnoozeParams&)> windowSnooze;
    std::function<ControlOutcome<bool>(const WindowUnsnoozeParams&)> windowUnsnooze;
    std::function<ControlOutcome<FocusedWindowReply>(const WindowFocusParams&)> windowFocus;
    std::function<SnoozeList()> gatherSnoozes;
    std::function<ControlReply(const Id&, const ConfigGetParams&)> configGet;
    std::function<ControlReply(const Id&, const ConfigSetParams&)> configSet;
    std::function<ControlReply(const Id&, const ConfigUnsetParams&)> configUnset;
    std::function<ControlReply(const Id&)> configReload;
    /// A dump without a path goes to this prefix, the stamp and ".log"; a test
    /// points it at a directory of its own so that checkouts never share a name.
    std::string defaultTracePrefix = "/tmp/kestrune-trace-";

    /// `line` is one request line without its line feed. Calls `reply` exactly
    /// once, before returning, on every path; never throws and never logs.
    void route(std::string_view line, const ReplyFunction& reply) const;
    /// The same reply, returned.
    ControlReply route(std::string_view line) const;

    /// "0.1.0" for this build; the program has no bundle of its own.
    static BundleInfo defaultBundle();
    /// The short version when it is text, else "0.0.0".
    static std::string appVersion(const BundleInfo& bundle);
    /// The build version when it is text holding a decimal integer (optional
    /// sign, digits only, within 64 bits), else 0.
    static int64_t buildNumber(const BundleInfo& bundle);
    /// "yyyyMMdd-HHmmss" in local time.
    static std::string traceStamp(std::chrono::system_clock::time_point now);

    static constexpr std::string_view notStartedRecoverMessage = "window manager not started; nothing was recovered";

private:
    ControlReply routeLine(std::string_view line) const;
    ControlReply ping(const Id& id) const;
    ControlReply version(const Id& id) const;
    ControlReply dumpTrace(const Id& id, const JSONValue& request) const;

    const Logger& logger_;
    BundleInfo bundle_;
    /// The ping's data as text, from the first ping on.
    mutable std::optional<std::string> pingData_;
};

}  // namespace kestrune
