/*
 * Checks the Graphics answers a client gets from a simulated World: window lists and descriptions,
 * displays, window levels, the pointer, mouse buttons and cursors. Most tests build a World from
 * one shared JSON scenario, attach a LocalHost as the client, change the World directly and ask
 * again through Graphics. Lists come back as property-list values, which two small helpers unpack
 * into window numbers and entries. Answers can also be written into a value the caller keeps, and
 * those tests compare the result with a fresh answer and check that its storage is reused. Faults,
 * given in the scenario or added later, replace or damage single answers.
 */
#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Editor (frontmost) has a window on the current Desktop, one on the other
// Desktop and a minimised one; a status item sits at layer 25; a hidden app
// and a desktop element at layer -1 come last in the scenario.
std::string windows(std::string extra = "") {
    // extra is pasted in after the apps array, just before the closing brace, so it has to begin
    // with a comma and hold whole members. The frames matter to the tests: the first display is
    // 1440 by 900 at the origin and the second begins at x 1440, which puts window 402 on the
    // second. Windows without a "spaces" entry count as being on the current Desktop.
    return R"({"format": 1,
      "displays": [
        {"id": 1, "uuid": "A-1", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1},
        {"id": 2, "uuid": "", "frame": [1440, 0, 1920, 1080], "desktops": [3]}],
      "apps": [
        {"pid": 10, "name": "Editor", "bundle": "com.example.editor", "windows": [
          {"id": 101, "title": "notes", "frame": [10, 40, 400, 300]},
          {"id": 102, "frame": [10, 40, 400, 300], "spaces": [2]},
          {"id": 103, "frame": [10, 40, 400, 300], "minimized": true}]},
        {"pid": 20, "name": "Menu", "policy": "accessory", "windows": [
          {"id": 201, "frame": [1400, 0, 24, 24], "layer": 25}]},
        {"pid": 30, "name": "Hidden", "hidden": true, "windows": [{"id": 301, "frame": [0, 25, 50, 50]}]},
        {"pid": 40, "name": "Finder", "windows": [
          {"id": 401, "frame": [0, 0, 1440, 900], "layer": -1},
          {"id": 402, "frame": [1500, 40, 300, 200], "spaces": [3], "alpha": 0.5}]}])" +
           extra + "}";
}

// A missing list or one that is not an array gives {-1}, so it cannot be taken for a list that is
// merely empty. An entry without a number gives 0 and keeps its place, which lets a test see where
// the damaged entry stands.
std::vector<std::int64_t> numbersOf(const std::optional<PlistValue>& list) {
    std::vector<std::int64_t> out;
    if (!list || !list->asArray()) return {-1};
    for (const auto& entry : *list->asArray()) {
        auto number = entry.asDictionary()->find("kCGWindowNumber");
        out.push_back(number == entry.asDictionary()->end() ? 0 : *number->second.asInteger());
    }
    return out;
}

// The result refers into list, so it lives no longer than list does; a temporary list will do
// within one full expression. The caller must know that the list holds an array of dictionaries.
// An index past the end throws.
const PlistDictionary& entryOf(const std::optional<PlistValue>& list, std::size_t index) {
    return *list->asArray()->at(index).asDictionary();
}

TEST(Graphics, WindowListsRunFrontToBackByLayerThenZOrderForEachOption) {
    World world(scenarioOf(windows()));
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    struct Case {
        std::uint32_t options;
        WindowNumber relativeTo;
        std::vector<std::int64_t> numbers;
    } cases[] = {
        {0, 0, {201, 101, 102, 103, 301, 402, 401}},
        {1, 0, {201, 101, 402, 401}},
        {17, 0, {201, 101, 402}},
        {8, 103, {103}},
        {8, 999, {}},
        {2, 101, {201}},  // on screen, in front of the window named
        {3, 402, {201, 101}},
        {2, 999, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbersOf(graphics.windowList(c.options, c.relativeTo)), c.numbers) << c.options;

    // Activation brings an application's windows forward within their layer.
    world.activate(40);
    // Window 402 moves ahead of 101, but its sibling 401 stays last and 201 stays first, because
    // activation does not cross layers.
    EXPECT_EQ(numbersOf(graphics.windowList(0, 0)), (std::vector<std::int64_t>{201, 402, 101, 102, 103, 301, 401}));
    world.hide(10);
    // Hiding application 10 takes 101 off screen; its other two windows were not in this list to
    // begin with.
    EXPECT_EQ(numbersOf(graphics.windowList(1, 0)), (std::vector<std::int64_t>{201, 402, 401}));
}

TEST(Graphics, AnEntryHoldsTheWindowsKeysAndItsTitleOnlyWithScreenCapture) {
    World world(scenarioOf(windows(R"(, "trust": {"screenCapture": ["org.kestrune.Capture"]})")));
    LocalHost host(world);
    ClientSetup capture;
    capture.bundle = "org.kestrune.Capture";
    // Two clients share one World and differ in their bundle, and the trust entry names the bundle
    // of this one.
    LocalHost capturing(world, capture);

    auto list = host.graphics().windowList(8, 402);
    const PlistDictionary& entry = entryOf(list, 0);
    // The type is part of the comparison: layer and pid are 64-bit integers, while bounds and
    // alpha are doubles.
    EXPECT_EQ(entry.at("kCGWindowLayer"), PlistValue(std::int64_t{0}));
    EXPECT_EQ(entry.at("kCGWindowBounds"),
              PlistValue(PlistDictionary{{"X", 1500.0}, {"Y", 40.0}, {"Width", 300.0}, {"Height", 200.0}}));
    EXPECT_EQ(entry.at("kCGWindowAlpha"), PlistValue(0.5));
    EXPECT_EQ(entry.at("kCGWindowOwnerPID"), PlistValue(std::int64_t{40}));
    EXPECT_EQ(entry.at("kCGWindowOwnerName"), PlistValue("Finder"));
    EXPECT_EQ(entry.at("kCGWindowIsOnscreen"), PlistValue(true));
    EXPECT_FALSE(entry.count("kCGWindowName"));
    // An off-screen window has no such key at all, rather than one holding false.
    EXPECT_FALSE(entryOf(host.graphics().windowList(8, 102), 0).count("kCGWindowIsOnscreen"));

    EXPECT_EQ(entryOf(capturing.graphics().windowList(8, 101), 0).at("kCGWindowName"), PlistValue("notes"));

    const std::vector<WindowNumber> named{402, 999, 101};
    // A description keeps the order asked for and skips the unknown 999. A full list would put 101
    // before 402.
    EXPECT_EQ(numbersOf(host.graphics().describeWindows(named)), (std::vector<std::int64_t>{402, 101}));
}

TEST(Graphics, ADescriptionIntoAKeptAnswerIsTheSameAnswerInTheRoomOfTheLast) {
    World world(scenarioOf(windows()));
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    const std::vector<WindowNumber> named{402, 999, 101, 102};
    std::optional<PlistValue> kept;
    // kept starts out empty, so this first call has to build the array that the later calls reuse.
    graphics.describeWindowsInto(named, kept);
    ASSERT_EQ(kept, graphics.describeWindows(named));
    // An equal data pointer later on means the array was neither replaced nor reallocated.
    const PlistValue* room = kept->asArray()->data();

    // The same windows are described, but those of application 10 change, so a stale answer would
    // fail the comparison that follows.
    world.hide(10);
    graphics.describeWindowsInto(named, kept);
    EXPECT_EQ(kept, graphics.describeWindows(named)) << "a new answer, not the last one";
    EXPECT_EQ(kept->asArray()->data(), room);
    graphics.describeWindowsInto(std::vector<WindowNumber>{101}, kept);
    EXPECT_EQ(numbersOf(kept), (std::vector<std::int64_t>{101}));
    EXPECT_EQ(kept->asArray()->data(), room) << "a shorter answer in the same room";

    // A dictionary has no array to reuse, so the call must replace the value outright.
    kept = PlistValue(PlistDictionary{});
    graphics.describeWindowsInto(named, kept);
    EXPECT_EQ(numbersOf(kept), (std::vector<std::int64_t>{402, 101, 102})) << "a kept value of another kind";
    // The call that writes into a kept value answers to the same fault name as the plain one. The
    // fault serves one call, which is why the second call below succeeds again.
    ASSERT_TRUE(world.faults().add({"graphics.describeWindows", {}, FaultEffect::of(FaultEffectKind::null), 1, 0, {}},
                                   world.now()));
    graphics.describeWindowsInto(named, kept);
    EXPECT_FALSE(kept) << "a null answer replaces the kept one";
    graphics.describeWindowsInto(named, kept);
    EXPECT_EQ(numbersOf(kept), (std::vector<std::int64_t>{402, 101, 102}));
}

TEST(Graphics, AListIntoAKeptAnswerIsTheListAskedAfreshWrittenOverTheLast) {
    World world(scenarioOf(windows(R"(, "trust": {"screenCapture": ["org.kestrune.Capture"]})")));
    ClientSetup capture;
    capture.bundle = "org.kestrune.Capture";
    // This client may capture the screen, so titles are part of its entries and the retitling
    // below changes the answer.
    LocalHost host(world, capture);
    Graphics& graphics = host.graphics();
    std::optional<PlistValue> kept;
    // Writes over whatever the previous step left in kept, then compares with a list built from
    // nothing. The steps therefore depend on their order: each one tests the move from the last
    // answer to the next.
    const auto same = [&](std::uint32_t options, WindowNumber relativeTo, const std::string& what) {
        graphics.windowListInto(options, relativeTo, kept);
        EXPECT_EQ(kept, graphics.windowList(options, relativeTo)) << what;
    };
    same(1, 0, "the first list");
    const PlistValue* room = kept->asArray()->data();
    // Entry 1 is window 101, in the list 201, 101, 402, 401. An unchanged address shows that the
    // value was assigned in place and its dictionary node kept.
    const PlistValue* owner = &entryOf(kept, 1).at("kCGWindowOwnerName");
    same(1, 0, "asked again");
    EXPECT_EQ(kept->asArray()->data(), room);
    EXPECT_EQ(&entryOf(kept, 1).at("kCGWindowOwnerName"), owner) << "an entry written over keeps its keys' nodes";

    // Each change below leaves the slots holding other windows' entries, other keys or fewer entries.
    world.activate(40);
    // Slot 1 held 101 and must now hold 402, with nothing of the old entry left behind.
    same(1, 0, "another order");
    same(0, 0, "every window, a longer list");
    world.window(101).window->frame = Rect{30, 60, 500, 320};
    // A long string needs storage of its own, so this also covers a kept title that has to grow.
    world.window(101).window->title = "a title longer than a short string holds";
    same(0, 0, "a window moved and retitled");
    same(8, 101, "one window");
    same(2, 101, "the windows in front of one");
    const WindowNumber dock = world.addSystemWindow(SystemWindowState{0, "Dock", 0, 20, {}, {}, 1, true});
    ASSERT_NE(dock, 0u);
    same(17, 0, "a system window placed by its layer");
    // The match narrows the fault to one key of one window, so the rest of the list is still
    // written as usual.
    ASSERT_TRUE(world.faults().add(
        {"graphics.windowListEntry", {{"window", "101"}, {"key", "kCGWindowBounds"}}, FaultEffect::missing(), 1, 0, {}},
        world.now()));
    // The comparing lambda would not do here: the fault serves one use, so the fresh list would
    // have the key and the kept one would not.
    graphics.windowListInto(17, 0, kept);
    const auto numbers = numbersOf(kept);
    // The position is looked up because activation and the added system window have both shifted
    // the order.
    const auto at = std::find(numbers.begin(), numbers.end(), 101);
    ASSERT_NE(at, numbers.end());
    EXPECT_FALSE(entryOf(kept, static_cast<std::size_t>(at - numbers.begin())).count("kCGWindowBounds"))
        << "a key a fault takes out goes from the kept entry";
    // The kept dictionary has lost the key by now, so this write must insert it and not merely
    // assign to it.
    same(17, 0, "the key back");
    world.hide(10);
    same(1, 0, "fewer windows");

    // It has a key that real entries use too, but at the top level, where an array belongs.
    kept = PlistValue(PlistDictionary{{"kCGWindowNumber", std::int64_t{7}}});
    same(1, 0, "a kept answer of another kind");
    // Slot 0 is not a dictionary, and slot 1 is one with a foreign key. That key has to go, or the
    // result would differ from the fresh list.
    kept = PlistValue(PlistArray{PlistValue("text"), PlistValue(PlistDictionary{{"other", 1}})});
    same(1, 0, "kept entries of other kinds and keys");
    ASSERT_TRUE(world.faults().add({"graphics.windowList", {}, FaultEffect::of(FaultEffectKind::null), 1, 0, {}},
                                   world.now()));
    // Called directly for the same reason as above: a single use would leave the fresh list whole.
    graphics.windowListInto(1, 0, kept);
    EXPECT_FALSE(kept) << "a null answer replaces the kept one";
    same(1, 0, "after a null answer");
}

// Each case gets a World of its own with one fault written in the scenario, so no fault can reach
// another case. These faults have no limit on their uses, and a check may therefore call Graphics
// several times under the same fault.
TEST(Graphics, FaultsBreakListsAndDisplaysAsTheProgramMustSurvive) {
    struct Case {
        std::string name;
        std::string fault;
        std::function<void(Graphics&)> check;
    } cases[] = {
        {"a null list", R"({"on": "graphics.windowList", "match": {"options": 1}, "effect": "null"})",
         [](Graphics& g) {
             // The match is on the options value, so the list asked for with 0 comes through
             // whole.
             EXPECT_FALSE(g.windowList(1, 0));
             EXPECT_TRUE(g.windowList(0, 0)) << "other options are unaffected";
         }},
        {"a list that is not an array", R"({"on": "graphics.windowList", "effect": "notArray"})",
         [](Graphics& g) { EXPECT_TRUE(g.windowList(0, 0)->asDictionary()); }},
        {"an entry without its number",
         R"({"on": "graphics.windowListEntry", "match": {"window": 101, "key": "kCGWindowNumber"}, "effect": "missing"})",
         [](Graphics& g) { EXPECT_EQ(numbersOf(g.windowList(17, 0)), (std::vector<std::int64_t>{201, 0, 402})); }},
        {"an entry without its layer",
         R"({"on": "graphics.windowListEntry", "match": {"key": "kCGWindowLayer"}, "effect": "missing"})",
         [](Graphics& g) { EXPECT_FALSE(entryOf(g.windowList(8, 101), 0).count("kCGWindowLayer")); }},
        {"an entry without bounds",
         R"({"on": "graphics.windowListEntry", "match": {"key": "kCGWindowBounds"}, "effect": "missing"})",
         [](Graphics& g) { EXPECT_FALSE(entryOf(g.windowList(8, 101), 0).count("kCGWindowBounds")); }},
        {"bounds without a width",
         R"({"on": "graphics.windowListEntry", "match": {"key": "Width"}, "effect": "missing"})",
         [](Graphics& g) {
             // The key matched is one inside the bounds dictionary, so faults reach nested keys as
             // well; the other three stay.
             const auto list = g.describeWindows(std::vector<WindowNumber>{101});
             const auto& bounds = *entryOf(list, 0).at("kCGWindowBounds").asDictionary();
             EXPECT_EQ(bounds.size(), 3u);
             EXPECT_FALSE(bounds.count("Width"));
         }},
        {"a shown window forced off screen",
         R"({"on": "graphics.windowOnScreen", "match": {"window": 101}, "effect": "value:false"})",
         [](Graphics& g) {
             // One forced answer decides both whether the window is listed and whether its
             // description has the on-screen key, so the two cannot disagree.
             EXPECT_EQ(numbersOf(g.windowList(17, 0)), (std::vector<std::int64_t>{201, 402}));
             EXPECT_FALSE(entryOf(g.describeWindows(std::vector<WindowNumber>{101}), 0).count("kCGWindowIsOnscreen"));
         }},
        {"a window of another Desktop forced on screen",
         R"({"on": "graphics.windowOnScreen", "match": {"window": 102}, "effect": "value:true"})",
         [](Graphics& g) {
             // Window 102 turns up behind 101, in its usual place in the order, and not at either
             // end.
             EXPECT_EQ(numbersOf(g.windowList(1, 0)), (std::vector<std::int64_t>{201, 101, 102, 402, 401}));
             EXPECT_EQ(entryOf(g.describeWindows(std::vector<WindowNumber>{102}), 0).at("kCGWindowIsOnscreen"),
                       PlistValue(true));
         }},
        {"a null description", R"({"on": "graphics.describeWindows", "effect": "null"})",
         [](Graphics& g) { EXPECT_FALSE(g.describeWindows(std::vector<WindowNumber>{101})); }},
        {"a nil display UUID", R"({"on": "graphics.displayUUID", "match": {"display": 1}, "effect": "null"})",
         [](Graphics& g) { EXPECT_FALSE(g.displayUUID(1)); }},
        {"a failing display list", R"({"on": "graphics.activeDisplayList", "effect": "error:1001"})",
         [](Graphics& g) { EXPECT_EQ(g.activeDisplayList(8), (DisplayIds{1001, {}})); }},
        {"a refused warp", R"({"on": "graphics.warpCursor", "effect": "error:1004"})",
         [](Graphics& g) {
             // The position is read first because a refused warp must leave the pointer where it
             // was.
             const Point before = g.cursorLocation();
             EXPECT_EQ(g.warpCursor(Point{5, 5}), 1004);
             EXPECT_EQ(g.cursorLocation(), before);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault text becomes the sole element of a "faults" array, with the leading comma the
        // scenario needs.
        World world(scenarioOf(windows(", \"faults\": [" + c.fault + "]")));
        LocalHost host(world);
        c.check(host.graphics());
        EXPECT_NE(world.journal().text().find(" fault "), std::string::npos) << "the journal names the fault";
    }
}

TEST(Graphics, WindowLevelsComeFromTheLevelsKnob) {
    World defaults(scenarioOf(R"({"format": 1})"));
    LocalHost host(defaults);
    // Pairs of key and expected level. Two levels lie close to the top of a signed 32-bit integer:
    // 2147483631 is 16 below the limit, so code that adds more than that to it would overflow.
    const std::pair<std::int32_t, std::int32_t> table[] = {
        {3, -20}, {10, 8}, {14, 2147483631}, {16, 200}, {19, 2147483630}, {4, 0}};
    for (auto [key, level] : table) EXPECT_EQ(host.graphics().windowLevelForKey(key), level) << key;

    // The knob maps keys, written as strings, to levels and is laid over the defaults one key at a
    // time.
    World set(scenarioOf(R"({"format": 1, "knobs": {"levels": {"14": 7, "4": -3}}})"));
    LocalHost other(set);
    EXPECT_EQ(other.graphics().windowLevelForKey(14), 7);
    EXPECT_EQ(other.graphics().windowLevelForKey(4), -3);
    EXPECT_EQ(other.graphics().windowLevelForKey(3), -20) << "keys the scenario leaves keep their default";
}

TEST(Graphics, DisplaysAnswerFromTheWorld) {
    World world(scenarioOf(windows()));
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    EXPECT_EQ(graphics.activeDisplayList(8), (DisplayIds{0, {1, 2}}));
    // A smaller limit cuts the list short and is not an error; the status stays 0.
    EXPECT_EQ(graphics.activeDisplayList(1), (DisplayIds{0, {1}}));
    EXPECT_EQ(graphics.displayUUID(1), "A-1");
    EXPECT_FALSE(graphics.displayUUID(2)) << "an empty uuid is none";
    EXPECT_FALSE(graphics.displayUUID(9));
    EXPECT_TRUE(graphics.displayIsMain(1));
    EXPECT_FALSE(graphics.displayIsMain(2));
    // An unknown display gives a zero rectangle, so a caller cannot tell it from an empty display
    // by an error.
    EXPECT_EQ(graphics.displayBounds(9), Rect::zero());
}

TEST(Graphics, ThePointerIsTopLeftForEventsAndBottomLeftForTheMouseLocation) {
    World world(scenarioOf(windows()));
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    // Half of 1440 by 900 is (720, 450).
    EXPECT_EQ(graphics.cursorLocation(), (Point{720, 450})) << "it starts at the primary display's centre";
    EXPECT_EQ(graphics.warpCursor(Point{1500, 100}), 0);
    EXPECT_EQ(graphics.cursorLocation(), (Point{1500, 100}));
    // The flip uses the height of the primary display even when the pointer is on the other one:
    // 900 - 100 = 800, not 1080 - 100.
    EXPECT_EQ(graphics.mouseLocationBottomLeft(), (Point{1500, 800}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One coordinate that is not finite is enough for a refusal, and the pointer stays at its last
    // good place.
    for (Point bad : {Point{nan, 0}, Point{0, inf}, Point{-inf, -inf}})
        EXPECT_EQ(graphics.warpCursor(bad), cgErrorIllegalArgument);
    EXPECT_EQ(graphics.cursorLocation(), (Point{1500, 100}));
}

TEST(Graphics, TheUsersMouseEntersWithFlagsAndClicksAndTheHitTestLooksBehindAWindow) {
    World world(scenarioOf(windows()));
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    world.holdModifiers(256);
    // Mouse input moves the pointer as well as changing the button state, so no warp is needed
    // first. The last argument is the click count.
    world.mouseInput(cgEventType::leftMouseDown, {100, 100}, 2);
    EXPECT_EQ(graphics.pressedMouseButtons(), 1u);
    EXPECT_EQ(graphics.cursorLocation(), (Point{100, 100}));
    world.mouseInput(cgEventType::leftMouseUp, {100, 100}, 2);
    EXPECT_EQ(graphics.pressedMouseButtons(), 0u);
    ASSERT_EQ(world.receivedMouseEvents().size(), 2u);
    // The press goes to pid 10, whose window 101 covers x 10 to 410 and y 40 to 340 and so
    // contains (100, 100).
    EXPECT_EQ(world.receivedMouseEvents()[0], (World::ReceivedMouseEvent{10, cgEventType::leftMouseDown, {100, 100}, 0, 2}));

    // Bottom-left (100, 800) is top-left (100, 100) on the 900-point primary display.
    EXPECT_EQ(graphics.windowNumberAtPoint({100, 800}, 0), 101u);
    EXPECT_NE(graphics.windowNumberAtPoint({100, 800}, 101), 101u) << "only the windows behind it";
    // 0 means no window, so an unknown reference window does not fall back to searching them all.
    EXPECT_EQ(graphics.windowNumberAtPoint({100, 800}, 999), 0u) << "behind a window not listed: none";
}

TEST(Graphics, AClientsCursorShowsWhileItIsActive) {
    World world(scenarioOf(windows()));
    LocalHost host(world);
    Graphics& graphics = host.graphics();
    // The choice is remembered for this client although another application is in front; it has no
    // effect on the screen yet.
    graphics.setCursor(CursorKind::resizeUpDown);
    EXPECT_EQ(world.cursorShown(), CursorKind::arrow) << "in the background";
    // Writing the state directly is enough: the cursor shown is worked out when asked for, and the
    // client need not set it again.
    world.state().frontmost = host.pid();
    EXPECT_EQ(world.cursorShown(), CursorKind::resizeUpDown);
    EXPECT_EQ(graphics.currentSystemCursor(), CursorKind::resizeUpDown);
}

}  // namespace
}  // namespace kestrune::sim
