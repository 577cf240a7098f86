#include "../KeysProcess.hpp"

#include "Kestrune/HotkeyManager/HotkeyManager.hpp"
#include "KestruneControl/Commands/ChordString.hpp"

namespace kestrune {
namespace {

class HotkeyManagerTest : public testing::KeysProcess {
protected:
    void SetUp() override {
        KeysProcess::SetUp();
        makeContext();
        onMain([&] {
            store = KeybindingStore::create(context->sharedConfigStore());
            manager = std::make_unique<HotkeyManager>(*context);
        });
    }
    void tearDownOnMain() override {
        manager.reset();
        store.reset();
    }
    void start() {
        onMain([&] { manager->start(store, [this](const CommandIdentity& c) {
            commands.push_back(c.id());
            ages.push_back(context->hotkeys().pendingHotKeyAge);
        }); });
    }
    size_t boundChords() const {
        size_t n = 0;
        for (const auto& [command, chords] : store->allBindings()) n += chords.size();
        return n;
    }
    static CommandIdentity command(const char* id) { return *CommandIdentity::fromID(id); }
    OSStatus send(uint32_t kind, std::optional<HotKeyID> id, double time = 99.75) {
        OSStatus status = 0;
        onMain([&] { status = host->keys.send(HotKeyEvent{eventClassKeyboard, kind, id, time}); });
        return status;
    }

    std::shared_ptr<KeybindingStore> store;
    std::unique_ptr<HotkeyManager> manager;
    std::vector<std::string> commands;
    std::vector<std::optional<double>> ages;
};

TEST_F(HotkeyManagerTest, RegistersEveryBindingAndKeepsWhatTheSystemRefuses) {
    const KeyChord scrollLeft = store->effectiveChords(command("scrollLeft")).at(0);
    host->keys.taken.insert({scrollLeft.keyCode, scrollLeft.modifiers});
    start();

    const size_t attempts = boundChords();
    const size_t successes = host->keys.count(HotkeyManager::signature);
    ASSERT_EQ(manager->refs().size(), successes);
    ASSERT_GE(manager->failures().size(), 1u);
    EXPECT_EQ(successes + manager->failures().size(), attempts);
    EXPECT_EQ(logged("registered " + std::to_string(successes) + "/" + std::to_string(attempts) +
                     " global hotkeys across 104 actions — " + std::to_string(manager->failures().size()) +
                     " conflict(s)"),
              1);
    EXPECT_NE(std::find(manager->failures().begin(), manager->failures().end(),
                        HotkeyManager::Failure{command("scrollLeft"), scrollLeft}),
              manager->failures().end());
    EXPECT_EQ(logged("WARN  hotkey registration failed for " + command("scrollLeft").displayTitle() + " [" +
                     scrollLeft.displayString() + "] (status -9878)"),
              1);

    // Suspended: everything goes, nothing is attempted, no failures remain.
    onMain([&] {
        manager->isSuspended = true;
        manager->registerAll();
    });
    EXPECT_EQ(logged("INFO  hotkeys: suspended, none registered"), 1);
    EXPECT_TRUE(manager->failures().empty());
    EXPECT_TRUE(manager->refs().empty());
    EXPECT_EQ(host->keys.count(HotkeyManager::signature), 0u);
}

TEST_F(HotkeyManagerTest, ReservedChordsStandDownAndComeBack) {
    start();
    const KeyChord chord = store->effectiveChords(command("scrollLeft")).at(0);
    const uint32_t id = manager->hotKeyID(command("scrollLeft"), chord);
    const size_t attempts = boundChords();
    size_t bindersOfChord = 0;
    for (const auto& [c, chords] : store->allBindings()) bindersOfChord += std::count(chords.begin(), chords.end(), chord);
    ASSERT_EQ(bindersOfChord, 1u);

    // Reserving a chord nobody binds: nothing at all.
    const int linesBefore = static_cast<int>(context->logger().tailSnapshot().size());
    onMain([&] {
        manager->reserved = {KeyChord{105, 6912}};
        manager->updateEffectiveReserved();
    });
    EXPECT_EQ(static_cast<int>(context->logger().tailSnapshot().size()), linesBefore);

    onMain([&] {
        manager->reserved.clear();
        manager->switcherReserved = {chord};
        manager->updateEffectiveReserved();
    });
    EXPECT_EQ(logged("hotkeys: reserved 1 chord(s): stood down 1, restored 0"), 1);
    EXPECT_FALSE(manager->refs().contains(id));
    EXPECT_FALSE(host->keys.holder(chord.keyCode, chord.modifiers));

    // A full registration skips it uncounted.
    onMain([&] { manager->registerAll(); });
    EXPECT_EQ(logged("/" + std::to_string(attempts - 1) +
                     " global hotkeys across 104 actions (1 chord(s) reserved)"),
              1);
    EXPECT_FALSE(host->keys.holder(chord.keyCode, chord.modifiers));

    onMain([&] {
        manager->switcherReserved.clear();
        manager->updateEffectiveReserved();
    });
    EXPECT_EQ(logged("INFO  hotkeys: reserved 0 chord(s): stood down 0, restored 1"), 1);
    EXPECT_TRUE(manager->refs().contains(id));
    EXPECT_EQ(host->keys.holder(chord.keyCode, chord.modifiers), (HotKeyID{HotkeyManager::signature, id}));
}

TEST_F(HotkeyManagerTest, IdsStayPutAcrossRegistrations) {
    start();
    const KeyChord optionS{1, 2048};
    // Keyed by "scrollLeft|1|2048": asking again, before or after any registration, gives the same id.
    const uint32_t id = manager->hotKeyID(command("scrollLeft"), optionS);
    const auto before = manager->refs();
    onMain([&] { manager->registerAll(); });
    EXPECT_EQ(manager->hotKeyID(command("scrollLeft"), optionS), id);
    std::vector<uint32_t> idsBefore, idsAfter;
    for (const auto& [k, v] : before) idsBefore.push_back(k);
    for (const auto& [k, v] : manager->refs()) idsAfter.push_back(k);
    EXPECT_EQ(idsBefore, idsAfter);
    EXPECT_EQ(context->hotkeys().hotKeyIDs.id("scrollLeft|1|2048"), id);
}

TEST_F(HotkeyManagerTest, PressesReachTheCommandAndReleasesOnlyTheHeldKeys) {
    start();
    const KeyChord chord = store->effectiveChords(command("scrollLeft")).at(0);
    const auto id = host->keys.holder(chord.keyCode, chord.modifiers);
    ASSERT_TRUE(id);

    EXPECT_EQ(send(hotKeyEventKind::pressed, id), noErr);
    EXPECT_EQ(commands, std::vector<std::string>{"scrollLeft"});
    ASSERT_EQ(ages.size(), 1u);
    EXPECT_DOUBLE_EQ(ages[0].value_or(-1), 0.25);
    EXPECT_FALSE(context->hotkeys().pendingHotKeyAge);
    EXPECT_TRUE(context->hotkeys().heldKeys.isHeld("scrollLeft"));

    EXPECT_EQ(send(hotKeyEventKind::released, id), noErr);
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_FALSE(context->hotkeys().heldKeys.isHeld("scrollLeft"));

    // Foreign signature, stale id, no id: not handled, nothing changes.
    EXPECT_EQ(send(hotKeyEventKind::pressed, HotKeyID{fourCharCode("TKVX"), id->id}), eventNotHandledErr);
    EXPECT_EQ(send(hotKeyEventKind::pressed, HotKeyID{HotkeyManager::signature, 999999}), eventNotHandledErr);
    EXPECT_EQ(send(hotKeyEventKind::pressed, std::nullopt), eventNotHandledErr);
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_TRUE(context->hotkeys().heldKeys.held.empty());
}

}  // namespace
}  // namespace kestrune
