/*
 * Turns the words of one run into an invocation in two passes. The first takes out the flags
 * wherever they stand and leaves the other words in order; the second chooses a command by the
 * first word and passes the rest to the rules for that command. Version, help and a window id
 * given by flag are settled between the two, in that order. The first error ends the parse, so a
 * bad flag is reported before a bad command. The time and calendar handed in serve snooze times
 * only.
 */
#include "KestruneControl/CLI/CLIParser.hpp"

#include "KestruneControl/CLI/CLIText.hpp"

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "KestruneControl/CLI/ActionRegistry.hpp"
#include "KestruneControl/Snooze/SnoozeTime.hpp"
#include "KestruneRules/Chords/DecimalText.hpp"

namespace kestrune {

namespace {

using Words = std::vector<std::string>;
using Plain = WireCall::Plain;

CLIParseError usage(std::string message) { return CLIParseError::usage(std::move(message)); }
using CLIText::backticked;
using CLIText::quoted;

// What the first pass gathers. The words keep their typed order, and the commands read them by
// position.
struct Scan {
    GlobalFlags flags;
    // Tells a typed value from the default: "--timeout 5" gives the same 5.0 as no flag at all,
    // yet it has to keep recover from using its own timeout.
    bool timeoutExplicit = false;
    bool version = false;
    bool help = false;
    // Names without their dashes, such as "follow"; the commands that use one look it up by that
    // name.
    std::set<std::string> switches;
    std::optional<uint32_t> windowID;
    Words words;
};

// A flag that takes a value consumes the next argument whatever it looks like, so "--socket
// --json" makes "--json" the path. When such a flag is repeated, the last value stays.
CLIResult<Scan> scanFlags(std::span<const std::string> args) {
    Scan scan;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasNext = i + 1 < args.size();
        if (a == "--json") {
            scan.flags.json = true;
        } else if (a == "--version") {
            scan.version = true;
        } else if (a == "--help" || a == "-h") {
            scan.help = true;
        } else if (a == "--follow" || a == "--stdout" || a == "--force" || a == "--strict") {
            scan.switches.insert(a.substr(2));
        } else if (a == "--id") {
            const auto id = hasNext ? CLIParser::parseWindowID(args[i + 1]) : std::nullopt;
            if (!id) return usage("--id needs a window id (see `canvas list`)");
            scan.windowID = id;
            // The id was read by looking ahead, so it is stepped over here; otherwise the next
            // round would take it for a command word.
            ++i;
        } else if (a == "--socket") {
            if (!hasNext) return usage("--socket needs a path");
            scan.flags.socket = args[++i];
        } else if (a == "--timeout") {
            if (!hasNext) return usage("--timeout needs a number");
            const std::string& value = args[++i];
            const auto seconds = CLIParser::parseTimeout(value);
            if (!seconds) return usage("--timeout expects a positive number of seconds, got " + quoted(value));
            scan.flags.timeout = *seconds;
            scan.timeoutExplicit = true;
        } else if (a.starts_with("--")) {
            // Only a double dash makes an unknown flag. A word such as "-5" goes on to the command
            // words, where the command's own number check judges it.
            return usage("unknown flag: " + a);
        } else {
            scan.words.push_back(a);
        }
    }
    return scan;
}

// The first word is the window id and the rest is the time. The time words are joined with single
// spaces, so tomorrow 9am typed as two words reads the same as one quoted argument.
CLIResult<WireCall> snoozeCall(std::span<const std::string> a, std::chrono::sys_seconds now,
                               const SnoozeCalendar& calendar) {
    const auto id = a.empty() ? std::nullopt : CLIParser::parseWindowID(a[0]);
    if (!id) return usage("`window snooze` needs a window id (see `canvas list`) and a time");
    std::string text;
    for (size_t i = 1; i < a.size(); ++i) {
        if (i > 1) text += ' ';
        text += a[i];
    }
    const auto deadline = SnoozeTime::parse(text, now, calendar);
    if (deadline) return WireCall(WireCall::WindowSnooze{*id, *deadline});
    // A time that was understood but has passed gets its own message, so the user does not go
    // looking for a spelling mistake.
    if (deadline.error() == SnoozeTimeError::past) return usage(quoted(text) + " is not in the future");
    return usage("cannot read " + quoted(text) +
                 " as a time — try 20m, 2h30m, tomorrow 9am, friday 3pm, or an ISO-8601 instant");
}

using Outcome = std::variant<WireCall, OfflineCommand>;

// Needs at least one word, which dispatch checks before the call. get, set, unset and reload
// become requests to the running application; check, path and init are carried out by the tool
// itself.
CLIResult<Outcome> configCommand(std::span<const std::string> r, const std::set<std::string>& switches) {
    const std::string& s = r[0];
    const auto a = r.subspan(1);
    // The optional first argument: the key for get, the file path for check. Both callers have
    // already refused a second one.
    auto key = [&]() -> std::optional<std::string> {
        if (a.empty()) return std::nullopt;
        return a[0];
    };
    if (s == "get") {
        if (a.size() > 1) return usage("`config get` takes at most one key");
        return Outcome(WireCall(WireCall::ConfigGet{key()}));
    }
    if (s == "set") {
        if (a.size() != 2) return usage("usage: config set <key> <value>");
        return Outcome(WireCall(WireCall::ConfigSet{a[0], a[1]}));
    }
    if (s == "unset") {
        if (a.size() != 1) return usage("usage: config unset <key>");
        return Outcome(WireCall(WireCall::ConfigUnset{a[0]}));
    }
    if (s == "reload") {
        if (!a.empty()) return usage("`config reload` takes no arguments");
        return Outcome(WireCall(Plain::configReload));
    }
    if (s == "check") {
        if (a.size() > 1) return usage("`config check` takes at most one path");
        return Outcome(OfflineCommand(OfflineCommand::ConfigCheck{key(), switches.contains("strict")}));
    }
    if (s == "path") {
        if (!a.empty()) return usage("`config path` takes no arguments");
        return Outcome(OfflineCommand(OfflineCommand::ConfigPath{}));
    }
    if (s == "init") {
        if (!a.empty()) return usage("`config init` takes only --stdout / --force");
        return Outcome(OfflineCommand(OfflineCommand::ConfigInit{switches.contains("stdout"), switches.contains("force")}));
    }
    return usage("unknown config subcommand: " + s);
}

// Tries the list queries, then snooze and unsnooze, and leaves every other verb to ActionRegistry.
// The earlier ones have no row in that table and would end there as unknown commands. Needs at
// least one word in r.
CLIResult<WireCall> nounCommand(const std::string& n, std::span<const std::string> r, const Scan& scan,
                                std::chrono::sys_seconds now, const SnoozeCalendar& calendar) {
    const std::string& s = r[0];
    const auto a = r.subspan(1);
    struct Query {
        std::string_view noun, verb;
        Plain call;
    };
    static constexpr Query queries[] = {
        {"monitor", "list", Plain::queryMonitors},     {"space", "list", Plain::querySpaces},
        {"canvas", "list", Plain::queryCanvases},      {"window", "focused", Plain::queryFocusedWindow},
        {"window", "snoozes", Plain::querySnoozes},
    };
    for (const auto& q : queries) {
        if (q.noun != n || q.verb != s) continue;
        if (!a.empty()) return usage(backticked(n + " " + s) + " takes no arguments");
        return WireCall(q.call);
    }
    if (n == "window" && s == "snooze") return snoozeCall(a, now, calendar);
    if (n == "window" && s == "unsnooze") {
        // The count is tested first, so a[0] is not read when no id was given.
        const auto id = a.size() == 1 ? CLIParser::parseWindowID(a[0]) : std::nullopt;
        if (!id) return usage("`window unsnooze` takes exactly one window id (see `canvas list`)");
        return WireCall(WireCall::WindowUnsnooze{*id});
    }
    auto id = ActionRegistry::commandID(n, s, a, scan.switches.contains("follow"));
    if (!id) return std::move(id).error();
    return WireCall(WireCall::Action{std::move(*id)});
}

// Needs at least one word; parse turns an empty command line into help before it gets here.
CLIResult<Outcome> dispatch(const Scan& scan, std::chrono::sys_seconds now, const SnoozeCalendar& calendar) {
    const std::string& w = scan.words[0];
    const std::span<const std::string> r = std::span<const std::string>(scan.words).subspan(1);
    auto none = [&](Plain call) -> CLIResult<Outcome> {
        if (!r.empty()) return usage(backticked(w) + " takes no arguments");
        return Outcome(WireCall(call));
    };
    if (w == "ping") return none(Plain::ping);
    if (w == "version") return none(Plain::version);
    if (w == "events") return none(Plain::queryEvents);
    if (w == "recover") return none(Plain::appRecover);
    if (w == "help") {
        // Only the first word becomes the topic: "help config set" asks for help on "config".
        std::optional<std::string> topic;
        if (!r.empty()) topic = r[0];
        return Outcome(OfflineCommand(OfflineCommand::Help{topic}));
    }
    if (w == "action") {
        if (r.empty()) return usage("`action` needs a command id or `list`");
        if (r[0] == "list") {
            if (r.size() != 1) return usage("`action list` takes no arguments");
            return Outcome(OfflineCommand(OfflineCommand::ActionList{}));
        }
        if (r.size() != 1) return usage("`action` takes exactly one command id");
        // The id goes into the request as typed; it is not looked up in the table of nouns and
        // verbs.
        return Outcome(WireCall(WireCall::Action{r[0]}));
    }
    if (w == "config") {
        if (r.empty()) return usage("`config` needs a subcommand");
        return configCommand(r, scan.switches);
    }
    if (w == "tiling") {
        if (r.size() != 1 || r[0] != "toggle") return usage("usage: `tiling toggle`");
        return Outcome(WireCall(Plain::tilingToggle));
    }
    if (w == "debug") {
        // The emptiness test has to stand first, because the next one reads r[0].
        if (r.empty() || r[0] != "dump-trace" || r.size() > 2) return usage("usage: `debug dump-trace [path]`");
        std::optional<std::string> path;
        if (r.size() == 2) path = r[1];
        return Outcome(WireCall(WireCall::DebugDumpTrace{path}));
    }
    // Every noun with a row in ActionRegistry or in the query list must also stand here; a noun
    // added only there would be refused as an unknown command before its row is searched.
    static const std::set<std::string, std::less<>> nouns = {"window",    "space", "monitor",  "canvas",
                                                             "minimap",   "limelight", "border", "switcher",
                                                             "app",       "scratchpad", "lane",  "stack"};
    if (nouns.contains(w)) {
        if (r.empty()) return usage(backticked(w) + " needs a subcommand");
        auto call = nounCommand(w, r, scan, now, calendar);
        if (!call) return std::move(call).error();
        return Outcome(std::move(*call));
    }
    return usage("unknown command: " + w);
}

}  // namespace

// A minus sign is accepted only before zeros: "-0" and "-000" give 0, while "-5" and a lone "-"
// give nothing. Text without a minus sign is left to the unsigned 32-bit parser.
std::optional<uint32_t> CLIParser::parseWindowID(std::string_view text) {
    if (text.starts_with('-')) {
        const std::string_view digits = text.substr(1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        if (digits.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
        return 0u;
    }
    return parseUnsigned32Decimal(text);
}

// Accepts what strtod reads as one whole number, so "2.5" and "1e1" pass, the latter as 10
// seconds.
std::optional<double> CLIParser::parseTimeout(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char first = text.front();
    // strtod skips leading white space, so without this test " 5" would pass as 5.
    if (first == ' ' || first == '\t' || first == '\n' || first == '\v' || first == '\f' || first == '\r')
        return std::nullopt;
    const std::string copy(text);
    // A zero byte inside the text would end the C string early, so the lengths differ and the text
    // is refused.
    if (copy.size() != std::char_traits<char>::length(copy.c_str())) return std::nullopt;
    // strtod follows LC_NUMERIC; the tool never changes it from "C", which is the POSIX locale.
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The number has to reach the last character: for "5s" strtod stops after the 5, and for "abc"
    // it does not move at all.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // Refuses "0", "-1", "inf" and "nan", and also "1e999", which overflows to infinity.
    if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
    return value;
}

CLIResult<CLIInvocation> CLIParser::parse(std::span<const std::string> arguments, std::chrono::sys_seconds now,
                                          const SnoozeCalendar& calendar) {
    auto scanned = scanFlags(arguments);
    if (!scanned) return std::move(scanned).error();
    Scan& scan = *scanned;
    auto offline = [&](OfflineCommand::Value command) { return CLIInvocation{OfflineCommand(std::move(command)), scan.flags}; };

    // Tested first, so --version wins over --help, --id and any command words, even unknown ones.
    if (scan.version) return offline(OfflineCommand::CLIVersion{});
    // Help replaces the command: "window focus --help" gives help on "window" and runs nothing.
    // With no words at all it is general help.
    if (scan.help || scan.words.empty()) {
        std::optional<std::string> topic;
        if (!scan.words.empty()) topic = scan.words[0];
        return offline(OfflineCommand::Help{topic});
    }
    if (scan.windowID) {
        // The words must be exactly these two, so a number beside the flag, as in "window focus 3
        // --id 42", is refused. Without --id, "window focus 3" takes the path through
        // ActionRegistry.
        if (scan.words != Words{"window", "focus"})
            return usage("--id is only valid with `window focus` (window focus --id <wid>)");
        return CLIInvocation{WireCall(WireCall::WindowFocus{*scan.windowID}), scan.flags};
    }
    auto outcome = dispatch(scan, now, calendar);
    if (!outcome) return std::move(outcome).error();
    CLIInvocation invocation{std::move(*outcome), scan.flags};
    // recover gets its own waiting time unless the user typed one: plain "recover" uses
    // recoverTimeout, "recover --timeout 5" keeps 5. This has to follow dispatch, since only then
    // is the command known; call is null for an offline command.
    if (const WireCall* call = invocation.call();
        call && call->value == WireCall::Value(Plain::appRecover) && !scan.timeoutExplicit)
        invocation.flags.timeout = recoverTimeout;
    return invocation;
}

}  // namespace kestrune
