// kestrune-sim: the simulated Mac as a daemon, and the verbs that drive it.
// Exit status: 0 on success, 1 when the daemon answers with an error (or
// cannot be reached), 2 for a usage error.

#include "KestruneControl/Commands/ChordString.hpp"
#include "Platform/Remote/RemoteConnection.hpp"
#include "Platform/Remote/SocketPath.hpp"
#include "Sim/Daemon/SimDaemon.hpp"
#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/HexColor.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kestrune::remote::Json;

struct UsageError {
    std::string text;
};

constexpr const char* toolHelp = R"(usage: kestrune-sim VERB [ARGS] [--socket P]
  serve [--socket P] [--scenario F] [--state-dir D] [--log F] [--ready-fd N] [--seed N]
  load F | state [--json]
  open --app BUNDLE [--title T] [--frame x,y,w,h] [--desktop N]
  close WID | set WID title T | set WID attr NAME JSON
  app launch|quit|hide|unhide|activate BUNDLE
  press CHORD [--hold S]          CHORD: "alt-cmd-right" or "key:CODE:MODS"; "fn-" and "caps-" hold those keys
  type TEXT
  window WID close|miniaturize|deminiaturize|move X,Y|resize W,H
  post-distributed NAME TEXT
  pasteboard read | pasteboard write TEXT
  click X,Y [--right] [--mods M] [--count N] | drag X,Y X,Y [--mods M] [--hold S]
  move X,Y [--frames N] | scroll DX,DY [--lines] [--phases] [--momentum] [--mods M]
  swipe left|right|up [--display UUID]
  list [--json]
  fault set|clear NAME [JSON]
  screenshot OUT.png [--display UUID] [--scale S] [--window WID] | content WID OUT.png
  defaults read DOMAIN KEY | defaults write DOMAIN KEY VALUE
  power sleep|wake|lock|unlock|relogin|reboot | mission-control open|close|drag WID SPACE | clock jump SECONDS
  desktop add DISPLAY | desktop remove SPACE | desktop move SPACE POSITION | display add|remove UUID
  appearance [dark|light] [--reduce-motion on|off] [--reduce-transparency on|off] [--increase-contrast on|off] [--accent R,G,B]
  menu next PATH|none | menu list [--json] [--mods M] [--path P] | menu choose PATH | menu cancel
  status-item list [--json] | status-item click [N] [--at X] [--right] [--mods M]
  trust grant|revoke accessibility|screen-capture|input-monitoring BUNDLE
  locale set ID | secure-input on|off
  alert next BUTTON [--text T]
  save-panel next PATH|none
  color next '#RRGGBB[AA]'|none
`kestrune-sim VERB --help` describes one verb.
)";

const std::map<std::string, std::string> verbHelp = {
    {"serve", "usage: kestrune-sim serve [--socket P] [--scenario F] [--state-dir D] [--log F] [--ready-fd N] [--seed N]\n"
              "Serves a simulated Mac in the foreground until SIGTERM or SIGINT.\n"},
    {"load", "usage: kestrune-sim load F\nReplaces the World by the scenario F; its processes are disconnected.\n"},
    {"state", "usage: kestrune-sim state [--json]\nPrints the World as a scenario document.\n"},
    {"open", "usage: kestrune-sim open --app BUNDLE [--title T] [--frame x,y,w,h] [--desktop N]\nOpens a window; prints its number.\n"},
    {"close", "usage: kestrune-sim close WID\n"},
    {"set", "usage: kestrune-sim set WID title T | set WID attr NAME JSON\n"},
    {"app", "usage: kestrune-sim app launch|quit|hide|unhide|activate BUNDLE\n"},
    {"power", "usage: kestrune-sim power sleep|wake|lock|unlock|relogin|reboot\n"
              "Posts the sleep, wake or screen-lock notifications. relogin and reboot end every process as by a\n"
              "quit and rebuild the scenario's Desktops, applications and windows, keeping the preferences, in a\n"
              "new login session (reboot: and a new boot session).\n"},
    {"menu", "usage: kestrune-sim menu next PATH|none | menu list [--json] [--mods M] [--path P] | menu choose PATH\n"
             "       | menu press PATH --at X,Y | menu cancel\n"
             "next scripts the answer of the next pop-up menu: the item at PATH, its titles by level joined by \"/\"\n"
             "(\"Notes — Draft/Return to Desktop\"; \"\\/\" for a slash in a title), or none to close it without a choice.\n"
             "list prints the visible items of the menu open under a status item (title, key equivalent, state,\n"
             "enabled, a submenu's mark) as they show while the modifiers M are held, or of the submenu PATH opens;\n"
             "choose picks the item at PATH as the user does, press presses the row the program draws at PATH\n"
             "at X,Y points from its top-left corner and leaves the menu open, cancel closes the menu without a\n"
             "choice. With no\n"
             "menu open they print \"no menu is open\"; a disabled item, a separator, a header or a submenu item\n"
             "prints \"menu item not enabled: \" and PATH, the menu staying open.\n"},
    {"status-item", "usage: kestrune-sim status-item list [--json] | status-item click [N] [--at X] [--right] [--mods M]\n"
                    "list prints the programs' items in the menu bar (owner, frame, length, tool tip, accessibility\n"
                    "label, value and children); click is the user's click on the N-th of them (from 1, the first made,\n"
                    "default 1) at its centre, or X points from its left edge, holding the modifiers M.\n"},
    {"trust", "usage: kestrune-sim trust grant|revoke accessibility|screen-capture|input-monitoring BUNDLE\n"
              "Grants or revokes a permission of the application BUNDLE, as the user does in System Settings.\n"},
    {"alert", "usage: kestrune-sim alert next BUTTON [--text T] [--click X,Y]... | alert next --key escape|return|CODE\n"
              "Scripts the answer of the next alert: the button with the title BUTTON, or at the place BUTTON\n"
              "(from 1, the default button first); with --text, T is what the alert's text field then holds;\n"
              "each --click is a left click on the alert's accessory first, at X,Y points from its top-left\n"
              "corner, in the order given. Alerts not scripted end with the default button, the field's text\n"
              "as it was and no clicks. With --key, the alert hears that key instead: the program's key\n"
              "monitors first, then the buttons' keys; a key no button claims leaves it running.\n"},
    {"save-panel", "usage: kestrune-sim save-panel next PATH|none\n"
                   "Scripts the answer of the next save panel: the file PATH (a relative one from the current\n"
                   "folder), or none to cancel it. Save panels not scripted are cancelled.\n"},
    {"color", "usage: kestrune-sim color next '#RRGGBB[AA]'|none\n"
              "Scripts the answer of the next colour panel: the colour (hex text as the configuration\n"
              "writes it), or none to close it without a choice. Colour panels not scripted close so.\n"},
    {"locale", "usage: kestrune-sim locale set ID\n"
               "Sets the user's locale (\"de_DE\") and posts its change to every process; an ID that is not\n"
               "one answers status 1, \"unknown locale ID\".\n"},
    {"secure-input", "usage: kestrune-sim secure-input on|off\n"
                     "Another application turns secure keyboard input on or off.\n"},
    {"clock", "usage: kestrune-sim clock jump SECONDS\n"
              "Moves the wall clock by SECONDS (the uptime does not move), as the user setting the date does.\n"},
    {"desktop", "usage: kestrune-sim desktop add DISPLAY | desktop remove SPACE | desktop move SPACE POSITION\n"
                "Adds a Desktop to the display numbered DISPLAY (from 1), removes one, or puts one at POSITION\n"
                "(from 0) of its display's list as a Mission Control reorder does.\n"},
    {"display", "usage: kestrune-sim display add|remove UUID\n"
                "remove unplugs a display; its Desktops move to the primary one. add plugs a display of the\n"
                "scenario back in, with new Desktops.\n"},
    {"appearance", "usage: kestrune-sim appearance [dark|light] [--reduce-motion on|off] [--reduce-transparency on|off]\n"
                   "                              [--increase-contrast on|off] [--accent R,G,B]\n"
                   "Changes what is given of the appearance (the accent in sRGB, each from 0 to 1) and prints the\n"
                   "whole appearance as JSON; with nothing given, only prints it. A change of the accessibility\n"
                   "options, of dark mode or of the accent posts its notification to every process.\n"},
    {"press", "usage: kestrune-sim press CHORD [--hold S]\nTypes a chord (\"alt-cmd-right\" or \"key:CODE:MODS\"), or a key\n"
              "alone (\"h\", \"2\", \"return\", \"esc\"): a letter or digit types into the key panel. A leading\n"
              "\"fn-\" or \"caps-\" holds Fn or Caps Lock around it (\"fn-a\", \"caps-cmd-k\").\n"},
    {"window", "usage: kestrune-sim window WID close|miniaturize|deminiaturize|move X,Y|resize W,H\n"
               "What the user does to one of the program's windows: presses its close button, miniaturises it\n"
               "or puts it back, drags it to the top-left corner X,Y, or drags its edge to the size W,H. A\n"
               "window whose style lacks the control answers status 1 (\"window WID has no close button\",\n"
               "\"... cannot be miniaturized\", \"... cannot be resized\").\n"},
    {"pasteboard", "usage: kestrune-sim pasteboard read | pasteboard write TEXT\n"
                   "Prints the general pasteboard's plain text (nothing, and status 1, when it holds none), or\n"
                   "puts TEXT there as another application's copy does.\n"},
    {"post-distributed", "usage: kestrune-sim post-distributed NAME TEXT\n"
                         "Posts the distributed notification NAME with TEXT as its object to every process\n"
                         "(the command bridge's \"org.kestrune.Kestrune.command\" among them).\n"},
    {"type", "usage: kestrune-sim type TEXT\nTypes the text as key presses of the current keyboard layout, into the key panel;\n"
             "a text with a character the layout cannot type is refused whole (\"cannot type X\").\n"},
    {"click", "usage: kestrune-sim click X,Y [--right] [--mods M] [--count N]\n"
              "Moves the pointer to X,Y and clicks the left (or right) button, N times at once (1 to 3, default 1),\n"
              "holding the modifiers M (\"alt-cmd\": any of ctrl, alt, shift, cmd joined by \"-\", or Carbon bits).\n"},
    {"drag", "usage: kestrune-sim drag X,Y X,Y [--mods M] [--hold S]\n"
             "Presses the left button at the first point, drags to the second over eight frames and releases,\n"
             "holding the modifiers M as click takes them; with --hold, the button stays down at the second\n"
             "point for S seconds (0 to 3600) before the release.\n"},
    {"move", "usage: kestrune-sim move X,Y [--frames N]\n"
             "Moves the pointer to X,Y as the user's mouse does: mouse moves over N frames (1 to 600, default 8).\n"},
    {"scroll", "usage: kestrune-sim scroll DX,DY [--lines] [--phases] [--momentum] [--mods M]\n"
               "Scrolls at the pointer by DX,DY points of a trackpad, or lines of a wheel with --lines; --phases\n"
               "makes it a gesture that begins, changes and ends, --momentum adds a momentum tail; the events\n"
               "carry the modifiers M held, as click takes them.\n"},
    {"magnify", "usage: kestrune-sim magnify M\n"
                "Pinches on the trackpad at the pointer: one gesture whose change of scale is M (0.1 zooms in\n"
                "by a tenth, -0.1 out); the events carry the modifiers held.\n"},
    {"swipe", "usage: kestrune-sim swipe left|right|up [--display UUID]\n"
              "The user's three-finger dock swipe at the pointer's display (or the one named): left and right\n"
              "move its Desktop, up opens Mission Control.\n"},
    {"mission-control", "usage: kestrune-sim mission-control open|close | mission-control drag WID SPACE\n"
                        "       | mission-control drag-tile SPACE I\n"
                        "drag: while it is open, the user drags a window onto a Desktop's tile (a press at its\n"
                        "centre, a drag of 20 points, the drop and the release). drag-tile: the user drags a\n"
                        "Desktop's tile to place I of its row (from 0), 2 points a frame; it answers at once, and the\n"
                        "drop comes when the tile arrives (one place on a 1512-point display: about 1.7 s).\n"},
    {"list", "usage: kestrune-sim list [--json]\nLists displays, containers and windows.\n"},
    {"fault", "usage: kestrune-sim fault set NAME [JSON] | fault clear [NAME]\n"},
    {"screenshot", "usage: kestrune-sim screenshot OUT.png [--display UUID] [--scale S] [--window WID]\n"
                   "Draws the displays into a PNG file; S is above 0 and at most 8 (default 1). With --window,\n"
                   "that window or panel alone, on a transparent picture of its drawn bounds.\n"},
    {"content", "usage: kestrune-sim content WID OUT.png\n"
                "Writes the content the panel WID last handed, at its own scale, into a PNG file.\n"},
    {"defaults", "usage: kestrune-sim defaults read DOMAIN KEY | defaults write DOMAIN KEY VALUE\n"
                 "Reads or writes a key of the program's defaults (org.kestrune.Kestrune, or a suite the program\n"
                 "keeps), as its processes read them, or of a preference domain of the simulated Mac (any other\n"
                 "DOMAIN). VALUE is JSON as a scenario's preferences hold it (true is a Boolean; {\"$data\": …},\n"
                 "{\"$date\": …} and {\"$real\": …} tag the other kinds); text that is no JSON is a string.\n"
                 "read prints the value in the same form.\n"},
};

// Arguments: positionals, and options with a value (`--x V`) or flags.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    /// Every value of an option given more than once, in order (`options` keeps the last).
    std::map<std::string, std::vector<std::string>> repeated;
    std::set<std::string> flags;
};

Arguments parse(const std::vector<std::string>& args, const std::set<std::string>& valued, const std::set<std::string>& flags) {
    Arguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            if (valued.count(arg)) {
                if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
                out.options[arg] = args[++i];
                out.repeated[arg].push_back(args[i]);
            } else if (flags.count(arg)) {
                out.flags.insert(arg);
            } else {
                throw UsageError{"unknown option " + arg};
            }
        } else {
            out.positional.push_back(arg);
        }
    }
    return out;
}

double number(const std::string& text, const std::string& what) {
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value)) throw std::invalid_argument(text);
        return value;
    } catch (const std::exception&) {
        throw UsageError{what + ": not a number: " + text};
    }
}

// A number wider than its field is refused, never cut to another value.
std::uint64_t whole(const std::string& text, const std::string& what,
                    std::uint64_t largest = std::numeric_limits<std::uint64_t>::max()) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError{what + ": not a whole number: " + text};
    std::uint64_t value = 0;
    for (char digit : text) {
        const auto d = static_cast<std::uint64_t>(digit - '0');
        if (d > largest || value > (largest - d) / 10)
            throw UsageError{what + ": " + text + " is larger than " + std::to_string(largest)};
        value = value * 10 + d;
    }
    return value;
}

constexpr std::uint64_t largestWindowNumber = std::numeric_limits<kestrune::WindowNumber>::max();
// Carbon modifier bits fill 16 bits.
constexpr std::uint64_t largestModifiers = 0xFFFF;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError{"cannot read " + path};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One call as a control client: the reply's value, or exit status 1 with its error.
int callDaemon(const std::string& socket, const std::string& method, Json arguments, Json& result) {
    kestrune::remote::Hello hello;
    hello.role = "control";
    hello.bundle = "kestrune-sim";
    hello.name = "kestrune-sim";
    auto connection = kestrune::remote::RemoteConnection::open(socket, hello, {});
    if (!connection) {
        std::cerr << "kestrune-sim: " << connection.error() << '\n';
        return 1;
    }
    auto answer = (*connection)->call(method, std::move(arguments));
    (*connection)->bye();
    if (!answer.value) {
        std::cerr << "kestrune-sim: " << (answer.error.empty() ? "no answer" : answer.error) << '\n';
        return 1;
    }
    result = std::move(*answer.value);
    return 0;
}

int serve(const Arguments& args, const std::string& socket) {
    // SIGTERM and SIGINT reach one thread of our own, which stops the daemon:
    // nothing else is safe to do from a signal handler. Blocked before any
    // thread starts, so that every thread inherits the mask.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    if (!args.positional.empty()) throw UsageError{"serve takes no argument " + args.positional.front()};
    std::optional<int> readyFd;
    if (auto fd = args.options.find("--ready-fd"); fd != args.options.end())
        readyFd = static_cast<int>(whole(fd->second, "--ready-fd", std::numeric_limits<int>::max()));
    std::optional<std::uint64_t> seed;
    if (auto given = args.options.find("--seed"); given != args.options.end())
        seed = whole(given->second, "--seed");
    std::string scenarioPath;
    if (auto path = args.options.find("--scenario"); path != args.options.end()) scenarioPath = path->second;
    else scenarioPath = std::string(KESTRUNE_SIM_SCENARIOS) + "/default.json";
    auto scenario = kestrune::sim::Scenario::read(scenarioPath);
    if (!scenario) {
        std::cerr << "kestrune-sim: " << scenario.error().text() << '\n';
        return 1;
    }
    std::shared_ptr<std::ofstream> logFile;
    if (auto path = args.options.find("--log"); path != args.options.end()) {
        logFile = std::make_shared<std::ofstream>(path->second, std::ios::app);
        if (!*logFile) {
            std::cerr << "kestrune-sim: cannot write the log " << path->second << '\n';
            return 1;
        }
    }
    // The program's defaults outlive the daemon in the state directory's
    // "defaults"; without one, the World keeps them in a temporary directory
    // of its own, removed at exit.
    const kestrune::sim::Scenario described = *scenario;
    auto world = std::make_unique<kestrune::sim::World>(std::move(*scenario));
    std::optional<std::string> stateDefaults;
    if (auto dir = args.options.find("--state-dir"); dir != args.options.end()) {
        stateDefaults = dir->second + "/defaults";
        std::error_code error;
        std::filesystem::create_directories(*stateDefaults, error);
        if (error) {
            std::cerr << "kestrune-sim: cannot make the state directory " << dir->second << '\n';
            return 1;
        }
        kestrune::FileDefaultsBackend files(*stateDefaults);
        for (const auto& entry : std::filesystem::directory_iterator(*stateDefaults, error)) {
            const std::string domain = entry.path().stem().string();
            if (entry.path().extension() == ".json" && kestrune::DefaultsDomainName::isSafe(domain))
                world->setProgramDefaults(domain, files.load(domain));
        }
    }
    auto logMutex = std::make_shared<std::mutex>();
    kestrune::sim::DaemonOptions options;
    options.socketPath = socket;
    options.seed = seed;
    options.scenario = described;
    options.log = [logFile, logMutex](const std::string& line) {
        std::lock_guard lock(*logMutex);
        if (logFile) *logFile << line << std::endl;
        else std::cerr << "kestrune-sim: " << line << '\n';
    };
    kestrune::sim::SimDaemon daemon(std::move(world), options);
    if (auto error = daemon.listen()) {
        std::cerr << *error << '\n';
        return 1;
    }
    std::thread signals([&daemon, ending] {
        int signal = 0;
        sigwait(&ending, &signal);
        daemon.stop();
    });
    if (readyFd) {
        char ready = 'R';
        (void)!::write(*readyFd, &ready, 1);
        ::close(*readyFd);
    }
    options.log("serving on " + socket);
    daemon.run();
    if (stateDefaults) {
        kestrune::sim::World& served = daemon.world();
        served.flushProgramDefaults();
        kestrune::FileDefaultsBackend files(*stateDefaults);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(served.programDefaultsDirectory(), error)) {
            const std::string domain = entry.path().stem().string();
            if (entry.path().extension() == ".json" && !files.save(domain, served.programDefaults(domain)))
                options.log("could not keep the defaults of " + domain);
        }
    }
    // Wake the thread that waits for a signal, should run() have ended by itself.
    ::kill(::getpid(), SIGTERM);
    signals.join();
    return 0;
}

kestrune::Rect frameOf(const std::string& text) {
    std::vector<double> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) parts.push_back(number(part, "--frame"));
    if (parts.size() != 4 || text.back() == ',') throw UsageError{"--frame: expected x,y,w,h, got " + text};
    if (parts[2] <= 0 || parts[3] <= 0) throw UsageError{"--frame: width and height must be positive: " + text};
    return kestrune::Rect(parts[0], parts[1], parts[2], parts[3]);
}

kestrune::Point pointOf(const std::string& text, const std::string& what) {
    const auto comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        throw UsageError{what + ": expected X,Y, got " + text};
    return {number(text.substr(0, comma), what), number(text.substr(comma + 1), what)};
}

// Held modifiers: Carbon bits as a number, or names joined by "-" as a chord writes them.
std::uint32_t modifiersOf(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        return static_cast<std::uint32_t>(whole(text, "--mods", largestModifiers));
    }
    // A chord of these modifiers on some key, read for its modifiers alone.
    auto chord = kestrune::ChordString::parse(text + "-a");
    if (!chord || text.empty()) throw UsageError{"--mods: not modifiers: " + text};
    return chord->modifiers;
}

// A chord: "key:CODE:MODS" (Carbon modifiers) or a chord string.
std::pair<std::uint32_t, std::uint32_t> chordOf(const std::string& text) {
    if (text.rfind("key:", 0) == 0) {
        auto second = text.find(':', 4);
        if (second == std::string::npos) throw UsageError{"chord: expected key:CODE:MODS, got " + text};
        auto code = whole(text.substr(4, second - 4), "chord key code", 127);
        auto mods = whole(text.substr(second + 1), "chord modifiers", largestModifiers);
        return {static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(mods)};
    }
    if (auto chord = kestrune::ChordString::parse(text)) return {chord->keyCode, chord->modifiers};
    // A key alone ("h", "2", "return", "esc") is typed as it is: a chord
    // needs a modifier, so the key is read under one and pressed without it.
    if (auto alone = kestrune::ChordString::parse("cmd-" + text);
        alone && alone->modifiers == kestrune::ChordString::parse("cmd-a")->modifiers)
        return {alone->keyCode, 0};
    throw UsageError{"not a chord: " + text};
}

// A picture the daemon sent, into a PNG file.
int writePicture(const Json& result, const std::string& path) {
    if (!result.is_binary()) {
        std::cerr << "kestrune-sim: the daemon sent no picture\n";
        return 1;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(result.get_binary().data()),
              static_cast<std::streamsize>(result.get_binary().size()));
    if (!out) {
        std::cerr << "kestrune-sim: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}

void printList(const Json& list) {
    for (const auto& display : list["displays"])
        std::cout << "display " << display["id"] << " " << display["uuid"].get<std::string>() << " frame "
                  << display["frame"].dump() << " desktops " << display["desktops"].dump() << " current "
                  << display["current"] << '\n';
    for (const auto& container : list["containers"])
        std::cout << "container " << container["id"] << " " << container["name"].dump() << '\n';
    for (const auto& window : list["windows"])
        std::cout << "window " << window["id"] << " " << window["owner"].get<std::string>() << " "
                  << window["title"].dump() << " frame " << window["frame"].dump() << " spaces "
                  << window["spaces"].dump() << (window["onScreen"].get<bool>() ? "" : " off-screen") << '\n';
}

// One line an item: title, key equivalent, state, enabled and a submenu's mark.
void printMenu(const Json& items) {
    for (const auto& item : items) {
        if (item.value("separator", false)) {
            std::cout << "-\n";
            continue;
        }
        std::cout << item["title"].get<std::string>();
        if (const auto key = item["keyEquivalent"].get<std::string>(); !key.empty()) std::cout << "\t" << key;
        if (item["state"] != "off") std::cout << "\tstate " << item["state"].get<std::string>();
        if (!item["enabled"].get<bool>()) std::cout << "\tdisabled";
        if (item.value("header", false)) std::cout << "\theader";
        if (item["submenu"].get<bool>()) std::cout << "\t\u25B8";
        std::cout << '\n';
    }
}

void printStatusItems(const Json& items) {
    const auto text = [](const Json& value) { return value.is_null() ? std::string("none") : value.dump(); };
    for (const auto& item : items) {
        std::cout << "status item " << item["index"] << " owner " << item["owner"] << " frame " << text(item["frame"])
                  << " length " << (item["length"].is_null() ? std::string("variable") : item["length"].dump())
                  << " toolTip " << text(item["toolTip"]) << " label " << text(item["label"]) << " value "
                  << text(item["value"]) << '\n';
        for (const auto& child : item["children"])
            std::cout << "  " << child["role"].get<std::string>() << " " << child["label"].dump() << " frame "
                      << child["frame"].dump() << (child["selected"].get<bool>() ? " selected" : "") << '\n';
    }
}

int run(std::vector<std::string> argv) {
    if (argv.empty() || argv[0] == "--help" || argv[0] == "-h" || argv[0] == "help") {
        std::cout << toolHelp;
        return argv.empty() ? 2 : 0;
    }
    const std::string verb = argv[0];
    argv.erase(argv.begin());
    auto help = verbHelp.find(verb);
    if (help == verbHelp.end()) throw UsageError{"unknown verb " + verb};
    if (std::find(argv.begin(), argv.end(), "--help") != argv.end()) {
        std::cout << help->second;
        return 0;
    }
    std::set<std::string> valued = {"--socket"};
    std::set<std::string> flags;
    if (verb == "serve") valued.insert({"--scenario", "--state-dir", "--log", "--ready-fd", "--seed"});
    if (verb == "open") valued.insert({"--app", "--title", "--frame", "--desktop"});
    if (verb == "press") valued.insert("--hold");
    if (verb == "alert") valued.insert({"--text", "--click", "--key"});
    if (verb == "click") {
        valued.insert({"--mods", "--count"});
        flags.insert("--right");
    }
    if (verb == "drag") valued.insert({"--mods", "--hold"});
    if (verb == "scroll") {
        flags.insert({"--lines", "--phases", "--momentum"});
        valued.insert("--mods");
    }
    if (verb == "move") valued.insert("--frames");
    if (verb == "swipe") valued.insert("--display");
    if (verb == "screenshot") valued.insert({"--display", "--scale", "--window"});
    if (verb == "list" || verb == "state") flags.insert("--json");
    if (verb == "menu") {
        valued.insert({"--mods", "--path", "--at"});
        flags.insert("--json");
    }
    if (verb == "status-item") {
        valued.insert({"--at", "--mods"});
        flags.insert({"--json", "--right"});
    }
    if (verb == "appearance") valued.insert({"--reduce-motion", "--reduce-transparency", "--increase-contrast", "--accent"});
    Arguments args = parse(argv, valued, flags);
    std::string socket = args.options.count("--socket") ? args.options["--socket"] : kestrune::remote::simSocketPath();
    const auto& pos = args.positional;
    auto expect = [&](std::size_t count) {
        if (pos.size() != count) throw UsageError{verb + ": expected " + std::to_string(count) + " argument(s)\n" + help->second};
    };
    Json result;
    int status = 0;
    if (verb == "serve") return serve(args, socket);
    if (verb == "load") {
        expect(1);
        std::string text = readFile(pos[0]);
        status = callDaemon(socket, "sim.load", Json::array({text, pos[0]}), result);
    } else if (verb == "state") {
        expect(0);
        status = callDaemon(socket, "sim.state", Json::array(), result);
        if (status == 0) std::cout << result.dump(args.flags.count("--json") ? -1 : 2) << '\n';
        return status;
    } else if (verb == "open") {
        expect(0);
        if (!args.options.count("--app")) throw UsageError{"open: --app BUNDLE is required"};
        Json title = args.options.count("--title") ? Json(args.options["--title"]) : Json(nullptr);
        Json frame = nullptr;
        if (args.options.count("--frame")) frame = kestrune::remote::encode(frameOf(args.options["--frame"]));
        Json desktop = nullptr;
        if (args.options.count("--desktop")) {
            auto n = whole(args.options["--desktop"], "--desktop", std::numeric_limits<std::uint32_t>::max());
            if (n == 0) throw UsageError{"--desktop: Desktops are numbered from 1"};
            desktop = n;
        }
        status = callDaemon(socket, "sim.open", Json::array({args.options["--app"], title, frame, desktop}), result);
        if (status == 0) std::cout << result.dump() << '\n';
        return status;
    } else if (verb == "close") {
        expect(1);
        status = callDaemon(socket, "sim.close", Json::array({whole(pos[0], "window number", largestWindowNumber)}), result);
    } else if (verb == "set") {
        if (pos.size() == 3 && pos[1] == "title")
            status = callDaemon(socket, "sim.setTitle", Json::array({whole(pos[0], "window number", largestWindowNumber), pos[2]}), result);
        else if (pos.size() == 4 && pos[1] == "attr")
            status = callDaemon(socket, "sim.setAttribute",
                                Json::array({whole(pos[0], "window number", largestWindowNumber), pos[2], pos[3]}), result);
        else throw UsageError{"set: expected WID title T or WID attr NAME JSON\n" + help->second};
    } else if (verb == "app") {
        expect(2);
        if (pos[0] != "launch" && pos[0] != "quit" && pos[0] != "hide" && pos[0] != "unhide" &&
            pos[0] != "activate")
            throw UsageError{"app: unknown action " + pos[0]};
        status = callDaemon(socket, "sim.app", Json::array({pos[0], pos[1]}), result);
        // The pid launched, quit, hidden, shown or activated; a launch of a running
        // process of the program gives that process's (it was asked to reopen).
        if (status == 0) std::cout << result.dump() << '\n';
        return status;
    } else if (verb == "appearance") {
        if (pos.size() > 1) throw UsageError{"appearance: expected dark or light at most\n" + help->second};
        Json change = Json::object();
        if (!pos.empty()) {
            if (pos[0] != "dark" && pos[0] != "light") throw UsageError{"appearance: expected dark or light, got " + pos[0]};
            change["dark"] = pos[0] == "dark";
        }
        for (const auto& [option, key] : {std::pair{"--reduce-motion", "reduceMotion"},
                                          std::pair{"--reduce-transparency", "reduceTransparency"},
                                          std::pair{"--increase-contrast", "increaseContrast"}}) {
            if (!args.options.count(option)) continue;
            const std::string& value = args.options[option];
            if (value != "on" && value != "off") throw UsageError{std::string(option) + ": expected on or off, got " + value};
            change[key] = value == "on";
        }
        if (args.options.count("--accent")) {
            const std::string& text = args.options["--accent"];
            std::vector<double> parts;
            std::stringstream in(text);
            std::string part;
            while (std::getline(in, part, ',')) parts.push_back(number(part, "--accent"));
            if (parts.size() != 3 || text.back() == ',') throw UsageError{"--accent: expected R,G,B, got " + text};
            for (double component : parts)
                if (!(component >= 0 && component <= 1)) throw UsageError{"--accent: each part from 0 to 1: " + text};
            change["accent"] = parts;
        }
        status = callDaemon(socket, "sim.appearance", Json::array({change}), result);
        if (status == 0) std::cout << result.dump() << '\n';
    } else if (verb == "power") {
        expect(1);
        const std::set<std::string> actions{"sleep", "wake", "lock", "unlock", "relogin", "reboot"};
        if (!actions.count(pos[0])) throw UsageError{verb + ": unknown action " + pos[0]};
        status = callDaemon(socket, "sim.power", Json::array({pos[0]}), result);
    } else if (verb == "locale") {
        expect(2);
        if (pos[0] != "set") throw UsageError{verb + ": unknown action " + pos[0]};
        status = callDaemon(socket, "sim.locale", Json::array({pos[0], pos[1]}), result);
    } else if (verb == "secure-input") {
        expect(1);
        if (pos[0] != "on" && pos[0] != "off") throw UsageError{"secure-input: expected on or off, got " + pos[0]};
        status = callDaemon(socket, "sim.secureInput", Json::array({pos[0] == "on"}), result);
    } else if (verb == "clock") {
        expect(2);
        if (pos[0] != "jump") throw UsageError{verb + ": unknown action " + pos[0]};
        double seconds = 0;
        try {
            std::size_t used = 0;
            seconds = std::stod(pos[1], &used);
            if (used != pos[1].size() || !std::isfinite(seconds)) throw std::invalid_argument(pos[1]);
        } catch (const std::exception&) {
            throw UsageError{"clock jump: expected seconds: " + pos[1]};
        }
        status = callDaemon(socket, "sim.clock", Json::array({pos[0], seconds}), result);
    } else if (verb == "menu") {
        if (pos.empty()) throw UsageError{"menu: expected next, list, choose or cancel\n" + help->second};
        if (pos[0] == "list") {
            expect(1);
            const Json mods = args.options.count("--mods") ? Json(modifiersOf(args.options["--mods"])) : Json(nullptr);
            const std::string path = args.options.count("--path") ? args.options["--path"] : "";
            status = callDaemon(socket, "sim.menuList", Json::array({mods, path}), result);
            if (status == 0) {
                if (args.flags.count("--json")) std::cout << result.dump() << '\n';
                else printMenu(result);
            }
            return status;
        }
        if (pos[0] == "choose") {
            expect(2);
            status = callDaemon(socket, "sim.menuChoose", Json::array({pos[1]}), result);
        } else if (pos[0] == "press") {
            expect(2);
            if (!args.options.count("--at")) throw UsageError{"menu press: expected --at X,Y\n" + help->second};
            status = callDaemon(socket, "sim.menuPress",
                                Json::array({pos[1], kestrune::remote::encode(pointOf(args.options["--at"], "--at"))}),
                                result);
        } else if (pos[0] == "cancel") {
            expect(1);
            status = callDaemon(socket, "sim.menuCancel", Json::array(), result);
        } else {
            expect(2);
            if (pos[0] != "next") throw UsageError{verb + ": unknown action " + pos[0]};
            status = callDaemon(socket, "sim.menu", Json::array({pos[0], pos[1]}), result);
        }
    } else if (verb == "status-item") {
        if (pos.empty()) throw UsageError{"status-item: expected list or click\n" + help->second};
        if (pos[0] == "list") {
            expect(1);
            status = callDaemon(socket, "sim.statusItems", Json::array(), result);
            if (status == 0) {
                if (args.flags.count("--json")) std::cout << result.dump() << '\n';
                else printStatusItems(result);
            }
            return status;
        }
        if (pos[0] != "click") throw UsageError{"status-item: unknown action " + pos[0]};
        if (pos.size() > 2) throw UsageError{"status-item click: expected [N]\n" + help->second};
        const std::uint64_t index = pos.size() == 2 ? whole(pos[1], "status item", 1024) : 1;
        if (index < 1) throw UsageError{"status-item click: items are numbered from 1"};
        const Json at = args.options.count("--at") ? Json(number(args.options["--at"], "--at")) : Json(nullptr);
        const std::uint32_t modifiers = args.options.count("--mods") ? modifiersOf(args.options["--mods"]) : 0;
        status = callDaemon(socket, "sim.statusItemClick",
                            Json::array({index, at, args.flags.count("--right") > 0, modifiers}), result);
    } else if (verb == "trust") {
        expect(3);
        if (pos[0] != "grant" && pos[0] != "revoke") throw UsageError{"trust: expected grant or revoke, got " + pos[0]};
        if (pos[1] != "accessibility" && pos[1] != "screen-capture" && pos[1] != "input-monitoring")
            throw UsageError{"trust: expected accessibility, screen-capture or input-monitoring, got " + pos[1]};
        status = callDaemon(socket, "sim.trust", Json::array({pos[0], pos[1], pos[2]}), result);
    } else if (verb == "alert" && args.options.count("--key")) {
        expect(1);
        if (pos[0] != "next") throw UsageError{verb + ": unknown action " + pos[0]};
        const std::string& key = args.options["--key"];
        if (key.empty()) throw UsageError{verb + ": no key given"};
        status = callDaemon(socket, "sim.alert", Json::array({pos[0], "", nullptr, Json::array(), key}), result);
    } else if (verb == "alert") {
        expect(2);
        if (pos[0] != "next") throw UsageError{verb + ": unknown action " + pos[0]};
        const Json text = args.options.count("--text") ? Json(args.options["--text"]) : Json(nullptr);
        Json clicks = Json::array();
        for (const std::string& click : args.repeated["--click"])
            clicks.push_back(kestrune::remote::encode(pointOf(click, "--click")));
        status = callDaemon(socket, "sim.alert", Json::array({pos[0], pos[1], text, clicks}), result);
    } else if (verb == "save-panel") {
        expect(2);
        if (pos[0] != "next") throw UsageError{verb + ": unknown action " + pos[0]};
        if (pos[1].empty()) throw UsageError{verb + ": no path given"};
        const Json path = pos[1] == "none" ? Json(nullptr) : Json(std::filesystem::absolute(pos[1]).string());
        status = callDaemon(socket, "sim.savePanel", Json::array({pos[0], path}), result);
    } else if (verb == "color") {
        expect(2);
        if (pos[0] != "next") throw UsageError{verb + ": unknown action " + pos[0]};
        Json color(nullptr);
        if (pos[1] != "none") {
            const std::optional<kestrune::SRGBColor> parsed = kestrune::HexColor::parse(pos[1]);
            if (!parsed) throw UsageError{"bad colour " + pos[1]};
            color = kestrune::remote::encode(*parsed);
        }
        status = callDaemon(socket, "sim.color", Json::array({pos[0], color}), result);
    } else if (verb == "desktop") {
        if (pos.empty()) throw UsageError{"desktop: expected add, remove or move\n" + help->second};
        if (pos[0] == "add" || pos[0] == "remove") {
            expect(2);
            status = callDaemon(socket, "sim.desktop",
                                Json::array({pos[0], whole(pos[1], pos[0] == "add" ? "display" : "space",
                                                           std::numeric_limits<std::uint32_t>::max()),
                                             0}),
                                result);
            if (status == 0 && pos[0] == "add") std::cout << result.dump() << '\n';
        } else if (pos[0] == "move") {
            expect(3);
            status = callDaemon(socket, "sim.desktop",
                                Json::array({pos[0], whole(pos[1], "space", std::numeric_limits<std::uint32_t>::max()),
                                             whole(pos[2], "position", 1024)}),
                                result);
        } else {
            throw UsageError{"desktop: unknown action " + pos[0]};
        }
    } else if (verb == "display") {
        expect(2);
        if (pos[0] != "add" && pos[0] != "remove") throw UsageError{"display: unknown action " + pos[0]};
        status = callDaemon(socket, "sim.display", Json::array({pos[0], pos[1]}), result);
    } else if (verb == "press") {
        expect(1);
        // Fn and Caps Lock have no Carbon bit: held as their keys around the press.
        std::string chordText = pos[0];
        Json held = Json::array();
        for (bool more = true; more;) {
            more = false;
            for (const auto& [prefix, code] : {std::pair{"fn-", 63}, std::pair{"caps-", 57}})
                if (chordText.rfind(prefix, 0) == 0 && chordText.size() > std::string(prefix).size()) {
                    chordText.erase(0, std::string(prefix).size());
                    held.push_back(code);
                    more = true;
                }
        }
        auto [key, modifiers] = chordOf(chordText);
        double hold = 0;
        if (args.options.count("--hold")) {
            hold = number(args.options["--hold"], "--hold");
            if (hold < 0 || hold > 3600) throw UsageError{"--hold: expected 0 to 3600 seconds"};
        }
        status = callDaemon(socket, "sim.press", Json::array({key, modifiers, hold, held}), result);
    } else if (verb == "window") {
        if (pos.size() < 2) throw UsageError{"window: expected WID and a verb\n" + help->second};
        const auto number = whole(pos[0], "window number", largestWindowNumber);
        const std::string& action = pos[1];
        Json x = nullptr, y = nullptr;
        if (action == "move" || action == "resize") {
            expect(3);
            const kestrune::Point value = pointOf(pos[2], action);
            x = value.x;
            y = value.y;
        } else if (action == "close" || action == "miniaturize" || action == "deminiaturize") {
            expect(2);
        } else {
            throw UsageError{"window: unknown action " + action};
        }
        status = callDaemon(socket, "sim.window", Json::array({number, action, x, y}), result);
    } else if (verb == "pasteboard") {
        if (pos.size() == 1 && pos[0] == "read") {
            status = callDaemon(socket, "sim.pasteboard", Json::array({nullptr}), result);
            if (status != 0) return status;
            if (result.is_null()) return 1;
            std::cout << result.get<std::string>() << '\n';
            return 0;
        }
        if (pos.size() != 2 || pos[0] != "write")
            throw UsageError{"pasteboard: expected read or write TEXT\n" + help->second};
        status = callDaemon(socket, "sim.pasteboard", Json::array({pos[1]}), result);
    } else if (verb == "post-distributed") {
        expect(2);
        status = callDaemon(socket, "sim.postDistributed", Json::array({pos[0], pos[1]}), result);
    } else if (verb == "type") {
        expect(1);
        status = callDaemon(socket, "sim.type", Json::array({pos[0]}), result);
    } else if (verb == "click") {
        expect(1);
        const std::uint32_t modifiers = args.options.count("--mods") ? modifiersOf(args.options["--mods"]) : 0;
        std::uint64_t count = 1;
        if (args.options.count("--count")) {
            count = whole(args.options["--count"], "--count", 3);
            if (count < 1) throw UsageError{"--count: expected 1 to 3"};
        }
        status = callDaemon(socket, "sim.click",
                            Json::array({kestrune::remote::encode(pointOf(pos[0], "click")),
                                         args.flags.count("--right") > 0, modifiers, count}),
                            result);
    } else if (verb == "drag") {
        expect(2);
        const std::uint32_t modifiers = args.options.count("--mods") ? modifiersOf(args.options["--mods"]) : 0;
        double hold = 0;
        if (args.options.count("--hold")) {
            hold = number(args.options["--hold"], "--hold");
            if (hold < 0 || hold > 3600) throw UsageError{"--hold: expected 0 to 3600 seconds"};
        }
        status = callDaemon(socket, "sim.drag",
                            Json::array({kestrune::remote::encode(pointOf(pos[0], "drag")),
                                         kestrune::remote::encode(pointOf(pos[1], "drag")), modifiers, hold}),
                            result);
    } else if (verb == "move") {
        expect(1);
        std::uint64_t frames = 8;
        if (args.options.count("--frames")) {
            frames = whole(args.options["--frames"], "--frames", 600);
            if (frames < 1) throw UsageError{"--frames: expected 1 to 600"};
        }
        status = callDaemon(socket, "sim.move",
                            Json::array({kestrune::remote::encode(pointOf(pos[0], "move")), frames}), result);
    } else if (verb == "scroll") {
        expect(1);
        const bool lines = args.flags.count("--lines") > 0;
        const bool phases = args.flags.count("--phases") > 0, momentum = args.flags.count("--momentum") > 0;
        if (lines && (phases || momentum)) throw UsageError{"scroll: --lines takes no --phases or --momentum"};
        const kestrune::Point delta = pointOf(pos[0], "scroll");
        const std::uint32_t modifiers = args.options.count("--mods") ? modifiersOf(args.options["--mods"]) : 0;
        status = callDaemon(socket, "sim.scroll", Json::array({delta.x, delta.y, lines, phases, momentum, modifiers}),
                            result);
    } else if (verb == "magnify") {
        expect(1);
        status = callDaemon(socket, "sim.magnify", Json::array({number(pos[0], "magnify")}), result);
    } else if (verb == "swipe") {
        expect(1);
        if (pos[0] != "left" && pos[0] != "right" && pos[0] != "up")
            throw UsageError{"swipe: expected left, right or up"};
        const Json display = args.options.count("--display") ? Json(args.options["--display"]) : Json();
        status = callDaemon(socket, "sim.swipe", Json::array({pos[0], display}), result);
    } else if (verb == "mission-control") {
        if (!pos.empty() && pos[0] == "drag-tile") {
            expect(3);
            const auto limit = std::numeric_limits<std::uint32_t>::max();
            status = callDaemon(socket, "sim.missionControlTileDrag",
                                Json::array({whole(pos[1], "space", limit), whole(pos[2], "place", limit)}), result);
        } else if (!pos.empty() && pos[0] == "drag") {
            expect(3);
            const auto limit = std::numeric_limits<std::uint32_t>::max();
            status = callDaemon(socket, "sim.missionControlDrag",
                                Json::array({whole(pos[1], "window", limit), whole(pos[2], "space", limit)}), result);
        } else {
            expect(1);
            if (pos[0] != "open" && pos[0] != "close") throw UsageError{"mission-control: expected open, close, drag or drag-tile"};
            status = callDaemon(socket, "sim.missionControl", Json::array({pos[0] == "open"}), result);
        }
    } else if (verb == "list") {
        expect(0);
        status = callDaemon(socket, "sim.list", Json::array(), result);
        if (status == 0) {
            if (args.flags.count("--json")) std::cout << result.dump() << '\n';
            else printList(result);
        }
        return status;
    } else if (verb == "screenshot") {
        expect(1);
        double scale = 1;
        if (args.options.count("--scale")) {
            scale = number(args.options["--scale"], "--scale");
            if (scale <= 0 || scale > 8) throw UsageError{"--scale: expected above 0 and at most 8, got " + args.options["--scale"]};
        }
        Json display = args.options.count("--display") ? Json(args.options["--display"]) : Json(nullptr);
        Json window = args.options.count("--window") ? Json(whole(args.options["--window"], "--window")) : Json(nullptr);
        status = callDaemon(socket, "sim.screenshot", Json::array({display, scale, window}), result);
        return status == 0 ? writePicture(result, pos[0]) : status;
    } else if (verb == "content") {
        expect(2);
        status = callDaemon(socket, "sim.content", Json::array({whole(pos[0], "window number")}), result);
        return status == 0 ? writePicture(result, pos[1]) : status;
    } else if (verb == "defaults") {
        if (pos.size() == 3 && pos[0] == "read") {
            status = callDaemon(socket, "sim.defaultsRead", Json::array({pos[1], pos[2]}), result);
            // The value as a scenario's preferences write it, on one line.
            if (status == 0) std::cout << result.get<std::string>() << '\n';
            return status;
        }
        if (pos.size() != 4 || pos[0] != "write")
            throw UsageError{"defaults: expected read DOMAIN KEY or write DOMAIN KEY VALUE\n" + help->second};
        status = callDaemon(socket, "sim.defaultsWrite", Json::array({pos[1], pos[2], pos[3]}), result);
    } else if (verb == "fault") {
        if (pos.empty() || (pos[0] != "set" && pos[0] != "clear")) throw UsageError{"fault: expected set or clear\n" + help->second};
        if (pos[0] == "set" && (pos.size() < 2 || pos.size() > 3)) throw UsageError{"fault set: expected NAME [JSON]"};
        if (pos[0] == "clear" && pos.size() > 2) throw UsageError{"fault clear: expected [NAME]"};
        status = callDaemon(socket, "sim.fault",
                            Json::array({pos[0], pos.size() > 1 ? pos[1] : "", pos.size() > 2 ? pos[2] : ""}), result);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "kestrune-sim: " << error.text << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "kestrune-sim: " << error.what() << '\n';
        return 1;
    }
}
