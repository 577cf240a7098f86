/*
 * Drives placement passes over canvases of simulated windows and checks what reached the screen,
 * what the windows remember and what the recovery store holds. A pass packs the canvas into
 * columns, then places it, both on the program's lane; the canvas outlives the pass, so a second
 * run starts from the state the first one left. Journal indices taken before a pass separate its
 * writes from earlier ones. Later tests fail the store, snapshot it before frame writes, or call
 * the pairing of plan items and windows directly.
 */
#include "PlacementFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/WindowPlacement.hpp"

#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace kestrune {
namespace {

// `count` windows of 700 × 600 for the editor (pid 501, ids 100 up), the
// last one `lastWidth` wide, and, when asked, one window of a hung
// application (pid 601, id 900).
std::string manyWindows(int count, bool hung, int lastWidth = 700) {
    std::ostringstream out;
    out << R"({ "format": 1, "displays": [
      { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1], "current": 1 },
      { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [2], "current": 2 } ],
      "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [)";
    // Window i gets id 100 + i and element 1 + i, the numbering the tests repeat when they ask for
    // windows. They share one starting frame, so a window still at 40, 60 with 700 × 600 after a
    // pass can be told as one that was left alone.
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << R"({ "id": )" << 100 + i << R"(, "element": )" << 1 + i << R"(, "title": "w)" << i
            << R"(", "frame": [40, 60, )" << (i + 1 == count ? lastWidth : 700) << R"(, 600] })";
    out << "] }";
    if (hung)
        out << R"(, { "pid": 601, "bundle": "com.example.hung", "name": "Hung", "hung": true,
                     "windows": [ { "id": 900, "element": 1, "title": "stuck", "frame": [40, 60, 700, 600] } ] })";
    out << R"(], "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
    return out.str();
}

// Holds the canvas between runs: parked flags and last managed frames from one run are the input
// of the next, which the tests of an unchanged second pass need.
struct Pass {
    PlacementProgram& program;
    // The key names the first display's uuid and desktop 1, as in the scenario; displays[0] below
    // is that same display.
    Canvas canvas{SpaceKey{"AAAAAAAA-1111", 1}};
    std::vector<DisplayInfo> displays{placementDisplay(true), placementDisplay(false)};

    void add(const std::shared_ptr<ManagedWindow>& w) { canvas.windows.push_back(w); }
    void run(PlacementRequest request) {
        program.onLane([&] {
            PlacementEnvironment environment{placementConfiguration(), program.context->logger(),
                                             [] { return UUID::random(); }, std::nullopt};
            // Packing comes first because placement works on the columns it leaves in the canvas.
            pack(canvas, environment.configuration, environment.logger);
            placeWindows(program.services(), environment, canvas, displays[0], displays, request);
            return true;
        });
    }
};

// Six columns of 700 pt cannot share a display of 1600 pt. From the left edge, two with the 8 pt
// gap take 1408 pt and a third can begin in the rest, hence the bounds of one to three placed
// windows.
TEST(Placement, PlacesTheVisibleColumnsAndParksTheRest) {
    PlacementProgram program(manyWindows(6, false));
    Pass pass{program};
    for (int i = 0; i < 6; ++i) pass.add(program.window(501, 1 + i, 100 + i));
    pass.run({});
    int placed = 0;
    for (const auto& w : pass.canvas.windows) {
        const Rect frame = program.frameOf(w->windowID);
        if (w->parked) {
            // The neighbour display begins right at the edge, so a window parked on the wrong side
            // would be in full view there.
            EXPECT_FALSE(frame.intersects(placementDisplay(false).frameFull)) << w->windowID;
            EXPECT_TRUE(program.recovery->hasRecord(w->windowID)) << w->windowID;
        } else {
            ++placed;
            // The remembered frame has to match what the world really holds, since later passes
            // compare against it.
            EXPECT_EQ(w->lastManagedRect, frame) << w->windowID;
            EXPECT_TRUE(placementDisplay().visibleFrame.intersects(frame)) << w->windowID;
        }
    }
    EXPECT_GE(placed, 1);
    EXPECT_LE(placed, 3);

    // An unchanged second pass with slide writes nothing: kept park origins
    // are not rewritten and placed windows are where they were left.
    const std::size_t start = program.journalSize();
    PlacementRequest slide;
    slide.allowSlide = true;
    pass.run(slide);
    EXPECT_EQ(program.frameWrites(start), 0u);
}

// With a sliver of 1 pt, a 300 pt window parked to the left belongs at x = -299. A spot worked out
// for 700 pt would be x = -699, which puts its right edge at -399 and hides it completely; the
// stale 1000 pt frame would put it further out still.
TEST(Placement, AParkedWindowKeepsASliverOfItsOwnWidthWhateverSizeThePlanHad) {
    // The window is 300 pt wide. The plan sizes a window it never placed as a
    // 700-pt tile, and a recorded frame may be stale (a replacement under a new
    // number, a resize by the application). With the neighbour on the right it
    // is parked to the left, where a spot computed for the wrong width would
    // leave nothing of it on screen.
    for (const std::optional<Rect> recorded : {std::optional<Rect>(), std::optional(Rect{0, 25, 1000, 600})}) {
        SCOPED_TRACE(recorded ? "stale recorded frame" : "never placed");
        PlacementProgram program(manyWindows(4, false, 300));
        Pass pass{program};
        for (int i = 0; i < 4; ++i) pass.add(program.window(501, 1 + i, 100 + i));
        // A reference into the canvas list, so no window may be added after this line.
        const auto& narrow = pass.canvas.windows.back();
        narrow->lastManagedRect = recorded;
        pass.run({});
        ASSERT_TRUE(narrow->parked);
        const Rect frame = program.frameOf(103);
        // The intersection is null when the window lies wholly outside the display, which is the
        // failure looked for; the width limit then rules out a window left too far in.
        const Rect shown = frame.intersection(placementDisplay().frameFull);
        EXPECT_FALSE(shown.isNull()) << frame.minX();
        EXPECT_LE(shown.width(), 2);
        EXPECT_FALSE(frame.intersects(placementDisplay(false).frameFull));
    }
}

// Window 100 is hosted and 101 is not. With a presentHome that accepts 101, the pass leaves both
// frames to the caller and 100 stays parked. Without one, the parked state of 100 is cleared, yet
// its frame is still not written.
TEST(Placement, HostedWindowsAreLeftToTheCaller) {
    for (bool withPresent : {true, false}) {
        SCOPED_TRACE(withPresent ? "presentHome given" : "no presentHome");
        PlacementProgram program(manyWindows(2, false));
        Pass pass{program};
        auto a = program.window(501, 1, 100);
        auto b = program.window(501, 2, 101);
        // The parked state is set by hand while the world keeps the window at 40, 60. An origin of
        // -699 is what a 700 pt window has with 1 pt showing.
        a->parked = true;
        a->parkedOrigin = Point{-699, 60};
        pass.add(a);
        pass.add(b);
        PlacementRequest request;
        request.hosted = {100};
        int presented = 0;
        if (withPresent)
            request.presentHome = [&](ManagedWindow& w, const Rect&, const Rect&) {
                // Adds one when the callback is asked about window 101, so the count of 1 below
                // also excludes a second call for it.
                presented += w.windowID == 101;
                return w.windowID == 101;
            };
        const std::size_t start = program.journalSize();
        pass.run(request);
        if (withPresent) {
            EXPECT_EQ(program.frameWrites(start), 0u);
            EXPECT_TRUE(a->parked);
            EXPECT_EQ(presented, 1);
        } else {
            EXPECT_FALSE(a->parked);
            EXPECT_FALSE(a->parkedOrigin);
            EXPECT_EQ(program.frameOf(100), (Rect{40, 60, 700, 600}));
        }
    }
}

// The application refuses to go below 760 pt, while the window asks for 600. The pass learns 760
// from the refusal and, if it may rerun, places the window again with it: two log lines. Under
// slide it learns the same minimum but stops after one.
TEST(Placement, ARefusedSizeRerunsOnceAndNeverUnderSlide) {
    for (bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "allowSlide" : "no slide");
        PlacementProgram program;
        Pass pass{program};
        auto wide = program.window(503, 1, 31, 600);
        pass.add(wide);
        PlacementRequest request;
        request.mayRerun = true;
        request.allowSlide = slide;
        pass.run(request);
        EXPECT_EQ(wide->minMain, 760);
        EXPECT_EQ(program.loggedCount("place wid=31"), slide ? 1u : 2u);
    }
}

// The second constructor argument leaves out the fixture's tokens, so no recovery record can be
// made. A window may then be moved only if it ends wholly on the display, where it would need no
// record.
TEST(Placement, AWindowWithoutARecoveryIdentityIsNeitherParkedNorWritten) {
    PlacementProgram program(manyWindows(5, false), false);
    Pass pass{program};
    for (int i = 0; i < 5; ++i) pass.add(program.window(501, 1 + i, 100 + i));
    // The last window is parked (off strip) but its plan places it on screen now.
    pass.canvas.windows.back()->parked = true;
    pass.run({});
    // Windows wholly on the display need no record and are written; every
    // other one keeps its frame and state for this pass.
    int untouched = 0;
    for (const auto& w : pass.canvas.windows) {
        // A window that the pass wrote has a managed frame, and one it skipped has none, so this
        // tells the two groups apart.
        if (w->lastManagedRect) {
            EXPECT_TRUE(placementDisplay().visibleFrame.contains(program.frameOf(w->windowID))) << w->windowID;
            continue;
        }
        ++untouched;
        EXPECT_EQ(program.frameOf(w->windowID), (Rect{40, 60, 700, 600})) << w->windowID;
    }
    // Two columns of 700 pt fit wholly within 1600 pt and a third does not, so of five windows at
    // least three stay where they were.
    EXPECT_GE(untouched, 3);
    // The window was marked parked before the pass and its move on screen was refused, so the flag
    // must survive; clearing it would claim a move that did not happen.
    EXPECT_TRUE(pass.canvas.windows.back()->parked);
    EXPECT_TRUE(program.logged("frame recovery: wid=104 park/trim refused (recovery identity unavailable)"));
}

TEST(Placement, AHungApplicationCostsOnlyItsTimeoutsAndTheOthersArePlaced) {
    PlacementProgram program(manyWindows(19, true));
    Pass pass{program};
    auto stuck = program.window(601, 1, 900);
    pass.add(stuck);
    for (int i = 0; i < 19; ++i) pass.add(program.window(501, 1 + i, 100 + i));
    // Simulated seconds, so the time-outs cost the test no real waiting and the limits do not
    // depend on the machine.
    const double before = program.now();
    pass.run({});
    const double spent = program.now() - before;
    // The hung window is placed first: a frame write (four writes at the
    // 1 s process time-out, the enhanced-interface read at 0.25 s) and a
    // read-back at 0.25 s.
    EXPECT_LE(spent, 4 * 1.0 + 4 * 0.25 + 0.1);
    // The lower limit shows that the pass did run into the hung application; a pass that skipped
    // the window would meet the upper limit of 5.1 s without proving anything.
    EXPECT_GT(spent, 0.5);
    int parked = 0;
    for (const auto& w : pass.canvas.windows) {
        if (w == stuck) continue;
        parked += w->parked;
        if (!w->parked) {
            EXPECT_EQ(w->lastManagedRect, program.frameOf(w->windowID)) << w->windowID;
        }
    }
    // At least 15 of the 19 healthy windows are parked, which shows that the pass went on through
    // the strip after the time-outs.
    EXPECT_GE(parked, 15);
}

// The host's Accessibility, which notes before every frame write what a crash
// there would leave of the frame recovery store: the World keeps a program's
// defaults as a preferences daemon does, so what it holds when the program
// dies is what the next launch reads.
class CrashAtEveryFrameWrite final : public Accessibility {
public:
    // Keeps references to both arguments, so the wrapped accessibility and the world must outlive
    // it.
    CrashAtEveryFrameWrite(Accessibility& inner, sim::World& world) : inner_(inner), world_(world) {}

    /// Per frame write, in order: the store's records then, none when absent.
    std::vector<std::map<std::string, WindowFrameRecovery::Record>> left;

    // The snapshot is taken before the call is passed on, so it holds what would be on record if
    // the program died with this frame not yet written.
    AXErr setAttribute(const AXElement& element, std::string_view name, const AXValue& value) override {
        if (name == "AXPosition" || name == "AXSize") {
            const auto values = world_.programDefaults(UserDefaultsSuites::standardDomain);
            std::optional<WindowFrameRecovery::Payload> payload;
            if (auto found = values.find(WindowFrameRecovery::payloadKey); found != values.end())
                payload = WindowFrameRecovery::Payload::decode(found->second);
            // An absent or undecodable payload adds an empty map instead of nothing, which keeps
            // index i of `left` in step with frame write i.
            left.push_back(payload ? payload->records : std::map<std::string, WindowFrameRecovery::Record>{});
        }
        return inner_.setAttribute(element, name, value);
    }

    // From here on the calls are passed through unchanged, so the pass meets the same applications
    // as without the wrapper.
    bool isProcessTrusted(bool prompt) override { return inner_.isProcessTrusted(prompt); }
    AXElement systemWide() override { return inner_.systemWide(); }
    AXElement application(Pid pid) override { return inner_.application(pid); }
    AXErr setMessagingTimeout(const AXElement& e, double s) override { return inner_.setMessagingTimeout(e, s); }
    AXResult copyAttribute(const AXElement& e, std::string_view n) override { return inner_.copyAttribute(e, n); }
    AXBatch copyMultipleAttributes(const AXElement& e, std::span<const std::string> n) override {
        return inner_.copyMultipleAttributes(e, n);
    }
    AXBool isAttributeSettable(const AXElement& e, std::string_view n) override {
        return inner_.isAttributeSettable(e, n);
    }
    AXErr performAction(const AXElement& e, std::string_view a) override { return inner_.performAction(e, a); }
    AXNames copyActionNames(const AXElement& e) override { return inner_.copyActionNames(e); }
    AXNames copyAttributeNames(const AXElement& e) override { return inner_.copyAttributeNames(e); }
    AXPid pidOf(const AXElement& e) override { return inner_.pidOf(e); }
    AXResult elementAtPosition(Point p) override { return inner_.elementAtPosition(p); }
    AXWindow windowNumber(const AXElement& e) override { return inner_.windowNumber(e); }
    AXObserverResult createObserver(Pid pid, AXObserverCallback c) override {
        return inner_.createObserver(pid, std::move(c));
    }
    AXErr addNotification(AXObserverId o, const AXElement& e, std::string_view n) override {
        return inner_.addNotification(o, e, n);
    }
    AXErr removeNotification(AXObserverId o, const AXElement& e, std::string_view n) override {
        return inner_.removeNotification(o, e, n);
    }
    void releaseObserver(AXObserverId o) override { inner_.releaseObserver(o); }
    std::optional<std::vector<std::uint8_t>> remoteTokenCreate(const AXElement& e) override {
        return inner_.remoteTokenCreate(e);
    }
    std::optional<AXElement> createWithRemoteToken(std::span<const std::uint8_t> t) override {
        return inner_.createWithRemoteToken(t);
    }

private:
    Accessibility& inner_;
    sim::World& world_;
};

TEST(Placement, ACrashAtAnyFrameWriteOfAPassFindsTheHomeOfEveryWindowItParksOrTrims) {
    PlacementProgram program(manyWindows(8, false));
    CrashAtEveryFrameWrite crashes(program.host->accessibility(), program.world);
    Pass pass{program};
    for (int i = 0; i < 8; ++i) pass.add(program.window(501, 1 + i, 100 + i));
    program.onLane([&] {
        ProcessContext& c = *program.context;
        // The program's own client would write past the wrapper, so the pass gets a client of its
        // own; the wrapper goes into the services as well, to note frame writes made by either
        // route.
        AXClient client(AXClientServices{crashes, program.host->workspace(), program.host->graphics(),
                                         program.host->processInfo(), program.host->mainQueue(), c.logger(),
                                         c.configStore(), c.benchSwitches(), c.navTrace(), c.operationLabels()});
        // The column that would spill onto the neighbour display is trimmed to the edge.
        StripLayout::Configuration configuration = placementConfiguration();
        configuration.peekTailMode = PeekTailMode::trim;
        PlacementEnvironment environment{configuration, c.logger(), [] { return UUID::random(); }, std::nullopt};
        pack(pass.canvas, environment.configuration, environment.logger);
        placeWindows(FrameWriteServices{client, crashes, program.host->processInfo(), c.logger(), *program.recovery,
                                        c.phaseTimes(), c.frameWriteState()},
                     environment, pass.canvas, pass.displays[0], pass.displays, {});
        return true;
    });
    // Parked windows, and those the pass trimmed (narrower than their
    // column) or left partly off the display.
    std::set<std::string> recorded;
    int parked = 0, trimmed = 0;
    for (const auto& w : pass.canvas.windows) {
        const Rect frame = program.frameOf(w->windowID);
        // The columns are 700 pt wide, so a width under 699 means trimmed, with 1 pt left for
        // rounding. A frame that leaves the visible area counts too, whatever its width.
        const bool cut = !placementDisplay().visibleFrame.contains(frame) || frame.width() < 699;
        parked += w->parked;
        trimmed += !w->parked && cut;
        if (w->parked || cut) recorded.insert(std::to_string(w->windowID));
    }
    EXPECT_GE(parked, 4);
    EXPECT_GE(trimmed, 1);
    // Every window in the set was moved or resized, so there is at least one snapshot for each.
    // Without this check an empty list would let the loop below pass unseen.
    ASSERT_GE(crashes.left.size(), recorded.size());
    const auto& records = program.recovery->records();
    for (std::size_t i = 0; i < crashes.left.size(); ++i) {
        SCOPED_TRACE("crash at frame write " + std::to_string(i + 1));
        for (const auto& id : recorded) {
            // Looked up from the first snapshot on: the records of the whole pass have to be
            // stored before its first frame write, not each just before its own window moves.
            const auto found = crashes.left[i].find(id);
            ASSERT_NE(found, crashes.left[i].end()) << id;
            // Comparing with the final records also shows that a stored home is not replaced later
            // in the pass, for instance by a frame the pass itself had set.
            EXPECT_EQ(found->second, records.at(id)) << id;
        }
    }
}

TEST(Placement, APassOfFiveHundredNewWindowsWritesTheStoreOnceBeforeItsFirstFrame) {
    PlacementProgram program(manyWindows(500, false));
    Pass pass{program};
    for (int i = 0; i < 500; ++i) pass.add(program.window(501, 1 + i, 100 + i));
    // Returns the journal positions of the synchronize calls, not just their number, so that the
    // order against the frame writes can be checked.
    const auto storeWrites = [&](std::size_t first) {
        std::vector<std::size_t> at;
        auto entries = program.world.journal().entries(program.host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].method == "defaults.synchronize") at.push_back(i);
        return at;
    };
    const std::size_t start = program.journalSize();
    pass.run({});
    const auto writes = storeWrites(start);
    // One write covers 500 windows. The check has to stop the test on failure because writes[0] is
    // read next.
    ASSERT_EQ(writes.size(), 1u);
    // Nothing moved before the write.
    EXPECT_EQ(program.frameWrites(start) - program.frameWrites(writes[0]), 0u);
    std::size_t parked = 0;
    for (const auto& w : pass.canvas.windows) {
        if (!w->parked) continue;
        ++parked;
        EXPECT_TRUE(program.recovery->hasRecord(w->windowID)) << w->windowID;
    }
    EXPECT_GE(parked, 490u);

    // An unchanged pass writes nothing.
    const std::size_t again = program.journalSize();
    PlacementRequest slide;
    slide.allowSlide = true;
    pass.run(slide);
    EXPECT_TRUE(storeWrites(again).empty());
}

// Both cases leave the pass without stored records, so windows that would be parked or trimmed
// keep their frames, while those that fit wholly on the display are still placed. They differ in
// the log: a failed write is reported once, an unreadable store brings no such message.
TEST(Placement, WhenThePassCannotStoreItsRecordsNoWindowIsParkedOrTrimmed) {
    struct Case {
        const char* what;
        std::function<void(PlacementProgram&)> arrange;
        bool warned;
    };
    const Case cases[] = {
        {"the one write fails",
         [](PlacementProgram& p) { p.addFault(axFault("defaults.synchronize", {}, "error:1")); }, true},
        {"the store is unreadable",
         [](PlacementProgram& p) {
             p.onLane([&] {
                 const std::string text = "not json";
                 p.host->defaults().userDefaults().standard()->setObject(
                     WindowFrameRecovery::payloadKey, PlistValue(PlistData(text.begin(), text.end())));
                 // The fixture's store was made before the bad bytes were put in, so it is
                 // replaced by one that starts with them in place.
                 p.recovery = std::make_unique<WindowFrameRecovery>(p.host->defaults().userDefaults().standard(),
                                                                    p.context->logger(), p.probe(true));
                 return true;
             });
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementProgram program(manyWindows(6, false));
        // Has to come before the pass, and after the program exists, since both cases change the
        // running program.
        c.arrange(program);
        Pass pass{program};
        for (int i = 0; i < 6; ++i) pass.add(program.window(501, 1 + i, 100 + i));
        pass.run({});
        int placed = 0;
        for (const auto& w : pass.canvas.windows) {
            EXPECT_FALSE(w->parked) << w->windowID;
            const Rect frame = program.frameOf(w->windowID);
            if (w->lastManagedRect) {
                ++placed;
                EXPECT_TRUE(placementDisplay().visibleFrame.contains(frame)) << w->windowID;
            } else {
                EXPECT_EQ(frame, (Rect{40, 60, 700, 600})) << w->windowID;
            }
        }
        EXPECT_GE(placed, 1);
        EXPECT_EQ(program.loggedCount("frame recovery: could not persist recovery records"), c.warned ? 1u : 0u);
    }
}

// Presents the windows together once, then each of them alone, and expects the same home frame
// both ways.
TEST(Placement, AWindowPresentedAloneGetsTheHomeFrameItGetsAmongAll) {
    // The home frames of the first windows asked for are made one by one and
    // the rest all at once; the windows the caller carries are not presented.
    constexpr int count = 6;
    const auto homesOf = [&](std::optional<WindowNumber> only) {
        PlacementProgram program(manyWindows(count, false));
        Pass pass{program};
        for (int i = 0; i < count; ++i) {
            pass.add(program.window(501, 1 + i, 100 + i));
            // Widths run from 400 to 700 in steps of 60, so a home frame taken from the wrong
            // window would differ in width.
            pass.canvas.windows.back()->requestedWidth = 400 + 60 * i;
        }
        pass.canvas.setScrollOffset(900);
        PlacementRequest request;
        request.hostAll = true;
        std::map<WindowNumber, Rect> homes;
        request.presentHome = [&](ManagedWindow& w, const Rect&, const Rect& home) {
            homes[w.windowID] = home;
            // Returning true tells the pass that the caller has dealt with the window; the frame
            // is just collected here.
            return true;
        };
        if (only)
            request.carry = [&](std::span<const PlacementRequest::Pair> pairs, std::vector<char>& taken) {
                // The callee sizes the list. A nonzero entry marks a window as carried, so with
                // `only` = 102 the entries for the other five are 1 and presentHome is asked about
                // 102 alone.
                taken.assign(pairs.size(), 0);
                for (std::size_t i = 0; i < pairs.size(); ++i) taken[i] = pairs[i].second->windowID != *only;
            };
        pass.run(request);
        return homes;
    };
    const auto all = homesOf(std::nullopt);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(count));
    // If the homes were equal, the comparison below could not notice a mix-up.
    EXPECT_NE(all.at(100), all.at(105)) << "windows of other widths have homes of their own";
    for (const auto& [window, home] : all) {
        SCOPED_TRACE(window);
        const auto alone = homesOf(window);
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_EQ(alone.at(window), home);
    }
}

// Pairs come out in the order of the items: 102 takes the third window and 100 the first. Item 7
// matches no window and window 101 has no item, and both are left out without shifting the rest.
TEST(Placement, ItemsPairWithTheWindowOfTheirOwnIDWhateverTheOrder) {
    PlacementProgram program(manyWindows(3, false));
    Canvas::WindowList tiled{program.window(501, 1, 100), program.window(501, 2, 101), program.window(501, 3, 102)};
    auto item = [](std::uint32_t id) {
        return StripLayout::ItemPlan{id, Rect{}, StripLayout::Place{}};
    };
    // Out of step: one item missing, one unknown, the rest in another order.
    const std::vector<StripLayout::ItemPlan> items{item(102), item(7), item(100)};
    const auto pairs = pairByWindowID(items, tiled);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first->id, 102u);
    EXPECT_EQ(pairs[0].second, tiled[2].get());
    EXPECT_EQ(pairs[1].first->id, 100u);
    EXPECT_EQ(pairs[1].second, tiled[0].get());
}

// The items most often follow the windows; those that do pair as any others,
// and an item whose number two windows share takes the first of them.
TEST(Placement, ItemsInTheWindowsOrderPairAsAnyAndASharedNumberTakesTheFirstWindow) {
    PlacementProgram program(manyWindows(3, false));
    auto item = [](std::uint32_t id) { return StripLayout::ItemPlan{id, Rect{}, StripLayout::Place{}}; };
    struct Case {
        const char* name;
        std::vector<WindowNumber> windows;
        std::vector<std::uint32_t> items;
        std::vector<std::size_t> paired;  // the window each item takes
    };
    const std::vector<Case> cases{
        {"in order", {100, 101, 102}, {100, 101, 102}, {0, 1, 2}},
        {"in order, then back", {100, 101, 102}, {100, 102, 101}, {0, 2, 1}},
        {"a number twice, in order", {100, 101, 101}, {100, 101, 101}, {0, 1, 1}},
        {"a number twice, out of order", {101, 100, 101}, {101, 100, 101}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas::WindowList tiled;
        // The elements 10, 11 and 12 differ even where the numbers repeat, and no frame is written
        // here, so they need not exist in the scenario.
        for (std::size_t i = 0; i < c.windows.size(); ++i)
            tiled.push_back(program.window(501, 10 + i, c.windows[i]));
        std::vector<StripLayout::ItemPlan> items;
        for (const std::uint32_t id : c.items) items.push_back(item(id));
        std::vector<std::uint32_t> positions;
        const auto pairs = pairByWindowID(items, tiled, &positions);
        ASSERT_EQ(pairs.size(), c.paired.size());
        ASSERT_EQ(positions.size(), c.paired.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // Compared by address: the pairs point into `items` and at the windows in `tiled`, so
            // both lists must stay alive and unchanged while the pairs are used.
            EXPECT_EQ(pairs[i].first, &items[i]);
            EXPECT_EQ(positions[i], c.paired[i]) << "item " << i;
            EXPECT_EQ(pairs[i].second, tiled[c.paired[i]].get()) << "item " << i;
        }
    }
}

}  // namespace
}  // namespace kestrune
