/*
 * Follows a window's admission into its host container, from the check of the Spaces it is on to
 * showing the container. AdmissionProgram creates a container for window 11 and stores a host for
 * it, and the tests then fake what the window server reads back. A leftover Space known from a
 * native drag makes the admission wait and poll until a deadline, while another foreign Space
 * makes it back off at once. Once admitted, a host is shown only when it needs to be. The last
 * test pins the texts that describe a failed check.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

// Admission of a window into its host, the wait for a native drag, and the
// texts of a failed membership check.

namespace kestrune {
namespace {

struct AdmissionProgram : TileHostingProgram {
    explicit AdmissionProgram(std::string_view scenario = tileHostingScenario) : TileHostingProgram({}, scenario) {
        // Built on the lane and stored in the model, while the fixture keeps its own copy in
        // `host`. No canvas lists this host, so a prune would remove it.
        host = onLane([&] {
            TileHost made;
            made.space = *context->spaceMover().createTileHostSpace("org.kestrune.Kestrune.tile-host.A",
                                                                    {0, 0, 1600, 1000});
            made.key = {hostDisplay, 1};
            made.clip = {0, 0, 1600, 1000};
            made.windowID = 11;
            made.pid = 501;
            made.element = AXElement{501, 1, 0};
            manager->model.tileHosts.store(made);
            return made;
        });
        space = std::to_string(host.space);
    }
    bool admit(bool hide = false, bool nativeWritten = false) {
        // Passes the fixture's own host, which the call updates: tests read `host.admitted` from
        // it afterwards and set `host.hidden` on it beforehand.
        return now([&](WindowManager& wm) { return wm.admitAndShowHost(11, hide, nativeWritten, host); });
    }
    /// The window's Spaces read back as `spaces`, `times` times.
    void readBack(const std::string& spaces, std::optional<std::uint64_t> times = 1) {
        addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}},
                         ("value:" + spaces).c_str(), times));
    }
    std::size_t bridged(std::string_view op, std::size_t first = 0) {
        std::size_t n = 0;
        // Adds 1 for each bridge call whose text contains `op`, starting at journal position
        // `first`.
        for (const std::string& call : calls("bridge.performSync", first)) n += call.find(op) != std::string::npos;
        return n;
    }
    /// Refreshes run so far: each ends with the prune of tile hosts.
    std::size_t refreshes() const { return stepsStarting("freezeRecoveryCheckpoint false observation-changed").size(); }
    TileHost host;
    std::string space;
};

TEST(TileAdmission, AWindowOnANativeDragSpaceWaitsThenIsAdmittedOnceTheDragEnds) {
    AdmissionProgram program;
    program.run([](WindowManager& wm) {
        wm.tileHosting.tileDragSpaces[11] = {99};
        // The refresh the poll asks for stops before it prunes this host, which no canvas lists.
        wm.tileHosting.tileOverviewHeld = true;
        return true;
    });
    // One read shows the container together with drag Space 99; the poll after it reads the
    // container alone.
    program.readBack("[" + program.space + ", 99]");
    EXPECT_FALSE(program.admit());
    EXPECT_FALSE(program.host.admitted);
    EXPECT_TRUE(program.backOffsLogged("backOff").empty());
    EXPECT_TRUE(program.logged("tileHost: admission waiting on native drag Space wid=11 read=[" + program.space +
                               ", 99] want=" + program.space + " drag=[99]"));
    const std::size_t refreshes = program.refreshes();
    // Nothing happens at 0.04 s, and the refresh comes once 0.05 s have passed, so the poll falls
    // in between.
    program.world.advance(0.04);
    EXPECT_EQ(program.refreshes(), refreshes);
    // The next poll sees the host alone: a refresh follows at once.
    program.world.advance(0.01);
    EXPECT_EQ(program.refreshes(), refreshes + 1);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.tileHosting.tileAdmissionPoll.empty(); }));
    // The poll only asks for a refresh; the host becomes admitted when admission is tried again,
    // which also clears the deadline and the drag Spaces noted for the window.
    EXPECT_TRUE(program.admit());
    EXPECT_TRUE(program.host.admitted);
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.tileHosting.tileAdmissionDeadline.empty() && wm.tileHosting.tileDragSpaces.empty();
    }));
}

TEST(TileAdmission, AWindowStillOnItsDragSpaceAfterASecondIsBackedOff) {
    AdmissionProgram program;
    program.run([](WindowManager& wm) {
        wm.tileHosting.tileDragSpaces[11] = {99};
        return true;
    });
    // The drag Space stays in every read, so only the deadline can end the wait.
    program.readBack("[" + program.space + ", 99]", std::nullopt);
    EXPECT_FALSE(program.admit());
    // The deadline counts from the first attempt. At 0.5 s the window still waits without a
    // back-off; at 0.5 + 0.5 = 1 s it is given up, and a retry in between does not extend the
    // time.
    program.world.advance(0.5);
    EXPECT_FALSE(program.admit()) << "still waiting";
    EXPECT_TRUE(program.backOffsLogged("backOff").empty());
    program.world.advance(0.5);
    EXPECT_FALSE(program.admit());
    EXPECT_EQ(program.backOffsLogged("backOff"),
              std::vector<std::string>{"backOffUnconfirmedPlacement 11 admission read=[" + program.space + ", 99] types=[" +
                                       program.space + ":unknown(6), 99:user] want=[" + program.space + "]"});
    EXPECT_TRUE(program.logged("tileHost: admission unconfirmed wid=11"));
}

TEST(TileAdmission, AnotherSpaceThanADragSpaceBacksOffAtOnce) {
    AdmissionProgram program;
    // Desktop 2 was not noted as a drag Space of this window, so there is nothing to wait for and
    // the first attempt already backs off.
    program.readBack("[" + program.space + ", 2]");
    EXPECT_FALSE(program.admit());
    EXPECT_EQ(program.backOffsLogged("backOff"),
              std::vector<std::string>{"backOffUnconfirmedPlacement 11 admission read=[" + program.space + ", 2] types=[" +
                                       program.space + ":unknown(6), 2:user] want=[" + program.space + "]"});
    EXPECT_FALSE(program.logged("waiting on native drag"));
}

TEST(TileAdmission, AHiddenApplicationCostsNoWindowServerCall) {
    AdmissionProgram program;
    // The check for a hidden application comes before any bridge call. It refuses the admission
    // without a back-off, so the window is not treated as a failed placement.
    program.world.state().apps[0].hidden = true;
    const std::size_t from = program.journalSize();
    EXPECT_FALSE(program.admit());
    EXPECT_EQ(program.count("bridge.performSync", from), 0u);
    EXPECT_TRUE(program.backOffsLogged("backOff").empty());
}

TEST(TileAdmission, AnAdmittedHostIsShownOnlyWhenHiddenOrRewritten) {
    AdmissionProgram program;
    ASSERT_TRUE(program.admit());
    // Asks the World directly that the window has left its Desktop and is in the container alone.
    EXPECT_EQ(program.world.window(11).window->spaces, std::vector<SpaceId>{program.host.space});
    // Its Spaces read back as its container alone, of no type a desktop has.
    const auto [read, type] = program.onLane([&] {
        return std::pair{program.context->spaceMover().bridgedSpacesForWindow(11),
                         program.context->skyLight().spaceType(program.host.space)};
    });
    EXPECT_EQ(read, std::vector<SpaceId>{program.host.space});
    // The type cannot be mapped to one a desktop has, which is why the failure texts label the
    // container "unknown(6)".
    EXPECT_EQ(type, std::nullopt);
    struct Case {
        bool hide;
        bool nativeWritten;
        bool hidden;
        std::size_t shows;
    };
    // Hiding wins over everything, so the first case shows nothing although the host is hidden and
    // rewritten. Otherwise either a rewritten native frame (third case) or a hidden host (fourth)
    // costs one show, and neither costs none.
    for (const Case& c : {Case{true, true, true, 0}, Case{false, false, false, 0}, Case{false, true, false, 1},
                          Case{false, false, true, 1}}) {
        program.host.hidden = c.hidden;
        const std::size_t from = program.journalSize();
        EXPECT_TRUE(program.admit(c.hide, c.nativeWritten));
        EXPECT_EQ(program.bridged("ShowSpaces", from), c.shows) << c.hide << c.nativeWritten << c.hidden;
        // The total equals the shows, so an admitted host's membership is not read or written
        // again.
        EXPECT_EQ(program.count("bridge.performSync", from), c.shows);
    }
    // A show that is refused turns even an admitted host's call into a failure, with a back-off
    // that names "show" in place of a membership text.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedShowSpacesOperation"}}, "refuse:reported", 1));
    EXPECT_FALSE(program.admit(false, true));
    EXPECT_EQ(program.backOffsLogged("backOff"), std::vector<std::string>{"backOffUnconfirmedPlacement 11 show"});
}

TEST(TileAdmission, TheTextsOfAFailedMembershipCheck) {
    std::string scenario = tileHostingScenario;
    // 18 is the length of `"desktops": [1, 2]`, so exactly that text gives way to the list with
    // the system Space 3.
    scenario.replace(scenario.find("\"desktops\": [1, 2]"), 18, R"("desktops": [1, 2, { "id": 3, "type": "system" }])");
    AdmissionProgram program(scenario);
    const SpaceId h = program.host.space;
    const std::string s = program.space;
    // Gives Space 9 the raw type 5, for which there is no name, so its label shows the number:
    // "9:unknown(5)".
    program.addFault(axFault("ws.spaceGetType", {{"space", "9"}}, "value:5"));
    struct Case {
        bool written;
        std::optional<std::vector<SpaceId>> read;
        std::string text;
    };
    // A refused write is reported without looking at any read. After a write, a read that failed
    // prints "nil", whereas one that found no Space prints "[]" with an empty type list.
    for (const Case& c : {Case{false, std::nullopt, "host op refused want=[" + s + "]"},
                          Case{true, std::nullopt, "read=nil want=[" + s + "]"},
                          Case{true, std::vector<SpaceId>{}, "read=[] types=[] want=[" + s + "]"},
                          Case{true, std::vector<SpaceId>{h, 3}, "read=[" + s + ", 3] types=[" + s + ":unknown(6), 3:system] want=[" + s + "]"},
                          Case{true, std::vector<SpaceId>{1, 9}, "read=[1, 9] types=[1:user, 9:unknown(5)] want=[" + s + "]"}}) {
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.hostMembershipDetail(c.written, c.read, h); }), c.text);
    }
    scenario.insert(scenario.rfind('}'), R"(, "symbols": { "missing": ["SLSSpaceGetType"] })");
    AdmissionProgram unreadable(scenario);
    // When the type cannot be asked for at all the label is "nil", unlike the "unknown(5)" of a
    // type that was read but has no name.
    EXPECT_EQ(unreadable.run([](WindowManager& wm) { return wm.spaceTypeLabel(9); }), "9:nil");
}

}  // namespace
}  // namespace kestrune
