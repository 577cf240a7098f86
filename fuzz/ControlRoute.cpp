// Any request line gets exactly one reply, and the reply is one JSON object
// line. Every closure is wired so each method's paths run; trace dumps are
// left out, since they would write files wherever the input says.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>

#include "Kestrune/Control/ControlRouter.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "KestruneControl/Wire/WireProtocol.hpp"

using namespace kestrune;

namespace {

// Feeds each input line to one router that is built on first use and kept for the whole process,
// so whatever state it holds carries from one input to the next. Its closures are stubs that
// return fixed answers or echo their parameters, with one failure among them. Lines that ask for a
// trace dump are dropped before routing. For the others, the callback checks and counts each
// reply, and the count is read as soon as route returns, so a reply has to arrive before then.
ControlRouter& wiredRouter() {
    static Logger logger([] {
        LoggerOptions options;
        // Log output goes to the null device, so it does not mix with the fuzzer's own stderr.
        options.stderrFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        return options;
    }());
    static ControlRouter router = [] {
        ControlRouter r(logger);
        r.isStarted = [] { return true; };
        r.performCommand = [](const CommandIdentity&) { return true; };
        r.takeActionNote = [] { return std::optional<std::string>("note"); };
        r.toggleTiling = [] { return false; };
        r.recoverWindows = [] { return std::optional<std::string>(); };
        r.windowSnooze = [](const WindowSnoozeParams& p) -> ControlOutcome<SnoozeResult> {
            return SnoozeResult{p.windowID, p.deadline};
        };
        r.windowUnsnooze = [](const WindowUnsnoozeParams&) -> ControlOutcome<bool> { return ControlFailure{"no"}; };
        r.windowFocus = [](const WindowFocusParams&) -> ControlOutcome<FocusedWindowReply> {
            return FocusedWindowReply{};
        };
        r.configGet = [](const ControlRouter::Id& id, const ConfigGetParams& p) {
            return ControlReplyBuilder::ok(id, JSONValue(p.key.value_or("")));
        };
        r.configSet = [](const ControlRouter::Id& id, const ConfigSetParams& p) {
            return ControlReplyBuilder::ok(id, JSONValue(p.value));
        };
        return r;
    }();
    return router;
}

bool asksForTraceDump(std::string_view line) {
    const auto json = WireCoder::decode(line);
    // A line that is not JSON is still routed, so the router's handling of malformed requests is
    // exercised too.
    if (!json) return false;
    const JSONValue* method = json->find("method");
    // The kind is tested before the dereference: a method given as a number has no string and
    // counts as no match.
    return method && method->asString() && *method->asString() == WireMethod::debugDumpTrace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (asksForTraceDump(line)) return 0;
    int replies = 0;
    wiredRouter().route(line, [&](ControlReply reply) {
        ++replies;
        const auto json = WireCoder::decode(reply.line);
        if (!json || !json->asObject() || !json->find("ok") || reply.line.find('\n') != std::string::npos) std::abort();
    });
    // Both silence and a second reply abort here.
    if (replies != 1) std::abort();
    return 0;
}
