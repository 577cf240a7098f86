/*
 * Checks how the accessibility tree of Mission Control and App Exposé is read, and which
 * window-list entries count as the shield window. The tree hangs under the Dock below 27 and under
 * WindowManager from 27, so the tests choose a major version and expect the matching process.
 * Reads run on the program's lane after the overview was opened and given time to appear. Faults
 * then replace single attributes, to show that a tree which cannot be read gives no snapshot,
 * while one without groups gives an empty list.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "tests/Kestrune/SpaceCreator/MissionControlFixture.hpp"

namespace kestrune {
namespace {

TEST(MissionControlTree, Below27TheGroupsLiveUnderTheDocksMcElement) {
    MissionControlProgram program(26);
    program.onLane([&] {
        EXPECT_EQ(missionControlDisplayElement(*program.context), std::nullopt);
        // Without "mc" the Dock's own children are searched, and hold no group.
        EXPECT_EQ(missionControlDisplayGroups(*program.context), std::vector<OverviewReadiness::Group>{});
        return true;
    });
    program.openMissionControl();
    program.onLane([&] {
        const auto element = missionControlDisplayElement(*program.context);
        // Zero stands for a missing element, so the check fails with a message instead of reading
        // an empty optional.
        EXPECT_EQ(element ? element->pid : 0, 90);
        const auto groups = missionControlDisplayGroups(*program.context);
        EXPECT_TRUE(groups && groups->size() == 1u);
        // The ASSERT macros return without a value and cannot be used in a lambda that returns
        // bool, so the early return is written out before the group is indexed.
        if (!groups || groups->size() != 1) return false;
        EXPECT_EQ((*groups)[0].kind, OverviewReadiness::Kind::missionControl);
        EXPECT_EQ((*groups)[0].frame, (Rect{0, 0, 1440, 900}));
        // Ready: a button a Desktop of the display beside the row.
        EXPECT_EQ((*groups)[0].children, (std::vector<OverviewReadiness::Child>{{"AXGroup", "mc.spaces"},
                                                                               {"AXButton", "mc.display.1.space.1"},
                                                                               {"AXButton", "mc.display.1.space.2"},
                                                                               {"AXButton", "mc.display.1.space.5"}}));
        return true;
    });
}

TEST(MissionControlTree, From27TheWindowManagerElementOnlyWhileItHoldsAGroup) {
    MissionControlProgram program(27);
    // WindowManager is already running as pid 91 here. Its presence alone is not enough; the
    // element appears only once the overview is open.
    EXPECT_FALSE(program.onLane([&] { return missionControlDisplayElement(*program.context).has_value(); }));
    program.openMissionControl();
    const auto element = program.onLane([&] { return missionControlDisplayElement(*program.context); });
    ASSERT_TRUE(element);
    EXPECT_EQ(element->pid, 91);
    EXPECT_EQ(element->id, 0u);
}

// App Exposé (symbolic hot key 33) publishes its own groups, one per display.
TEST(MissionControlTree, AppExposeGroupsAreReadWithTheirKind) {
    // The same expectations hold on both sides of the version change. The frame equals the one of
    // Mission Control, so the kind tells the two overviews apart, and the group has no children to
    // list.
    for (const int major : {26, 27}) {
        MissionControlProgram program(major);
        program.world.appExposeAwake();
        program.world.advance(0.5);
        const auto groups = program.onLane([&] { return missionControlDisplayGroups(*program.context); });
        ASSERT_TRUE(groups) << major;
        ASSERT_EQ(groups->size(), 1u) << major;
        EXPECT_EQ((*groups)[0].kind, OverviewReadiness::Kind::appExpose) << major;
        EXPECT_EQ((*groups)[0].frame, (Rect{0, 0, 1440, 900})) << major;
        EXPECT_EQ((*groups)[0].children, std::vector<OverviewReadiness::Child>{}) << major;
    }
}

TEST(MissionControlTree, AGroupWithoutAReadableFrameMakesTheWholeSnapshotNone) {
    MissionControlProgram program(27);
    program.openMissionControl();
    // One unreadable size gives none for the whole snapshot and not a shorter list, so a caller
    // cannot mistake a partial read for a complete one.
    program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXSize"}}, "error:-25204"));
    EXPECT_FALSE(program.onLane([&] { return missionControlDisplayGroups(*program.context).has_value(); }));
}

// The frame comes from "AXPosition" and "AXSize"; either unreadable or of
// the other kind gives none.
TEST(MissionControlTree, AFrameIsThePositionWithTheSize) {
    // A null attribute means that no fault is added, which makes the first case the baseline.
    // `frame` is the expected result, with none for a frame that cannot be built.
    struct Case {
        const char* attribute;
        const char* effect;
        std::optional<Rect> frame;
    };
    // Each fault replaces one half and the other keeps its real value. A position of -1440, 12.5
    // joins the untouched size 1440 by 900, and a size of 800 by 600 joins the origin 0, 0. A size
    // given where a position belongs is refused, not converted.
    const Case cases[] = {
        {nullptr, nullptr, Rect{0, 0, 1440, 900}},
        {"AXPosition", R"(value:{"x": -1440, "y": 12.5})", Rect{-1440, 12.5, 1440, 900}},
        {"AXSize", R"(value:{"width": 800, "height": 600})", Rect{0, 0, 800, 600}},
        {"AXPosition", R"(value:{"width": 800, "height": 600})", std::nullopt},
        {"AXSize", R"(value:{"x": 1, "y": 2})", std::nullopt},
        {"AXPosition", "wrongType", std::nullopt},
        {"AXSize", "missing", std::nullopt},
        {"AXSize", "error:-25204", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute ? c.attribute : "") + " " + (c.effect ? c.effect : ""));
        // A new program for each case, so that faults do not pile up.
        MissionControlProgram program(27);
        program.openMissionControl();
        if (c.attribute) program.addFault(axFault("ax.copyAttribute", {{"attribute", c.attribute}}, c.effect));
        EXPECT_EQ(program.onLane([&] {
                      // Takes the first child of WindowManager directly, so that only the frame
                      // reading is tested and not the search for groups.
                      const auto groups = AXTree::children(*program.context,
                                                           program.context->axClient().appElement(91));
                      return groups.empty() ? std::nullopt : AXTree::frame(*program.context, groups.front());
                  }),
                  c.frame);
    }
}

TEST(MissionControlTree, ShieldWindowTest) {
    struct Case {
        int major;
        const char* entry;
        bool shield;
    };
    // Below 27 the shield belongs to the Dock at layer 18 and has no name key at all; even an
    // empty name rules it out. From 27 it belongs to WindowManager at layer 19, and is either
    // unnamed or named ExposeShieldWindow. The layer must be a number, so the string "18" does not
    // match, and a missing owner never does. The entry that is right for one version is wrong for
    // the other.
    const Case cases[] = {
        {26, R"({"kCGWindowOwnerName": "Dock", "kCGWindowLayer": 18})", true},
        {26, R"({"kCGWindowOwnerName": "Dock", "kCGWindowLayer": 18, "kCGWindowName": ""})", false},
        {26, R"({"kCGWindowOwnerName": "Dock", "kCGWindowLayer": "18"})", false},
        {26, R"({"kCGWindowOwnerName": "WindowManager", "kCGWindowLayer": 19})", false},
        {27, R"({"kCGWindowOwnerName": "WindowManager", "kCGWindowLayer": 19})", true},
        {27, R"({"kCGWindowOwnerName": "WindowManager", "kCGWindowLayer": 19, "kCGWindowName": "ExposeShieldWindow"})", true},
        {27, R"({"kCGWindowOwnerName": "WindowManager", "kCGWindowLayer": 19, "kCGWindowName": "Other"})", false},
        {27, R"({"kCGWindowLayer": 19})", false},
        {27, R"({"kCGWindowOwnerName": "Dock", "kCGWindowLayer": 18})", false},
        {26, R"({"kCGWindowOwnerName": "Finder", "kCGWindowLayer": 18})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + " " + c.entry);
        MissionControlProgram program(c.major);
        // The fault parser already turns JSON after "value:" into a property list value, so it is
        // borrowed here to build the window entry.
        auto parsed = sim::FaultEffect::parse(std::string("value:") + c.entry);
        ASSERT_TRUE(parsed);
        const PlistDictionary entry = *parsed->value->asDictionary();
        EXPECT_EQ(program.onLane([&] {
                      return MissionControlLabelOverlay::isExposeShieldWindow(program.host->processInfo(), entry);
                  }),
                  c.shield);
    }
}

}  // namespace
}  // namespace kestrune
