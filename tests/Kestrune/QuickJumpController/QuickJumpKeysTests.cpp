/*
 * Checks which jump chords get registered as hot keys, and when they are taken away. Tests change
 * the config, the fake layout or the ownership flags, run the registration pass through apply() or
 * a callback, and compare the controller's registrations with the log line and the fake's own
 * table. The last test sends events that the controller must turn down.
 */
#include "QuickJumpFixture.hpp"

namespace kestrune {
namespace {

using testing::QuickJumpTest;

TEST_F(QuickJumpTest, JumpModifiersFollowTheChordBaseAndZoomModifier) {
    struct Row {
        const char* base;
        const char* zoom;
        uint32_t expected;
    };
    // Sums of Carbon bits: Option 2048 + Shift 512 = 2560, with Command 256 it is 2816, and 6912
    // adds Control 4096 to all three.
    const Row rows[] = {{"command-option", "shift", 2816}, {"option", "shift", 2560}, {"hyper", "control", 6912}};
    for (const auto& row : rows) {
        set("mouse.chord-scroll.base", row.base);
        set("mouse.chord-scroll.zoom-modifier", row.zoom);
        EXPECT_EQ(controller->jumpModifiers().rawValue, row.expected) << row.base << "+" << row.zoom;
    }
    // A chord that types text registers nothing.
    set("mouse.chord-scroll.base", "option");
    set("mouse.chord-scroll.zoom-modifier", "shift");
    apply();
    EXPECT_EQ(logged("INFO  quick-jump: direct=0/30 — chord types text, Desktop shortcuts not registered"), 1);
    EXPECT_TRUE(controller->registrations().empty());
    EXPECT_TRUE(controller->available().empty());
}

TEST_F(QuickJumpTest, DefaultPresetLeavesTwentyOneSlotsBesideTheFocusWindowChords) {
    apply();
    // focusWindow.1…9 hold Q W E R U I O P J with Command-Option-Shift.
    EXPECT_EQ(logged("INFO  quick-jump: direct=21/30"), 1);
    // Slots count along rows of ten, so J, seventh in the second row, is 10 + 6 = 16. Nine taken
    // slots leave 30 - 9 = 21.
    for (int slot : {0, 1, 2, 3, 6, 7, 8, 9, 16}) EXPECT_FALSE(controller->available().contains(slot)) << slot;
    EXPECT_EQ(controller->registrations().size(), 21u);
    EXPECT_EQ(host->keys.count(QuickJumpController::signature), 21u);
    EXPECT_TRUE(controller->hasTimer());
    EXPECT_EQ(host->keyGraphics().monitorCount(), 2u);
}

TEST_F(QuickJumpTest, OccupiedAndRefusedSlotsDropOut) {
    // Replaces the fixture's answer, so the focusWindow chords count as free and K alone is
    // occupied.
    onMain([&] { controller->occupied = [](const KeyChord& c) { return c == KeyChord{40, 2816}; }; });
    host->keys.refusals[{12, 2816}] = -9878;
    const uint32_t firstID = context->quickJump().nextHotKeyID;
    apply();
    EXPECT_FALSE(controller->available().contains(17));  // K, occupied: no id used
    EXPECT_FALSE(controller->available().contains(0));   // Q, refused: its id used up
    EXPECT_EQ(logged("WARN  quick-jump: key=12 modifiers=2816 registration refused status=-9878"), 1);
    EXPECT_EQ(logged("INFO  quick-jump: direct=28/30"), 1);
    // Of 30 slots K never asks for an id, which leaves 29 used; Q's refusal then brings the
    // registered total down to 28.
    EXPECT_EQ(context->quickJump().nextHotKeyID - firstID, 29u);
}

TEST_F(QuickJumpTest, IdCounterWrapsAndIsSharedByTheProcess) {
    // Without a callback no chord counts as occupied, so all 30 slots register.
    onMain([&] { controller->occupied = nullptr; });
    context->quickJump().nextHotKeyID = 4294967290u;
    apply();
    EXPECT_EQ(controller->registrations().size(), 30u);
    EXPECT_TRUE(controller->registrations().contains(4294967295u));
    EXPECT_TRUE(controller->registrations().contains(0u));
    // Six ids run from 4294967290 to 4294967295, then the unsigned counter wraps and the other 24
    // take 0 to 23.
    EXPECT_EQ(context->quickJump().nextHotKeyID, 24u);
}

TEST_F(QuickJumpTest, OwnershipByTheSwitcherOrZoomRegistersNothing) {
    apply();
    onMain([&] { controller->setSwitcherOwnsInput(true); });
    // The pass still counts the usable slots; ownership holds back just their registration.
    EXPECT_EQ(logged("INFO  quick-jump: direct=21/30 input=switcher"), 1);
    EXPECT_TRUE(controller->registrations().empty());
    onMain([&] {
        controller->setSwitcherOwnsInput(false);
        controller->setZoomActive(true);
    });
    EXPECT_EQ(logged("INFO  quick-jump: direct=21/30 input=zoom"), 1);
    EXPECT_TRUE(controller->registrations().empty());

    // Leaving with the chord still held blocks until it is released.
    hold(cmdOptShift);
    onMain([&] { controller->setZoomActive(false); });
    EXPECT_TRUE(controller->blockedUntilRelease());
    // The hot keys return at once, even while the block holds.
    EXPECT_EQ(controller->registrations().size(), 21u);
}

TEST_F(QuickJumpTest, DisablingRemovesEverythingAndUnsettingEnablesAgain) {
    apply();
    set("general.quick-jump-enabled", false);
    apply();
    EXPECT_TRUE(controller->registrations().empty());
    EXPECT_FALSE(controller->hasTimer());
    EXPECT_EQ(host->keyGraphics().monitorCount(), 0u);
    EXPECT_EQ(host->keys.count(QuickJumpController::signature), 0u);
    EXPECT_TRUE(labels(true).empty());

    // Removing the key, rather than writing true, shows that the default is enabled.
    ASSERT_TRUE(ConfigKeyPath::unset(context->configStore().config, "general.quick-jump-enabled"));
    apply();
    EXPECT_EQ(controller->registrations().size(), 21u);
    EXPECT_TRUE(controller->hasTimer());
}

TEST_F(QuickJumpTest, UnreadableLayoutsAndBadTranslations) {
    struct Row {
        const char* what;
        bool layout;
        size_t length;
    };
    // Each row breaks one condition: a missing layout despite enough data, then a present layout
    // one byte short of the 40 needed.
    for (const Row row : {Row{"no layout", false, 4096}, Row{"39 bytes", true, 39}}) {
        host->keys.layout = row.layout ? std::optional(testing::FakeKeys::us()) : std::nullopt;
        host->keys.dataLength = row.length;
        apply();
        EXPECT_EQ(controller->unavailable(), QuickJumpController::unreadableLayout) << row.what;
        EXPECT_TRUE(controller->available().empty()) << row.what;
        EXPECT_TRUE(controller->registrations().empty()) << row.what;
    }

    // Exactly 40 bytes reads; a failing, empty or control-character key is skipped.
    auto us = testing::FakeKeys::us();
    us[13] = u"";
    us[14] = u"\x7f";
    us[15] = u"r\u200b";  // a format character
    host->keys.layout = us;
    host->keys.dataLength = 40;
    host->keys.failingKeys = {17};
    // Frees the focusWindow chords, so the count below reflects the layout alone: 30 minus keys
    // 13, 14, 15 and 17 gives 26.
    onMain([&] { controller->occupied = nullptr; });
    apply();
    EXPECT_EQ(controller->unavailable(), std::nullopt);
    EXPECT_EQ(controller->keyboard()->glyphs.at(12), "Q");
    EXPECT_FALSE(controller->keyboard()->glyphs.contains(36));  // Return
    for (uint32_t code : {13u, 14u, 15u, 17u}) EXPECT_FALSE(controller->keyboard()->glyphs.contains(code)) << code;
    EXPECT_EQ(logged("INFO  quick-jump: direct=26/30"), 1);

    // A layout change runs the pass again.
    host->keys.failingKeys.clear();
    host->keys.layout = testing::FakeKeys::us();
    int layoutChanges = 0;
    onMain([&] {
        controller->onKeyboardLayoutChanged = [&] { ++layoutChanges; };
        // Swapping the fake layout registers nothing by itself; this notification makes the
        // controller read it, with no apply().
        host->keyWorkspace().post(std::string(kTISNotifySelectedKeyboardInputSourceChanged));
    });
    EXPECT_EQ(layoutChanges, 1);
    EXPECT_EQ(controller->registrations().size(), 30u);
}

TEST_F(QuickJumpTest, ForeignAndUnknownEventsAreDeclined) {
    apply();
    const auto id = host->keys.holder(0, cmdOptShift);  // A
    ASSERT_TRUE(id);
    OSStatus foreign = 0, stale = 0, bare = 0;
    onMain([&] {
        // A valid number under another signature, then the right signature with an unregistered
        // number, then no id at all. Returning eventNotHandledErr lets the event pass on to other
        // handlers.
        foreign = host->keys.send({eventClassKeyboard, hotKeyEventKind::pressed, HotKeyID{fourCharCode("TKVH"), id->id}, 0});
        stale = host->keys.send({eventClassKeyboard, hotKeyEventKind::pressed, HotKeyID{id->signature, 999999}, 0});
        bare = host->keys.send({eventClassKeyboard, hotKeyEventKind::pressed, std::nullopt, 0});
    });
    EXPECT_EQ(foreign, eventNotHandledErr);
    EXPECT_EQ(stale, eventNotHandledErr);
    EXPECT_EQ(bare, eventNotHandledErr);
    EXPECT_TRUE(controller->down().empty());
    EXPECT_FALSE(controller->frozen());
}

}  // namespace
}  // namespace kestrune
