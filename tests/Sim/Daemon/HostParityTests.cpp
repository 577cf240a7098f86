// One run of facade behaviours on both hosts: LocalHost on the virtual clock
// and RemoteHost against kestrune-sim as a child process. Their transcripts
// (results and the order of events) must agree; latencies are checked as
// lower bounds only, on each host's own clock.

#include "ParitySides.hpp"

namespace kestrune::sim::daemon_test {
namespace {

// Plays one program's session through a Host (accessibility reads and writes, a fault, hot keys,
// window placement, icons and defaults) and turns each outcome into a line of text. The same
// function runs on a local and a remote side, and the two vectors must be equal. Events reach the
// transcript through callbacks that fill local vectors, so the side is made to wait before they
// are read. Later steps lean on earlier ones, such as the observer being registered before the
// window opens and the move that it hears.
std::string text(const AXResult& result) {
    std::string out = std::to_string(result.error);
    if (result.value) {
        // The value's kinds are tried in turn, and an array gives just its size, so two windows
        // read as "0 [2]". A value of another kind leaves the error code alone.
        if (auto* s = result.value->string()) out += " " + *s;
        else if (auto* p = result.value->as<Point>()) out += " (" + std::to_string(p->x) + "," + std::to_string(p->y) + ")";
        else if (auto* a = result.value->array()) out += " [" + std::to_string(a->size()) + "]";
    }
    return out;
}

// The behaviours, in one transcript.
std::vector<std::string> runBehaviours(ParitySide& side) {
    std::vector<std::string> t;
    Host& host = side.host();
    auto& ax = host.accessibility();

    // Enumeration.
    for (const auto& app : host.workspace().runningApplications()) t.push_back("app " + app.bundleIdentifier.value_or("?"));
    const AXElement app = ax.application(editor);
    auto windows = ax.copyAttribute(app, "AXWindows");
    t.push_back("AXWindows " + text(windows));
    std::vector<AXElement> elements;
    if (windows.value && windows.value->array())
        for (const auto& value : *windows.value->array())
            if (auto* element = value.element()) elements.push_back(*element);
    // The steps below use elements 0 and 1, so with fewer than two windows the transcript ends
    // here.
    if (elements.size() < 2) return t;
    for (const auto& element : elements) t.push_back("title " + text(ax.copyAttribute(element, "AXTitle")));

    // Reads take the application's latency (0.2 s), on either clock.
    double took = side.timed([&] { (void)ax.copyAttribute(elements[0], "AXSize"); });
    // The measured time goes into the line only when it is too short; otherwise a fixed text keeps
    // the two clocks' different readings from breaking the comparison.
    t.push_back(took >= 0.2 ? "latency spent" : "latency missing: " + std::to_string(took));

    // Notifications in order, from the user's open and the program's own move.
    std::vector<std::string> events;
    // The callback writes to events by reference, so the observer has to be released before this
    // function returns.
    auto observer = ax.createObserver(editor, [&](AXObserverId, const AXElement&, const std::string& name) {
        events.push_back(name);
    });
    t.push_back("observer " + std::to_string(observer.error));
    t.push_back("add " + std::to_string(ax.addNotification(observer.observer, app, "AXWindowCreated")));
    t.push_back("add " + std::to_string(ax.addNotification(observer.observer, elements[0], "AXWindowMoved")));
    // The same observer, element and name a second time is expected to be refused with -25209.
    t.push_back("add again " + std::to_string(ax.addNotification(observer.observer, app, "AXWindowCreated")));
    auto opened = side.command("sim.open", Json::array({"com.example.editor", "Fresh", nullptr, nullptr}));
    t.push_back("opened " + opened.dump());

    // Writes, and a refusal.
    t.push_back("move " + std::to_string(ax.setAttribute(elements[0], "AXPosition", AXValue(Point{100, 120}))));
    t.push_back("position " + text(ax.copyAttribute(elements[0], "AXPosition")));
    t.push_back("size settable " + std::to_string(ax.isAttributeSettable(elements[1], "AXSize").value));
    t.push_back("unknown " + text(ax.copyAttribute(elements[0], "AXNoSuchThing")));
    // Two events are due: AXWindowCreated from the window opened by sim.open, and AXWindowMoved
    // from the write to AXPosition.
    side.waitUntil([&] { return events.size() >= 2; });
    for (const auto& name : events) t.push_back("event " + name);

    // A fault's effect, once.
    side.command("sim.fault", Json::array({"set", "ax.copyAttribute", R"({"effect": "error:-25212", "times": 1})"}));
    t.push_back("faulted " + text(ax.copyAttribute(elements[0], "AXTitle")));
    t.push_back("after " + text(ax.copyAttribute(elements[0], "AXTitle")));

    // Hot keys reach their handler.
    std::vector<HotKeyEvent> keys;
    host.hotKeys().installHandler({{eventClassKeyboard, hotKeyEventKind::pressed}}, [&](const HotKeyEvent& event) {
        keys.push_back(event);
        return noErr;
    });
    // The key code and modifiers must match those of the sim.press below. The 7 is the
    // registration's own number and comes back in the event as "hot key 7".
    auto registered = host.hotKeys().registerHotKey(124, carbonModifier::option | carbonModifier::command,
                                                    {fourCharCode("TKVH"), 7}, true);
    t.push_back("registered " + std::to_string(registered.status));
    side.command("sim.press", Json::array({124, carbonModifier::option | carbonModifier::command, 0}));
    side.waitUntil([&] { return !keys.empty(); });
    for (const auto& key : keys) t.push_back("hot key " + std::to_string(key.id ? key.id->id : 0));

    // A window opened on the second Desktop is a member of that Space only.
    auto moved = side.command("sim.open", Json::array({"com.example.terminal", "Away", nullptr, 2}));
    const Json list = side.command("sim.list", Json::array());
    // The window is picked out by the id that sim.open returned, and its Spaces are expected to be
    // [7], the second Desktop's Space alone.
    for (const auto& window : list["windows"])
        if (window["id"] == moved) t.push_back("spaces " + window["spaces"].dump());

    // Icons and bundles, pixels included.
    const auto icon = host.workspace().icon(editor);
    t.push_back(icon ? "icon " + std::to_string(icon->pixelWidth) + " drawable " + std::to_string(icon->drawable())
                     : "no icon");
    const auto url = host.workspace().urlForBundleIdentifier("com.example.editor");
    t.push_back("bundle " + url.value_or("none"));
    if (url) t.push_back("file icon same " + std::to_string(host.workspace().iconForFile(*url) == icon));
    t.push_back("no bundle " + std::to_string(!host.workspace().urlForBundleIdentifier("com.example.none")));
    t.push_back("bundle URL " + host.workspace().application(editor)->bundleURL.value_or("none"));

    // Defaults outlive their writer.
    auto standard = host.defaults().userDefaults().standard();
    standard->setObject("kept", PlistValue(std::int64_t{5}));
    // The value is synchronized before the side moves on to its successor, which has to find it
    // there.
    t.push_back("synchronized " + std::to_string(standard->synchronize()));
    ax.releaseObserver(observer.observer);
    // From here on just the new host is used; the references taken from the old one are left alone
    // after this call.
    Host& next = side.successor();
    auto kept = next.defaults().userDefaults().standard()->object("kept");
    // A value that is missing or is not an integer reads "absent", so the test's "kept 5" needs
    // both the value and its type to have survived.
    t.push_back("kept " + (kept && kept->asInteger() ? std::to_string(*kept->asInteger()) : std::string("absent")));
    return t;
}

TEST(HostParity, LocalAndRemoteHostsAgree) {
    // The local side lives in its own block, so it is gone before the remote one starts.
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runBehaviours(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    auto remote = runBehaviours(remoteSide);
    EXPECT_EQ(local, remote);
    // And the transcript says what a Mac would.
    auto has = [&](const std::string& line) { return std::find(local.begin(), local.end(), line) != local.end(); };
    EXPECT_TRUE(has("latency spent"));
    EXPECT_TRUE(has("add again -25209"));
    EXPECT_TRUE(has("event AXWindowCreated"));
    EXPECT_TRUE(has("event AXWindowMoved"));
    EXPECT_TRUE(has("faulted -25212"));
    EXPECT_TRUE(has("hot key 7"));
    EXPECT_TRUE(has("spaces [7]"));
    EXPECT_TRUE(has("kept 5"));
    for (const char* line : {"icon 128 drawable 1", "bundle /Applications/Editor.app", "file icon same 1", "no bundle 1",
                             "bundle URL /Applications/Editor.app"})
        EXPECT_TRUE(has(line)) << line;
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
