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
    for (int slot : {0, 1, 2, 3, 6, 7, 8, 9, 16}) EXPECT_FALSE(controller->available().contains(slot)) << slot;
    EXPECT_EQ(controller->registrations().size(), 21u);
    EXPECT_EQ(registeredWith(QuickJumpController::signature), 21u);
    EXPECT_TRUE(controller->hasTimer());
    EXPECT_EQ(flagsMonitors(), 2u);
}

TEST_F(QuickJumpTest, BoundAndRefusedSlotsDropOut) {
    struct Row {
        const char* what;
        bool bound;  // a binding on Command-Option-Shift-K
        bool taken;  // another application holds it
        int refusals;
        uint32_t idsUsed;
    };
    for (const Row row : {Row{"bound", true, false, 0, 20}, Row{"taken", false, true, 1, 21}}) {
        SCOPED_TRACE(row.what);
        onMain([&] {
            store->setOverrides(row.bound ? ChordBindings{{"scrollLeft", {KeyChord{40, cmdOptShift}}}} : ChordBindings{});
        });
        if (row.taken) world->state().hotKeysTaken.insert({40, cmdOptShift});
        else world->state().hotKeysTaken.clear();
        const int refusedBefore = logged("WARN  quick-jump: key=40 modifiers=2816 registration refused status=-9878");
        const uint32_t firstID = context->quickJump().nextHotKeyID;
        apply();
        EXPECT_FALSE(controller->available().contains(17));  // K
        EXPECT_FALSE(holder(40, cmdOptShift));
        EXPECT_EQ(logged("WARN  quick-jump: key=40 modifiers=2816 registration refused status=-9878") - refusedBefore,
                  row.refusals);
        EXPECT_EQ(controller->registrations().size(), 20u);
        EXPECT_EQ(context->quickJump().nextHotKeyID - firstID, row.idsUsed);  // a refused one uses up its id
    }
    EXPECT_EQ(logged("INFO  quick-jump: direct=20/30"), 2);
}

TEST_F(QuickJumpTest, IdCounterWrapsAndIsSharedByTheProcess) {
    onMain([&] { controller->occupied = nullptr; });
    context->quickJump().nextHotKeyID = 4294967290u;
    apply();
    EXPECT_EQ(controller->registrations().size(), 30u);
    EXPECT_TRUE(controller->registrations().contains(4294967295u));
    EXPECT_TRUE(controller->registrations().contains(0u));
    EXPECT_EQ(context->quickJump().nextHotKeyID, 24u);
}

TEST_F(QuickJumpTest, OwnershipByTheSwitcherOrZoomRegistersNothing) {
    apply();
    onMain([&] { controller->setSwitcherOwnsInput(true); });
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
    EXPECT_EQ(controller->registrations().size(), 21u);
}

TEST_F(QuickJumpTest, DisablingRemovesEverythingAndUnsettingEnablesAgain) {
    apply();
    set("general.quick-jump-enabled", false);
    apply();
    EXPECT_TRUE(controller->registrations().empty());
    EXPECT_FALSE(controller->hasTimer());
    EXPECT_EQ(flagsMonitors(), 0u);
    EXPECT_EQ(registeredWith(QuickJumpController::signature), 0u);
    EXPECT_TRUE(labels(true).empty());

    ASSERT_TRUE(ConfigKeyPath::unset(context->configStore().config, "general.quick-jump-enabled"));
    apply();
    EXPECT_EQ(controller->registrations().size(), 21u);
    EXPECT_TRUE(controller->hasTimer());
}

TEST_F(QuickJumpTest, UnreadableLayoutsAndBadTranslations) {
    apply();
    int layoutChanges = 0;
    onMain([&] { controller->onKeyboardLayoutChanged = [&] { ++layoutChanges; }; });

    // No layout data, or 39 bytes of it; each change of layout runs the pass again.
    for (const char* name : {"unreadable", "short"}) {
        selectLayout(name);
        EXPECT_EQ(controller->unavailable(), QuickJumpController::unreadableLayout) << name;
        EXPECT_TRUE(controller->available().empty()) << name;
        EXPECT_TRUE(controller->registrations().empty()) << name;
    }
    // Without ; , . / four slots go.
    selectLayout("missing-keys");
    EXPECT_EQ(controller->unavailable(), std::nullopt);
    EXPECT_EQ(logged("INFO  quick-jump: direct=17/30"), 1);
    EXPECT_EQ(registeredWith(QuickJumpController::signature), 17u);

    // Exactly 40 bytes reads; a failing, empty or control-character key is skipped.
    auto forty = world->state().keyboard.layouts.at("us");
    forty.dataLength = 40;
    forty.keys[13] = {{0, u""}};
    forty.keys[14] = {{0, u"\x7f"}};
    forty.keys[15] = {{0, u"r\u200b"}};  // a format character
    world->state().keyboard.layouts["forty"] = forty;
    addFault("tis.translate", {{"key", "17"}}, sim::FaultEffect::error(-25341));
    onMain([&] { controller->occupied = nullptr; });
    selectLayout("forty");
    EXPECT_EQ(controller->unavailable(), std::nullopt);
    EXPECT_EQ(controller->keyboard()->glyphs.at(12), "Q");
    EXPECT_FALSE(controller->keyboard()->glyphs.contains(36));  // Return
    for (uint32_t code : {13u, 14u, 15u, 17u}) EXPECT_FALSE(controller->keyboard()->glyphs.contains(code)) << code;
    EXPECT_EQ(logged("INFO  quick-jump: direct=26/30"), 1);

    world->faults().clear();
    selectLayout("us");
    EXPECT_EQ(layoutChanges, 5);
    EXPECT_EQ(controller->registrations().size(), 30u);
    EXPECT_EQ(controller->keyboard()->glyphs.at(13), "W");
}

TEST_F(QuickJumpTest, ForeignAndUnknownEventsArePassedOn) {
    apply();
    const auto id = holder(0, cmdOptShift);  // A
    ASSERT_TRUE(id);
    auto& hotKeys = host->hotKeys();
    ASSERT_EQ(hotKeys.registerHotKey(105, 6912, HotKeyID{fourCharCode("TKVH"), id->id}, true).status, noErr);
    ASSERT_EQ(hotKeys.registerHotKey(107, 6912, HotKeyID{QuickJumpController::signature, 999999}, true).status, noErr);
    addFault("hk.event", {{"key", "0"}}, sim::FaultEffect::missing());
    hold(6912);
    EXPECT_EQ(key(105), eventNotHandledErr);  // foreign signature
    EXPECT_EQ(key(107), eventNotHandledErr);  // stale id
    hold(cmdOptShift);
    EXPECT_EQ(key(0), eventNotHandledErr);  // no id
    EXPECT_TRUE(controller->down().empty());
    EXPECT_FALSE(controller->frozen());
}

}  // namespace
}  // namespace kestrune
