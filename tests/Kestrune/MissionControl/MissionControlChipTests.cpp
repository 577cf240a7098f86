/*
 * Checks the overlay that puts name chips over Mission Control's thumbnails, from placement to
 * removal, on simulated macOS 26 and 27. A test starts the overlay on the main lane, opens the
 * overview and lets time pass, since a repeating poll and an event tap drive what follows. The
 * poll moves drifted chips, rebuilds them after a rename and sees the close; the tap reacts to
 * drags, Escape and the overview gesture. Expectations compare the overlay's record with the
 * World's panels, and faults stand for what the Dock or the window server fails to deliver.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "KestruneRules/Minimap/MissionControlChips.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// The name the overlay gives its Space. The tests look the Space up by it and also plant a
// leftover under it.
constexpr const char* chipSpaceName = "org.kestrune.Kestrune.mission-control-labels";

// Frames flipped to the panel's coordinates and back: equal but for rounding.
void expectSameFrame(const Rect& shown, const Rect& wanted, int major) {
    EXPECT_NEAR(shown.origin.x, wanted.origin.x, 1e-9) << major;
    EXPECT_NEAR(shown.origin.y, wanted.origin.y, 1e-9) << major;
    EXPECT_NEAR(shown.size.width, wanted.size.width, 1e-9) << major;
    EXPECT_NEAR(shown.size.height, wanted.size.height, 1e-9) << major;
}

// Display A (1440 × 900) holds Desktops 1 to 3, display B (1280 × 800, to its
// right) Desktops 4 and 5; names come from `names`.
std::string chipScenario(int major, const char* inputMonitoring, const std::string& displays) {
    // Both inputMonitoring and displays are pasted in as raw JSON, so the caller passes a complete
    // array; "[]" means that no program has the permission.
    return R"({"format": 1, "os": {"major": )" + std::to_string(major) + R"(},
      "displays": )" + displays + R"(,
      "apps": [
        {"pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory"},
        {"pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory"}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"], "inputMonitoring": )" + inputMonitoring + "}}";
}

constexpr const char* twoChipDisplays =
    R"([{"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1440, 900], "desktops": [1, 2, 3], "current": 1},
        {"id": 2, "uuid": "UUID-BBBBBBBB-2", "frame": [1440, 0, 1280, 800], "desktops": [4, 5], "current": 4}])";

struct ChipProgram : ProgramOnWorld {
    explicit ChipProgram(int major, const char* inputMonitoring = R"(["org.kestrune.Kestrune"])",
                         const std::string& displays = twoChipDisplays)
        : ProgramOnWorld(chipScenario(major, inputMonitoring, displays)) {}
    /// Runs `fn` on the main lane without running the World to idle: the poll repeats for ever.
    template <class F>
    auto soon(F fn) {
        // The optional is also the signal that the function has run, so fn must return a value;
        // callers with nothing to say return true.
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        if (!world.advanceUntil([&] { return result.has_value(); }, 60)) throw std::runtime_error("the lane did not run");
        return *result;
    }
    // The overlay is taken down on the main lane, where it was made, and while the host and the
    // World in the base class still exist. Leaving it to the member's own destruction would run it
    // on the test's thread instead.
    ~ChipProgram() {
        soon([&] {
            overlay.reset();
            return true;
        });
    }
    void start() {
        soon([&] {
            overlay = std::make_unique<MissionControlLabelOverlay>(*context);
            // The callbacks are in place before the overlay is enabled, so the first report and
            // the first lookup of a name already reach the fixture.
            overlay->onMissionControlOpenChanged = [this](bool open) { reports.push_back(open); };
            // Looks in the map at each call, so a test renames a Desktop just by changing names
            // and letting a tick pass. A Space that is not in the map has no name and gets no
            // chip.
            overlay->nameForSpace = [this](SpaceId space) -> std::optional<std::string> {
                auto found = names.find(space);
                return found == names.end() ? std::nullopt : std::optional(found->second);
            };
            overlay->enabled = true;
            overlay->refreshObservation();
            return true;
        });
    }
    void open() {
        // The call toggles: made again while the overview is open, it closes it, and several tests
        // end that way.
        world.exposeAwake();
        world.advance(1.6);
    }
    /// The shown chips' frames in top-left coordinates, in order.
    std::vector<Rect> chipFrames() {
        return soon([&] {
            std::vector<Rect> out;
            // Goes from the overlay's panel to its window number and then to the World's panel.
            // One the World lacks is left out, so tests check the count before they index.
            for (const auto& panel : overlay->chipPanels)
                if (const sim::PanelState* state = world.panel(host->panels().windowNumber(panel->id())))
                    out.push_back(state->window.frame);
            return out;
        });
    }
    std::size_t visibleChips() const {
        std::size_t n = 0;
        for (const auto& [number, panel] : world.state().panels) n += panel.visible && panel.owner == host->pid();
        return n;
    }
    /// Tile `i` of a display's row as the World draws it (top-left).
    static Rect tile(const Rect& display, std::size_t count, std::size_t i) {
        const double width = display.size.width * 0.12, height = display.size.height * 0.12;
        // Three tiles on a 1440-point display are 172.8 wide each, so the row is 3 × 172.8 + 2 ×
        // 16 = 550.4. It starts at 720 − 275.2 = 444.8, and tile 2 lies at 444.8 + 2 × 188.8 =
        // 822.4. count must be the number of Desktops on that display, or the whole row shifts.
        const double row = static_cast<double>(count) * width + static_cast<double>(count - 1) * 16;
        return Rect{display.midX() - row / 2 + static_cast<double>(i) * (width + 16), display.minY() + 24, width,
                    height};
    }
    std::unique_ptr<MissionControlLabelOverlay> overlay;
    std::vector<bool> reports;
    // Spaces 2 and 4 have no name on purpose: a chip must then skip a thumbnail and still land on
    // the right one.
    std::map<SpaceId, std::string> names{{1, "Atlas"}, {3, "Mail"}, {5, "Notes"}};
};

// Names come display by display in the order of the row. Space 3 is the third tile of the first
// display and Space 5 the second tile of the other, hence the tile indices 0, 2 and 1 in the
// expected frames.
TEST(MissionControlChips, EachNamedDesktopGetsAChipOverItsThumbnailOnEveryDisplay) {
    for (const int major : {26, 27}) {
        ChipProgram p(major);
        p.start();
        p.open();
        ASSERT_EQ(p.overlay->placedChipNames, (std::vector<std::string>{"Atlas", "Mail", "Notes"})) << major;
        const auto frames = p.chipFrames();
        ASSERT_EQ(frames.size(), 3u);
        expectSameFrame(frames[0], MissionControlChips::chipRect(ChipProgram::tile(Rect{0, 0, 1440, 900}, 3, 0)), major);
        expectSameFrame(frames[1], MissionControlChips::chipRect(ChipProgram::tile(Rect{0, 0, 1440, 900}, 3, 2)), major);
        expectSameFrame(frames[2], MissionControlChips::chipRect(ChipProgram::tile(Rect{1440, 0, 1280, 800}, 2, 1)),
                        major);
        for (const auto& [number, panel] : p.world.state().panels) {
            if (panel.owner != p.host->pid() || !panel.visible) continue;
            EXPECT_EQ(panel.window.layer, 2147483631) << "above the shield";
            EXPECT_TRUE(panel.ignoresMouse);
        }
        // From 27 they live in a Space of their own, which goes with them.
        const SpaceId space = p.world.containerNamed(chipSpaceName);
        // Compares two truths, so it also fails on 26 if a chip Space appears there.
        EXPECT_EQ(space != 0, major >= 27) << major;
        if (major >= 27) {
            for (const auto& panel : p.overlay->chipPanels)
                EXPECT_EQ(p.world.panel(p.host->panels().windowNumber(panel->id()))->window.spaces,
                          std::vector<SpaceId>{space});
        }
        p.world.exposeAwake();
        p.world.advance(0.5);
        // Exactly one opening and one closing, although the poll looked many times in between:
        // only changes are reported.
        EXPECT_EQ(p.reports, (std::vector<bool>{true, false})) << major;
        EXPECT_EQ(p.visibleChips(), 0u) << major;
        EXPECT_EQ(p.world.containerNamed(chipSpaceName), 0u) << major;
    }
}

TEST(MissionControlChips, From27OnlyThumbnailsInTheVisibleRowGetChipsAndAnUnreadableRowGivesNone) {
    // 12 Desktops on a 1000-point display: the row is 1616 points wide, 904 of it shown.
    std::string desktops;
    for (int i = 1; i <= 12; ++i) desktops += (i > 1 ? ", " : "") + std::to_string(i);
    const std::string displays = R"([{"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1000, 700], "desktops": [)" +
                                 desktops + R"(], "current": 1}])";
    ChipProgram p(27, R"(["org.kestrune.Kestrune"])", displays);
    // A thumbnail is 120 points wide and the centred row starts at 500 − 808 = −308. The first
    // ends at −188 and the twelfth starts at 1188, both off the display, while the sixth spans 372
    // to 492 and is the only named one in view.
    p.names = {{1, "First"}, {6, "Middle"}, {12, "Last"}};
    p.start();
    p.open();
    EXPECT_EQ(p.overlay->placedChipNames, std::vector<std::string>{"Middle"});

    ChipProgram unreadable(27, R"(["org.kestrune.Kestrune"])", displays);
    unreadable.names = p.names;
    // Takes away only the frame of the row. The thumbnails can still be read, but without the row
    // nothing tells which of them are visible, so not even the middle one gets a chip.
    unreadable.addFault(axFault("dock.missionControl", {{"part", "listFrame"}}, "missing"));
    unreadable.start();
    unreadable.open();
    EXPECT_TRUE(unreadable.overlay->placedChipNames.empty());
    EXPECT_EQ(unreadable.visibleChips(), 0u);
}

TEST(MissionControlChips, AThumbnailWithoutAFrameOrASpaceIdGetsNoChip) {
    ChipProgram p(26);
    // Space 2 gets a name so that the pairing shows. Display A has two thumbnails with a frame,
    // which take ids 1 and 2, so Atlas and Two appear and Mail, at id 3, has none left.
    p.names[2] = "Two";
    p.addFault(axFault("dock.missionControl", {{"part", "tileFrame"}, {"display", "UUID-AAAAAAAA-1"}, {"tile", "1"}},
                       "missing"));
    // One thumbnail more than display B has Spaces.
    p.addFault(axFault("dock.missionControl", {{"part", "tiles"}, {"display", "UUID-BBBBBBBB-2"}}, "duplicate:2"));
    p.start();
    p.open();
    // Thumbnails pair with Space ids in the order read: the one without a
    // frame is skipped, and display B's extra thumbnail has no id.
    EXPECT_EQ(p.overlay->placedChipNames, (std::vector<std::string>{"Atlas", "Two", "Notes"}));
}

// In the first part the chips come up in a Space with a new id, so the leftover was destroyed and
// not taken over. In the second the leftover cannot be removed, and the overlay shows no chips at
// all rather than use it.
TEST(MissionControlChips, ALeftoverChipSpaceIsDestroyedFirstAndOneThatStaysMeansNoChips) {
    {
        ChipProgram p(27);
        const auto leftover = p.soon([&] { return p.context->spaceMover().createFloatHostSpace(chipSpaceName); });
        ASSERT_TRUE(leftover);
        p.start();
        p.open();
        EXPECT_EQ(p.overlay->placedChipNames.size(), 3u);
        EXPECT_NE(p.world.containerNamed(chipSpaceName), *leftover);
    }
    ChipProgram p(27);
    ASSERT_TRUE(p.soon([&] { return p.context->spaceMover().createFloatHostSpace(chipSpaceName); }));
    p.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceDestroyOperation"}}, "refuse:silent"));
    p.start();
    p.open();
    EXPECT_TRUE(p.logged("MissionControlLabelOverlay: chip Space unavailable"));
    EXPECT_TRUE(p.overlay->placedChipNames.empty());
    EXPECT_EQ(p.visibleChips(), 0u);
}

// The first placement succeeds, so the three visible chips are a real starting point. After the
// failed read-back neither they nor the rebuilt ones may stay, and the Space goes with them: a
// placement is complete or absent.
TEST(MissionControlChips, AChipOutsideItsChipSpaceTakesEveryChipOfThePlacementAway) {
    ChipProgram p(27);
    p.start();
    p.open();
    ASSERT_EQ(p.visibleChips(), 3u);
    // The read-back of a chip's Spaces fails from now on; a rename rebuilds them all.
    p.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null"));
    p.names[2] = "Two";
    p.world.advance(0.25);
    EXPECT_TRUE(p.overlay->placedChipNames.empty());
    EXPECT_EQ(p.visibleChips(), 0u);
    EXPECT_EQ(p.world.containerNamed(chipSpaceName), 0u);
}

TEST(MissionControlChips, TrackingMovesOnlyDriftedChipsRebuildsOnARenameAndSeesTheClose) {
    ChipProgram p(26);
    p.start();
    p.open();
    ASSERT_EQ(p.chipFrames().size(), 3u);
    const Rect home = p.chipFrames()[0];
    // Pushes the first chip sideways, lets the poll run and returns how far it still is from its
    // first place. The pushes add up when the poll leaves the chip alone: 0.4 stays, and a further
    // 0.2 makes 0.6, which is past half a point and is corrected to 0.
    const auto nudge = [&](double by) {
        p.soon([&] {
            Panels& panels = p.host->panels();
            const PanelId id = p.overlay->chipPanels[0]->id();
            Rect frame = panels.frame(id);
            frame.origin.x += by;
            panels.setFrame(id, frame, false);
            return true;
        });
        p.world.advance(0.15);
        return p.chipFrames()[0].origin.x - home.origin.x;
    };
    EXPECT_NEAR(nudge(0.4), 0.4, 1e-9) << "within half a point";
    EXPECT_NEAR(nudge(0.2), 0, 1e-9) << "0.6 off: moved back";

    // A name for a Desktop that had none counts as a rename. The new chip takes its place in the
    // order of the thumbnails, between Atlas and Mail, and not at the end.
    p.names[2] = "Two";
    p.world.advance(0.15);
    EXPECT_EQ(p.overlay->placedChipNames, (std::vector<std::string>{"Atlas", "Two", "Mail", "Notes"}));

    // The shield goes before the Dock says so: a tick reports the close.
    p.world.exposeAwake();
    p.world.advance(0.12);
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
    EXPECT_EQ(p.visibleChips(), 0u);
}

// Two limits are tested from both sides. Movement: 5 and 6 points leave the chips, 7 hides them.
// Time: 0.3 s after the release they are still hidden, 0.6 s after it they are back.
TEST(MissionControlChips, ADragInTheRowHidesTheChipsUntilTheOrderSettlesAndAShortPressLeavesThem) {
    ChipProgram p(27);
    p.start();
    p.open();
    const Rect first = ChipProgram::tile(Rect{0, 0, 1440, 900}, 3, 0);
    // The middle of the first thumbnail, since only a drag that belongs to the row should hide the
    // chips.
    const Point press{first.midX(), first.midY()};
    p.world.mouseInput(cgEventType::leftMouseDown, press);
    p.world.advance(0.01);
    p.world.mouseInput(cgEventType::leftMouseDragged, Point{press.x + 5, press.y});
    p.world.mouseInput(cgEventType::leftMouseUp, Point{press.x + 5, press.y});
    p.world.advance(0.05);
    EXPECT_EQ(p.overlay->placedChipNames.size(), 3u) << "5 points is a press";

    p.world.mouseInput(cgEventType::leftMouseDown, press);
    p.world.mouseInput(cgEventType::leftMouseDragged, Point{press.x + 6, press.y});
    p.world.advance(0.01);
    EXPECT_EQ(p.overlay->placedChipNames.size(), 3u);
    p.world.mouseInput(cgEventType::leftMouseDragged, Point{press.x + 7, press.y});
    p.world.advance(0.01);
    EXPECT_TRUE(p.overlay->placedChipNames.empty()) << "past 6 points";
    p.world.mouseInput(cgEventType::leftMouseUp, Point{press.x + 7, press.y});
    p.world.advance(0.3);
    EXPECT_TRUE(p.overlay->placedChipNames.empty()) << "still settling";
    p.world.advance(0.3);
    EXPECT_EQ(p.overlay->placedChipNames.size(), 3u);

    // A thumbnail dragged to the front: the chips follow the new order.
    ASSERT_TRUE(p.world.missionControlTileDrag(3, 0));
    p.world.advance(0.3);
    EXPECT_TRUE(p.overlay->placedChipNames.empty());
    // 378 points at 2 a frame: the drop reorders the Desktops, and the new
    // order holds for the settle time before the chips come back.
    ASSERT_TRUE(p.world.advanceUntil([&] { return p.world.state().displays[0].desktops[0].id == 3; }, 3.5));
    p.world.advance(0.3);
    EXPECT_TRUE(p.overlay->placedChipNames.empty()) << "the new order settles";
    p.world.advance(0.3);
    ASSERT_EQ(p.overlay->placedChipNames, (std::vector<std::string>{"Mail", "Atlas", "Notes"}));
    // Mail's chip now belongs over the first tile, where Atlas was. The names alone would not show
    // whether the frames had followed.
    expectSameFrame(p.chipFrames()[0], MissionControlChips::chipRect(ChipProgram::tile(Rect{0, 0, 1440, 900}, 3, 0)), 27);
}

// Dismissal is only a guess that the overview is closing, so the chips go at once and a later look
// decides. After the gesture it is still open and they return; after Escape it is gone.
TEST(MissionControlChips, EscapeOrTheOverviewGestureDismissesAndTheChipsComeBackWhileItStaysOpen) {
    ChipProgram p(27);
    p.start();
    p.open();
    ASSERT_TRUE(p.logged("MCLabelOverlay: dismiss tap installed"));
    ASSERT_EQ(p.overlay->placedChipNames.size(), 3u);
    Event gesture;
    gesture.type = 29;
    gesture.integerFields[eventField::gestureEventType] = 30;
    gesture.integerFields[123] = 2;
    p.world.postEvent(0, EventTapLocation::hid, gesture);
    p.world.advance(0.01);
    EXPECT_TRUE(p.overlay->placedChipNames.empty());
    // The tap goes with the chips and is made anew when they are shown again, so a tap id kept
    // from before a dismissal is no longer valid.
    EXPECT_FALSE(p.overlay->eventTap) << "tracking stops";
    p.world.advance(0.4);
    EXPECT_EQ(p.overlay->placedChipNames.size(), 3u) << "still open 350 ms later";

    // Escape reaches the tap before it closes Mission Control: the re-show
    // finds no thumbnail and reports the close.
    p.world.pressKey(53, 0);
    p.world.advance(0.01);
    EXPECT_TRUE(p.overlay->placedChipNames.empty());
    p.world.advance(0.4);
    // A single false, from Escape. The earlier gesture hid the chips without being reported as a
    // close, since the overview had stayed open.
    EXPECT_EQ(p.reports, (std::vector<bool>{true, false}));
}

// The tap is a help, not a condition: without key access, or without any tap, the chips still
// appear. What is lost is the quick reaction, and without key access the poll takes over seeing
// the close.
TEST(MissionControlChips, TheDismissTapAsksForKeysOnlyWithListenAccessAndRecoversFromATimeout) {
    {
        // Without listen-event access the tap sees no key: Escape leaves the
        // chips to the close, which the next tick sees.
        ChipProgram p(27, "[]");
        p.start();
        p.open();
        ASSERT_TRUE(p.overlay->eventTap);
        p.world.pressKey(53, 0);
        // So short that the poll has not seen the close yet. Chips gone at this point would mean
        // that the tap had received the key after all.
        p.world.advance(0.002);
        EXPECT_EQ(p.overlay->placedChipNames.size(), 3u);
        p.world.advance(0.4);
        EXPECT_TRUE(p.logged("Mission Control CLOSED"));
        EXPECT_EQ(p.visibleChips(), 0u);
    }
    {
        ChipProgram p(27);
        p.addFault(axFault("graphics.createTap", {}, "null"));
        p.start();
        p.open();
        EXPECT_TRUE(p.logged("MCLabelOverlay: dismiss tap failed to create"));
        EXPECT_EQ(p.overlay->placedChipNames.size(), 3u) << "the chips stay";
    }
    ChipProgram p(27);
    p.start();
    p.open();
    const TapId tap = *p.overlay->eventTap;
    p.soon([&] {
        // Plays a timeout by hand: the tap is off, a drag is marked as running, and the handler
        // gets the notice. It must switch the tap on again and drop the drag, because the release
        // of the button may have passed while the tap was off.
        p.host->graphics().enableTap(tap, false);
        p.overlay->pointerDragActive = true;
        p.overlay->handleDismissTapEvent(cgEventType::tapDisabledByTimeout, Event{});
        return true;
    });
    EXPECT_TRUE(p.world.isTapEnabled(tap));
    EXPECT_FALSE(p.overlay->pointerDragActive);
}

}  // namespace
}  // namespace kestrune
