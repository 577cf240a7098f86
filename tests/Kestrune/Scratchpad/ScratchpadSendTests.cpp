/*
 * Drives sends onto the shelf against a simulated window server and checks each outcome from
 * several sides: the canvases, the spaces a window is on, the shelf's own records and the log.
 * Each test builds its own ScratchpadProgram, places windows on the Desktop canvas or the shelf,
 * and calls into the WindowManager through `run`. Where a fault is used, it is installed before
 * the call it must affect. The last test skips the send and calls the frame-carrying step directly
 * with hand-set rectangles.
 */
#include "tests/Kestrune/Scratchpad/ScratchpadFixture.hpp"

#include <gtest/gtest.h>

// Sending a window onto the shelf: its container, recorded first and hidden
// while the shelf is, the Desktop it left, focus moving on, the refusals,
// an admission the window server does not confirm, and floating frames
// carried to the shelf's display.

namespace kestrune {
namespace {

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// never scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(ScratchpadSend, TheFocusedWindowMovesIntoAHiddenContainerAndFocusStaysOnTheDesktop) {
    ScratchpadProgram program;
    // With no display remembered, the send has to choose one itself, which is what the later
    // displayUUID check relies on.
    program.run([](WindowManager& wm) {
        wm.scratchpad().displayUUID.reset();
        return true;
    });
    program.onDesktopCanvas(12, "two.md");
    program.onDesktopCanvas(11, "one.md");  // focused
    // The window being sent holds focus, so the send must also find a new one. Window 12 is the
    // only one left on the Desktop and has to receive it.
    program.focusWindow(501, 11);
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.sendToScratchpad(11); }));

    const auto member = program.run([](WindowManager& wm) { return wm.scratchpad().members().at(11); });
    EXPECT_TRUE(startsWith(member.name, "org.kestrune.Kestrune.tile-host.scratchpad.")) << member.name;
    // A UUID in text form has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(member.name.size(), std::string("org.kestrune.Kestrune.tile-host.scratchpad.").size() + 36) << "a UUID";
    const auto names = program.ledgerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), member.name), names.end()) << "recorded";
    // Comparing the whole list, not searching in it, proves that the window left the Desktop's
    // space as well as joining the container.
    EXPECT_EQ(program.spacesOf(11), std::optional(std::vector<SpaceId>{member.space}));
    EXPECT_EQ(program.desktopIDs(), std::vector<WindowNumber>{12});
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{11});
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().hiddenContainers.count(11) == 1; }) ||
                program.context->spaceMover().isIdentityIssued(member.space))
        << "hidden, or kept behind an empty clip";
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.scratchpad().displayUUID; }),
              std::optional<std::string>(padDisplay))
        << "the display under the pointer";
    EXPECT_TRUE(program.logged("INFO  scratchpad: +wid=11 'one.md' space=" + std::to_string(member.space) +
                               " members=1"));
    EXPECT_TRUE(program.logged("INFO  scratchpad: hide refocus \u2192 wid=12"));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.flowAnchorID(); }), std::optional<WindowNumber>(12));

    // Already a member: on no Desktop canvas.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.sendToScratchpad(11); }));
    // A repeated send ends in a warning and leaves the single shelf entry alone, so no duplicate
    // member appears.
    EXPECT_TRUE(program.logged("WARN  scratchpad: wid=11 is not managed on any Desktop"));
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{11});
}

TEST(ScratchpadSend, MinimisedAndGatedWindowsAreRefused) {
    ScratchpadProgram program;
    auto window = program.onDesktopCanvas(12, "two.md");
    program.run([&](WindowManager&) {
        window->minimized = true;
        return true;
    });
    // The log length is taken after the window is minimised and before the sends, so the equality
    // below shows that neither refusal wrote a line.
    const std::size_t lines = program.run([](WindowManager& wm) { return wm.context().logger().tailSnapshot().size(); });
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.sendToScratchpad(12); }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.requestSendToScratchpad(12); }));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.context().logger().tailSnapshot().size(); }), lines)
        << "silently";
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.requestSendToScratchpad(99); })) << "unknown window";
    EXPECT_TRUE(program.shelfIDs().empty());

    // A second program keeps the class fault away from the first one. The refusal must come before
    // anything moves, so window 11 is still on the Desktop afterwards.
    ScratchpadProgram gated;
    gated.fault("bridge.classExists", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "missing");
    gated.onDesktopCanvas(11, "one.md");
    EXPECT_FALSE(gated.run([](WindowManager& wm) { return wm.requestSendToScratchpad(11); }));
    EXPECT_TRUE(gated.logged("WARN  scratchpad: container primitives unavailable on this macOS"));
    EXPECT_EQ(gated.desktopIDs(), std::vector<WindowNumber>{11});
}

TEST(ScratchpadSend, WhileShownTheWindowIsAttachedToTheDesktop) {
    ScratchpadProgram program;
    program.addMember(12, 600);
    // The shelf needs a member and must have finished its slide before the send, so that window 11
    // arrives on a shelf that is fully shown.
    ASSERT_TRUE(program.show());
    program.settle();
    program.onDesktopCanvas(11, "one.md");
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.sendToScratchpad(11); }));
    const SpaceId container = program.container(11);
    // On a shown shelf the window is on two spaces at once, its container and Desktop 1, so each
    // is looked up separately instead of comparing the list with one entry.
    const auto spaces = *program.spacesOf(11);
    EXPECT_NE(std::find(spaces.begin(), spaces.end(), container), spaces.end());
    EXPECT_NE(std::find(spaces.begin(), spaces.end(), SpaceId{1}), spaces.end()) << "attached";
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.scratchpad().attached.at(11); }), SpaceId{1});
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.scratchpad().hiddenContainers.count(11) == 1; }));
    EXPECT_EQ(program.shelfIDs(), (std::vector<WindowNumber>{12, 11})) << "after the focused member";
}

TEST(ScratchpadSend, AnUnconfirmedAdmissionHandsTheContainerBackOrKeepsTheMember) {
    constexpr const char* addAndRemoveClass = "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation";
    {
        ScratchpadProgram program;
        program.onDesktopCanvas(11, "one.md");
        // The add-and-remove operation is refused, so the manager can't tell that the window is in
        // its container alone. It then undoes the send: no member, no live container, and the
        // window on Desktop 1 again.
        program.fault("bridge.performSync", {{"class", addAndRemoveClass}}, "refuse:reported", 1);
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.sendToScratchpad(11); }));
        EXPECT_TRUE(
            program.logged("WARN  scratchpad: exclusive admission unconfirmed wid=11; handed back to the Desktop"));
        EXPECT_TRUE(program.shelfIDs().empty());
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.scratchpad().members().empty(); }));
        EXPECT_EQ(program.liveShelfContainers(), 0u) << "destroyed";
        const auto spaces = *program.spacesOf(11);
        EXPECT_NE(std::find(spaces.begin(), spaces.end(), SpaceId{1}), spaces.end());
    }
    ScratchpadProgram program;
    program.onDesktopCanvas(11, "one.md");
    program.fault("bridge.performSync", {{"class", addAndRemoveClass}}, "refuse:reported", 1);
    // The same refusal as above, but Desktop 1 now also reports another space type, and the
    // release can't be confirmed either. The send then returns true and the window stays a member,
    // so that it is still tracked by the shelf.
    program.fault("ws.spaceGetType", {{"space", "1"}}, "value:2");
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.sendToScratchpad(11); }));
    EXPECT_TRUE(
        program.logged("WARN  scratchpad: admission AND release unconfirmed wid=11; keeping it as a member"));
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{11});
    // Later passes keep working with it.
    program.run([](WindowManager& wm) {
        // A sync and a full show must both cope with a member whose admission was never confirmed,
        // without dropping it or listing it twice.
        wm.syncScratchpad();
        return true;
    });
    EXPECT_TRUE(program.show());
    program.settle();
    EXPECT_EQ(program.shelfIDs(), std::vector<WindowNumber>{11});
}

TEST(ScratchpadSend, AFloatingFrameKeepsItsOffsetAcrossDisplaysOrIsCentred) {
    struct Case {
        const char* what;
        // Chooses whether the frame is carried from display 2 or has no known source. Without a
        // source no offset is applied, and the frame is judged as it stands.
        bool fromOther;
        Rect frame;
        Rect expected;
    };
    // Display 2's visible frame is (1440, 125, 1280, 775), the shelf's (0, 25, 1440, 875).
    for (const Case& c : {Case{"offset kept", true, Rect(1500, 200, 400, 300), Rect(60, 100, 400, 300)},
                          Case{"centred", true, Rect(2900, 850, 400, 300), Rect(520, 312.5, 400, 300)},
                          Case{"no source, inside", false, Rect(100, 100, 400, 300), Rect(100, 100, 400, 300)},
                          Case{"no source, outside", false, Rect(3000, 100, 400, 300), Rect(520, 312.5, 400, 300)}}) {
        // For the first case the offset within display 2 is (1500 - 1440, 200 - 125) = (60, 75),
        // which on the shelf's display gives (60, 100). In the second, 2900 - 1440 = 1460 lies
        // past the right edge at 1440, so the window is centred: x = (1440 - 400) / 2 = 520 and y
        // = 25 + (875 - 300) / 2 = 312.5.
        SCOPED_TRACE(c.what);
        ScratchpadProgram program;
        auto window = program.addMember(12, 400, true);
        const DisplayInfo home = program.display();
        const DisplayInfo other = program.display("B2B2B2B2-0000");
        program.run([&](WindowManager& wm) {
            // The carry starts from the last managed rectangle, so the case's frame is put there
            // first.
            window->lastManagedRect = c.frame;
            wm.carryFloatingFrame(*window, c.fromOther ? std::optional(other) : std::nullopt, home);
            return true;
        });
        EXPECT_EQ(window->lastManagedRect, c.expected);
        // The record and the window's real frame must agree; updating the record alone would leave
        // the window where it was.
        EXPECT_EQ(program.world.window(12).window->frame, c.expected) << "written";
    }
}

}  // namespace
}  // namespace kestrune
