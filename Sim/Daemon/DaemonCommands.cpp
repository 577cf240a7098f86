/*
 * Carries out the commands that drive a simulated World from outside: a method name picks a
 * branch, its JSON arguments are decoded and checked, the World is read or changed, and a JSON
 * answer goes back. isDaemonCommand tells whether a name is known, and runWorldCommand does the
 * work, passing status item, open menu and trust commands to runStatusItemCommand. Refusals are
 * thrown as DaemonCommandError with text for the person who gave the command. State is kept in the
 * World alone; some input commands queue their later steps on its scheduler and so answer before
 * the input has ended.
 */
#include "Sim/Daemon/DaemonCommands.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Sim/Daemon/WorldStateJSON.hpp"
#include "Sim/KeyboardLayouts/LayoutTyping.hpp"
#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/Scenario/Scenario.hpp"
#include "Sim/Screenshot/Screenshot.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

namespace kestrune::sim {

namespace {

using remote::Json;

// This table only makes isDaemonCommand accept a name; the branch in runWorldCommand is separate,
// so a new command needs both.
constexpr std::string_view commandMethods[] = {"sim.list", "sim.open", "sim.close", "sim.setTitle", "sim.setAttribute",
                                              "sim.app", "sim.press", "sim.type", "sim.click", "sim.drag", "sim.move", "sim.scroll", "sim.magnify", "sim.swipe", "sim.missionControl", "sim.missionControlDrag", "sim.missionControlTileDrag", "sim.fault", "sim.state", "sim.load", "sim.screenshot", "sim.content",
                                              "sim.defaultsWrite", "sim.defaultsRead", "sim.power", "sim.desktop", "sim.display", "sim.appearance", "sim.clock", "sim.menu", "sim.alert", "sim.savePanel", "sim.color",
                                              "sim.window", "sim.postDistributed", "sim.pasteboard", "sim.locale", "sim.secureInput"};

// A language of two or three letters, then parts of letters and digits after "_" or "-"
// ("en_US", "de_DE", "zh-Hans"); the simulated Mac has no locale database to ask.
bool wellFormedLocaleID(const std::string& id) {
    // The position moves through the text once and is shared by both scans. The casts to unsigned
    // char matter, since the character tests are undefined for negative values.
    std::size_t at = 0;
    while (at < id.size() && std::islower(static_cast<unsigned char>(id[at]))) ++at;
    // Only lower-case letters were counted, so "EN" stops at 0 and "e_US" at 1, and both are
    // refused.
    if (at < 2 || at > 3) return false;
    while (at < id.size()) {
        if (id[at] != '_' && id[at] != '-') return false;
        // Stepping over the separator first keeps it out of the part's length: in "zh-Hans" the
        // part starts at 3 and ends at 7, four characters.
        const std::size_t start = ++at;
        while (at < id.size() && std::isalnum(static_cast<unsigned char>(id[at]))) ++at;
        // The lower bound also refuses a trailing or doubled separator, since "en_" leaves a part
        // of length 0.
        if (at - start < 2 || at - start > 8) return false;
    }
    return true;
}

// The same order of numbers as the status items' rectangles, so one reader serves the whole
// listing.
Json rectJson(const Rect& rect) {
    return Json::array({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
}

// The pointer leads into the World's own list of applications, so it should not be kept across a
// call that may change that list. Null when nothing with the bundle is running.
AppState* runningAppWithBundle(World& world, const std::string& bundle) {
    for (auto& app : world.state().apps)
        if (!app.terminated && app.bundle == bundle) return &app;
    return nullptr;
}

// Terminated applications count here, which is what lets a program that has quit be launched again
// from its old record.
AppState* anyAppWithBundle(World& world, const std::string& bundle) {
    AppState* found = nullptr;
    for (auto& app : world.state().apps)
        if (app.bundle == bundle) found = &app;  // the latest
    return found;
}

// Whoever gets a reference back may follow its window pointer without a test, since a missing
// window has already thrown.
World::WindowRef windowOrThrow(World& world, WindowNumber number) {
    auto ref = world.window(number);
    if (!ref.window) throw DaemonCommandError("no window " + std::to_string(number));
    return ref;
}

// The Desktop numbered `n` (from 1) over every display, user Desktops only.
SpaceId desktopNumbered(World& world, std::uint32_t n) {
    // The count runs on from one display to the next: with two user Desktops on the first display,
    // 3 is the first user Desktop of the second. Other Spaces take no number, and 0 matches
    // nothing, so it ends in the error.
    std::uint32_t seen = 0;
    for (const auto& display : world.state().displays)
        for (const auto& desktop : display.desktops)
            if (desktop.type == SpaceType::user && ++seen == n) return desktop.id;
    throw DaemonCommandError("no Desktop " + std::to_string(n));
}

Json openWindow(World& world, const Json& arguments) {
    auto [bundle, title, frame, desktop] =
        remote::decodeArguments<std::string, std::optional<std::string>, std::optional<Rect>,
                                std::optional<std::uint32_t>>(arguments);
    // Only the World's simulated applications are searched; a connected process of the program
    // makes its own windows.
    AppState* app = runningAppWithBundle(world, bundle);
    if (!app) throw DaemonCommandError("no running application " + bundle);
    WindowState window;
    window.title = title.value_or("Untitled");
    window.frame = frame.value_or(Rect(100, 100, 800, 600));
    // Checked after the default is filled in, so only a frame that was given can fail. Zero is
    // refused along with negative sizes.
    if (window.frame.size.width <= 0 || window.frame.size.height <= 0)
        throw DaemonCommandError("frame without a positive size");
    // Without a number the list of Spaces stays empty and the choice is left to openWindow.
    if (desktop) window.spaces = {desktopNumbered(world, *desktop)};
    auto number = world.openWindow(app->pid, std::move(window));
    if (!number) throw DaemonCommandError("the window could not be opened");
    return *number;
}

Json appCommand(World& world, const Json& arguments) {
    auto [verb, bundle] = remote::decodeArguments<std::string, std::string>(arguments);
    // Launching has three outcomes, tried in this order: a connected process is asked to reopen, a
    // running simulated application is an error, and a terminated one is started anew from its
    // record.
    if (verb == "launch") {
        // A running process of the program is not started again: it is asked to reopen.
        if (const auto client = world.runningClientWithBundle(bundle)) {
            if (!world.reopenClient(*client)) throw DaemonCommandError("reopen refused for " + bundle);
            return *client;
        }
        if (runningAppWithBundle(world, bundle)) throw DaemonCommandError(bundle + " is already running");
        // A bundle the World has no record of cannot be launched, because its name, policy and
        // behaviour come from that record. Whatever is found here is terminated, as a running one
        // was refused just above.
        AppState* before = anyAppWithBundle(world, bundle);
        if (!before) throw DaemonCommandError("no application " + bundle);
        // Only these five fields carry over; the windows and process id of the earlier run do not.
        // They are copied out before the launch, which may move the list that the old record lies
        // in.
        AppState app;
        app.bundle = before->bundle;
        app.name = before->name;
        app.policy = before->policy;
        app.latency = before->latency;
        app.behaviour = before->behaviour;
        return world.launch(std::move(app));
    }
    AppState* app = runningAppWithBundle(world, bundle);
    // The program's own hide: its windows go and come back, and it hears it.
    if (!app && (verb == "hide" || verb == "unhide"))
        if (const auto client = world.runningClientWithBundle(bundle)) {
            if (!(verb == "hide" ? world.hideClient(*client) : world.unhideClient(*client)))
                throw DaemonCommandError(verb + " refused for " + bundle);
            return *client;
        }
    // Quit and activate reach only simulated applications, so for a connected process they end
    // here, where hide and unhide were already answered above.
    if (!app) throw DaemonCommandError("no running application " + bundle);
    // The process id is copied before any verb runs, so the answer does not depend on the record
    // still being there after a quit.
    const Pid pid = app->pid;
    bool done = false;
    if (verb == "quit") done = world.quit(pid);
    else if (verb == "hide") done = world.hide(pid);
    else if (verb == "unhide") done = world.unhide(pid);
    else if (verb == "activate") done = world.activate(pid);
    else throw DaemonCommandError("unknown app verb " + verb);
    // Each World call tells by its result whether it took effect, so one test here covers all four
    // verbs.
    if (!done) throw DaemonCommandError(verb + " refused for " + bundle);
    return pid;
}

// What the user does to one of the program's windows with its title bar's
// controls, or by dragging it or its edge.
Json windowCommand(World& world, const Json& arguments) {
    auto [number, verb, x, y] = remote::decodeArguments<WindowNumber, std::string, std::optional<double>,
                                                        std::optional<double>>(arguments);
    // Only windows of the program itself are found here. The number of a simulated application's
    // window gives this error even though sim.list shows it.
    const PanelState* panel = world.panel(number);
    if (!panel) throw DaemonCommandError("no window " + std::to_string(number) + " of the program");
    const std::string name = "window " + std::to_string(number);
    if (verb == "close") {
        // The style is tested first, so a window without the closable bit is never pressed; a
        // press that the World turns down gives the same message.
        if (!(panel->styleMask & windowStyle::closable) || !world.pressCloseButton(number))
            throw DaemonCommandError(name + " has no close button");
        return nullptr;
    }
    if (verb == "miniaturize") {
        // The style and the state are tested apart, so the user learns whether the window can
        // never be miniaturized or merely is so already.
        if (!(panel->styleMask & windowStyle::miniaturizable)) throw DaemonCommandError(name + " cannot be miniaturized");
        if (!world.miniaturizePanel(number)) throw DaemonCommandError(name + " is miniaturized already");
        return nullptr;
    }
    if (verb == "deminiaturize") {
        if (!world.deminiaturizePanel(number)) throw DaemonCommandError(name + " is not miniaturized");
        return nullptr;
    }
    // The verbs above need no numbers, so they come before this test. An unknown verb given
    // without numbers therefore fails here and not at the end.
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) throw DaemonCommandError(verb + ": two finite numbers needed");
    if (verb == "move") {
        world.userMovePanel(number, Point{*x, *y});
        return nullptr;
    }
    if (verb == "resize") {
        if (!(panel->styleMask & windowStyle::resizable)) throw DaemonCommandError(name + " cannot be resized");
        // A position may be negative, a size may not. Zero passes this test and goes on to the
        // World.
        if (*x < 0 || *y < 0) throw DaemonCommandError("resize: a size is not negative");
        world.userResizePanel(number, Size{*x, *y});
        return nullptr;
    }
    throw DaemonCommandError("unknown window verb " + verb);
}

Json faultCommand(World& world, const Json& arguments) {
    auto [verb, on, record] = remote::decodeArguments<std::string, std::string, std::string>(arguments);
    if (verb == "clear") {
        // An empty name clears every fault; otherwise only those set on that name go.
        if (on.empty()) world.faults().clear();
        else world.faults().clear(on);
        return nullptr;
    }
    if (verb != "set") throw DaemonCommandError("unknown fault verb " + verb);
    // The record is read as a scenario's fault is, with its messages.
    auto body = WireCoder::decode(record.empty() ? std::string("{}") : record);
    if (!body) throw DaemonCommandError("fault: " + body.error().message());
    if (!body->asObject()) throw DaemonCommandError("fault: the record must be an object");
    JSONObject object = *body->asObject();
    // The name given as an argument replaces any "on" the record has, so the two cannot disagree.
    object["on"] = JSONValue(on);
    // The single record is wrapped as the smallest scenario, written as text and decoded again:
    // the name "x" with an empty record becomes {"format": 1, "faults": [{"on": "x"}]}. A fault
    // given by hand thus passes the same checks as one in a scenario.
    JSONObject document;
    document["format"] = JSONValue(1);
    document["faults"] = JSONValue(JSONArray{JSONValue(std::move(object))});
    auto text = WireCoder::encode(JSONValue(std::move(document)));
    auto scenario = Scenario::decode(*text, "fault");
    if (!scenario) throw DaemonCommandError(scenario.error().text());
    for (auto& fault : scenario->faults) {
        auto added = world.addFault(std::move(fault));
        if (!added) throw DaemonCommandError("fault: " + added.error());
    }
    return nullptr;
}

}  // namespace

bool isDaemonCommand(std::string_view method) {
    return std::find(std::begin(commandMethods), std::end(commandMethods), method) != std::end(commandMethods) ||
           isStatusItemCommand(method);
}

namespace {

// A panel's own fields in a list: its level, alpha, whether it is ordered
// in, and its content as last accepted.
void addPanelFields(World& world, WindowNumber number, Json& entry) {
    // Set before the lookup, so the entry is marked as a panel even if no panel is found. For an
    // application's window the same key holds the application's name.
    entry["owner"] = "panel";
    const PanelState* panel = world.panel(number);
    if (!panel) return;
    entry["level"] = panel->window.layer;
    entry["alpha"] = panel->window.alpha;
    entry["visible"] = panel->visible;
    entry["styleMask"] = panel->styleMask;
    entry["key"] = panel->key;
    // Written only when true, so a missing key means the window is not miniaturized.
    if (panel->miniaturized) entry["miniaturized"] = true;
    // Only the generation and measures of the content are listed, null until there is some; the
    // picture itself is fetched with sim.content.
    entry["content"] = panel->content ? Json{{"generation", panel->content->generation},
                                             {"width", panel->content->pixelWidth},
                                             {"height", panel->content->pixelHeight},
                                             {"scale", panel->content->scale}}
                                      : Json(nullptr);
}

}  // namespace

// Takes a full reading of the World without changing it. Windows are gathered in two passes, first
// those in the drawing order and then the rest, and are sorted by id once both are in.
Json listWorld(World& world) {
    Json displays = Json::array();
    for (const auto& display : world.state().displays) {
        Json desktops = Json::array();
        for (const auto& desktop : display.desktops) desktops.push_back(desktop.id);
        displays.push_back({{"id", display.id}, {"uuid", display.uuid}, {"frame", rectJson(display.frame)},
                            {"visibleFrame", rectJson(world.visibleFrame(display))}, {"desktops", desktops},
                            {"current", display.current}});
    }
    Json containers = Json::array();
    for (const auto& [id, container] : world.state().containers) {
        const AffineTransform& t = container.transform;
        // A scaled container (the zoom overview's) shows in its transform; no shape: unclipped.
        containers.push_back({{"id", id},
                              {"name", container.name},
                              {"level", container.level},
                              {"shown", container.shown},
                              {"transform", {t.a, t.b, t.c, t.d, t.tx, t.ty}},
                              {"shape", container.shape ? rectJson(*container.shape) : Json(nullptr)}});
    }
    Json windows = Json::array();
    // "order": the place front to back among the windows on screen, 0 the front.
    std::int64_t order = 0;
    // This walk has to run front to back, because the places given below are simply counted up as
    // it goes.
    for (const auto& ref : world.windowsFrontToBack()) {
        if (!ref.window) continue;
        Json spaces = Json::array();
        for (SpaceId space : world.spacesOfWindow(ref)) spaces.push_back(space);
        const bool onScreen = world.isOnScreen(ref);
        Json entry = {{"id", ref.window->id}, {"title", ref.window->title}, {"frame", rectJson(ref.window->frame)},
                      {"spaces", spaces}, {"onScreen", onScreen}};
        // Only windows on screen take a place: for three windows of which the middle one is off
        // screen, the first gets 0, the last gets 1 and the middle one has no "order" key.
        if (onScreen) entry["order"] = order++;
        // A window without an application belongs to the program itself and gets the panel fields
        // instead of a process id and bundle.
        if (ref.app) {
            entry["pid"] = ref.app->pid;
            entry["owner"] = ref.app->name;
            entry["bundle"] = ref.app->bundle.value_or("");
        } else {
            addPanelFields(world, ref.window->id, entry);
        }
        windows.push_back(std::move(entry));
    }

    // Windows not drawn anywhere (minimised, hidden, in no live Space) too.
    std::set<WindowNumber> listed;
    // The ids of the first pass are collected so that the second one adds no window twice.
    for (const auto& entry : windows) listed.insert(entry["id"].get<WindowNumber>());
    for (auto& app : world.state().apps) {
        if (app.terminated) continue;
        for (auto& window : app.windows) {
            if (listed.count(window.id)) continue;
            World::WindowRef ref{&app, &window};
            Json spaces = Json::array();
            for (SpaceId space : world.spacesOfWindow(ref)) spaces.push_back(space);
            // These were absent from the drawing order, so they are written as off screen and
            // given no place.
            windows.push_back({{"id", window.id}, {"title", window.title}, {"frame", rectJson(window.frame)},
                               {"spaces", spaces}, {"onScreen", false}, {"pid", app.pid}, {"owner", app.name},
                               {"bundle", app.bundle.value_or("")}});
        }
    }
    // Sorting by id keeps the listing steady while windows are raised and lowered. The
    // front-to-back order is lost here, which is why it was stored in each entry beforehand.
    std::sort(windows.begin(), windows.end(), [](const Json& a, const Json& b) { return a["id"] < b["id"]; });
    // A window whose brightness is not the normal 0 says so.
    const auto& brightness = world.state().brightness;
    // Done after the sort, in one walk over both kinds of window. A brightness that is missing or
    // 0 leaves the entry without the key.
    for (Json& entry : windows)
        if (const auto level = brightness.find(entry["id"].get<WindowNumber>());
            level != brightness.end() && level->second != 0)
            entry["brightness"] = level->second;
    Json clients = Json::array();
    for (const auto& client : world.clients())
        clients.push_back({{"pid", client.setup.pid}, {"bundle", client.setup.bundle}, {"role", client.setup.role},
                           {"status", std::string(toString(client.status))}});
    // The last announcements the program's windows posted, the oldest first.
    Json announcements = Json::array();
    for (const World::Announcement& said : world.announcements())
        announcements.push_back({{"window", said.window}, {"text", said.text},
                                 {"priority", std::string(toString(said.priority))}, {"time", said.time},
                                 {"delivered", said.delivered}});
    // Every alert the program showed, in order.
    Json alerts = Json::array();
    for (const World::ShownAlert& alert : world.shownAlerts())
        alerts.push_back({{"style", alert.style}, {"message", alert.message}, {"informativeText", alert.informativeText},
                          {"buttons", alert.buttons}, {"response", alert.response},
                          {"accessory", alert.accessory ? Json{{"width", alert.accessory->width},
                                                               {"height", alert.accessory->height}}
                                                        : Json(nullptr)}});
    // Status items and the open menu are built by the same functions that answer for them alone,
    // so the entries agree with sim.statusItems. The menu is null when none is open.
    return {{"displays", displays}, {"containers", containers}, {"windows", windows}, {"clients", clients},
            {"announcements", announcements}, {"statusItems", statusItemsJSON(world)}, {"menu", openMenuJSON(world)},
            {"alerts", alerts}, {"keysDown", Json(world.pressedKeys())}};
}

// As `defaults write` types a value: JSON with the tags of a scenario's
// preferences ({"$data": …}, {"$date": …}, {"$real": …}), so `true` is a
// Boolean and `"7"` a string; text that is no JSON is a string as given.
PlistValue defaultsCommandValue(const std::string& text) {
    // The text hello is not JSON and becomes a string, 7 becomes a number, and "7" with its quotes
    // a string again.
    auto value = WireCoder::decode(text);
    if (!value) return PlistValue(text);
    // Text that is JSON but has no property list form is an error here; it does not fall back to
    // being a string.
    auto plist = plistFromJSON(*value, "VALUE");
    if (!plist) throw DaemonCommandError(plist.error().path + ": " + plist.error().message);
    return std::move(*plist);
}

namespace {

// Where `defaults` reaches: the program's standard store and the suites it
// keeps in the World are its own domains (read and written as its processes
// do); any other name is a preference domain of the simulated Mac.
bool isProgramDomain(const World& world, const std::string& domain) {
    return domain == UserDefaultsSuites::standardDomain || world.keepsProgramDefaults(domain);
}

Json defaultsCommand(World& world, std::string_view method, const Json& arguments) {
    std::string domain, key;
    // Filled only for a write, and from here on its presence is what tells a write from a read.
    std::optional<std::string> text;
    if (method == "sim.defaultsWrite") {
        std::string given;
        std::tie(domain, key, given) = remote::decodeArguments<std::string, std::string, std::string>(arguments);
        text = std::move(given);
    } else {
        std::tie(domain, key) = remote::decodeArguments<std::string, std::string>(arguments);
    }
    // The name is checked before it is used for any lookup, and so before a write can create a
    // domain with it.
    if (!DefaultsDomainName::isSafe(domain)) throw DaemonCommandError("not a defaults domain: " + domain);
    if (key.empty()) throw DaemonCommandError("an empty defaults key");
    const bool program = isProgramDomain(world, domain);
    // A read takes the value from whichever store the domain belongs to. A missing domain and a
    // missing key end in the same error, so a null answer can only come from a write.
    if (!text) {
        std::optional<PlistValue> value;
        if (program) {
            const DefaultsDomainValues values = world.programDefaults(domain);
            if (const auto found = values.find(key); found != values.end()) value = found->second;
        } else if (const auto found = world.state().preferences.find(domain); found != world.state().preferences.end()) {
            if (const auto entry = found->second.find(key); entry != found->second.end()) value = entry->second;
        }
        if (!value) throw DaemonCommandError("no key " + key + " in " + domain);
        return plistText(*value);
    }
    PlistValue value = defaultsCommandValue(*text);
    if (!program) {
        // Indexing creates what is missing, so the first write to an unknown domain also makes the
        // domain.
        world.state().preferences[domain][key] = std::move(value);
        return nullptr;
    }
    // The store takes a domain as a whole, so the present values are read, one is changed and all
    // go back. Setting just the new key would lose the others.
    DefaultsDomainValues values = world.programDefaults(domain);
    values[key] = std::move(value);
    if (!world.setProgramDefaults(domain, values)) throw DaemonCommandError("the defaults of " + domain + " were not written");
    return nullptr;
}

// As a user drags in the overview: a press at the window's drawn centre, a
// drag of 20 points, the drop onto the Desktop's tile, then the release, so
// the processes' taps see the press before the window moves.
void userMissionControlDrag(World& world, WindowNumber window, SpaceId space) {
    constexpr double frame = 1.0 / 60, travel = 20;
    // The caller must have made sure that the window exists, because its frame is read through
    // this reference when the window has no drawing.
    const World::WindowRef ref = world.window(window);
    const auto drawn = world.drawing(ref);
    // The overview may show a window somewhere other than its frame, and a press at the frame's
    // centre could then miss it.
    const Rect bounds = drawn ? drawn->bounds : ref.window->frame;
    const Point from{bounds.midX(), bounds.midY()};
    const Point to{from.x + travel, from.y};
    // The pointer is brought to the spot first, so that the press does not come from wherever it
    // was before.
    world.mouseInput(cgEventType::mouseMoved, from);
    world.mouseInput(cgEventType::leftMouseDown, from);
    const int steps = World::userDragSteps;
    // Counting from 1 up to and including the last step makes the final drag land on the end
    // point. With four steps the pointer would stand at 5, 10, 15 and 20 points, one frame apart.
    for (int step = 1; step <= steps; ++step) {
        const Point at{from.x + travel * step / steps, from.y};
        // The position is captured by value because it is gone when the step runs. The World is
        // captured by reference and has to outlive the queued work.
        world.scheduler().post(world.worldLane(), step * frame,
                               [&world, at] { world.mouseInput(cgEventType::leftMouseDragged, at); });
    }
    // Runs one frame after the last drag. The window goes along by number and not by pointer,
    // since it may close before this runs.
    world.scheduler().post(world.worldLane(), (steps + 1) * frame, [&world, window, space, to] {
        world.missionControlDrag(window, space);
        world.mouseInput(cgEventType::leftMouseUp, to);
    });
}

}  // namespace

// Plugs in a display from its description. It refuses a uuid or id that a present display already
// has, then gives the display's Desktops new ids so that none meets one in use.
Json restoreDisplay(World& world, const DisplayState& described) {
    const WorldState& state = world.state();
    for (const auto& display : state.displays)
        if (display.uuid == described.uuid) throw DaemonCommandError("display " + described.uuid + " is plugged in");
    if (world.display(described.id)) throw DaemonCommandError("display id " + std::to_string(described.id) + " is in use");
    SpaceId last = 0;
    for (const auto& display : state.displays)
        for (const auto& desktop : display.desktops) last = std::max(last, desktop.id);
    // Containers share the run of numbers, so their highest id counts too. They are kept in order
    // of id, which makes the last one the highest.
    if (!state.containers.empty()) last = std::max(last, state.containers.rbegin()->first);
    // Works on a copy, so the caller's description keeps its own ids and can be used again.
    DisplayState plugged = described;
    for (auto& desktop : plugged.desktops) {
        const bool current = plugged.current == desktop.id;
        // Moves on at least once, then past any id that already names a Space on a display. If 7
        // is the highest in use, two Desktops get 8 and 9 where those are free, with uuids "MC-8"
        // and "MC-9".
        do ++last;
        while (world.space(last).display);
        desktop.id = last;
        desktop.uuid = "MC-" + std::to_string(last);
        if (current) plugged.current = last;
    }
    if (!world.addDisplay(std::move(plugged))) throw DaemonCommandError("display " + described.uuid + " was not added");
    return nullptr;
}

// The branches are tried one after another, and each decodes only its own arguments. Checks come
// before changes where they can, so a refused command mostly leaves the World as it was; null
// means done with nothing to tell.
Json runWorldCommand(World& world, std::string_view method, const Json& arguments) {
    if (method == "sim.list") return listWorld(world);
    // Commands on a menu that is open now leave here. The similarly named sim.menu is not among
    // them: it is handled below and scripts the choice for a menu still to come.
    if (isStatusItemCommand(method)) return runStatusItemCommand(world, method, arguments);
    if (method == "sim.open") return openWindow(world, arguments);
    if (method == "sim.close") {
        auto [number] = remote::decodeArguments<WindowNumber>(arguments);
        // Called only for its error on an unknown number; the answer is what closeWindow gives.
        windowOrThrow(world, number);
        return world.closeWindow(number);
    }
    if (method == "sim.setTitle") {
        auto [number, title] = remote::decodeArguments<WindowNumber, std::string>(arguments);
        windowOrThrow(world, number).window->title = title;
        // The title was written straight into the window's state, past any World method, so the
        // World has to be told that something visible changed.
        world.noteVisibleChange();
        return nullptr;
    }
    if (method == "sim.setAttribute") {
        auto [number, name, text] = remote::decodeArguments<WindowNumber, std::string, std::string>(arguments);
        // The value is decoded before the window is looked up, and nothing is stored if either
        // fails. Unlike a defaults value, text that is not JSON is refused here.
        auto value = WireCoder::decode(text);
        if (!value) throw DaemonCommandError("attribute value: " + value.error().message());
        windowOrThrow(world, number).window->attributes[name] = std::move(*value);
        return nullptr;
    }
    if (method == "sim.app") return appCommand(world, arguments);
    if (method == "sim.window") return windowCommand(world, arguments);
    if (method == "sim.pasteboard") {
        // Read: the plain text or null; write: another application's copy.
        auto [text] = remote::decodeArguments<std::optional<std::string>>(arguments);
        // The write comes before the read, so a command that sets text is answered with what the
        // pasteboard holds afterwards.
        if (text) world.setPasteboard(*text);
        return world.pasteboard() ? Json(*world.pasteboard()) : Json(nullptr);
    }
    if (method == "sim.postDistributed") {
        auto [name, text] = remote::decodeArguments<std::string, std::optional<std::string>>(arguments);
        if (name.empty()) throw DaemonCommandError("post-distributed: an empty name");
        world.postDistributed(name, text);
        return nullptr;
    }
    if (method == "sim.appearance") {
        // Only what the change names; the rest stays.
        if (!arguments.is_array() || arguments.size() != 1 || !arguments[0].is_object())
            throw DaemonCommandError("appearance: expected an object");
        const Json& change = arguments[0];
        // Changes are gathered in a copy and handed over once at the end, so an error at a later
        // key leaves the appearance untouched.
        Appearance appearance = world.state().appearance;
        for (const auto& [key, value] : change.items()) {
            // The key picks the field to write, and null stands for both the accent and an unknown
            // key, which are told apart further down.
            bool* flag = key == "dark"                 ? &appearance.dark
                         : key == "reduceMotion"       ? &appearance.reduceMotion
                         : key == "reduceTransparency" ? &appearance.reduceTransparency
                         : key == "increaseContrast"   ? &appearance.increaseContrast
                                                       : nullptr;
            if (flag) {
                if (!value.is_boolean()) throw DaemonCommandError("appearance: " + key + " is not true or false");
                *flag = value.get<bool>();
            } else if (key == "accent") {
                if (!value.is_array() || value.size() != 3) throw DaemonCommandError("appearance: accent is not [r, g, b]");
                double parts[3];
                for (std::size_t i = 0; i < 3; ++i) {
                    if (!value[i].is_number()) throw DaemonCommandError("appearance: accent is not [r, g, b]");
                    parts[i] = value[i].get<double>();
                    // Put as a negated range so that NaN, for which both comparisons are false, is
                    // refused as well.
                    if (!(parts[i] >= 0 && parts[i] <= 1)) throw DaemonCommandError("appearance: accent parts are 0 to 1");
                }
                appearance.accent = SRGBColor{parts[0], parts[1], parts[2], 1};
            } else {
                throw DaemonCommandError("appearance: unknown key " + key);
            }
        }
        world.setAppearance(appearance);
        // Answered from the World after the change, so the caller sees the whole appearance and
        // not just the keys it named.
        return appearanceJSON(world.state().appearance);
    }
    if (method == "sim.power") {
        auto [action] = remote::decodeArguments<std::string>(arguments);
        if (action == "sleep") world.sleep();
        else if (action == "wake") world.wake();
        else if (action == "lock") world.lock();
        else if (action == "unlock") world.unlock();
        else throw DaemonCommandError("unknown power action " + action);
        return nullptr;
    }
    if (method == "sim.clock") {
        auto [action, seconds] = remote::decodeArguments<std::string, double>(arguments);
        if (action != "jump") throw DaemonCommandError("unknown clock action " + action);
        // A negative number is allowed and jumps back. NaN and infinity are refused first, then
        // anything beyond the bound in either direction.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e10) throw DaemonCommandError("seconds out of range");
        world.jumpClock(seconds);
        return nullptr;
    }
    if (method == "sim.locale") {
        auto [action, id] = remote::decodeArguments<std::string, std::string>(arguments);
        if (action != "set") throw DaemonCommandError("unknown locale action " + action);
        // Only the form is checked, so a well-formed id passes even if no such language or region
        // exists.
        if (!wellFormedLocaleID(id)) throw DaemonCommandError("unknown locale ID");
        world.setLocale(id);
        return nullptr;
    }
    if (method == "sim.secureInput") {
        auto [on] = remote::decodeArguments<bool>(arguments);
        world.setSecureInput(on);
        return nullptr;
    }
    if (method == "sim.menu") {
        auto [action, path] = remote::decodeArguments<std::string, std::string>(arguments);
        if (action != "next") throw DaemonCommandError("unknown menu action " + action);
        // This word hands over no list at all. That differs from an empty path, which would script
        // one step with an empty title.
        if (path == "none") {
            world.scriptMenuChoice(std::nullopt);
            return nullptr;
        }
        // Titles by level; matched when the menu pops up.
        std::vector<World::MenuStep> steps;
        for (std::string& title : splitMenuPath(path)) steps.emplace_back(std::move(title));
        world.scriptMenuChoice(std::move(steps));
        return nullptr;
    }
    if (method == "sim.alert") {
        // The clicks on the accessory are optional, so an older caller's three arguments still read.
        Json padded = arguments;
        // The two lines work in sequence: three arguments become four with an empty list of
        // clicks, and then five with a null key. Swapping them would leave three arguments one
        // short.
        if (padded.is_array() && padded.size() == 3) padded.push_back(Json::array());
        if (padded.is_array() && padded.size() == 4) padded.push_back(nullptr);
        auto [action, button, text, clicks, key] =
            remote::decodeArguments<std::string, std::string, std::optional<std::string>, std::vector<Point>,
                                    std::optional<std::string>>(padded);
        if (action != "next") throw DaemonCommandError("unknown alert action " + action);
        // A key wins over everything else: the button, text and clicks of the same command are not
        // looked at.
        if (key) {
            // A key press: "escape", "return" or a key code.
            constexpr std::uint16_t escapeCode = 53, returnCode = 36;
            // Stays empty until the text is recognised. For a number the emptiness and length
            // tests come before the conversion, so at most three digits are converted and it
            // cannot overflow.
            std::optional<std::uint16_t> code;
            if (*key == "escape") code = escapeCode;
            else if (*key == "return") code = returnCode;
            else if (!key->empty() && key->size() <= 3 &&
                     std::all_of(key->begin(), key->end(), [](unsigned char c) { return std::isdigit(c); }) &&
                     std::stoul(*key) <= 127)
                code = static_cast<std::uint16_t>(std::stoul(*key));
            if (!code) throw DaemonCommandError("alert: unknown key " + *key + " (want escape, return or a key code)");
            world.scriptAlertKey(*code);
            return nullptr;
        }
        // Has to come before the all-digits test below, which an empty text would pass, leaving
        // the conversion nothing to read.
        if (button.empty()) throw DaemonCommandError("alert: no button given");
        for (const Point& click : clicks)
            if (!std::isfinite(click.x) || !std::isfinite(click.y)) throw DaemonCommandError("alert: a click is not finite");
        // The button goes in as a title first and is replaced by a place if it turns out to be a
        // number.
        World::AlertScript script{button, std::move(text), std::move(clicks)};
        // All digits: a place from 1; anything else is a title matched when the alert runs.
        if (std::all_of(button.begin(), button.end(), [](unsigned char c) { return std::isdigit(c); })) {
            // The length is limited before converting, so a long run of digits cannot overflow.
            // "0" passes the digit test and is refused here.
            if (button.size() > 6 || std::stoul(button) < 1) throw DaemonCommandError("alert: buttons are numbered from 1");
            // People count from 1 and the script from 0, so "2" is stored as place 1.
            script.button = static_cast<std::size_t>(std::stoul(button) - 1);
        }
        world.scriptAlertAnswer(std::move(script));
        return nullptr;
    }
    if (method == "sim.savePanel") {
        auto [action, path] = remote::decodeArguments<std::string, std::optional<std::string>>(arguments);
        if (action != "next") throw DaemonCommandError("unknown save-panel action " + action);
        world.scriptSavePanelAnswer(std::move(path));
        return nullptr;
    }
    if (method == "sim.color") {
        auto [action, color] = remote::decodeArguments<std::string, std::optional<SRGBColor>>(arguments);
        if (action != "next") throw DaemonCommandError("unknown colour action " + action);
        world.scriptColorPanelAnswer(color);
        return nullptr;
    }
    if (method == "sim.desktop") {
        // The first number is a display's place for "add" but a Desktop's id for "remove" and
        // "move". The second matters only to "move", yet has to be given each time.
        auto [action, subject, position] = remote::decodeArguments<std::string, std::int64_t, std::int64_t>(arguments);
        // Checked before the casts below, which would turn -1 into a huge unsigned number.
        if (subject < 0 || position < 0) throw DaemonCommandError("a number is negative");
        if (action == "add") {
            if (subject < 1) throw DaemonCommandError("displays are numbered from 1");
            // Display 1 is place 0 in the World's list. An id of 0 coming back means that no
            // Desktop was made.
            const SpaceId added = world.addDesktop(static_cast<std::size_t>(subject - 1));
            if (added == 0) throw DaemonCommandError("no Desktop added to display " + std::to_string(subject));
            return added;
        }
        bool done = false;
        if (action == "remove") done = world.removeDesktop(static_cast<SpaceId>(subject));
        else if (action == "move") done = world.moveDesktop(static_cast<SpaceId>(subject), static_cast<std::size_t>(position));
        else throw DaemonCommandError("unknown desktop action " + action);
        if (!done) throw DaemonCommandError("Desktop " + std::to_string(subject) + " was not changed");
        return nullptr;
    }
    if (method == "sim.display") {
        // "add" needs the scenario, which the daemon keeps: SimDaemon answers it.
        auto [action, uuid] = remote::decodeArguments<std::string, std::string>(arguments);
        if (action != "remove") throw DaemonCommandError("unknown display action " + action);
        for (const auto& display : world.state().displays)
            if (display.uuid == uuid) {
                // The loop is left straight after the removal, because the list it walks has just
                // changed.
                if (!world.removeDisplay(display.id)) throw DaemonCommandError("display " + uuid + " was not removed");
                return nullptr;
            }
        throw DaemonCommandError("no display " + uuid);
    }
    if (method == "sim.press") {
        // The keys held around the press are a later argument, absent from older callers.
        Json given = arguments;
        // An older command with three arguments gets a null in fourth place, which decodes as no
        // held keys.
        if (given.is_array() && given.size() == 3) given.push_back(nullptr);
        auto [key, modifiers, hold, held] =
            remote::decodeArguments<std::uint16_t, std::uint32_t, double, std::optional<std::vector<std::uint16_t>>>(given);
        if (key > 127) throw DaemonCommandError("key code " + std::to_string(key) + " is not 0 to 127");
        // Fn (63) and Caps Lock (57), which have no Carbon bit, are held as keys around the press.
        const std::vector<std::uint16_t> keys = held.value_or(std::vector<std::uint16_t>{});
        // All the codes are checked before the first key goes down, so a refused command leaves no
        // key held.
        for (const std::uint16_t code : keys)
            if (code != 63 && code != 57) throw DaemonCommandError("key " + std::to_string(code) + " is not fn or caps");
        for (const std::uint16_t code : keys) world.keyDown(code);
        // Without a hold the whole press happens within this call: the extra keys go down, the key
        // is pressed with its modifiers, and the extra keys come up again.
        if (hold <= 0) {
            world.pressKey(key, modifiers);
            for (const std::uint16_t code : keys) world.keyUp(code);
        } else {
            // With a hold the modifiers go down before the key, so they are already in force when
            // it is pressed.
            world.holdModifiers(modifiers);
            world.keyDown(key);
            // The command answers at once and the release follows after the hold, in reverse
            // order: the key, the modifiers, then the extra keys. The key's code and the list are
            // copied into the work, since the locals are gone by then.
            world.scheduler().post(world.worldLane(), hold, [&world, code = key, keys] {
                world.keyUp(code);
                world.holdModifiers(0);
                for (const std::uint16_t heldKey : keys) world.keyUp(heldKey);
            });
        }
        return nullptr;
    }
    if (method == "sim.type") {
        auto [text] = remote::decodeArguments<std::string>(arguments);
        const auto found = world.state().keyboard.layouts.find(world.state().keyboard.layout);
        if (found == world.state().keyboard.layouts.end()) throw DaemonCommandError("no keyboard layout");
        // The whole text is turned into presses before the first key is pressed, and the result is
        // either that list or the text that could not be typed.
        auto presses = LayoutTyping::presses(found->second, text);
        // Nothing is typed when any character cannot be.
        if (const auto* refused = std::get_if<std::string>(&presses)) throw DaemonCommandError("cannot type " + *refused);
        for (const LayoutTyping::Press& press : std::get<std::vector<LayoutTyping::Press>>(presses))
            world.pressKey(press.keyCode, press.carbonModifiers);
        return nullptr;
    }
    if (method == "sim.click") {
        auto [point, right, modifiers, count] =
            remote::decodeArguments<Point, bool, std::uint32_t, std::int64_t>(arguments);
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) throw DaemonCommandError("the point is not finite");
        if (count < 1 || count > 3) throw DaemonCommandError("click count " + std::to_string(count) + " is not 1 to 3");
        world.click(point, right, modifiers, count);
        return nullptr;
    }
    if (method == "sim.drag") {
        auto [from, to, modifiers, hold] =
            remote::decodeArguments<Point, Point, std::uint32_t, std::optional<double>>(arguments);
        if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
            throw DaemonCommandError("a point is not finite");
        const double held = hold.value_or(0);
        // The range is tested before the drag starts, as nothing is reported after it. A drag
        // without a hold counts as 0 and passes.
        if (!std::isfinite(held) || held < 0 || held > 3600)
            throw DaemonCommandError("hold " + std::to_string(held) + " is not 0 to 3600 seconds");
        world.drag(from, to, modifiers, held);
        return nullptr;
    }
    if (method == "sim.move") {
        auto [to, frames] = remote::decodeArguments<Point, std::int64_t>(arguments);
        if (!std::isfinite(to.x) || !std::isfinite(to.y)) throw DaemonCommandError("the point is not finite");
        // The upper bound also makes the narrowing to int below lossless.
        if (frames < 1 || frames > 600) throw DaemonCommandError("frames " + std::to_string(frames) + " is not 1 to 600");
        world.userMove(to, static_cast<int>(frames));
        return nullptr;
    }
    if (method == "sim.scroll") {
        auto [dx, dy, lines, phases, momentum, modifiers] =
            remote::decodeArguments<double, double, bool, bool, bool, std::optional<std::uint32_t>>(arguments);
        if (!std::isfinite(dx) || !std::isfinite(dy)) throw DaemonCommandError("the delta is not finite");
        // The two ways of scrolling exclude each other, so a mixed request is refused and not
        // quietly reduced to one of them.
        if (lines && (phases || momentum)) throw DaemonCommandError("a scroll in lines has no phases or momentum");
        world.userScroll(dx, dy, lines, phases, momentum, modifiers.value_or(0));
        return nullptr;
    }
    if (method == "sim.magnify") {
        auto [magnification] = remote::decodeArguments<double>(arguments);
        if (!std::isfinite(magnification)) throw DaemonCommandError("the magnification is not finite");
        world.magnify(magnification);
        return nullptr;
    }
    if (method == "sim.swipe") {
        auto [direction, display] = remote::decodeArguments<std::string, std::optional<std::string>>(arguments);
        using Direction = World::SwipeDirection;
        // Each arm is wrapped in an optional so that it shares a type with the empty one. Any
        // other direction, "down" included, stays empty and is refused.
        const std::optional<Direction> chosen = direction == "left"    ? std::optional(Direction::left)
                                                : direction == "right" ? std::optional(Direction::right)
                                                : direction == "up"    ? std::optional(Direction::up)
                                                                       : std::nullopt;
        if (!chosen) throw DaemonCommandError("swipe " + direction + ": expected left, right or up");
        if (!world.userSwipe(*chosen, display)) throw DaemonCommandError("no display " + display.value_or(""));
        return nullptr;
    }
    if (method == "sim.missionControl") {
        auto [open] = remote::decodeArguments<bool>(arguments);
        // The overview's own key opens and closes it: a close takes its shield
        // and tree away too, as the scenario's step does.
        if (open != world.state().missionControlOpen) world.exposeAwake();
        return nullptr;
    }
    if (method == "sim.missionControlTileDrag") {
        auto [space, to] = remote::decodeArguments<SpaceId, std::uint32_t>(arguments);
        // The drag is tried first, and only a failure looks at whether the overview is open, to
        // pick the fitting message.
        if (!world.missionControlTileDrag(space, to))
            throw DaemonCommandError(world.state().missionControlOpen ? "no Desktop " + std::to_string(space)
                                                                      : std::string("Mission Control is not open"));
        return nullptr;
    }
    if (method == "sim.missionControlDrag") {
        auto [window, space] = remote::decodeArguments<WindowNumber, SpaceId>(arguments);
        // Everything is checked before the drag begins, because its drop is queued and runs after
        // this command has answered, when an error could no longer reach the caller.
        if (!world.state().missionControlOpen) throw DaemonCommandError("Mission Control is not open");
        if (!world.window(window).window) throw DaemonCommandError("no window " + std::to_string(window));
        // The Space must lie on a display and be a user Desktop; a Space of any other type is
        // refused with the same message as an unknown id.
        if (const auto target = world.space(space); !target.display || !target.desktop || target.desktop->type != SpaceType::user)
            throw DaemonCommandError("no Desktop " + std::to_string(space));
        userMissionControlDrag(world, window, space);
        return nullptr;
    }
    if (method == "sim.fault") return faultCommand(world, arguments);
    if (method == "sim.state") return worldStateJSON(world);
    if (method == "sim.defaultsWrite" || method == "sim.defaultsRead") return defaultsCommand(world, method, arguments);
    if (method == "sim.screenshot") {
        auto [display, scale, window] =
            remote::decodeArguments<std::optional<std::string>, double, std::optional<WindowNumber>>(arguments);
        ScreenshotOptions options;
        options.display = display;
        options.scale = scale;
        options.window = window;
        auto shot = renderScreenshot(world, options);
        // The renderer reports failure as text instead of throwing, so an empty text is the sign
        // that the picture is there to use.
        if (!shot.error.empty()) throw DaemonCommandError(shot.error);
        // The picture travels as a binary JSON value, so its bytes are not turned into text or a
        // list of numbers.
        return Json::binary(std::move(shot.png));
    }
    // Draws the content of one of the program's windows by itself, where sim.screenshot goes
    // through the screenshot renderer with a display, scale and window to choose.
    if (method == "sim.content") {
        auto [window] = remote::decodeArguments<WindowNumber>(arguments);
        auto shot = renderPanelContent(world, window);
        if (!shot.error.empty()) throw DaemonCommandError(shot.error);
        return Json::binary(std::move(shot.png));
    }
    // Reached when no branch took the name, which also catches callers that did not ask
    // isDaemonCommand first.
    throw DaemonCommandError("unknown method " + std::string(method));
}

}  // namespace kestrune::sim
