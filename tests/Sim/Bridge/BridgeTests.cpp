/*
 * Sends window-management operations by class and selector name through a simulated bridge and
 * checks what they do to containers, window membership and the drawn picture. The fixture wraps
 * common operations in short helpers built on send, which performs them synchronously and hands
 * back whether the operation was initialised, whether it was performed and any result. Tests then
 * read the effect from the world's state, the window list or the presentation log. Faults, added
 * by operation and subject, replace answers. Further tests cover asynchronous sends, batched
 * presentation and what is left when a client crashes.
 */
#include "Sim/WindowServer/MachOImage.hpp"
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::sim {
namespace {

struct BridgeTest : WindowServerTest {
    explicit BridgeTest(std::string extra = "") : WindowServerTest(std::move(extra)) {}

    Bridge& bridge = host.bridge();
    Graphics& graphics = host.graphics();

    // The argument types matter as much as the names: 1u and a 64-bit 1 are different kinds to the
    // receiver, and a mismatch makes no operation.
    SyncReply send(std::string cls, std::string selector, std::vector<BridgeArg> args) {
        return bridge.performSync(BridgedOp{std::move(cls), std::move(selector), std::move(args)});
    }
    SpaceId create() {
        auto reply = send("SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {1u, BridgeNil{}});
        // Dereferences the result directly, so creation has to succeed; a fault on this class must
        // be added after the containers a test needs.
        return std::get<SpaceIDResult>(*reply.result).spaceID;
    }
    SpaceId named(const std::string& name) {
        auto reply = send("SLSBridgedSpaceWithNameOperation", "initWithName:", {name});
        return reply.result ? std::get<SpaceIDResult>(*reply.result).spaceID : 0;
    }
    void setName(SpaceId space, const std::string& name) {
        send("SLSBridgedSpaceSetNameOperation", "initWithSpaceID:name:", {space, name});
    }
    void show(SpaceId space) { send("SLSBridgedShowSpacesOperation", "initWithSpaces:", {BridgeSpaceList{{space}}}); }
    // Options 7 takes the window out of its other Spaces and leaves it in this one alone; options
    // 0, used directly in some tests, adds and keeps.
    void host7(WindowNumber window, SpaceId space) {
        send("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", "initWithSpaceID:windows:options:",
             {space, WindowList{{window}}, 7u});
    }
    void setTransform(SpaceId space, AffineTransform t) {
        send("SLSBridgedSpaceSetTransformOperation", "initWithSpaceID:transform:options:", {space, t, 0u});
    }
    // The region is needed just for the call: it is released straight after, and the container
    // keeps the shape, as later drawing checks show.
    void setShape(SpaceId space, Rect rect) {
        const RegionResult region = bridge.newRegion(rect);
        send("SLSBridgedSpaceSetShapeOperation", "initWithSpaceID:shape:", {space, RegionArg{region.region}});
        bridge.releaseRegion(region.region);
    }
    // Kept optional because 0 is a real level: a nil reply for an unknown Space has to be told
    // apart from it.
    std::optional<std::int32_t> level(SpaceId space) {
        auto reply = send("SLSBridgedSpaceGetAbsoluteLevelOperation", "initWithSpaceID:", {space});
        if (!reply.result) return std::nullopt;
        return std::get<Int32Result>(*reply.result).int32Value;
    }
    // A nil reply stays nullopt; otherwise the list is passed on unread, so malformed answers can
    // be compared too.
    std::optional<PlistValue> spacesFor(WindowNumber window) {
        auto reply = send("SLSBridgedCopySpacesForWindowsOperation", "initWithOptions:windows:",
                          {0xFFFFu, WindowList{{window}}});
        if (!reply.result) return std::nullopt;
        return std::get<NumbersResult>(*reply.result).numbers;
    }
    // Bounds of one window as the window list gives them; absent when not listed on screen.
    std::optional<Rect> listedBounds(WindowNumber window) {
        // Option 1 asks for on-screen windows, so a hidden or clipped window has no entry and
        // falls through to nullopt.
        auto list = graphics.windowList(1, 0);
        for (const auto& entry : *list->asArray()) {
            const auto& d = *entry.asDictionary();
            if (*d.at("kCGWindowNumber").asInteger() != window) continue;
            const auto& b = *d.at("kCGWindowBounds").asDictionary();
            return Rect{*b.at("X").asReal(), *b.at("Y").asReal(), *b.at("Width").asReal(), *b.at("Height").asReal()};
        }
        return std::nullopt;
    }
    // Window numbers from front to back, in the order of the list, which is what the ordering test
    // compares.
    std::vector<std::int64_t> onScreen() {
        std::vector<std::int64_t> out;
        const auto list = graphics.windowList(1, 0);
        for (const auto& entry : *list->asArray())
            out.push_back(*entry.asDictionary()->at("kCGWindowNumber").asInteger());
        return out;
    }
    // A fatal check in a helper leaves the helper and not the test, so a fault that was not
    // accepted shows as a failure while the test runs on.
    void fault(std::string on, FaultSubject match, FaultEffect effect) {
        ASSERT_TRUE(world.addFault({std::move(on), std::move(match), std::move(effect), std::nullopt, 0, std::nullopt}));
    }
};

TEST_F(BridgeTest, TheRuntimeAnswersTheRegistryLessWhatThisMacLacks) {
    const std::vector<std::string> classes{
        "SLSBridgedSpaceCreateOperation", "SLSBridgedSpaceSetNameOperation",
        "SLSBridgedSpaceSetAbsoluteLevelOperation", "SLSBridgedSpaceGetAbsoluteLevelOperation",
        "SLSBridgedShowSpacesOperation", "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation",
        "SLSBridgedRemoveWindowsFromSpacesOperation", "SLSBridgedCopySpacesForWindowsOperation",
        "SLSSynchronousBridgedWindowManagementOperation", "SLSAsynchronousBridgedWindowManagementOperation",
        "SLSBridgedSpaceWithNameOperation", "SLSBridgedSpaceDestroyOperation", "SLSBridgedSpaceSetShapeOperation",
        "SLSBridgedSpaceSetTransformOperation", "SLSBridgedSpaceGetTransformOperation",
        "SLSBridgedWindowManagementOperationAffineTransformWithOptionsResult", "SLSBridgedHideSpacesOperation",
        "SLSBridgedMoveWindowsToManagedSpaceOperation", "SLSBridgedSpaceSetAlphaOperation",
        "SLSBridgedManagedDisplaySetIsAnimatingOperation", "SLSBridgedManagedDisplaySetCurrentSpaceOperation"};
    for (const auto& cls : classes) EXPECT_TRUE(bridge.classExists(cls)) << cls;
    EXPECT_FALSE(bridge.classExists("NSObjectNotThere"));
    // Names of a real one's length, or a prefix of one, are no class.
    for (const char* near : {"SLSBridgedShowSpacesOperatioN", "SLSBridgedHideSpacesOperation2", "SLSBridged", ""})
        EXPECT_FALSE(bridge.classExists(near)) << near;
    // Objective-C type encoding: an object is returned, arguments take 28 bytes, self is at 0, the
    // selector at 8, an unsigned int at 16 and an object at 20.
    EXPECT_EQ(bridge.instanceMethodEncoding("SLSBridgedSpaceCreateOperation", "initWithOptions:values:"),
              "@28@0:8I16@20");
    EXPECT_EQ(bridge.instanceMethodEncoding("SLSAsynchronousBridgedWindowManagementOperation",
                                            "performWithWMBridgeDelegate"),
              "v16@0:8");
    EXPECT_EQ(bridge.instanceMethodEncoding("SLSBridgedSpaceCreateOperation", "initWithName:"), std::nullopt);

    world.state().bridge.encodings["SLSBridgedSpaceCreateOperation initWithOptions:values:"] = "@28@0:8Q16@20";
    // An entry with a class name alone removes the class; one with class and selector removes the
    // method and leaves the class in place.
    world.state().bridge.missing = {"SLSBridgedSpaceSetAlphaOperation",
                                    "SLSBridgedSpaceSetShapeOperation initWithSpaceID:shape:"};
    EXPECT_EQ(bridge.instanceMethodEncoding("SLSBridgedSpaceCreateOperation", "initWithOptions:values:"),
              "@28@0:8Q16@20");
    EXPECT_FALSE(bridge.classExists("SLSBridgedSpaceSetAlphaOperation"));
    EXPECT_TRUE(bridge.classExists("SLSBridgedSpaceSetShapeOperation"));
    EXPECT_EQ(bridge.instanceMethodEncoding("SLSBridgedSpaceSetShapeOperation", "initWithSpaceID:shape:"),
              std::nullopt);
    // A missing class or method makes no operation.
    EXPECT_FALSE(send("SLSBridgedSpaceSetAlphaOperation", "initWithSpaceID:alpha:", {SpaceId{1}, 0.5f}).initialised);
}

TEST_F(BridgeTest, AnInitMessageTakesOnlyArgumentsOfItsKinds) {
    EXPECT_TRUE(send("SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {1u, BridgeNil{}}).initialised);
    // In turn: no arguments, one too few, a 64-bit number where 32 bits are expected, and a number
    // in place of the object.
    const std::vector<std::vector<BridgeArg>> wrong{{}, {1u}, {std::uint64_t{1}, BridgeNil{}}, {1u, 2u}};
    for (const auto& args : wrong)
        EXPECT_FALSE(send("SLSBridgedSpaceCreateOperation", "initWithOptions:values:", args).initialised);
    EXPECT_FALSE(send("SLSBridgedSpaceCreateOperation", "performWithWMBridgeDelegate", {}).initialised);
    // One container, from the single accepted send: the refused ones had no effect.
    EXPECT_TRUE(world.state().containers.size() == 1);
}

TEST_F(BridgeTest, AContainerStartsHiddenAtLevel0AndIsFoundByItsLowestId) {
    const SpaceId first = create();
    const SpaceId second = create();
    EXPECT_GT(first, 11u);  // never a Desktop's id
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(*world.container(first), (ContainerState{first, "", 0, false, {}, std::nullopt, 1, false}));
    // The higher id gets the name first, so finding the lower one shows that the id decides and
    // not the order of naming.
    setName(second, "org.kestrune.Kestrune.tile-host.a");
    setName(first, "org.kestrune.Kestrune.tile-host.a");
    EXPECT_EQ(named("org.kestrune.Kestrune.tile-host.a"), first);
    EXPECT_EQ(named("other"), 0u);
    EXPECT_EQ(ws.spaceCopyName(cid, first), "org.kestrune.Kestrune.tile-host.a");

    send("SLSBridgedSpaceSetAbsoluteLevelOperation", "initWithSpaceID:level:", {first, std::int32_t{-2}});
    EXPECT_EQ(level(first), -2);
    EXPECT_EQ(level(999), std::nullopt);  // no such Space: a nil result
    // The six numbers must come back unchanged, b and c included, although drawing leaves those
    // two out.
    setTransform(first, {1, 0.5, 0.25, 1, -10, 4});
    auto read = send("SLSBridgedSpaceGetTransformOperation", "initWithSpaceID:", {first});
    EXPECT_EQ(std::get<TransformResult>(*read.result).affineTransform, (AffineTransform{1, 0.5, 0.25, 1, -10, 4}));
}

TEST_F(BridgeTest, DestroyRemovesTheNameAfterTheDelayAndOrphansGoToTheCurrentDesktop) {
    const SpaceId space = create();
    setName(space, "host");
    // Takes 101 off its Desktop, so destroying the container would leave it in no Space at all. It
    // goes to Desktop 1 instead, and the world counts one orphan.
    host7(101, space);
    send("SLSBridgedSpaceDestroyOperation", "initWithSpaceID:", {space});
    EXPECT_EQ(named("host"), 0u);
    EXPECT_EQ(world.container(space), nullptr);
    EXPECT_EQ(world.window(101).window->spaces, (std::vector<SpaceId>{1}));
    EXPECT_EQ(world.hazards("orphaned"), 1u);

    // With a delay of 0.5 s the name still resolves right after the destroy and is gone by 0.6 s.
    world.knobs().destroyDelay = 0.5;
    const SpaceId later = create();
    setName(later, "later");
    send("SLSBridgedSpaceDestroyOperation", "initWithSpaceID:", {later});
    EXPECT_EQ(named("later"), later);
    world.advance(0.6);
    EXPECT_EQ(named("later"), 0u);
}

TEST_F(BridgeTest, MembershipReadsBackAsEachOperationLeavesIt) {
    const SpaceId space = create();
    // Options 0 adds and keeps; 7 leaves the window there alone.
    send("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", "initWithSpaceID:windows:options:",
         {space, WindowList{{102}}, 0u});
    EXPECT_EQ(idsOf(spacesFor(102)), (std::vector<std::uint64_t>{2, 10, space}));
    host7(102, space);
    EXPECT_EQ(idsOf(spacesFor(102)), (std::vector<std::uint64_t>{space}));
    // A move to a Desktop keeps the container: the window stays hosted.
    send("SLSBridgedMoveWindowsToManagedSpaceOperation", "initWithWindows:spaceID:", {WindowList{{102}}, SpaceId{11}});
    // The container comes before 11 although its id is higher: 11 was joined later, and the order
    // follows joining.
    EXPECT_EQ(idsOf(spacesFor(102)), (std::vector<std::uint64_t>{space, 11}));
    EXPECT_EQ(idsOf(ws.copySpacesForWindows(cid, 7, std::vector<WindowNumber>{102})),
              (std::vector<std::uint64_t>{space, 11}));
    send("SLSBridgedRemoveWindowsFromSpacesOperation", "initWithWindows:spaces:",
         {WindowList{{102}}, BridgeSpaceList{{space}}});
    EXPECT_EQ(idsOf(spacesFor(102)), (std::vector<std::uint64_t>{11}));
    // The asynchronous move, with its signed CFNumber, lands on the World lane.
    EXPECT_TRUE(bridge.performAsync(BridgedOp{"SLSBridgedMoveWindowsToManagedSpaceOperation",
                                              "initWithWindows:spaceID:", {SignedWindowList{{102}}, SpaceId{10}}}));
    // Accepted but not yet applied: the change waits for the world to run, so the old Desktop is
    // still read back.
    EXPECT_EQ(idsOf(spacesFor(102)), (std::vector<std::uint64_t>{11}));
    world.runUntilIdle();
    EXPECT_EQ(idsOf(spacesFor(102)), (std::vector<std::uint64_t>{10}));
    // A Space that is not a Desktop is no managed Space.
    send("SLSBridgedMoveWindowsToManagedSpaceOperation", "initWithWindows:spaceID:", {WindowList{{102}}, space});
    EXPECT_EQ(idsOf(spacesFor(102)), (std::vector<std::uint64_t>{10}));
    EXPECT_EQ(idsOf(spacesFor(9999)), (std::vector<std::uint64_t>{}));
}

TEST_F(BridgeTest, AHostedWindowIsDrawnThroughItsLiveContainerOnly) {
    const SpaceId space = create();
    host7(101, space);
    EXPECT_EQ(listedBounds(101), std::nullopt);  // hidden until shown
    show(space);
    EXPECT_EQ(listedBounds(101), (Rect{10, 40, 400, 300}));
    setTransform(space, AffineTransform::translation(-180, 0));
    // The translation works the other way round from what is seen: the drawn x is 10 - (-180) =
    // 190.
    EXPECT_EQ(listedBounds(101), (Rect{190, 40, 400, 300}));
    // Scaled about the native origin; b and c are kept, not drawn.
    setTransform(space, {2, 7, 7, 4, 10, 20});
    // With a 2, d 4 and offsets 10 and 20: x is 10 - 10/2 = 5, y is 40 - 20/4 = 35, width is 400/2
    // = 200 and height is 300/4 = 75.
    EXPECT_EQ(listedBounds(101), (Rect{5, 35, 200, 75}));
    // A horizontal factor of 0 leaves nothing to divide by; the window counts as not drawn.
    setTransform(space, {0, 0, 0, 1, 0, 0});
    EXPECT_EQ(listedBounds(101), std::nullopt);
    setTransform(space, AffineTransform::identity());
    // Clipped away, or by an empty shape: not on screen; the alpha multiplies.
    setShape(space, {1000, 600, 10, 10});
    // The window spans x 10 to 410 and y 40 to 340, so a shape at 1000,600 does not touch it.
    EXPECT_EQ(listedBounds(101), std::nullopt);
    setShape(space, {0, 0, 0, 0});
    EXPECT_EQ(listedBounds(101), std::nullopt);
    setShape(space, {0, 0, 100, 100});
    send("SLSBridgedSpaceSetAlphaOperation", "initWithSpaceID:alpha:", {space, 0.5f});
    ASSERT_TRUE(listedBounds(101));
    auto entry = graphics.windowList(8, 101);
    EXPECT_EQ(entry->asArray()->front().asDictionary()->at("kCGWindowAlpha"), PlistValue(0.5));
    // The position found must equal the length of the two display lines, so the window's line
    // comes first after them and not just somewhere in the picture.
    EXPECT_EQ(world.presentationLog().back().picture.find("window 101 10,40 400x300 alpha 0.5 space " +
                                                          std::to_string(space) + " clip 0,0 100x100"),
              std::string("display 1 space 1\ndisplay 2 space 11\n").size());
    // A hidden container hides its members even on the current Desktop.
    send("SLSBridgedMoveWindowsToManagedSpaceOperation", "initWithWindows:spaceID:", {WindowList{{101}}, SpaceId{1}});
    send("SLSBridgedHideSpacesOperation", "initWithSpaces:", {BridgeSpaceList{{space}}});
    EXPECT_EQ(listedBounds(101), std::nullopt);
}

TEST_F(BridgeTest, ListsOrderByLayerThenTheDrawingSpacesLevelThenZOrder) {
    // 101 and 103 on screen; 103 is in front of 101 in the z-order.
    world.state().zOrder = {103, 101, 102, 104};
    const SpaceId low = create();
    const SpaceId high = create();
    show(low);
    show(high);
    host7(103, low);
    send("SLSBridgedSpaceSetAbsoluteLevelOperation", "initWithSpaceID:level:", {low, std::int32_t{-2}});
    // At level -2 the container lies below the Desktop, so 103 falls behind 101 in spite of the
    // z-order.
    EXPECT_EQ(onScreen(), (std::vector<std::int64_t>{101, 103}));
    // In two containers it is drawn by the one of highest level.
    send("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", "initWithSpaceID:windows:options:",
         {high, WindowList{{103}}, 0u});
    send("SLSBridgedSpaceSetAbsoluteLevelOperation", "initWithSpaceID:level:", {high, std::int32_t{1}});
    host7(101, low);
    // 103 is now in both containers, and level 1 wins over -2; 101 has gone to the lower one.
    EXPECT_EQ(onScreen(), (std::vector<std::int64_t>{103, 101}));
    EXPECT_EQ(world.drawing(world.window(103))->container, high);

    // A panel ordered above a hosted window joins it there when in the same Space.
    const PanelId panel = host.panels().create(PanelOptions{"cue", {0, 880, 20, 20}, 0, 1, false});
    const WindowNumber number = host.panels().windowNumber(panel);
    // The panel has to share the container with 101 first; ordering it above 101 then puts it
    // between 103 and 101.
    host7(number, low);
    host.panels().order(panel, PanelOrder::above, 101);
    EXPECT_EQ(onScreen(), (std::vector<std::int64_t>{103, number, 101}));
    host.panels().order(panel, PanelOrder::below, 103);  // 103 is at another level: the order stays within it
    EXPECT_EQ(onScreen(), (std::vector<std::int64_t>{103, number, 101}));
}

TEST_F(BridgeTest, APanelAndItsSpaceChangeInOnePresentedState) {
    const PanelId panel = host.panels().create(PanelOptions{"backdrop", {0, 800, 200, 100}, 0, 1, false});
    const WindowNumber number = host.panels().windowNumber(panel);
    const SpaceId space = create();
    host7(number, space);
    show(space);
    host.panels().orderFront(panel);
    const std::size_t before = world.presentationLog().size();
    // Both changes happen while updates are held, so the log grows by one entry. Without the pair,
    // a picture with the panel moved and the container not could come between.
    ws.disableUpdate(cid);
    host.panels().setFrame(panel, {1720, 800, 200, 100}, false);
    setTransform(space, AffineTransform::translation(-180, 0));
    ws.reenableUpdate(cid);
    ASSERT_EQ(world.presentationLog().size(), before + 1);
    // Panel frames count y from the bottom: 800 + 100 is the top edge, drawn at y 0. x is 1720 +
    // 180 = 1900.
    EXPECT_NE(world.presentationLog().back().picture.find("window " + std::to_string(number) + " 1900,0 200x100"),
              std::string::npos);
}

TEST_F(BridgeTest, FaultsGiveTheFailureFormsTheProgramMustHandle) {
    // Made first: the fault that follows would refuse the creation.
    const SpaceId space = create();
    fault("bridge.init", {{"class", "SLSBridgedSpaceCreateOperation"}}, FaultEffect::of(FaultEffectKind::null));
    EXPECT_EQ(send("SLSBridgedSpaceCreateOperation", "initWithOptions:values:", {1u, BridgeNil{}}), SyncReply{});

    // refuse(false) reports the operation as performed and drops its effect, while refuse(true),
    // further down, reports the failure. The name lookup is what reveals the silent case.
    fault("bridge.performSync", {{"class", "SLSBridgedSpaceSetNameOperation"}}, FaultEffect::refuse(false));
    const SyncReply silent = send("SLSBridgedSpaceSetNameOperation", "initWithSpaceID:name:", {space, "n"});
    EXPECT_TRUE(silent.initialised && silent.performed);
    EXPECT_EQ(named("n"), 0u);  // a name that does not stick
    fault("bridge.performSync", {{"class", "SLSBridgedSpaceSetAbsoluteLevelOperation"}}, FaultEffect::refuse(true));
    EXPECT_FALSE(send("SLSBridgedSpaceSetAbsoluteLevelOperation", "initWithSpaceID:level:", {space, std::int32_t{1}})
                     .performed);

    fault("bridge.performSync", {{"class", "SLSBridgedSpaceGetAbsoluteLevelOperation"}},
          FaultEffect::answer(PlistValue(7)));
    // The level was never set to 7; the fault's number arrives in the result type that the
    // operation would give.
    EXPECT_EQ(level(space), 7);
    fault("bridge.performSync", {{"class", "SLSBridgedSpaceGetTransformOperation"}},
          FaultEffect::of(FaultEffectKind::null));
    EXPECT_EQ(send("SLSBridgedSpaceGetTransformOperation", "initWithSpaceID:", {space}).result, std::nullopt);
    fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}},
          FaultEffect::answer(PlistValue(PlistArray{PlistValue(1), PlistValue("x")})));
    // The malformed list reaches the caller unchanged, so the program and not the bridge has to
    // check its items.
    EXPECT_EQ(spacesFor(101), PlistValue(PlistArray{PlistValue(1), PlistValue("x")}));

    fault("bridge.newRegion", {}, FaultEffect::error(1001));
    EXPECT_EQ(bridge.newRegion({0, 0, 10, 10}), (RegionResult{1001, 0}));
}

TEST_F(BridgeTest, AsynchronousSendsAreAcceptedAndAppliedLaterOrNever) {
    const SpaceId space = create();
    fault("bridge.performAsync", {{"class", "SLSBridgedShowSpacesOperation"}},
          FaultEffect{FaultEffectKind::delay, 0, 0.25, std::nullopt, false, 0});
    fault("bridge.performAsync", {{"class", "SLSBridgedSpaceDestroyOperation"}}, FaultEffect::of(FaultEffectKind::drop));
    // Both sends report acceptance, so the caller learns nothing of the delay or the drop. The
    // show, delayed by 0.25 s, is absent at 0.2 s and there at 0.3 s.
    EXPECT_TRUE(bridge.performAsync({"SLSBridgedShowSpacesOperation", "initWithSpaces:", {BridgeSpaceList{{space}}}}));
    EXPECT_TRUE(bridge.performAsync({"SLSBridgedSpaceDestroyOperation", "initWithSpaceID:", {space}}));
    world.advance(0.2);
    EXPECT_FALSE(world.container(space)->shown);
    world.advance(0.1);
    EXPECT_TRUE(world.container(space)->shown);
    // Running until idle tells a dropped destroy from one that is merely late.
    world.runUntilIdle();
    EXPECT_NE(world.container(space), nullptr);
    EXPECT_FALSE(bridge.performAsync({"NoSuchOperation", "init", {}}));
}

TEST_F(BridgeTest, TheHiddenPerformFunctionCanBeAbsentFromSkyLight) {
    // Searches the raw bytes of the first image for the symbol's name. The images are fetched
    // again on each call, so a fault added in between is seen.
    const auto has = [&] {
        const auto images = ws.loadedImages();
        const auto& bytes = images.front().bytes();
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return text.find(MachOImage::hiddenPerformSymbol) != std::string_view::npos;
    };
    EXPECT_TRUE(has());
    fault("ws.hiddenPerform", {}, FaultEffect::missing());
    EXPECT_FALSE(has());
}

TEST_F(BridgeTest, ABridgedSetCurrentSwitchesAtOnceAndMisarrangesBoth) {
    send("SLSBridgedManagedDisplaySetIsAnimatingOperation", "initWithDisplayIdentifier:isAnimating:",
         {std::string("UUID-A"), true});
    send("SLSBridgedManagedDisplaySetCurrentSpaceOperation", "initWithDisplayIdentifier:spaceID:",
         {std::string("UUID-A"), SpaceId{2}});
    EXPECT_EQ(world.state().displays.front().current, 2u);
    // The Space left, 1, and the one entered, 2, are both marked, but one switch counts as one
    // hazard.
    EXPECT_EQ(world.state().misarranged, (std::set<SpaceId>{1, 2}));
    EXPECT_EQ(world.hazards("desktopMisarranged"), 1u);
}

TEST_F(BridgeTest, RegionsBelongToTheirClientAndGoWithIt) {
    const RegionResult region = bridge.newRegion({0, 0, 10, 10});
    EXPECT_EQ(region.status, 0);
    EXPECT_EQ(bridge.newRegion({0, 0, NAN, 10}).status, wsStatus::illegalArgument);
    // The refused region was not recorded, so one is left for the crash to clear.
    EXPECT_EQ(world.state().regions.size(), 1u);
    host.disconnect(ClientEnding::crash);
    EXPECT_TRUE(world.state().regions.empty());
}

TEST_F(BridgeTest, AContainerHasATypeOfItsOwnAndIsNoManagedSpace) {
    const SpaceId space = create();
    host7(101, space);
    EXPECT_EQ(idsOf(spacesFor(101)), std::vector<std::uint64_t>{space});
    const std::int32_t type = ws.spaceGetType(cid, space);
    EXPECT_EQ(type, world.knobs().containerSpaceType);
    EXPECT_TRUE(type != 0 && type != 2 && type != 4);
    const auto displays = ws.copyManagedDisplaySpaces(cid);
    for (const auto& display : *displays->asArray())
        for (const auto& listed : *display.asDictionary()->at("Spaces").asArray())
            EXPECT_NE(listed.asDictionary()->at("ManagedSpaceID").integerReading(), std::optional<std::int64_t>(space));
}

TEST_F(BridgeTest, ACrashKeepsTheClientsContainersBrightnessAndOcclusionMutes) {
    const SpaceId space = create();
    setName(space, "org.kestrune.Kestrune.tile-host.kept");
    send("SLSBridgedSpaceSetAbsoluteLevelOperation", "initWithSpaceID:level:", {space, std::int32_t{-2}});
    show(space);
    setTransform(space, {1, 0, 0, 1, -40, 0});
    setShape(space, {0, 0, 800, 600});
    host7(101, space);
    const WindowNumber windows[] = {101};
    const float dim[] = {0.5f};
    ws.setWindowListBrightness(cid, windows, dim, 1);
    std::uint8_t out = 0;
    ws.packagesEnableWindowOcclusionNotifications(cid, 102, 0, out);
    // A copy and not the pointer, so the state after the crash is compared with the state before
    // it.
    const ContainerState before = *world.container(space);

    host.disconnect(ClientEnding::crash);
    ASSERT_NE(world.container(space), nullptr);
    // Containers, brightness and mutes outlast their client, unlike its regions and observers,
    // which go with it.
    EXPECT_EQ(*world.container(space), before);
    // Shows that the snapshot held values other than the defaults, so the equality above is not
    // one of two empty states.
    EXPECT_EQ(before.name, "org.kestrune.Kestrune.tile-host.kept");
    EXPECT_EQ(before.level, -2);
    EXPECT_EQ(before.shape, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(world.window(101).window->spaces, std::vector<SpaceId>{space});
    EXPECT_EQ(world.state().brightness.at(101), 0.5f);
    EXPECT_EQ(world.state().occlusionMuted, std::set<WindowNumber>{102});
}

}  // namespace
}  // namespace kestrune::sim
