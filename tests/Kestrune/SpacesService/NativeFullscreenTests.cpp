/*
 * Checks how SpacesService lists the native full-screen Spaces of a display, with their windows
 * and apps, and how far that answer can be relied on. A reading that succeeds is marked complete
 * and stored per display in the context's SpacesService; a failed one falls back to that stored
 * list. Ownership by a pid is worked out over all displays, and the topology signature is a text
 * form of the Space lists. The Fullscreen fixture runs these calls on the lane, and faults added
 * between calls make chosen readings fail.
 */
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

namespace kestrune {
namespace {

// Display A: Desktops 1 and 2 and a full-screen Space 4 with two editor
// windows; display B: Desktop 10 and a full-screen Space 5 whose only window
// belongs to an accessory app.
constexpr const char* fullscreenScenario = R"({"format": 1,
  "displays": [
    {"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "desktops": [1, 2, {"id": 4, "type": "fullScreen"}], "current": 1},
    {"id": 2, "uuid": "B", "frame": [1440, 0, 1920, 1080], "desktops": [10, {"id": 5, "type": "fullScreen"}], "current": 10}],
  "apps": [
    {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
      {"id": 101, "title": "a", "frame": [0, 0, 1440, 900], "spaces": [4]},
      {"id": 102, "title": "b", "frame": [0, 0, 1440, 900], "spaces": [4]}]},
    {"pid": 502, "bundle": "com.example.palette", "name": "Palette", "policy": "accessory", "windows": [
      {"id": 201, "title": "p", "frame": [1440, 0, 300, 300], "spaces": [5]}]},
    {"pid": 503, "bundle": "com.example.other", "name": "Other", "windows": [
      {"id": 301, "title": "o", "frame": [10, 40, 300, 300], "spaces": [1]}]}]})";

struct Fullscreen : ProgramOnWorld {
    Fullscreen() : ProgramOnWorld(fullscreenScenario) {}
    std::vector<DisplayInfo> displays() {
        return onLane([&] { return DisplayInfo::all(context->displayModel()); });
    }
    // The argument is a position in the display list, not a display id: 0 is display A, whose id
    // is 1. The list is read in its own onLane call first, so the two calls do not nest.
    SpacesService::NativeFullscreenDestinations on(std::size_t display) {
        const auto all = displays();
        return onLane([&] { return SpacesService::nativeFullscreenDestinations(*context, all[display]); });
    }
    // There are three answers: true when a record has the pid, false when complete readings show
    // none, and nullopt when none was found but some display's reading was incomplete.
    std::optional<bool> owns(Pid pid) {
        const auto all = displays();
        return onLane([&] { return SpacesService::ownsNativeFullscreenSpace(*context, pid, all); });
    }
    std::string topology() {
        return onLane([&] { return SpacesService::topologySignature(*context); });
    }
};

TEST(NativeFullscreen, ACompleteReadingListsWindowsAndAppsOnce) {
    Fullscreen program;
    const auto a = program.on(0);
    EXPECT_TRUE(a.complete);
    ASSERT_EQ(a.destinations.size(), 1u);
    const auto& record = a.destinations[0];
    EXPECT_EQ(record.id, 4u);
    // Windows 101 and 102 share pid 501, so two windows give one app.
    EXPECT_EQ(record.windows.size(), 2u);
    ASSERT_EQ(record.apps.size(), 1u);
    EXPECT_EQ(record.apps[0].pid, 501);
    EXPECT_FALSE(record.isCurrent);
    EXPECT_TRUE(record.membersKnown);

    // Only an accessory's window: an empty record and an incomplete answer.
    const auto b = program.on(1);
    EXPECT_FALSE(b.complete);
    ASSERT_EQ(b.destinations.size(), 1u);
    EXPECT_TRUE(b.destinations[0].windows.empty());
    EXPECT_TRUE(b.destinations[0].membersKnown);
    // One match settles it, so true is given although display B's answer is incomplete. A false
    // would need both displays to be complete.
    EXPECT_EQ(program.owns(501), true);
    EXPECT_EQ(program.owns(503), std::nullopt) << "display B's answer was not complete";
}

TEST(NativeFullscreen, WithoutFullScreenSpacesTheAnswerIsEmptyAndComplete) {
    Fullscreen program;
    // Type 2 is a known kind that is neither a Desktop nor full screen: Space 8 is left out
    // without spoiling completeness. The fault has no count, so it also covers the readings made
    // by owns() below.
    program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, R"(value:[
        {"Display Identifier": "A", "Spaces": [{"type": 0, "id64": 1}, {"type": 2, "id64": 8}]},
        {"Display Identifier": "B", "Spaces": [{"type": 0, "id64": 10}]}])"));
    EXPECT_EQ(program.on(0), (SpacesService::NativeFullscreenDestinations{{}, true}));
    EXPECT_EQ(program.owns(503), false);
    // A complete answer with no records is stored as well; at() would throw if display A had no
    // stored list.
    EXPECT_TRUE(program.context->spacesService().lastNativeFullscreenDestinations.at("A").empty());
}

TEST(NativeFullscreen, FailedReadingsFallBackToTheStoredListWithIsCurrentRecomputed) {
    Fullscreen program;
    // This reading has to come first, because it fills the stored list that the failed readings
    // below fall back to.
    const auto fresh = program.on(0);
    ASSERT_TRUE(fresh.complete);
    // The record was stored while Desktop 1 was current, so its isCurrent is false. The switch to
    // Space 4 makes a copied flag differ from a recomputed one.
    program.world.switchDesktop(4);

    // The window list unreadable: members from the stored list, not known.
    program.addFault(axFault("graphics.windowList", {}, "null", 1));
    const auto unread = program.on(0);
    EXPECT_FALSE(unread.complete);
    ASSERT_EQ(unread.destinations.size(), 1u);
    EXPECT_EQ(unread.destinations[0].windows, fresh.destinations[0].windows);
    EXPECT_FALSE(unread.destinations[0].membersKnown);
    EXPECT_TRUE(unread.destinations[0].isCurrent);

    // A Space of an unknown kind: the whole answer is the fallback.
    program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, R"(value:[
        {"Display Identifier": "A", "Spaces": [{"type": 0, "id64": 1}, {"type": 9, "id64": 6}, {"type": 4, "id64": 4}]}])",
                             1));
    // Space 4 is still in the faulty list, yet the unknown type 9 beside it is enough to mark its
    // members as not known.
    const auto fallback = program.on(0);
    EXPECT_FALSE(fallback.complete);
    ASSERT_EQ(fallback.destinations.size(), 1u);
    EXPECT_TRUE(fallback.destinations[0].isCurrent);
    EXPECT_FALSE(fallback.destinations[0].membersKnown);
    EXPECT_EQ(program.owns(501), true) << "a fallback record counts";
}

TEST(NativeFullscreen, TheTopologySignatureChangesWithFullScreenSpacesOnly) {
    Fullscreen program;
    const std::string before = program.topology();
    // Displays are joined by "|", and ids keep the order of the Space list, not numeric order: B
    // gives 10,5. Desktops and full-screen Spaces both appear.
    EXPECT_EQ(before, "A:1,2,4|B:10,5");
    program.world.switchDesktop(2);
    // The current Space is no part of the signature, so going from Desktop 1 to 2 leaves it alone.
    EXPECT_EQ(program.topology(), before);
    // The argument counts displays from zero: 1 puts the Space on display B, at the end of its
    // list. Its id is chosen by the World, so the expected text is built from the returned value.
    const SpaceId made = program.world.addFullscreenSpace(1);
    EXPECT_EQ(program.topology(), "A:1,2,4|B:10,5," + std::to_string(made));
    program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, "null"));
    EXPECT_EQ(program.topology(), "");
}

}  // namespace
}  // namespace kestrune
