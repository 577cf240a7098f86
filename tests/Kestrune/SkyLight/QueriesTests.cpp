/*
 * Tests what SkyLight reads from the window server: Space types, window and Space lists, the
 * display list, the current Space and whether a window is gone. Answers come from the fixture's
 * scenario unless a fault replaces them. Snapshots and remembered values don't show in the
 * answers, so the tests count journalled server calls, and these counts add up over the life of a
 * program. Reads run on the host's lane, except one made from the test's own thread to show that a
 * snapshot does not serve it.
 */
#include "tests/Kestrune/SkyLight/SkyLightFixture.hpp"

#include "Kestrune/SpacesService/SpacesService.hpp"

namespace kestrune {
namespace {

TEST(Queries, SpaceTypeKeepsOnlyTheThreeKnownKinds) {
    // Only 0, 2 and 4 map to a type. The numbers between, beyond and below them must give none
    // instead of the nearest kind.
    struct Case {
        const char* raw;
        std::optional<SpaceType> type;
    } cases[] = {{"0", SpaceType::user},  {"2", SpaceType::system}, {"4", SpaceType::fullscreen},
                 {"1", std::nullopt},     {"3", std::nullopt},      {"-1", std::nullopt},
                 {"7", std::nullopt},     {"5", std::nullopt}};
    SkyLightProgram program;
    for (const auto& c : cases) {
        program.world.faults().clear();
        program.fault("ws.spaceGetType", {}, (std::string("value:") + c.raw).c_str());
        program.onLane([&] {
            EXPECT_EQ(program.skyLight().spaceType(1), c.type) << c.raw;
            // The raw number passes through untouched.
            EXPECT_EQ(program.skyLight().rawSpaceType(1), std::stoi(c.raw)) << c.raw;
            return true;
        });
    }
}

TEST(Queries, ListAnswersAndTheirUnavailableForms) {
    SkyLightProgram program;
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_EQ(sl.spacesForWindow(101), std::vector<SpaceId>{2});
        EXPECT_EQ(sl.windowsOnSpace(2, true), std::vector<WindowNumber>{101});
        EXPECT_EQ(sl.windowsOnSpace(2, false), std::vector<WindowNumber>{101});
        EXPECT_EQ(sl.spaceName(2), std::nullopt);
        EXPECT_EQ(sl.spaceManagementMode(), 1);
        return true;
    });
    const auto windowCalls = program.texts("ws.copyWindowsWithOptionsAndTags");
    ASSERT_EQ(windowCalls.size(), 2u);
    // The flag of windowsOnSpace shows only in the last argument sent, 7 for true and 2 for false.
    // Both calls find the same window here, so the answers alone would not tell them apart.
    EXPECT_NE(windowCalls[0].find(", 0, [2], 7)"), std::string::npos) << windowCalls[0];
    EXPECT_NE(windowCalls[1].find(", 0, [2], 2)"), std::string::npos) << windowCalls[1];

    // These faults have no use count and stay in force for the whole block below.
    program.fault("ws.copySpacesForWindows", {}, "null");
    program.fault("ws.copyWindowsWithOptionsAndTags", {}, "notArray");
    program.fault("ws.copyManagedDisplaySpaces", {}, "notArray");
    program.fault("ws.getSpaceManagementMode", {}, "value:0");
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        // A failed Space query gives an empty list, whereas the window query below gives no list
        // at all, so only the latter lets a caller tell failure from an empty Space.
        EXPECT_EQ(sl.spacesForWindow(101), std::vector<SpaceId>{});
        EXPECT_EQ(sl.windowsOnSpace(2, true), std::nullopt);
        EXPECT_EQ(sl.managedDisplaySpaces(), nullptr);
        EXPECT_EQ(sl.spaceManagementMode(), 1);  // read once per process
        return true;
    });
    EXPECT_EQ(program.count("ws.getSpaceManagementMode"), 1u);
}

TEST(Queries, AManagedDisplaySpacesAnswerCountsOnlyAsAnArrayOfDictionaries) {
    SkyLightProgram program;
    // A null pointer means that the server gave no answer. Other text is parsed with the syntax of
    // fault effects, so the cases can be written as JSON.
    const auto answer = [](const char* json) -> std::optional<PlistValue> {
        if (!json) return std::nullopt;
        auto parsed = sim::FaultEffect::parse(std::string("value:") + json);
        return parsed->value;
    };
    EXPECT_EQ(SkyLight::displaySpacesFrom(answer(nullptr)), nullptr);
    EXPECT_EQ(SkyLight::displaySpacesFrom(answer(R"({"Spaces": []})")), nullptr);
    // One element that is not a dictionary rejects the whole array, including its good entries.
    EXPECT_EQ(SkyLight::displaySpacesFrom(answer(R"([{"Spaces": []}, 3])")), nullptr);
    const auto empty = SkyLight::displaySpacesFrom(answer("[]"));
    // An empty array is a valid answer and must stay distinct from null.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    const auto list = program.onLane([&] { return program.skyLight().managedDisplaySpaces(); });
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(*list->at(1).at("Display Identifier").asString(), "UUID-B");
}

TEST(Queries, ADisplaySpacesSnapshotAsksTheServerOncePerOutermostPass) {
    SkyLightProgram program;
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        return sl.withManagedDisplaySpacesSnapshot([&] {
            const auto first = sl.managedDisplaySpaces();
            // The pointers are compared, not the contents: all twenty reads must share one list,
            // and so must the nested pass below.
            for (int i = 0; i < 19; ++i) EXPECT_EQ(sl.managedDisplaySpaces(), first);
            sl.withManagedDisplaySpacesSnapshot([&] { EXPECT_EQ(sl.managedDisplaySpaces(), first); });
            return true;
        });
    });
    EXPECT_EQ(program.count("ws.copyManagedDisplaySpaces"), 1u);
    program.onLane([&] { return program.skyLight().managedDisplaySpaces() != nullptr; });
    // The snapshot ended with the outermost pass, so this read goes to the server again.
    EXPECT_EQ(program.count("ws.copyManagedDisplaySpaces"), 2u);

    // Off the main thread the snapshot is not consulted: the test's thread
    // asks while the main lane waits inside a pass.
    program.fault("ws.spaceGetType", {}, "latency:0.5", 1);
    program.host->mainQueue().async([&] {
        SkyLight& sl = program.skyLight();
        sl.withManagedDisplaySpacesSnapshot([&] { sl.spaceType(1); });
    });
    program.world.advance(0.1);
    EXPECT_NE(program.skyLight().managedDisplaySpaces(), nullptr);
    program.world.runUntilIdle();
    // Two calls came before. The pass adds one although its body never asks for the list, and the
    // read from the test's thread adds the other.
    EXPECT_EQ(program.count("ws.copyManagedDisplaySpaces"), 4u);
}

// The server is asked at every read; an answer equal to the last one read
// is given as that list, and any other as a list of its own.
TEST(Queries, AnAnswerEqualToTheLastIsTheListReadThenAndAChangedOneIsMadeAnew) {
    SkyLightProgram program;
    // Returns the shared pointer itself, so a test can tell the same list from an equal copy.
    const auto read = [&] {
        std::shared_ptr<const DisplaySpacesList> list;
        program.onLane([&] {
            list = program.skyLight().managedDisplaySpaces();
            return true;
        });
        return list;
    };
    DisplayInfo display;
    display.uuid = "UUID-A";
    const auto desktops = [&](const DisplaySpacesList& list) {
        return SpacesService::missionControlSpaceIDs(&list, display);
    };
    const auto first = read();
    ASSERT_NE(first, nullptr);
    const auto was = desktops(*first);
    // The same pointer comes back although the server was asked twice, as the count below
    // confirms.
    EXPECT_EQ(read(), first);
    EXPECT_EQ(program.count("ws.copyManagedDisplaySpaces"), 2u);

    program.onLane([&] { return program.world.addDesktop(0); });
    const auto added = read();
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, first);
    EXPECT_EQ(desktops(*added).size(), was.size() + 1);
    EXPECT_EQ(desktops(*first), was) << "a list given before stays as it was";

    // An answer that is no list keeps nothing: the next is made anew, equal to the one before.
    program.fault("ws.copyManagedDisplaySpaces", {}, "notArray", 1);
    // The unusable answer also drops the remembered list. The next good answer equals added in
    // content but cannot share its pointer.
    EXPECT_EQ(read(), nullptr);
    const auto again = read();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, added);
    EXPECT_EQ(*again, *added);
    // One call for each of the five reads, the failed one included.
    EXPECT_EQ(program.count("ws.copyManagedDisplaySpaces"), 5u);
}

// Inside a pass the missing list is replaced by an empty one, so a null check alone does not
// reveal there that the function is missing.
TEST(Queries, WithoutItsFunctionTheListIsNoneOutsideASnapshotAndEmptyInside) {
    SkyLightProgram program(R"(, "symbols": {"missing": ["SLSCopyManagedDisplaySpaces"]})");
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_EQ(sl.managedDisplaySpaces(), nullptr);
        sl.withManagedDisplaySpacesSnapshot([&] {
            const auto inside = sl.managedDisplaySpaces();
            ASSERT_NE(inside, nullptr);
            EXPECT_TRUE(inside->empty());
        });
        return true;
    });
}

TEST(Queries, TheCurrentSpaceSnapshotAnswersOneDisplayWithoutFreshReads) {
    SkyLightProgram program;
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_EQ(sl.managedDisplayCurrentSpace("UUID-A"), 2u);
        EXPECT_EQ(sl.managedDisplayCurrentSpace("NO-SUCH"), std::nullopt);  // the server says 0
        return true;
    });
    EXPECT_EQ(program.count("ws.managedDisplayGetCurrentSpace"), 2u);

    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        sl.withCurrentSpaceSnapshot("NO-SUCH", [&] {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(sl.managedDisplayCurrentSpace("NO-SUCH"), std::nullopt);
        });
        return true;
    });
    // Five reads add one call to the two before, so an answer of no Space is kept in the snapshot
    // like any other.
    EXPECT_EQ(program.count("ws.managedDisplayGetCurrentSpace"), 3u);

    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        sl.withCurrentSpaceSnapshot("UUID-A", [&] {
            EXPECT_EQ(sl.managedDisplayCurrentSpace("UUID-A"), 2u);
            EXPECT_EQ(sl.managedDisplayCurrentSpace("UUID-B"), 10u);      // another display: asked
            EXPECT_EQ(sl.managedDisplayCurrentSpace("UUID-A", true), 2u); // fresh: asked
            // A nested pass with an empty body costs no call.
            sl.withCurrentSpaceSnapshot("UUID-B", [&] {});               // inside one: alone
        });
        // After the pass the next read asks again.
        EXPECT_EQ(sl.managedDisplayCurrentSpace("UUID-A"), 2u);
        return true;
    });
    // Four more than before: the snapshot of UUID-A, the read of UUID-B, the fresh read and the
    // read after the pass.
    EXPECT_EQ(program.count("ws.managedDisplayGetCurrentSpace"), 7u);

    // With "navreads" off the snapshot does nothing.
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        program.context->benchSwitches().set(BenchSwitch::navreads, false);
        sl.withCurrentSpaceSnapshot("UUID-A", [&] {
            for (int i = 0; i < 3; ++i) sl.managedDisplayCurrentSpace("UUID-A");
        });
        return true;
    });
    // With the switch off, each of the three reads in the pass asks the server, which takes the
    // count from 7 to 10.
    EXPECT_EQ(program.count("ws.managedDisplayGetCurrentSpace"), 10u);
}

TEST(Queries, AWindowIsGoneOnlyWhenTheDescriptionsAreReadAndLackIt) {
    SkyLightProgram program;
    program.onLane([&] {
        SkyLight& sl = program.skyLight();
        EXPECT_FALSE(sl.isWindowGone(101));
        EXPECT_TRUE(sl.isWindowGone(999));
        return true;
    });
    // Window 999 does not exist, yet unreadable descriptions must not count as proof of that, or a
    // failed read would make windows look closed.
    for (const char* effect : {"null", "notArray"}) {
        program.world.faults().clear();
        program.fault("graphics.describeWindows", {}, effect);
        EXPECT_FALSE(program.onLane([&] { return program.skyLight().isWindowGone(999); })) << effect;
    }
}

}  // namespace
}  // namespace kestrune
