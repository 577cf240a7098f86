/*
 * Drives the command-line parser from a list of words to either a wire call or an offline command,
 * each paired with its global flags. The tests compare whole results, so a wrong flag fails a row
 * even if the command is right. One table holds accepted input and another the exact text of usage
 * errors; the last test checks the JSON line that a call becomes. The clock and calendar are
 * fixed, which makes the snooze deadlines repeatable.
 */
#include "KestruneControl/CLI/CLIParser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace std::chrono;
using Plain = WireCall::Plain;
using Args = std::vector<std::string>;

// UTC has no clock changes, so `tomorrow 9am` is 09:00 UTC on the next date wherever the tests
// run.
const SnoozeCalendar utcCalendar("UTC");
// Wednesday 2025-03-05 10:00 UTC.
const sys_seconds now = sys_days{2025y / March / 5} + 10h;

CLIResult<CLIInvocation> parse(const Args& args) { return CLIParser::parse(args, now, utcCalendar); }

// Flags left out stand for the defaults: no JSON, no socket path and a timeout of 5 seconds, as
// the `--socket --json` row spells out.
CLIInvocation online(WireCall call, GlobalFlags flags = {}) { return {std::move(call), std::move(flags)}; }
CLIInvocation offline(OfflineCommand::Value command, GlobalFlags flags = {}) {
    return {OfflineCommand(std::move(command)), std::move(flags)};
}
CLIInvocation help(std::optional<std::string> topic = std::nullopt) { return offline(OfflineCommand::Help{topic}); }
// The id is carried as given. The parser does the same for `action Anything.At-All`, whose id
// comes through exactly as typed.
WireCall action(std::string id) { return WireCall(WireCall::Action{std::move(id)}); }

struct Good {
    Args args;
    CLIInvocation expected;
};

// Flags may stand before, between or after the command words, and one that takes a value takes the
// next word whatever it looks like: `--socket --json` sets the path to `--json` and leaves JSON
// output off. A repeated `--timeout` keeps its last value, so 2 and then 4 give 4. A flag with no
// bearing on the command, such as `--force` with `ping`, is dropped without an error.
TEST(CLIParser, ReadsCommandsAndFlags) {
    // Asking for the version or for help wins over the command: stray words are ignored, and
    // `--version` beats `--help`. With help, the command word becomes the topic. `recover` has a
    // timeout of 90 seconds unless `--timeout` is given. Timeouts may be written with an exponent
    // or in hexadecimal, so `1e1` is 10 and `0x1p-2` is 0.25.
    const std::vector<Good> cases = {
        {{}, help()},
        {{"--version", "--help", "bogus", "words"}, offline(OfflineCommand::CLIVersion{})},
        {{"config", "--help"}, help("config")},
        {{"help", "config", "ignored"}, help("config")},
        {{"-h"}, help()},
        {{"--id", "42", "window", "focus"}, online(WireCall(WireCall::WindowFocus{42}))},
        {{"window", "--id", "42", "focus"}, online(WireCall(WireCall::WindowFocus{42}))},
        {{"window", "focus", "3"}, online(action("focusWindow.3"))},
        {{"--id", "42"}, help()},
        {{"ping"}, online(Plain::ping)},
        {{"version"}, online(Plain::version)},
        {{"events"}, online(Plain::queryEvents)},
        {{"recover"}, online(Plain::appRecover, GlobalFlags{false, std::nullopt, 90.0})},
        {{"recover", "--timeout", "3"}, online(Plain::appRecover, GlobalFlags{false, std::nullopt, 3.0})},
        {{"--timeout", "1e1", "ping"}, online(Plain::ping, GlobalFlags{false, std::nullopt, 10.0})},
        {{"--timeout", "0x1p-2", "ping"}, online(Plain::ping, GlobalFlags{false, std::nullopt, 0.25})},
        {{"--json", "--socket", "/tmp/s", "--timeout", "2", "--timeout", "4", "ping"},
         online(Plain::ping, GlobalFlags{true, "/tmp/s", 4.0})},
        {{"--socket", "--json", "ping"}, online(Plain::ping, GlobalFlags{false, "--json", 5.0})},
        {{"action", "list"}, offline(OfflineCommand::ActionList{})},
        {{"action", "Anything.At-All"}, online(action("Anything.At-All"))},
        {{"config", "get"}, online(WireCall(WireCall::ConfigGet{}))},
        {{"config", "get", "layout.gap"}, online(WireCall(WireCall::ConfigGet{"layout.gap"}))},
        {{"config", "set", "layout.gap", "0.2"}, online(WireCall(WireCall::ConfigSet{"layout.gap", "0.2"}))},
        {{"config", "unset", "k"}, online(WireCall(WireCall::ConfigUnset{"k"}))},
        {{"config", "reload"}, online(Plain::configReload)},
        {{"config", "check"}, offline(OfflineCommand::ConfigCheck{std::nullopt, false})},
        {{"--strict", "config", "check", "a.toml"}, offline(OfflineCommand::ConfigCheck{"a.toml", true})},
        {{"config", "path"}, offline(OfflineCommand::ConfigPath{})},
        {{"config", "init", "--force"}, offline(OfflineCommand::ConfigInit{false, true})},
        {{"--stdout", "config", "init"}, offline(OfflineCommand::ConfigInit{true, false})},
        {{"--force", "ping"}, online(Plain::ping)},
        {{"tiling", "toggle"}, online(Plain::tilingToggle)},
        {{"debug", "dump-trace"}, online(WireCall(WireCall::DebugDumpTrace{}))},
        {{"debug", "dump-trace", "/tmp/t"}, online(WireCall(WireCall::DebugDumpTrace{"/tmp/t"}))},
        {{"monitor", "list"}, online(Plain::queryMonitors)},
        {{"space", "list"}, online(Plain::querySpaces)},
        {{"canvas", "list"}, online(Plain::queryCanvases)},
        {{"window", "focused"}, online(Plain::queryFocusedWindow)},
        {{"window", "snoozes"}, online(Plain::querySnoozes)},
        {{"window", "unsnooze", "-0"}, online(WireCall(WireCall::WindowUnsnooze{0}))},
        {{"window", "unsnooze", "+4294967295"}, online(WireCall(WireCall::WindowUnsnooze{4294967295u}))},
        {{"window", "snooze", "12", "20m"}, online(WireCall(WireCall::WindowSnooze{12, now + 20min}))},
        {{"window", "snooze", "12", "tomorrow", "9am"},
         online(WireCall(WireCall::WindowSnooze{12, sys_days{2025y / March / 6} + 9h}))},
        {{"window", "send", "--follow", "next"}, online(action("sendNextSpace.follow"))},
        {{"window", "send", "3"}, online(action("sendToSpace.3.stay"))},
    };
    for (const auto& c : cases) {
        const auto result = parse(c.args);
        ASSERT_TRUE(result) << ::testing::PrintToString(c.args) << ": " << result.error().message;
        EXPECT_EQ(*result, c.expected) << ::testing::PrintToString(c.args);
    }
}

// Window ids must fit 32 unsigned bits: 4294967295 and -0 pass in the table above, -1 and
// 4294967296 fail here. 4294967307 is 2^32 + 11, which would become window 11 if it were cut to 32
// bits, so the range must be checked before narrowing. Timeouts must be finite, above zero and use
// the whole word: `1e999` overflows a double and `5s` leaves a letter over.
TEST(CLIParser, WordsEveryUsageError) {
    // An unknown flag is reported even beside `--version`, and the whole word is quoted, since
    // `--socket=/tmp/s` is not split at the equals sign. Unlike `--force`, `--id` with another
    // command is an error. Snooze times fail in two ways: text that cannot be read, and an instant
    // that is not after the fixed now. The last rows carry the same wording as the errors of
    // ActionRegistry.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"--version", "--bogus"}, "unknown flag: --bogus"},
        {{"--socket=/tmp/s", "ping"}, "unknown flag: --socket=/tmp/s"},
        {{"--"}, "unknown flag: --"},
        {{"--id", "abc", "window", "focus"}, "--id needs a window id (see `canvas list`)"},
        {{"window", "focus", "--id"}, "--id needs a window id (see `canvas list`)"},
        {{"--id", "42", "window", "focus", "3"}, "--id is only valid with `window focus` (window focus --id <wid>)"},
        {{"--id", "42", "ping"}, "--id is only valid with `window focus` (window focus --id <wid>)"},
        {{"ping", "--socket"}, "--socket needs a path"},
        {{"ping", "--timeout"}, "--timeout needs a number"},
        {{"--timeout", "0", "ping"}, "--timeout expects a positive number of seconds, got \"0\""},
        {{"--timeout", "-1", "ping"}, "--timeout expects a positive number of seconds, got \"-1\""},
        {{"--timeout", "inf", "ping"}, "--timeout expects a positive number of seconds, got \"inf\""},
        {{"--timeout", "nan", "ping"}, "--timeout expects a positive number of seconds, got \"nan\""},
        {{"--timeout", "5s", "ping"}, "--timeout expects a positive number of seconds, got \"5s\""},
        {{"--timeout", " 5", "ping"}, "--timeout expects a positive number of seconds, got \" 5\""},
        {{"--timeout", "1e999", "ping"}, "--timeout expects a positive number of seconds, got \"1e999\""},
        {{"ping", "now"}, "`ping` takes no arguments"},
        {{"recover", "all"}, "`recover` takes no arguments"},
        {{"action"}, "`action` needs a command id or `list`"},
        {{"action", "list", "all"}, "`action list` takes no arguments"},
        {{"action", "a", "b"}, "`action` takes exactly one command id"},
        {{"config"}, "`config` needs a subcommand"},
        {{"config", "get", "a", "b"}, "`config get` takes at most one key"},
        {{"config", "set", "k"}, "usage: config set <key> <value>"},
        {{"config", "set", "k", "v", "w"}, "usage: config set <key> <value>"},
        {{"config", "unset"}, "usage: config unset <key>"},
        {{"config", "reload", "x"}, "`config reload` takes no arguments"},
        {{"config", "check", "a", "b"}, "`config check` takes at most one path"},
        {{"config", "path", "x"}, "`config path` takes no arguments"},
        {{"config", "init", "x"}, "`config init` takes only --stdout / --force"},
        {{"config", "edit"}, "unknown config subcommand: edit"},
        {{"tiling"}, "usage: `tiling toggle`"},
        {{"tiling", "toggle", "now"}, "usage: `tiling toggle`"},
        {{"debug", "dump-trace", "a", "b"}, "usage: `debug dump-trace [path]`"},
        {{"debug"}, "usage: `debug dump-trace [path]`"},
        {{"window"}, "`window` needs a subcommand"},
        {{"stack"}, "`stack` needs a subcommand"},
        {{"frobnicate"}, "unknown command: frobnicate"},
        {{"Ping"}, "unknown command: Ping"},
        {{"monitor", "list", "all"}, "`monitor list` takes no arguments"},
        {{"window", "focused", "x"}, "`window focused` takes no arguments"},
        {{"window", "unsnooze", "4294967296"}, "`window unsnooze` takes exactly one window id (see `canvas list`)"},
        {{"window", "snooze", "4294967307", "20m"}, "`window snooze` needs a window id (see `canvas list`) and a time"},
        {{"window", "focus", "--id", "4294967307"}, "--id needs a window id (see `canvas list`)"},
        {{"ping", "--timeout", "1e400"}, "--timeout expects a positive number of seconds, got \"1e400\""},
        {{"window", "unsnooze", "-1"}, "`window unsnooze` takes exactly one window id (see `canvas list`)"},
        {{"window", "unsnooze"}, "`window unsnooze` takes exactly one window id (see `canvas list`)"},
        {{"window", "snooze"}, "`window snooze` needs a window id (see `canvas list`) and a time"},
        {{"window", "snooze", "x", "20m"}, "`window snooze` needs a window id (see `canvas list`) and a time"},
        {{"window", "snooze", "12"},
         "cannot read \"\" as a time — try 20m, 2h30m, tomorrow 9am, friday 3pm, or an ISO-8601 instant"},
        {{"window", "snooze", "12", "999999999h"},
         "cannot read \"999999999h\" as a time — try 20m, 2h30m, tomorrow 9am, friday 3pm, or an ISO-8601 instant"},
        {{"window", "snooze", "12", "2020-01-01T00:00:00Z"}, "\"2020-01-01T00:00:00Z\" is not in the future"},
        {{"window", "focus-left", "x"}, "`focus-left` takes no arguments"},
        {{"window", "send"}, "`send` needs a target (1-9 | next | prev)"},
        {{"minimap", "show"}, "unknown command: minimap show"},
    };
    for (const auto& [args, message] : cases) {
        const auto result = parse(args);
        // The test must stop here on an unexpected success, because the next line reads the error,
        // which a result holding a value does not have.
        ASSERT_FALSE(result) << ::testing::PrintToString(args);
        EXPECT_EQ(result.error().message, message) << ::testing::PrintToString(args);
    }
}

// The whole line is compared as text, so key order counts: keys come out alphabetically, `id`,
// `method`, `params`, `v`, and `deadline` before `windowID`. A plain call has no `params`, but
// `config get` without a key still sends an empty object. Config values travel as strings, window
// ids as numbers, and deadlines as UTC instants ending in Z.
TEST(CLIParser, EncodesRequestLines) {
    struct Line {
        WireCall call;
        std::string expected;
    };
    const std::vector<Line> lines = {
        {WireCall(Plain::ping), R"({"id":"c1","method":"ping","v":1})"},
        {WireCall(Plain::queryFocusedWindow), R"({"id":"c1","method":"query.focusedWindow","v":1})"},
        {action("scrollLeft"), R"({"id":"c1","method":"action.perform","params":{"command":"scrollLeft"},"v":1})"},
        {WireCall(WireCall::ConfigSet{"layout.gap", "0.2"}),
         R"({"id":"c1","method":"config.set","params":{"key":"layout.gap","value":"0.2"},"v":1})"},
        {WireCall(WireCall::ConfigGet{}), R"({"id":"c1","method":"config.get","params":{},"v":1})"},
        {WireCall(WireCall::WindowSnooze{7, sys_days{2025y / March / 6} + 9h}),
         R"({"id":"c1","method":"window.snooze","params":{"deadline":"2025-03-06T09:00:00Z","windowID":7},"v":1})"},
        {WireCall(WireCall::DebugDumpTrace{"/tmp/a b"}),
         R"({"id":"c1","method":"debug.dumpTrace","params":{"path":"/tmp/a b"},"v":1})"},
    };
    // The caller chooses the request id, here `c1`. The expected text has no line break at its
    // end, so requestLine must not add one.
    for (const auto& l : lines) EXPECT_EQ(*l.call.requestLine("c1"), l.expected);
}

}  // namespace
}  // namespace kestrune
