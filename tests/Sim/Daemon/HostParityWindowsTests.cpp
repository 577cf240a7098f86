// The window server, the bridge, graphics, panels, keyboard layouts, the Dock
// and display links on both hosts: the same transcript of results and of
// window-server notifications in order. Notifications come on the delivery
// thread (on RemoteHost, its reader), so the transcript takes them under a lock.

#include "ParitySides.hpp"

#include "Platform/Remote/Codec.hpp"
#include "Sim/Scenario/PlistJSON.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kestrune::sim::daemon_test {
namespace {

// Drives the window-server side of a Host through long scripted sessions and records statuses, out
// values and notifications as text, once on a local side and once on a remote one. The session
// functions build the transcripts and the tests at the end compare them and look for particular
// lines. Callbacks store what they hear in a shared, locked Heard; a session waits for a count,
// then takes the lines, which starts the count again from zero. Steps change the simulated desktop
// for those after them, so moving one can alter later lines as well as its own.
constexpr const char* displayUUID = "37D8832A-2D66-02CA-B9F7-8F30A301B230";

// What the procedures heard, from any thread.
struct Heard {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return lines.size();
    }
    // Empties the store while handing the lines over, under one lock, so a line added at the same
    // moment is either in this batch or in the next. Waits after a take count from zero.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
};

// Turns a notification's bytes into a line. A payload too short for its code, or a code without a
// case here, leaves just the number, so short data is not read past its end.
std::string note(std::uint32_t code, std::span<const std::uint8_t> data) {
    std::string line = std::to_string(code);
    if (code == wsEvent::currentSpaceChanged && data.size() >= 9) {
        std::uint64_t space = 0;
        // The Space id is in bytes 0 to 7, lowest first, so the loop starts at the top byte and
        // shifts down to byte 0. Bytes 3, 0, 0, 0, 0, 0, 0, 0 and then 0 read as "1329 space 3
        // current 0".
        for (int i = 7; i >= 0; --i) space = (space << 8) | data[static_cast<std::size_t>(i)];
        line += " space " + std::to_string(space) + " current " + std::to_string(data[8]);
    } else if (code == wsEvent::windowMoved && data.size() >= 4) {
        // Four bytes, lowest first: 101, 0, 0, 0 gives window 101.
        line += " window " + std::to_string(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
    }
    return line;
}

SyncReply send(Bridge& bridge, std::string cls, std::string selector, std::vector<BridgeArg> args) {
    return bridge.performSync(BridgedOp{std::move(cls), std::move(selector), std::move(args)});
}

std::vector<std::string> runWindowBehaviours(ParitySide& side) {
    std::vector<std::string> t;
    Host& host = side.host();
    WindowServer& ws = host.windowServer();
    Bridge& bridge = host.bridge();
    Graphics& graphics = host.graphics();
    auto heard = std::make_shared<Heard>();
    // The procedure takes its own share of heard, because it is registered below and nothing here
    // unregisters it before the function returns.
    auto proc = [heard](std::uint32_t code, std::span<const std::uint8_t> data) { heard->add(note(code, data)); };

    // The connection and its Spaces.
    const Cid cid = ws.mainConnectionID();
    t.push_back(cid > 0 ? "connection" : "no connection");
    auto managed = ws.copyManagedDisplaySpaces(cid);
    t.push_back("managed " + (managed ? plistText(*managed) : std::string("null")));
    // The desktop starts on Space 3 and is on 7 when this is asked again after the bridged switch.
    t.push_back("current " + std::to_string(ws.managedDisplayGetCurrentSpace(cid, displayUUID)));
    t.push_back("type " + std::to_string(ws.spaceGetType(cid, 7)));
    t.push_back("mode " + std::to_string(ws.getSpaceManagementMode(cid)));
    t.push_back("library " + std::to_string(ws.openLibrary("/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight").has_value()));
    t.push_back("images " + std::to_string(!ws.loadedImages().empty()));

    // Registrations, then moves heard in order; a foreign connection is refused and moves nothing.
    t.push_back("register 806 " + std::to_string(ws.registerNotifyProc(proc, wsEvent::windowMoved)));
    t.push_back("register 1327 " + std::to_string(ws.registerNotifyProc(proc, wsEvent::missionControl)));
    t.push_back("register 1329 " + std::to_string(ws.registerConnectionNotifyProc(cid, proc, wsEvent::currentSpaceChanged)));
    // A connection 1000 above the program's own serves as a foreign one; the expected status is
    // 1002, here and for the foreign move.
    t.push_back("register other " + std::to_string(ws.registerConnectionNotifyProc(cid + 1000, proc, wsEvent::currentSpaceChanged)));
    const std::vector<WindowNumber> watched{101, 102};
    // The windows are asked for before they are moved, so that both moves are heard.
    t.push_back("request " + std::to_string(ws.requestNotificationsForWindows(cid, watched)));
    t.push_back("move " + std::to_string(ws.moveWindow(cid, 101, {60, 90})));
    t.push_back("move 102 " + std::to_string(ws.moveWindow(cid, 102, {500, 140})));
    t.push_back("move foreign " + std::to_string(ws.moveWindow(cid + 1000, 101, {0, 0})));
    // Just two lines are waited for although three moves were made, since the refused one has
    // nothing to report.
    side.waitUntil([&] { return heard->count() >= 2; });
    for (auto& line : heard->take()) t.push_back("heard " + line);

    // Holds, properties, brightness, occlusion, with their out values.
    t.push_back("hold " + std::to_string(ws.disableUpdate(cid)) + " " + std::to_string(ws.reenableUpdate(cid)));
    t.push_back("property " + std::to_string(ws.setConnectionProperty(cid, cid, "SetsCursorInBackground", PlistValue(true))));
    const std::vector<float> brightness{0.5f, 0.25f};
    // The second call claims three entries where the lists hold two, and its status records how
    // the host answers the mismatch.
    t.push_back("brightness " + std::to_string(ws.setWindowListBrightness(cid, watched, brightness, 2)) + " " +
                std::to_string(ws.setWindowListBrightness(cid, watched, brightness, 3)));
    // It starts at 9, so the transcript shows whether the call wrote to it.
    std::uint8_t out = 9;
    t.push_back("occlusion " + std::to_string(ws.packagesEnableWindowOcclusionNotifications(cid, 101, 0, out)) +
                " out " + std::to_string(out));
    std::uint64_t setTags = 0, clearTags = 0;
    const std::vector<SpaceId> desktop{3};
    auto onDesktop = ws.copyWindowsWithOptionsAndTags(cid, 0, desktop, 2, setTags, clearTags);
    t.push_back("windows on 3 " + (onDesktop ? plistText(*onDesktop) : std::string("null")));

    // The bridge: a container of the process's own, named, found, hosting a window.
    t.push_back("class " + std::to_string(bridge.classExists("SLSBridgedSpaceCreateOperation")) + " " +
                std::to_string(bridge.classExists("NSNothingHere")));
    t.push_back("encoding " + bridge.instanceMethodEncoding("SLSBridgedSpaceCreateOperation", "initWithOptions:values:")
                                  .value_or("none"));
    auto created = send(bridge, "SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {1u, BridgeNil{}});
    // A reply without a result, or with one of another kind, gives 0, which the next line reports
    // as "no container".
    const SpaceId container =
        created.result && std::holds_alternative<SpaceIDResult>(*created.result) ? std::get<SpaceIDResult>(*created.result).spaceID : 0;
    // The id itself is left out of the transcript. It has to be above 7, the highest Space that
    // this session names by number.
    t.push_back(container > 7 ? "container made" : "no container");
    send(bridge, "SLSBridgedSpaceSetNameOperation", "initWithSpaceID:name:", {container, std::string("parity.host")});
    auto found = send(bridge, "SLSBridgedSpaceWithNameOperation", "initWithName:", {std::string("parity.host")});
    // The lookup must give back the very id that was created; any other Space counts as not found.
    t.push_back(found.result && *found.result == BridgeResult(SpaceIDResult{container}) ? "found by name" : "not found");
    send(bridge, "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", "initWithSpaceID:windows:options:",
         {container, WindowList{{102}}, 7u});
    const std::vector<WindowNumber> hosted{102};
    auto spaces = ws.copySpacesForWindows(cid, 0x7, hosted);
    // The list has to hold the container and nothing else, so window 102 must have left the Space
    // it was in before.
    t.push_back(spaces && *spaces == PlistValue(PlistArray{PlistValue(std::uint64_t{container})}) ? "hosted alone"
                                                                                                 : "spaces " + (spaces ? plistText(*spaces) : "null"));
    // A query sent from the background executor is answered there.
    auto offMain = std::make_shared<std::atomic<int>>(-1);
    host.executors().background().post([&bridge, container, offMain] {
        const auto reply = send(bridge, "SLSBridgedSpaceGetTransformOperation", "initWithSpaceID:", {container});
        offMain->store(reply.result && std::holds_alternative<TransformResult>(*reply.result) ? 1 : 0);
    });
    side.waitUntil([&] { return offMain->load() >= 0; });
    t.push_back("background transform " + std::to_string(offMain->load()));
    // The handle's value is not recorded, just whether it is nonzero, and the region is released
    // once it has been looked at.
    const RegionResult region = bridge.newRegion({0, 0, 100, 100});
    t.push_back("region " + std::to_string(region.status) + " " + std::to_string(region.region != 0));
    bridge.releaseRegion(region.region);
    // The selector takes a name and gets no argument; the line records whether the operation
    // counts as initialised.
    t.push_back("nil init " + std::to_string(send(bridge, "SLSBridgedSpaceCreateOperation", "initWithName:", {}).initialised));

    // A bridged switch is heard as 1329 for the Space left, then the one arrived at.
    send(bridge, "SLSBridgedManagedDisplaySetCurrentSpaceOperation", "initWithDisplayIdentifier:spaceID:",
         {std::string(displayUUID), SpaceId{7}});
    // The earlier lines were taken, so these two belong to the switch: "1329 space 3 current 0",
    // then "1329 space 7 current 1".
    side.waitUntil([&] { return heard->count() >= 2; });
    for (auto& line : heard->take()) t.push_back("heard " + line);
    t.push_back("current " + std::to_string(ws.managedDisplayGetCurrentSpace(cid, displayUUID)));

    // Mission Control through the Dock, heard as 1327.
    t.push_back("dock " + std::to_string(host.dock().sendNotification("com.apple.expose.awake", 0)));
    // One line is enough here: the 1327 that was registered for near the start.
    side.waitUntil([&] { return heard->count() >= 1; });
    for (auto& line : heard->take()) t.push_back("heard " + line);

    // Graphics: displays, the pointer, the session, events.
    auto displays = graphics.activeDisplayList(8);
    t.push_back("displays " + std::to_string(displays.error) + " " + std::to_string(displays.ids.size()));
    // The details need a first display, so an empty list leaves these lines out instead of reading
    // past its end.
    if (!displays.ids.empty()) {
        Rect bounds = graphics.displayBounds(displays.ids[0]);
        t.push_back("bounds " + std::to_string(bounds.size.width) + "x" + std::to_string(bounds.size.height));
        t.push_back("uuid " + graphics.displayUUID(displays.ids[0]).value_or("none"));
        t.push_back("main " + std::to_string(graphics.displayIsMain(displays.ids[0])));
    }
    t.push_back("warp " + std::to_string(graphics.warpCursor({300, 400})));
    Point cursor = graphics.cursorLocation();
    t.push_back("cursor " + std::to_string(cursor.x) + "," + std::to_string(cursor.y));
    t.push_back("level " + std::to_string(graphics.windowLevelForKey(3)));
    auto list = graphics.windowList(1, 0);
    t.push_back("listed " + std::to_string(list && list->asArray() ? list->asArray()->size() : 0));
    auto described = graphics.describeWindows(watched);
    t.push_back("described " + std::to_string(described && described->asArray() ? described->asArray()->size() : 0));
    // It starts as an empty array, so a call that left it untouched would not match the
    // description of the two watched windows.
    std::optional<PlistValue> kept = PlistValue(PlistArray{});
    graphics.describeWindowsInto(watched, kept);
    t.push_back(std::string("described into ") + (kept == described ? "the same" : "another"));
    t.push_back("session " + std::to_string(graphics.sessionDictionary().has_value()));
    auto key = graphics.createKeyboardEvent(EventSourceState::hidSystemState, 0, true);
    t.push_back("key event " + std::to_string(key.has_value()));
    if (key) {
        // A value set on the event has to survive the trip to data and back, together with key
        // code 0; a failed conversion at either end reads "event lost".
        key->integerFields[eventField::sourceUserData] = 77;
        auto data = graphics.eventToData(*key);
        auto back = data ? graphics.eventFromData(*data) : std::nullopt;
        t.push_back(back && back->integerField(eventField::sourceUserData) == 77 && back->keyCode == 0 ? "event round trip"
                                                                                                      : "event lost");
    }

    // Panels: the program's own window, listed and ordered.
    PanelOptions options;
    options.title = "Parity";
    options.frame = {100, 100, 240, 60};
    options.level = 3;
    Panels& panels = host.panels();
    const PanelId panel = panels.create(options);
    t.push_back(panel != 0 ? "panel made" : "no panel");
    t.push_back("panel number " + std::to_string(panels.windowNumber(panel) != 0));
    // Its notifications: became key, moved, resized, with the window, heard
    // from before the first move so that both hosts hear the same.
    std::vector<std::string> notes;
    // Holding the subscriptions in a vector keeps them for the rest of the function, so the three
    // names are still observed while the panel is moved and made key.
    std::vector<WorkspaceSubscription> noteSubscriptions;
    const WindowNumber panelNumber = panels.windowNumber(panel);
    for (std::string_view name : {windowDidBecomeKeyNotification, windowDidMoveNotification, windowDidResizeNotification})
        noteSubscriptions.push_back(host.workspace().observe(name, [&](const WorkspaceNotification& note) {
            notes.push_back(note.name + (note.window == panelNumber ? " own" : " other"));
        }));
    panels.orderFront(panel);
    panels.setFrame(panel, {120, 100, 300, 60}, true);
    Rect frame = panels.frame(panel);
    t.push_back("panel visible " + std::to_string(panels.isVisible(panel)) + " width " + std::to_string(frame.size.width));
    panels.makeKey(panel);
    t.push_back("panel key " + std::to_string(panels.isKey(panel)));
    panels.setFrame(panel, {150, 100, 320, 60}, true);
    // Five are due. The first setFrame moves x from 100 to 120 and widens 240 to 300, which gives
    // two; makeKey gives one; the second moves 120 to 150 and widens 300 to 320, which gives two
    // more.
    side.waitUntil([&] { return notes.size() >= 5; });
    for (const auto& note : notes) t.push_back("heard " + note);
    // No choice has been scripted for the menu, and the expected line is "menu 0", an answer
    // without a value.
    t.push_back("menu " + std::to_string(panels.popUpMenu(MenuDescription{{{"One", 1, std::nullopt, true, false}}}, {10, 10}).has_value()));
    // An alert's text field crosses both ways: scripted by title with a text, then by place without one.
    const AlertDescription rename{AlertStyle::warning, "Rename Desktop 2", "", {"Rename", "Cancel"},
                                  AlertTextField{"Mail", "Desktop 2"}};
    // Both answers are queued before the alerts run and are used in this order. "Rename" with a
    // text gives "1000 Work"; "2" picks the second button and, without a text, leaves the field's
    // own, giving "1001 Mail".
    side.command("sim.alert", Json::array({"next", "Rename", "Work"}));
    side.command("sim.alert", Json::array({"next", "2", nullptr}));
    for (int i = 0; i < 2; ++i) {
        const AlertAnswer answer = panels.runAlert(rename);
        t.push_back("alert " + std::to_string(answer.response) + " " + answer.text.value_or("(none)"));
    }
    // A drawn accessory crosses with its picture, and its clicks come back.
    const AlertDescription picker{AlertStyle::warning, "Change Strip Icon", "", {"Done", "Cancel"}, std::nullopt,
                                  AlertAccessory{240, 156, Image::rgba(1, 1, {1, 2, 3, 4})}};
    // The click at 20, 15.5 lies inside the 240 by 156 accessory and must come back with its half
    // point intact.
    side.command("sim.alert", Json::array({"next", "Done", nullptr, Json::array({Json::array({20, 15.5})})}));
    {
        const AlertAnswer answer = panels.runAlert(picker);
        std::string clicks;
        for (const Point& click : answer.clicks) clicks += " " + std::to_string(click.x) + "," + std::to_string(click.y);
        t.push_back("accessory alert " + std::to_string(answer.response) + clicks);
    }
    panels.close(panel);
    // A closed panel is expected to have window number 0 and to be invisible; the line gives 1
    // when both hold.
    t.push_back("panel gone " + std::to_string(panels.windowNumber(panel) == 0 && !panels.isVisible(panel)));

    // A closable panel: a key typed reaches it while it is key, a click on its
    // close button and the program's close each send one will-close.
    auto panelHeard = std::make_shared<Heard>();
    // Makes an ordered-in panel with a close button. The panels made this way report to the same
    // Heard, so the counts waited for below run on from one panel to the next.
    const auto closable = [&] {
        PanelOptions titled = options;
        titled.closable = true;
        const PanelId made = panels.create(titled);
        panels.orderFront(made);
        panels.setEventHandler(made, [panelHeard](const PanelEvent& event) {
            if (event.kind == PanelEvent::Kind::willClose) panelHeard->add("will close");
            if (event.kind == PanelEvent::Kind::keyDown) panelHeard->add("key " + event.characters.value_or("?"));
            return true;
        });
        return made;
    };
    const PanelId first = closable();
    panels.makeKey(first);
    // The program is activated before the key is pressed, so that the key goes to its key panel;
    // key code 4 is expected as "key h".
    host.workspace().activate(host.processInfo().ownPid(), 2);
    side.command("sim.press", Json::array({4, 0, 0.0}));
    side.waitUntil([&] { return panelHeard->count() >= 1; });
    const double screenHeight = host.workspace().mainScreen() ? host.workspace().mainScreen()->frame.height() : 0;
    // Panel frames are measured from the bottom of the screen and clicks from the top, so the y is
    // turned over. The frame's top edge is at 100 + 60 = 160, so on a screen 982 high the button
    // is at x 114, y 982 - 160 + 14 = 836.
    const Point button{options.frame.origin.x + 14, screenHeight - options.frame.maxY() + 14};
    side.command("sim.click", Json::array({kestrune::remote::encode(button), false, 0, 1}));
    // The key press was the first line and the close button's will-close is the second.
    side.waitUntil([&] { return panelHeard->count() >= 2; });
    t.push_back("closed by its button " + std::to_string(panels.windowNumber(first) == 0));
    // A second panel is made and closed by the program straight away, and brings the third line.
    panels.close(closable());
    side.waitUntil([&] { return panelHeard->count() >= 3; });
    for (const auto& line : panelHeard->take()) t.push_back("closable " + line);

    // A titled window kept on close: its content size, the user's
    // miniaturise and close, an announcement and its release.
    auto keptHeard = std::make_shared<Heard>();
    PanelOptions keptOptions = options;
    keptOptions.closable = keptOptions.miniaturizable = keptOptions.resizable = true;
    keptOptions.minContentSize = {100, 40};
    // With this off, the window should keep its number after the user closes it, until release is
    // called below.
    keptOptions.releasedWhenClosed = false;
    const PanelId keptWindow = panels.create(keptOptions);
    panels.orderFront(keptWindow);
    panels.setEventHandler(keptWindow, [keptHeard](const PanelEvent& event) {
        if (event.kind == PanelEvent::Kind::willClose) keptHeard->add("will close");
        if (event.kind == PanelEvent::Kind::didMiniaturize) keptHeard->add("miniaturized");
        if (event.kind == PanelEvent::Kind::didDeminiaturize) keptHeard->add("back from the Dock");
        return true;
    });
    // The 50 by 10 asked for is under the minimum of 100 by 40 set above, so the frame read back
    // shows how a host applies the minimum.
    panels.setContentSize(keptWindow, {50, 10});
    const Rect keptFrame = panels.frame(keptWindow);
    t.push_back("kept size " + std::to_string(keptFrame.width()) + "x" + std::to_string(keptFrame.height()));
    t.push_back("kept content under its title bar " +
                std::to_string(keptFrame.height() - panels.contentRect(keptWindow).height()));
    const WindowNumber keptNumber = panels.windowNumber(keptWindow);
    for (const char* verb : {"miniaturize", "deminiaturize", "close"}) {
        // The count is noted before the command is sent, so each verb waits for its own event and
        // not for one left from the verb before.
        const std::size_t before = keptHeard->count();
        side.command("sim.window", Json::array({keptNumber, verb, nullptr, nullptr}));
        side.waitUntil([&] { return keptHeard->count() > before; });
        // This has to be read inside the loop, as the next verb brings the window back.
        if (std::string(verb) == "miniaturize") t.push_back("kept miniaturized " + std::to_string(panels.isMiniaturized(keptWindow)));
    }
    t.push_back("kept after its close " + std::to_string(panels.windowNumber(keptWindow) == keptNumber) + " visible " +
                std::to_string(panels.isVisible(keptWindow)));
    // The announcement is made on a window that is closed but still kept, so it has to come before
    // the release.
    panels.announce(keptWindow, "hello", AnnouncementPriority::high);
    panels.release(keptWindow);
    t.push_back("kept released " + std::to_string(panels.windowNumber(keptWindow) == 0));
    for (const auto& line : keptHeard->take()) t.push_back("kept " + line);

    // The user setting the clock reaches the process's default centre.
    auto clockHeard = std::make_shared<Heard>();
    const auto clockToken = host.notificationCenter().addObserver("NSSystemClockDidChangeNotification",
                                                                 [clockHeard] { clockHeard->add("clock"); });
    side.command("sim.clock", Json::array({"jump", 60.0}));
    // The result of the wait is itself recorded: a notification that does not come gives a 0 in
    // the transcript where the test expects 1.
    t.push_back("clock change heard " + std::to_string(side.waitUntil([&] { return clockHeard->count() >= 1; })));
    host.notificationCenter().removeObserver(clockToken);

    // So does the user's locale, read again once its change is heard.
    auto localeHeard = std::make_shared<Heard>();
    const auto localeToken = host.notificationCenter().addObserver("NSCurrentLocaleDidChangeNotification",
                                                                  [localeHeard] { localeHeard->add("locale"); });
    side.command("sim.locale", Json::array({"set", "de_DE"}));
    t.push_back("locale change heard " + std::to_string(side.waitUntil([&] { return localeHeard->count() >= 1; })) +
                " " + host.processInfo().locale());
    host.notificationCenter().removeObserver(localeToken);

    // The keyboard layout translates with its dead-key state.
    KeyboardLayouts& layouts = host.keyboardLayouts();
    auto layout = layouts.currentLayout();
    t.push_back("layout " + std::to_string(layout.has_value()));
    if (layout) {
        // The dead-key state is passed in and out of translate, so it starts at 0; a plain letter
        // should leave it there, as in "translate 0 a dead 0".
        std::uint32_t dead = 0;
        auto a = layouts.translate(*layout, 0, keyAction::down, 0, layouts.keyboardType(), keyTranslateNoDeadKeysMask, dead, 4);
        std::string characters(a.characters.begin(), a.characters.end());
        t.push_back("translate " + std::to_string(a.status) + " " + characters + " dead " + std::to_string(dead));
    }

    // A fault's effect, once.
    side.command("sim.fault", Json::array({"set", "ws.moveWindow", R"({"effect": "error:1001", "times": 1})"}));
    t.push_back("faulted move " + std::to_string(ws.moveWindow(cid, 101, {70, 90})));
    t.push_back("move after " + std::to_string(ws.moveWindow(cid, 101, {70, 90})));
    return t;
}

// Ticks come on the link's run loop on the media-time frame grid, one period apart.
std::vector<std::string> runDisplayLink(ParitySide& side) {
    std::vector<std::string> t;
    DisplayLink& links = side.host().displayLink();
    std::vector<std::pair<double, double>> ticks;
    // The callback writes to ticks by reference, so the link is invalidated before the function
    // goes on to read them and return.
    auto link = links.create(1, side.host().mainQueue(), RunLoopMode::common,
                             [&](double time, double target) { ticks.emplace_back(time, target); });
    t.push_back("link " + std::to_string(link.has_value()));
    // No display has the id 99, so the link must be refused; the empty callback is not expected to
    // run.
    t.push_back("no display " + std::to_string(links.create(99, side.host().mainQueue(), RunLoopMode::common, {}).has_value()));
    if (!link) return t;
    const double period = links.refreshPeriod(*link);
    // Recorded as a rounded rate, so small differences in the period do not show: a period of 1/60
    // s gives 60.
    t.push_back("period " + std::to_string(std::lround(1 / period)));
    links.start(*link);
    side.waitUntil([&] { return ticks.size() >= 3; });
    links.invalidate(*link);
    bool onGrid = ticks.size() >= 3;
    for (std::size_t i = 0; onGrid && i < ticks.size(); ++i) {
        const auto [time, target] = ticks[i];
        // Three things must hold for a tick: its target is one period after its time, its time is
        // a whole number of periods, and it is later than the tick before. With a period of 1/60
        // s, a time of 0.05 s is 3 periods and passes. The first failure ends the loop.
        onGrid = std::abs(target - time - period) < 1e-6 && std::abs(time / period - std::round(time / period)) < 1e-3 &&
                 (i == 0 || time > ticks[i - 1].first);
    }
    t.push_back(onGrid ? "ticks on the grid" : "ticks off the grid");
    return t;
}

// Keys typed at the program's key panel as `kestrune-sim press a`, `press a
// --hold 1` and `press cmd-a` type them: downs, ups and repeats with their
// characters and flags, a Command chord first as an unanswered key
// equivalent, and a local key-up monitor hearing each up before the panel.
std::vector<std::string> runKeyBehaviours(ParitySide& side) {
    std::vector<std::string> t;
    Host& host = side.host();
    Panels& panels = host.panels();
    PanelOptions options;
    options.title = "Keys";
    options.frame = {100, 100, 240, 60};
    const PanelId panel = panels.create(options);
    auto heard = std::make_shared<Heard>();
    panels.setEventHandler(panel, [heard](const PanelEvent& event) {
        std::string kind;
        switch (event.kind) {
        case PanelEvent::Kind::keyDown: kind = "down"; break;
        case PanelEvent::Kind::keyUp: kind = "up"; break;
        case PanelEvent::Kind::keyEquivalent: kind = "equivalent"; break;
        case PanelEvent::Kind::cancelOperation: kind = "cancel"; break;
        // Other kinds of event return before anything is written, so closing or becoming key adds
        // no line to the transcript.
        default: return false;
        }
        // The quotes keep an empty string, '', apart from missing characters, which read "none".
        const auto text = [](const std::optional<std::string>& s) { return s ? "'" + *s + "'" : std::string("none"); };
        // The flags are masked to their device-independent bits, so left-hand or right-hand key
        // details do not enter the comparison.
        heard->add(kind + " " + std::to_string(event.keyCode) + " " + text(event.characters) + " " +
                   text(event.charactersIgnoringModifiers) + " flags " +
                   std::to_string(event.modifierFlags & modifierFlag::deviceIndependentMask) + (event.isRepeat ? " repeat" : ""));
        // Answering false leaves a key equivalent unhandled, which is why the Command chord is
        // expected a second time as an ordinary key down.
        return false;
    });
    // Handing the event back lets it go on to the panel; the press helper waits for the panel's
    // own "up" line, which depends on that.
    const auto monitor = host.graphics().addLocalMonitor(eventMask::keyUp, [heard](const MonitorEvent& event) {
        heard->add("monitor up " + std::to_string(event.keyCode));
        return std::optional<MonitorEvent>(event);
    });
    t.push_back("monitor " + std::to_string(monitor.has_value()));
    panels.orderFront(panel);
    panels.makeKey(panel);
    host.workspace().activate(host.processInfo().ownPid(), 2);
    // The typed keys are meant for this panel, so nothing is pressed until it is key.
    side.waitUntil([&] { return panels.isKey(panel); });
    // Each press ends with its key's up at the panel.
    const auto press = [&](std::uint16_t key, std::uint32_t modifiers, double hold) {
        // The trailing space makes the whole key code match: "up 1 " does not fit a line that
        // begins "up 12 ".
        const std::string up = "up " + std::to_string(key) + " ";
        side.command("sim.press", Json::array({key, modifiers, hold}));
        side.waitUntil([&] {
            // The lines are searched directly, so the mutex is taken by hand. Calling count or
            // take while it is held would lock the same mutex twice.
            std::lock_guard lock(heard->mutex);
            return std::any_of(heard->lines.begin(), heard->lines.end(),
                               [&](const std::string& line) { return line.starts_with(up); });
        });
        for (auto& line : heard->take()) t.push_back(std::move(line));
    };
    press(0, 0, 0);
    // A hold of one second brings repeats between the down and the up, seen as "down 0 'a' 'a'
    // flags 0 repeat".
    press(0, 0, 1.0);
    constexpr std::uint32_t carbonCommand = 256;
    // The press takes Carbon's modifier bit, while the panel's event carries
    // modifierFlag::command, so the test builds its expected lines from that flag.
    press(0, carbonCommand, 0);
    if (monitor) host.graphics().removeMonitor(*monitor);
    panels.close(panel);
    return t;
}

// An opacity animation's completion runs once: at its end, or at once when a
// new animation or an alpha set stops it.
std::vector<std::string> runAlphaCompletions(ParitySide& side) {
    std::vector<std::string> t;
    Panels& panels = side.host().panels();
    PanelOptions options;
    options.title = "Fading";
    options.frame = {100, 100, 240, 60};
    options.level = 3;
    const PanelId panel = panels.create(options);
    panels.orderFront(panel);
    auto heard = std::make_shared<Heard>();
    // This fade would last 60 seconds, so its completion is heard early because the next animation
    // replaces it; that puts "long" before "short".
    panels.animateAlpha(panel, 0, 60, [heard] { heard->add("long"); });
    panels.animateAlpha(panel, 1, 0.05, [heard] { heard->add("short"); });
    side.waitUntil([&] { return heard->count() >= 2; });
    panels.animateAlpha(panel, 0, 60, [heard] { heard->add("stopped by an alpha"); });
    // Setting the alpha directly stops the second long fade, whose completion is the third line.
    // Nothing has been taken in between, so the count runs on to 3.
    panels.setAlpha(panel, 1);
    side.waitUntil([&] { return heard->count() >= 3; });
    // The lines are taken after the third completion, and the alpha that follows must be the 1
    // just set and not a value from partway through the fade.
    t = heard->take();
    t.push_back("alpha " + std::to_string(panels.alpha(panel)));
    panels.close(panel);
    return t;
}

TEST(HostParity, KeysReachTheKeyPanelAlikeOnBothHosts) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runKeyBehaviours(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    const auto remote = runKeyBehaviours(remoteSide);
    for (std::size_t i = 0; i < std::max(local.size(), remote.size()); ++i)
        EXPECT_EQ(i < local.size() ? local[i] : "(none)", i < remote.size() ? remote[i] : "(none)") << "line " << i;
    // These lines are looked for without regard to their place; the comparison above is what holds
    // the two hosts to the same order.
    const auto has = [&](const std::string& line) { return std::find(local.begin(), local.end(), line) != local.end(); };
    const std::string command = std::to_string(modifierFlag::command);
    for (const std::string& line :
         {std::string("monitor 1"), std::string("down 0 'a' 'a' flags 0"), std::string("monitor up 0"),
          std::string("up 0 'a' 'a' flags 0"), std::string("down 0 'a' 'a' flags 0 repeat"),
          "equivalent 0 'a' 'a' flags " + command,
          "down 0 'a' 'a' flags " + command})
        EXPECT_TRUE(has(line)) << line;
}

TEST(HostParity, AnOpacityAnimationsCompletionRunsOnceAtItsEndOrItsStop) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runAlphaCompletions(side);
    }
    // The local transcript is checked against fixed lines first, so the remote side is then
    // compared with a known result.
    EXPECT_EQ(local, (std::vector<std::string>{"long", "short", "stopped by an alpha", "alpha 1.000000"}));
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(local, runAlphaCompletions(remoteSide));
}

TEST(HostParity, WindowServerBridgeGraphicsPanelsAndLayoutsAgree) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runWindowBehaviours(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    // The remote side starts from its own fresh desktop, not the one the local run has changed, so
    // both sessions begin on Space 3.
    auto remote = runWindowBehaviours(remoteSide);
    // Line by line, so that a difference shows where it is.
    for (std::size_t i = 0; i < std::max(local.size(), remote.size()); ++i)
        EXPECT_EQ(i < local.size() ? local[i] : "(none)", i < remote.size() ? remote[i] : "(none)") << "line " << i;
    auto has = [&](const std::string& line) { return std::find(local.begin(), local.end(), line) != local.end(); };
    // This list covers just part of the transcript; steps without a fixed line here are still held
    // to be the same on both hosts.
    for (const char* line : {"connection", "current 3", "register 806 0", "register other 1002", "move foreign 1002",
                             "heard 806 window 101", "heard 806 window 102", "container made", "found by name",
                             "hosted alone", "background transform 1", "heard 1329 space 3 current 0", "heard 1329 space 7 current 1", "current 7",
                             "heard 1327", "panel made", "panel gone 1", "event round trip", "faulted move 1001",
                             "move after 0", "displays 0 1", "warp 0", "cursor 300.000000,400.000000",
                             "panel visible 1 width 300.000000", "translate 0 a dead 0", "panel key 1",
                             "heard NSWindowDidBecomeKeyNotification own", "heard NSWindowDidMoveNotification own",
                             "heard NSWindowDidResizeNotification own", "menu 0", "alert 1000 Work", "alert 1001 Mail",
                             "accessory alert 1000 20.000000,15.500000", "closable key h",
                             "closed by its button 1", "closable will close",
                             "clock change heard 1"})
        EXPECT_TRUE(has(line)) << line;
}

TEST(HostParity, DisplayLinksTickOnTheFrameGridOnBothHosts) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runDisplayLink(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(local, runDisplayLink(remoteSide));
    // The whole transcript is given, so a line too many fails as well as a missing one.
    EXPECT_EQ(local, (std::vector<std::string>{"link 1", "no display 0", "period 60", "ticks on the grid"}));
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
