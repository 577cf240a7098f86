/*
 * Supplies the usage texts, either the general page or the help for one command word. Words with a
 * fixed text are looked up first; the noun commands get a verb list built from ActionRegistry, so
 * a new row under a listed noun shows up without a change here. A word in neither group yields
 * nothing, and the caller decides what to print then.
 */
#include "cli/HelpText.hpp"

#include <map>
#include <set>

#include "KestruneControl/CLI/ActionRegistry.hpp"

namespace kestrune {

namespace {

// A raw string printed exactly as it stands, so the line breaks and column alignment here are what
// the user sees. Nothing in it is generated: a changed flag, default or command has to be edited
// by hand, and the noun list in it has to match the nouns set in topic.
const char* const kGeneral = R"(usage: kestrune [flags] <command> [arguments]

Talks to the running Kestrune over its control socket, or works on the
configuration file by itself.

Commands that need Kestrune running:
  ping                        check that Kestrune answers
  version                     the running Kestrune's version and configuration path
  events                      desktop switches and window adoptions since launch
  recover                     turn tiling off and hand every window back
  tiling toggle               turn tiling on or off
  action <command-id>         perform a command by its id (see `action list`)
  window|lane|stack|space|monitor|canvas|scratchpad|minimap|limelight|border|switcher|app <verb> [arg]
                              perform a command by name (see `help window`, ...)
  monitor list | space list | canvas list
  window focused | window snoozes
  window focus --id <wid>     focus a window by its number
  window snooze <wid> <time>  hide a window until a time (20m, 2h30m, tomorrow 9am,
                              friday 3pm, or an ISO-8601 instant)
  window unsnooze <wid>       bring a snoozed window back now
  config get [key] | config set <key> <value> | config unset <key> | config reload
  debug dump-trace [path]     write the recent log lines to a file

Commands that work without Kestrune:
  help [command]              this text, or help on one command
  action list                 every command id
  config path                 where the configuration file is
  config check [path] [--strict]
                              read a configuration file and report its problems
  config init [--stdout] [--force]
                              write a new configuration file from the template

Flags (anywhere on the line):
  --json                      print the reply as its JSON line
  --socket <path>             the control socket (else $KESTRUNE_SOCKET, else
                              ~/.local/share/Kestrune/control.sock)
  --timeout <seconds>         how long to wait for the reply (default 5, recover 90)
  --follow                    `window send`: go along with the window
  --version                   this tool's version
  -h, --help                  help

Exit status: 0 success, 1 a failed request or configuration errors, 2 a usage error.
)";

// Builds the help of one noun in three steps: the usage line, one line for each registry row of
// that noun, then the hand-written lines from extra for forms such as `window focus --id`. It does
// not check the noun; an unknown one would get the heading with no verbs, so topic tests the word
// first.
std::string nounHelp(std::string_view noun) {
    std::string text = "usage: kestrune " + std::string(noun) + " <verb> [argument]\n\nverbs:\n";
    std::map<std::string_view, std::string> extra = {
        {"window", "  focused                     the focused window\n"
                   "  snoozes                     the snoozed windows\n"
                   "  focus --id <wid>            focus a window by its number\n"
                   "  snooze <wid> <time>         hide a window until a time\n"
                   "  unsnooze <wid>              bring a snoozed window back now\n"},
        {"monitor", "  list                        the displays\n"},
        {"space", "  list                        the desktops\n"},
        {"canvas", "  list                        the canvases with their windows\n"},
    };
    // Verbs appear in registry order, so reordering the rows reorders the help.
    for (const auto& row : ActionRegistry::rows()) {
        if (row.noun != noun) continue;
        std::string verb(row.verb);
        std::string id(row.id);
        // A numbered row shows its range after the verb and N in the id. For example, a verb "go"
        // with the id "gotoSpace." and the range 1 to 9 would read "go <1-9>" and "gotoSpace.N".
        if (row.argument == ActionRegistry::Row::Argument::number) {
            verb += " <" + std::to_string(row.low) + "-" + std::to_string(row.high) + ">";
            id += "N";
        } else if (row.argument == ActionRegistry::Row::Argument::sendTarget) {
            // The argument may be a number, next or prev, and these go by different command ids,
            // so all three names replace the row's own id.
            verb += " <1-9|next|prev> [--follow]";
            id = "sendToSpace / sendNextSpace / sendPrevSpace";
        }
        // Pads the verb to 28 characters, which puts the ids in the same column as the texts in
        // extra: "go <1-9>" has 8 characters and gets 20 spaces. A verb of 28 or more gets one
        // space; without that case the unsigned subtraction would wrap to a huge count. The send
        // suffix alone has 27 characters, so send rows take this path.
        text += "  " + verb + std::string(verb.size() < 28 ? 28 - verb.size() : 1, ' ') + id + "\n";
    }
    // A noun without an entry, such as lane, simply ends after its registry rows.
    if (auto it = extra.find(noun); it != extra.end()) text += it->second;
    return text;
}

}  // namespace

std::string HelpText::general() { return kGeneral; }

std::optional<std::string> HelpText::topic(std::string_view word) {
    // Built once, on the first call. Keys and texts are views of string literals, which live as
    // long as the program; a view of a temporary string would dangle here.
    static const std::map<std::string_view, std::string_view> words = {
        {"ping", "usage: kestrune ping\n\nChecks that Kestrune answers on its control socket.\n"},
        {"version", "usage: kestrune version\n\nThe running Kestrune's version, build and configuration path.\n"
                    "For this tool's own version: kestrune --version\n"},
        {"events", "usage: kestrune events\n\nDesktop switches and window adoptions since Kestrune launched.\n"},
        {"recover", "usage: kestrune recover [--timeout <seconds>]\n\nTurns tiling off and hands every window "
                    "back to its normal state. Waits up to 90 s unless --timeout is given.\n"},
        {"tiling", "usage: kestrune tiling toggle\n"},
        {"debug", "usage: kestrune debug dump-trace [path]\n\nWrites the recent log lines to a new file (an "
                  "absolute path, else /tmp/kestrune-trace-<time>.log).\n"},
        {"action", "usage: kestrune action <command-id>\n       kestrune action list\n\nPerforms a command by its "
                   "id, such as scrollLeft or gotoSpace.3.\n"},
        {"config", "usage: kestrune config get [key]\n       kestrune config set <key> <value>\n"
                   "       kestrune config unset <key>\n       kestrune config reload\n"
                   "       kestrune config path\n       kestrune config check [path] [--strict]\n"
                   "       kestrune config init [--stdout] [--force]\n\n"
                   "get, set, unset and reload talk to the running Kestrune; path, check and init work on the "
                   "file directly.\ncheck prints each problem as path:line:column: severity: message and fails "
                   "on errors (on warnings too with --strict).\ninit never overwrites an existing file without "
                   "--force.\n"},
        {"help", "usage: kestrune help [command]\n"},
    };
    // The match is exact and case-sensitive, so "Ping" finds nothing. A word in both groups would
    // get its fixed text, because this lookup comes first.
    if (const auto it = words.find(word); it != words.end()) return std::string(it->second);
    // Decides which words may reach nounHelp. A noun that is new in the registry has no help until
    // it is added here too.
    static const std::set<std::string_view> nouns = {"window", "space",    "monitor", "canvas",     "minimap", "limelight",
                                                     "border", "switcher", "app",     "scratchpad", "lane",    "stack"};
    if (nouns.contains(word)) return nounHelp(word);
    // Verbs are not topics: "snooze" by itself ends here, while "window" lists it.
    return std::nullopt;
}

}  // namespace kestrune
