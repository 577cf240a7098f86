/*
 * Turns one request line into one reply. The line is decoded, its head is checked for version and
 * method, and the method name then selects a branch that reads its params and calls a hook set
 * from outside. Hooks may be unset: queries then answer with an empty result, while most commands
 * answer with an error. Exceptions from decoding or from a hook are turned into error replies in
 * route, so a client gets an answer either way. Ping, version and the trace dump are answered by
 * the router itself.
 */
#include "Kestrune/Control/ControlRouter.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Wire/ControlActionDispatcher.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "KestruneControl/Wire/PingReply.hpp"
#include "KestruneControl/Wire/WireProtocol.hpp"

#include <charconv>
#include <ctime>
#include <exception>
#include <limits>
#include <limits.h>
#include <unistd.h>

namespace kestrune {

namespace {

// The configuration schema version that version reports.
constexpr int64_t configVersion = 2;

// v, id and method; each may be absent so the router can tell which is missing.
struct RequestHead {
    std::optional<int64_t> v;
    std::optional<std::string> id;
    std::optional<std::string> method;
};

// A member that is absent leaves its field empty, which the router reports by name. A reader error
// instead discards the whole head, so the reply is a parse error without an id, even if the id
// itself could be read.
std::optional<RequestHead> readHead(const JSONValue& json) {
    if (!json.asObject()) return std::nullopt;
    KeyedReader in(json);
    RequestHead head;
    in.optional("v", head.v);
    in.optional("id", head.id);
    in.optional("method", head.method);
    if (!in.ok()) return std::nullopt;
    return head;
}

// A required params member of type P: missing, null or unreadable gives nothing.
template <class P>
std::optional<P> readParams(const JSONValue& request) {
    const JSONValue* params = request.find("params");
    if (!params || params->isNull()) return std::nullopt;
    auto decoded = P::fromJSON(*params);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

// An optional params member: missing or null is a present absence; unreadable
// is nothing at all.
template <class P>
std::optional<std::optional<P>> readOptionalParams(const JSONValue& request) {
    const JSONValue* params = request.find("params");
    // Spelled as an empty inner optional on purpose: a plain nullopt would empty the outer one,
    // and the caller would take absent params for unreadable ones.
    if (!params || params->isNull()) return std::optional<P>();
    auto decoded = P::fromJSON(*params);
    if (!decoded) return std::nullopt;
    return std::optional<P>(std::move(*decoded));
}

// Read once: a ping asks for it every time, and the program's own file does
// not move under it.
const std::string& executablePath() {
    static const std::string path = [] {
        char buffer[PATH_MAX];
        // readlink writes no terminating NUL, so the string is built from the returned length. A
        // failure returns -1 and gives an empty path, which is then kept like any other result.
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }();
    return path;
}

// For a command that was understood but could not be carried out; the message says why.
ControlReply failed(const ControlRouter::Id& id, std::string message) {
    return ControlReplyBuilder::error(id, WireErrorCode::failed, std::move(message));
}

// For a method whose hook has not been set, as opposed to one that ran and failed.
ControlReply notWired(const ControlRouter::Id& id, std::string message) {
    return ControlReplyBuilder::error(id, WireErrorCode::internalError, std::move(message));
}

ControlReply invalid(const ControlRouter::Id& id, std::string message) {
    return ControlReplyBuilder::error(id, WireErrorCode::invalidParams, std::move(message));
}

}  // namespace

ControlRouter::ControlRouter(const Logger& logger, BundleInfo bundle) : logger_(logger), bundle_(std::move(bundle)) {}

ControlRouter::BundleInfo ControlRouter::defaultBundle() {
    return BundleInfo{JSONValue(KestruneControlInfo::version), JSONValue("1")};
}

// The fallback covers a missing version and one that is not a JSON string; an empty string is
// returned as it is.
std::string ControlRouter::appVersion(const BundleInfo& bundle) {
    if (bundle.shortVersion) {
        if (const std::string* text = bundle.shortVersion->asString()) return *text;
    }
    return "0.0.0";
}

// Accepts only a string holding an optional sign and decimal digits, and gives 0 for all else:
// "+42" is 42, "-7" is -7, while "1.2", "-" and a JSON number give 0. A caller cannot tell a real
// 0 from an unreadable value.
int64_t ControlRouter::buildNumber(const BundleInfo& bundle) {
    if (!bundle.buildVersion) return 0;
    const std::string* text = bundle.buildVersion->asString();
    if (!text || text->empty()) return 0;
    std::string_view digits = *text;
    const bool negative = digits.front() == '-';
    // The sign is taken off by hand because from_chars accepts no plus, and no minus for an
    // unsigned type. The digit check that follows also turns away a second sign, as in "+-5".
    if (digits.front() == '+' || negative) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    // The negative range reaches one further than the positive. "-9223372036854775808" has a
    // magnitude equal to its limit and passes; the same digits without the minus exceed theirs by
    // 1 and give 0.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return 0;
    // Negated in unsigned arithmetic so the most negative value does not overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Local time as year, month and day, a hyphen, then hours, minutes and seconds: 15 characters for
// a four-digit year, well within the buffer. The result holds no character that would split a file
// name.
std::string ControlRouter::traceStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return std::string(buffer, n);
}

void ControlRouter::route(std::string_view line, const ReplyFunction& reply) const {
    // The answer is complete before reply is called, and reply runs outside the try block of the
    // other overload. An exception thrown by reply therefore passes to the caller and does not
    // lead to a second reply.
    ControlReply answer = route(line);
    reply(std::move(answer));
}

ControlReply ControlRouter::route(std::string_view line) const {
    try {
        return routeLine(line);
    } catch (const std::exception& error) {
        // A closure that throws must not leave the client without a reply.
        return ControlReplyBuilder::error(std::nullopt, WireErrorCode::internalError, error.what());
    } catch (...) {
        return ControlReplyBuilder::error(std::nullopt, WireErrorCode::internalError, "unexpected failure");
    }
}

// Checks run from the general to the particular: readable head, version, method, then whatever the
// method itself needs. The first failure decides the reply.
ControlReply ControlRouter::routeLine(std::string_view line) const {
    const auto json = WireCoder::decode(line);
    const auto head = json ? readHead(*json) : std::nullopt;
    if (!head) return ControlReplyBuilder::error(std::nullopt, WireErrorCode::parseError, "not a JSON object");

    // From here on replies carry the request's id, which may itself be empty, since a missing id
    // is not refused.
    const Id& id = head->id;
    if (!head->v) return invalid(id, "missing v");
    // Tested before the method, so a client speaking another protocol version learns that, and not
    // that its method is missing or unknown.
    if (*head->v != WireProtocol::version) {
        return ControlReplyBuilder::error(id, WireErrorCode::unsupportedVersion,
                                          "protocol v" + std::to_string(*head->v) + "; this build speaks v" +
                                              std::to_string(WireProtocol::version));
    }
    if (!head->method) return invalid(id, "missing method");
    const std::string& method = *head->method;
    const JSONValue& request = *json;

    // These two need neither a started manager nor a hook, so they answer during startup as well.
    if (method == WireMethod::ping) return ping(id);
    if (method == WireMethod::version) return version(id);

    if (method == WireMethod::actionPerform) {
        // The dispatcher gets the raw line, not the decoded JSON, and calls back with the command.
        // Whether the manager has started is not tested here but handed over in the outcome.
        return ControlActionDispatcher::dispatch(id, line, [this](const CommandIdentity& command) {
            ControlActionDispatcher::Outcome outcome;
            // With no hook set the command counts as having changed nothing.
            outcome.changed = performCommand ? performCommand(command) : false;
            // Taken after the command, so it is the note this command left.
            outcome.note = takeActionNote ? takeActionNote() : std::nullopt;
            outcome.started = isStarted();
            return outcome;
        });
    }

    if (method == WireMethod::tilingToggle) {
        if (!isStarted()) return ControlReplyBuilder::notReady(id);
        if (!toggleTiling) return notWired(id, "tiling not wired");
        return ControlReplyBuilder::ok(id, ActionResult{std::string(WireMethod::tilingToggle), toggleTiling(), {}});
    }

    if (method == WireMethod::appRecover) {
        if (!isStarted()) return failed(id, std::string(notStartedRecoverMessage));
        if (!recoverWindows) return notWired(id, "recovery not wired");
        // The hook's result reads the other way round from most: a value is the failure message,
        // and an empty result means success.
        if (auto failure = recoverWindows()) return failed(id, std::move(*failure));
        return ControlReplyBuilder::ok(id, ActionResult{std::string(WireMethod::appRecover), {}, {}});
    }

    // The queries do not ask whether the manager has started. An unset hook gives an empty list as
    // a normal ok reply, not an error.
    if (method == WireMethod::queryMonitors)
        return ControlReplyBuilder::ok(id, gatherMonitors ? gatherMonitors() : MonitorList{});
    if (method == WireMethod::querySpaces)
        return ControlReplyBuilder::ok(id, gatherSpaces ? gatherSpaces() : SpaceList{});
    if (method == WireMethod::queryCanvases)
        return ControlReplyBuilder::ok(id, gatherCanvases ? gatherCanvases() : CanvasList{});
    if (method == WireMethod::queryFocusedWindow)
        return ControlReplyBuilder::ok(id, gatherFocusedWindow ? gatherFocusedWindow() : FocusedWindowReply{});
    if (method == WireMethod::queryEvents) {
        if (gatherEvents) return ControlReplyBuilder::ok(id, gatherEvents());
        EventsReply empty;
        // Without a log there is no launch time to report, so the time of this request stands in
        // and the counters keep their defaults.
        empty.launchedAt = std::chrono::system_clock::now();
        return ControlReplyBuilder::ok(id, empty);
    }

    if (method == WireMethod::configGet) {
        // Unreadable params read as "no key": the whole configuration.
        const auto params = readParams<ConfigGetParams>(request).value_or(ConfigGetParams{});
        if (!configGet) return notWired(id, "config store not wired");
        // The configuration hooks build the whole reply themselves, which is why they are given
        // the id. None of the four waits for the manager to start.
        return configGet(id, params);
    }
    if (method == WireMethod::configSet) {
        const auto params = readParams<ConfigSetParams>(request);
        if (!params) return invalid(id, "params.key and params.value required");
        if (!configSet) return notWired(id, "config store not wired");
        return configSet(id, *params);
    }
    if (method == WireMethod::configUnset) {
        const auto params = readParams<ConfigUnsetParams>(request);
        if (!params) return invalid(id, "params.key required");
        if (!configUnset) return notWired(id, "config store not wired");
        return configUnset(id, *params);
    }
    if (method == WireMethod::configReload) {
        if (!configReload) return notWired(id, "config store not wired");
        return configReload(id);
    }

    // The window methods share one order: params, started, hook, result. A request with bad params
    // sent before the start is thus told about its params, not that the manager is not ready.
    if (method == WireMethod::windowSnooze) {
        const auto params = readParams<WindowSnoozeParams>(request);
        if (!params) return invalid(id, "params.windowID and params.deadline (ISO-8601) required");
        if (!isStarted()) return ControlReplyBuilder::notReady(id);
        if (!windowSnooze) return notWired(id, "snooze not wired");
        auto result = windowSnooze(*params);
        if (!result) return failed(id, result.error().description);
        return ControlReplyBuilder::ok(id, *result);
    }
    if (method == WireMethod::windowUnsnooze) {
        const auto params = readParams<WindowUnsnoozeParams>(request);
        if (!params) return invalid(id, "params.windowID required");
        if (!isStarted()) return ControlReplyBuilder::notReady(id);
        if (!windowUnsnooze) return notWired(id, "snooze not wired");
        auto result = windowUnsnooze(*params);
        if (!result) return failed(id, result.error().description);
        // The hook's value is passed on in the action result; snooze and focus instead return the
        // hook's value as the whole data.
        return ControlReplyBuilder::ok(id, ActionResult{std::string(WireMethod::windowUnsnooze), *result, {}});
    }
    if (method == WireMethod::windowFocus) {
        const auto params = readParams<WindowFocusParams>(request);
        if (!params) return invalid(id, "params.windowID required");
        if (!isStarted()) return ControlReplyBuilder::notReady(id);
        if (!windowFocus) return notWired(id, "window focus not wired");
        auto result = windowFocus(*params);
        if (!result) return failed(id, result.error().description);
        return ControlReplyBuilder::ok(id, *result);
    }

    if (method == WireMethod::querySnoozes)
        return ControlReplyBuilder::ok(id, gatherSnoozes ? gatherSnoozes() : SnoozeList{});
    if (method == WireMethod::debugDumpTrace) return dumpTrace(id, request);

    // The message is just the method name as received.
    return ControlReplyBuilder::error(id, WireErrorCode::unknownMethod, method);
}

ControlReply ControlRouter::ping(const Id& id) const {
    // Everything but the id stays the same for the process's life: the data
    // is encoded at the first ping and kept.
    if (!pingData_) {
        PingReply reply;
        reply.pong = true;
        static const int32_t pid = static_cast<int32_t>(::getpid());
        reply.pid = pid;
        reply.executablePath = executablePath();
        reply.version = appVersion(bundle_);
        auto encoded = WireCoder::encode(reply.toJSON());
        // Nothing is kept when encoding fails: this ping is answered from the struct directly, and
        // the next one tries to encode again.
        if (!encoded) return ControlReplyBuilder::ok(id, reply);
        pingData_ = std::move(*encoded);
    }
    // Only the id differs between pings, so it is joined here to the data encoded earlier. The
    // cache is filled without a lock in this method, so pings on one router must not overlap.
    return ControlReplyBuilder::okWithEncodedData(id, *pingData_);
}

ControlReply ControlRouter::version(const Id& id) const {
    VersionInfo info;
    info.version = appVersion(bundle_);
    info.build = buildNumber(bundle_);
    info.protocolVersion = WireProtocol::version;
    info.configVersion = configVersion;
    // Asked for at each request, unlike the ping data, so the reply gives the path as it is now.
    info.configPath = configPath();
    return ControlReplyBuilder::ok(id, info);
}

ControlReply ControlRouter::dumpTrace(const Id& id, const JSONValue& request) const {
    const auto params = readOptionalParams<DumpTraceParams>(request);
    if (!params) return invalid(id, "params.path must be a string");
    std::string path;
    // Absent params, null params and params without a path all lead to the default name.
    if (*params && (*params)->path) {
        path = *(*params)->path;
    } else {
        path = defaultTracePrefix + traceStamp(std::chrono::system_clock::now()) + ".log";
    }
    // Also refuses an empty path. The default path passes through the same test, so its prefix has
    // to begin with a slash.
    if (!path.starts_with('/')) return invalid(id, "params.path must be absolute");
    // The file system would stop at the first NUL and create a different file.
    if (path.find('\0') != std::string::npos) return failed(id, "params.path holds a NUL byte");
    // Caught here rather than in route, because at this point the id is known: the client gets a
    // failed reply matched to its request, where route would send an internal error without an id.
    try {
        const std::size_t lines = logger_.writeTraceTail(path);
        return ControlReplyBuilder::ok(id, DumpTraceResult{path, static_cast<int64_t>(lines)});
    } catch (const std::exception& error) {
        return failed(id, error.what());
    }
}

}  // namespace kestrune
