/*
 * Sends request lines to a ControlRouter and compares the replies, as exact text where they are
 * fixed and decoded where they depend on time or process. Together the tests pin the order of the
 * checks: first the shape of the line, its version and its method, then the parameters, then
 * whether the window manager has started. A new router has no closures set and must still answer;
 * tests assign closures to stand for the rest of the program and watch what reaches them.
 */
#include "Kestrune/Control/ControlRouter.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "KestruneControl/Wire/PingReply.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

namespace kestrune {
namespace {

// Sends the log's stderr output to /dev/null to keep test output readable. Logged entries still
// reach the trace, as the dump test relies on. O_CLOEXEC keeps the descriptor out of any program
// started by exec.
LoggerOptions quietLog() {
    LoggerOptions options;
    options.stderrFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return options;
}

// The logger must be declared before the router: members are built in order of declaration, and
// the router is constructed from it.
struct RouterTest : ::testing::Test {
    Logger logger{quietLog()};
    ControlRouter router{logger};

    // Checks for every request that exactly one reply arrives, and that it does so before `route`
    // returns. The callback writes to locals, so a later reply would have nowhere valid to go.
    std::string route(std::string_view line) {
        int calls = 0;
        std::string answer;
        router.route(line, [&](ControlReply reply) {
            ++calls;
            answer = reply.line;
        });
        EXPECT_EQ(calls, 1) << line;
        return answer;
    }

    // Expected errors come from the reply builder, so tests using this pin the id, code and
    // message. The layout of the JSON is pinned by the literal replies elsewhere.
    static std::string error(std::optional<std::string> id, WireErrorCode code, std::string message) {
        return ControlReplyBuilder::error(std::move(id), code, std::move(message)).line;
    }
    // `find` gives a pointer and [0] dereferences it, so the reply must contain data. The value is
    // returned as a copy because the decoded object lives only until the end of this statement.
    static JSONValue data(const std::string& reply) { return WireCoder::decode(reply)->find("data")[0]; }
};

TEST_F(RouterTest, HeadChecksRunInOrder) {
    const std::optional<std::string> none;
    const struct {
        // The rows show which check wins. A field of the wrong type spoils the whole line, and
        // even a good id is not echoed; a null or absent `v` or `method` only counts as missing,
        // and the id comes back. The version is checked before the method: v 2 with the method
        // "nope" is an unsupported version, not an unknown method. Method names are
        // case-sensitive.
        std::string line;
        std::string expected;
    } cases[] = {
        {R"([1,2])", error(none, WireErrorCode::parseError, "not a JSON object")},
        {R"(nope {"id":"a"})", error(none, WireErrorCode::parseError, "not a JSON object")},
        {R"({"v":1,"id":7,"method":"ping"})", error(none, WireErrorCode::parseError, "not a JSON object")},
        {R"({"v":"1","id":"a","method":"ping"})", error(none, WireErrorCode::parseError, "not a JSON object")},
        {R"({"v":1,"id":"a","method":5})", error(none, WireErrorCode::parseError, "not a JSON object")},
        {R"({"v":null,"id":"a","method":"ping"})", error("a", WireErrorCode::invalidParams, "missing v")},
        {R"({"v":1,"id":"a"})", error("a", WireErrorCode::invalidParams, "missing method")},
        {R"({"v":2,"id":"a","method":"nope"})",
         error("a", WireErrorCode::unsupportedVersion, "protocol v2; this build speaks v1")},
        {R"({"v":-7,"method":"ping"})", error(none, WireErrorCode::unsupportedVersion, "protocol v-7; this build speaks v1")},
        {R"({"v":1,"id":"a","method":"Ping"})", error("a", WireErrorCode::unknownMethod, "Ping")},
        {R"({"v":1,"method":"query.Spaces"})", error(none, WireErrorCode::unknownMethod, "query.Spaces")},
    };
    for (const auto& c : cases) EXPECT_EQ(route(c.line), c.expected) << c.line;
}

TEST_F(RouterTest, FreshRouterAnswersEveryMethod) {
    const std::optional<std::string> id = "r";
    const auto notReady = ControlReplyBuilder::notReady(id).line;
    const auto storeNotWired = error(id, WireErrorCode::internalError, "config store not wired");
    // With no closures set there are three kinds of answer: queries succeed with empty data,
    // configuration requests report the unwired store, and actions are not ready. An unknown
    // command id is reported ahead of not ready, and query.focusedWindow ignores parameters of any
    // shape.
    const struct {
        std::string request;
        std::string expected;
    } cases[] = {
        {R"("method":"action.perform","params":{"command":"scrollLeft"})", notReady},
        {R"("method":"action.perform","params":{"command":"noSuchThing"})",
         error(id, WireErrorCode::unknownCommand, "unknown command id: noSuchThing")},
        {R"("method":"tiling.toggle")", notReady},
        {R"("method":"app.recover")", error(id, WireErrorCode::failed, "window manager not started; nothing was recovered")},
        {R"("method":"query.monitors")", ControlReplyBuilder::ok(id, MonitorList{}).line},
        {R"("method":"query.spaces")", ControlReplyBuilder::ok(id, SpaceList{}).line},
        {R"("method":"query.canvases")", ControlReplyBuilder::ok(id, CanvasList{}).line},
        {R"("method":"query.focusedWindow","params":7)", R"({"data":{},"id":"r","ok":true,"v":1})"},
        {R"("method":"query.snoozes")", ControlReplyBuilder::ok(id, SnoozeList{}).line},
        {R"("method":"config.get")", storeNotWired},
        {R"("method":"config.set","params":{"key":"a.b","value":"1"})", storeNotWired},
        {R"("method":"config.unset","params":{"key":"a.b"})", storeNotWired},
        {R"("method":"config.reload")", storeNotWired},
        {R"("method":"window.snooze","params":{"windowID":3,"deadline":"2030-01-01T00:00:00Z"})", notReady},
        {R"("method":"window.unsnooze","params":{"windowID":3})", notReady},
        {R"("method":"window.focus","params":{"windowID":3})", notReady},
    };
    for (const auto& c : cases) {
        // Each row holds only the middle of the request; the head and the closing brace are added
        // here.
        EXPECT_EQ(route(R"({"v":1,"id":"r",)" + c.request + "}"), c.expected) << c.request;
    }
    // No events yet: launchedAt is now, both counters empty.
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    auto events = decodeJSON<EventsReply>(data(route(R"({"v":1,"id":"r","method":"query.events"})")));
    // Stops the test here, since the lines below dereference the result.
    ASSERT_TRUE(events);
    EXPECT_GE(events->launchedAt, before);
    EXPECT_LE(events->launchedAt, std::chrono::system_clock::now());
    EXPECT_EQ(events->spaceSwitch.count, 0u);
    EXPECT_EQ(events->windowAdopted.count, 0u);
    EXPECT_FALSE(events->spaceSwitch.last);
}

TEST_F(RouterTest, ParametersAreReadBeforeTheStartCheck) {
    const std::optional<std::string> id = "p";
    // One message covers both fields, so a bad deadline and a negative window number get the same
    // answer.
    const auto snoozeMessage = "params.windowID and params.deadline (ISO-8601) required";
    // Values are not converted: the number 1 is no string value and "3" is no window number. Null
    // parameters count as absent ones. An empty trace path is refused as not absolute and does not
    // select the default name.
    const struct {
        std::string request;
        std::string expected;
    } cases[] = {
        {R"("method":"config.set","params":{"key":"a","value":1})",
         error(id, WireErrorCode::invalidParams, "params.key and params.value required")},
        {R"("method":"config.set","params":{"key":"a"})",
         error(id, WireErrorCode::invalidParams, "params.key and params.value required")},
        {R"("method":"config.unset")", error(id, WireErrorCode::invalidParams, "params.key required")},
        {R"("method":"config.unset","params":null)", error(id, WireErrorCode::invalidParams, "params.key required")},
        {R"("method":"window.snooze","params":{"windowID":3,"deadline":"tomorrow"})",
         error(id, WireErrorCode::invalidParams, snoozeMessage)},
        {R"("method":"window.snooze","params":{"windowID":-1,"deadline":"2030-01-01T00:00:00Z"})",
         error(id, WireErrorCode::invalidParams, snoozeMessage)},
        {R"("method":"window.unsnooze","params":{})", error(id, WireErrorCode::invalidParams, "params.windowID required")},
        {R"("method":"window.focus","params":{"windowID":"3"})",
         error(id, WireErrorCode::invalidParams, "params.windowID required")},
        {R"("method":"debug.dumpTrace","params":{"path":5})",
         error(id, WireErrorCode::invalidParams, "params.path must be a string")},
        {R"("method":"debug.dumpTrace","params":"/tmp/x")",
         error(id, WireErrorCode::invalidParams, "params.path must be a string")},
        {R"("method":"debug.dumpTrace","params":{"path":"trace.log"})",
         error(id, WireErrorCode::invalidParams, "params.path must be absolute")},
        {R"("method":"debug.dumpTrace","params":{"path":""})",
         error(id, WireErrorCode::invalidParams, "params.path must be absolute")},
    };
    // The same error must come back whether or not the manager has started. If the start check
    // came first, the false round would answer not ready for some of these rows.
    for (bool started : {false, true}) {
        router.isStarted = [started] { return started; };
        for (const auto& c : cases) EXPECT_EQ(route(R"({"v":1,"id":"p",)" + c.request + "}"), c.expected) << c.request;
    }
}

TEST_F(RouterTest, WiredClosuresAnswer) {
    bool started = false;
    int toggles = 0;
    std::optional<std::string> recoverAnswer;
    std::vector<std::string> calls;
    // The closures hold references to the test's locals, so setting `started` or `recoverAnswer`
    // later takes effect without assigning them again. The router outlives those locals and must
    // not be used once the test body ends.
    router.isStarted = [&] { return started; };
    router.toggleTiling = [&] {
        ++toggles;
        return true;
    };
    // An empty answer means success; a text becomes the message of a failed reply.
    router.recoverWindows = [&] { return recoverAnswer; };
    router.performCommand = [&](const CommandIdentity& command) {
        calls.push_back("perform " + command.id());
        return true;
    };
    router.takeActionNote = [&] {
        calls.push_back("note");
        return std::optional<std::string>("moved");
    };
    // An outcome holds either a result or a failure, and window 9 is the number that takes the
    // failure path.
    router.windowSnooze = [](const WindowSnoozeParams& p) -> ControlOutcome<SnoozeResult> {
        if (p.windowID == 9) return ControlFailure{"no window 9"};
        return SnoozeResult{p.windowID, p.deadline};
    };
    // False is a result and not a failure: the reply is still ok, with "changed" false.
    router.windowUnsnooze = [](const WindowUnsnoozeParams& p) -> ControlOutcome<bool> { return p.windowID == 4; };
    router.windowFocus = [](const WindowFocusParams&) -> ControlOutcome<FocusedWindowReply> {
        return ControlFailure{"window is gone"};
    };

    // Not started: nothing but isStarted is asked (action.perform still runs the command).
    EXPECT_EQ(route(R"({"v":1,"id":"t","method":"tiling.toggle"})"), ControlReplyBuilder::notReady("t").line);
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(route(R"({"v":1,"id":"a","method":"action.perform","params":{"command":"scrollLeft"}})"),
              ControlReplyBuilder::notReady("a").line);
    // The command ran and its note was then taken, in that order, although the reply was not
    // ready.
    EXPECT_EQ(calls, (std::vector<std::string>{"perform scrollLeft", "note"}));

    started = true;
    // The literal replies pin the layout: keys in alphabetical order at each level, and no "id"
    // key when the request had none.
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {R"({"v":1,"id":"t","method":"tiling.toggle"})",
         R"({"data":{"changed":true,"command":"tiling.toggle"},"id":"t","ok":true,"v":1})"},
        {R"({"v":1,"method":"app.recover"})", R"({"data":{"command":"app.recover"},"ok":true,"v":1})"},
        {R"({"v":1,"id":"a","method":"action.perform","params":{"command":"scrollLeft"}})",
         R"({"data":{"changed":true,"command":"scrollLeft","note":"moved"},"id":"a","ok":true,"v":1})"},
        {R"({"v":1,"id":"s","method":"window.snooze","params":{"windowID":3,"deadline":"2030-01-01T00:00:00Z"}})",
         R"({"data":{"deadline":"2030-01-01T00:00:00Z","windowID":3},"id":"s","ok":true,"v":1})"},
        {R"({"v":1,"id":"s","method":"window.snooze","params":{"windowID":9,"deadline":"2030-01-01T00:00:00Z"}})",
         error("s", WireErrorCode::failed, "no window 9")},
        {R"({"v":1,"id":"u","method":"window.unsnooze","params":{"windowID":5}})",
         R"({"data":{"changed":false,"command":"window.unsnooze"},"id":"u","ok":true,"v":1})"},
        {R"({"v":1,"id":"f","method":"window.focus","params":{"windowID":5}})",
         error("f", WireErrorCode::failed, "window is gone")},
    };
    for (const auto& c : cases) EXPECT_EQ(route(c.line), c.expected) << c.line;
    // Still one: the request sent before the start never reached the closure.
    EXPECT_EQ(toggles, 1);

    // Set last, because the app.recover row above needs it empty.
    recoverAnswer = "the float Space was not removed";
    EXPECT_EQ(route(R"({"v":1,"id":"r","method":"app.recover"})"),
              error("r", WireErrorCode::failed, "the float Space was not removed"));
}

TEST_F(RouterTest, ConfigurationClosuresGetTheIdAndParams) {
    std::vector<std::string> seen;
    // Each closure notes what it was given and answers with a bare letter. Getting that letter
    // back shows that the router passes the closure's reply on without wrapping it.
    router.configGet = [&](const ControlRouter::Id& id, const ConfigGetParams& p) {
        seen.push_back(id.value_or("-") + " get " + p.key.value_or("<all>"));
        return ControlReply{"G"};
    };
    router.configSet = [&](const ControlRouter::Id& id, const ConfigSetParams& p) {
        seen.push_back(id.value_or("-") + " set " + p.key + "=" + p.value);
        return ControlReply{"S"};
    };
    router.configUnset = [&](const ControlRouter::Id& id, const ConfigUnsetParams& p) {
        seen.push_back(id.value_or("-") + " unset " + p.key);
        return ControlReply{"U"};
    };
    router.configReload = [&](const ControlRouter::Id& id) {
        seen.push_back(id.value_or("-") + " reload");
        return ControlReply{"R"};
    };
    EXPECT_EQ(route(R"({"v":1,"id":"1","method":"config.get"})"), "G");
    EXPECT_EQ(route(R"({"v":1,"id":"2","method":"config.get","params":{}})"), "G");
    // A key of the wrong type is treated as no key here, so the whole configuration is asked for;
    // config.set refuses such a value instead.
    EXPECT_EQ(route(R"({"v":1,"id":"3","method":"config.get","params":{"key":5}})"), "G");
    EXPECT_EQ(route(R"({"v":1,"method":"config.get","params":{"key":"gaps.inner"}})"), "G");
    EXPECT_EQ(route(R"({"v":1,"id":"5","method":"config.set","params":{"key":"k","value":"v"}})"), "S");
    EXPECT_EQ(route(R"({"v":1,"id":"6","method":"config.unset","params":{"key":"k"}})"), "U");
    // Reload takes no parameters, so the array is ignored.
    EXPECT_EQ(route(R"({"v":1,"id":"7","method":"config.reload","params":[1]})"), "R");
    // Also proves the order of the calls and that each request reached one closure once.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 get <all>", "2 get <all>", "3 get <all>", "- get gaps.inner",
                                              "5 set k=v", "6 unset k", "7 reload"}));
}

TEST_F(RouterTest, ThrowingClosureStillGetsOneReply) {
    // The exception must not escape `route`: its text becomes the message of an internal error.
    // The reply carries no id, although the request had "x".
    router.gatherSpaces = []() -> SpaceList { throw std::runtime_error("model gone"); };
    EXPECT_EQ(route(R"({"v":1,"id":"x","method":"query.spaces"})"),
              error(std::nullopt, WireErrorCode::internalError, "model gone"));
}

TEST_F(RouterTest, PingAndVersion) {
    router.configPath = [] { return std::string("/home/u/.config/kestrune/config.toml"); };
    // The string given as params is ignored. The decoded answer then serves as the expected data
    // for the later pings.
    auto ping = decodeJSON<PingReply>(data(route(R"({"v":1,"id":"p","method":"ping","params":"ignored"})")));
    ASSERT_TRUE(ping);
    EXPECT_TRUE(ping->pong);
    EXPECT_EQ(ping->pid, ::getpid());
    // On Linux this link names the running binary, so the path is compared with what the kernel
    // reports.
    EXPECT_EQ(ping->executablePath, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(ping->version, "0.1.0");
    // Each later ping answers with its own id around the same data.
    for (const char* id : {"p", "second", "\"quoted\""}) {
        // Encoded by the coder and not pasted together, so that the quotes inside the last id are
        // escaped correctly.
        const JSONValue request(JSONObject{{"v", JSONValue(1)}, {"id", JSONValue(id)}, {"method", JSONValue("ping")}});
        EXPECT_EQ(route(*WireCoder::encode(request)), ControlReplyBuilder::ok(id, *ping).line);
    }
    EXPECT_EQ(route(R"({"v":1,"method":"ping"})"), ControlReplyBuilder::ok(std::nullopt, *ping).line);

    // The path is the closure's answer, passed through as it is.
    EXPECT_EQ(route(R"({"v":1,"id":"v","method":"version"})"),
              R"({"data":{"build":1,"configPath":"/home/u/.config/kestrune/config.toml","configVersion":2,)"
              R"("protocolVersion":1,"version":"0.1.0"},"id":"v","ok":true,"v":1})");
}

TEST(RouterBundle, VersionAndBuildNumber) {
    using B = ControlRouter::BundleInfo;
    // The first member is the version and the second the build. A version that is absent or not a
    // string falls back to "0.0.0".
    EXPECT_EQ(ControlRouter::appVersion(B{JSONValue("2.3.4"), {}}), "2.3.4");
    EXPECT_EQ(ControlRouter::appVersion(B{JSONValue(2), {}}), "0.0.0");
    EXPECT_EQ(ControlRouter::appVersion(B{}), "0.0.0");
    // The whole string must be a decimal 64-bit number with an optional sign; anything else gives
    // 0. So "1.2" is not cut to 1, " 7" is not trimmed, and a value one above the maximum gives 0
    // and neither wraps nor stops at the limit. The JSON number 5 gives 0 too, because only
    // strings are read.
    const struct {
        std::optional<JSONValue> build;
        int64_t expected;
    } cases[] = {
        {JSONValue("42"), 42},
        {JSONValue("+12"), 12},
        {JSONValue("-3"), -3},
        {JSONValue("1.2"), 0},
        {JSONValue(""), 0},
        {JSONValue("+"), 0},
        {JSONValue(" 7"), 0},
        {JSONValue("9223372036854775807"), std::numeric_limits<int64_t>::max()},
        {JSONValue("-9223372036854775808"), std::numeric_limits<int64_t>::min()},
        {JSONValue("9223372036854775808"), 0},
        {JSONValue(5), 0},
        {std::nullopt, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ControlRouter::buildNumber(B{{}, c.build}), c.expected);
}

TEST(RouterBundle, TraceStampIsLocalTime) {
    const char* oldTZ = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = oldTZ ? oldTZ : "";
    ::setenv("TZ", "UTC+2", 1);
    ::tzset();
    // In POSIX notation UTC+2 lies two hours behind UTC. So 01:30:05 on 1 May becomes 23:30:05 on
    // 30 April, and the expected stamp differs from UTC in month, day and hour.
    const auto instant = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + std::chrono::hours{1} +
                         std::chrono::minutes{30} + std::chrono::seconds{5};
    EXPECT_EQ(ControlRouter::traceStamp(instant), "20240430-233005");
    // The time zone is shared by the whole process, so it is put back for later tests. A variable
    // that was unset is removed again, since an empty TZ does not mean the same as none.
    if (oldTZ) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

TEST_F(RouterTest, DumpTraceWritesAPrivateFileOnce) {
    logger.log(LogLevel::info, "first");
    logger.log(LogLevel::warn, "second");
    // The process id in the name keeps runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kestrune-router-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "trace.log").string();
    const std::string request = R"({"v":1,"id":"d","method":"debug.dumpTrace","params":{"path":")" + path + R"("}})";

    // Two entries were logged above, hence two lines.
    EXPECT_EQ(route(request), R"({"data":{"lines":2,"path":")" + path + R"("},"id":"d","ok":true,"v":1})");
    struct stat info {};
    // lstat does not follow symbolic links, so the mode checked next is that of the path itself.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    // Readable and writable by the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file now exists, so the same request fails and does not overwrite it.
    const auto again = WireCoder::decode(route(request));
    EXPECT_EQ(*again->find("error")->find("code"), JSONValue("failed"));
    std::filesystem::remove(path);

    // The default name has a one-second stamp: a second dump in the same second
    // fails. This run's dumps go to its own directory.
    EXPECT_EQ(ControlRouter(logger).defaultTracePrefix, "/tmp/kestrune-trace-");
    router.defaultTracePrefix = (dir / "kestrune-trace-").string();
    std::vector<std::string> made;
    // Absent and null parameters both select the default name.
    for (const char* params : {"", R"(,"params":null)"}) {
        const auto reply = WireCoder::decode(route(std::string(R"({"v":1,"method":"debug.dumpTrace")") + params + "}"));
        // Either result is right for the second dump: it gets a new name if the clock has moved on
        // by a second, and fails if it has not.
        if (const JSONValue* data = reply->find("data")) {
            const std::string file = *data->find("path")->asString();
            EXPECT_TRUE(file.starts_with(router.defaultTracePrefix) && file.ends_with(".log")) << file;
            // When the second dump does succeed, its name must differ from the first one.
            EXPECT_EQ(made.size() == 1 ? made[0] != file : true, true);
            made.push_back(file);
        } else {
            EXPECT_EQ(*reply->find("error")->find("code"), JSONValue("failed"));
        }
    }
    // At least one dump must have worked, or the loop would pass on failures alone.
    EXPECT_GE(made.size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrune
