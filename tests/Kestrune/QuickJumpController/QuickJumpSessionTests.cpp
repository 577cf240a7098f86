#include "QuickJumpFixture.hpp"

namespace kestrune {
namespace {

using testing::QuickJumpTest;
using Labels = std::map<uint32_t, std::string>;

// Slots of the home row: A S D F (J is focusWindow.9's, so the lane skips it).
constexpr int A = 10, S = 11, D = 12;

class QuickJumpSessionTest : public QuickJumpTest {
protected:
    void SetUp() override {
        QuickJumpTest::SetUp();
        apply();
    }
    void holdChordAndPoll() {
        hold(cmdOptShift);
        poll();
    }
};

TEST_F(QuickJumpSessionTest, OneKeyLabelSelectsAtOnceAndKeepsTheSession) {
    EXPECT_TRUE(labels().empty());  // chord not held
    holdChordAndPoll();
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(labels(), (Labels{{101, "A"}, {102, "S"}, {103, "D"}}));

    EXPECT_EQ(key(A), noErr);
    EXPECT_EQ(selected, std::vector<uint32_t>{101});
    EXPECT_TRUE(controller->frozen());

    EXPECT_EQ(key(A), noErr);  // auto-repeat: neither types nor selects
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(key(A, true), noErr);
    poll();
    EXPECT_EQ(key(D), noErr);
    EXPECT_EQ(selected, (std::vector<uint32_t>{101, 103}));
    EXPECT_EQ(captures, 1);  // the same snapshot
}

TEST_F(QuickJumpSessionTest, TwoKeyLabelsNarrowRegisterEscapeAndSelectOnTheSecondKey) {
    lane.clear();
    for (uint32_t id = 1; id <= 11; ++id) lane.push_back(id);
    holdChordAndPoll();
    const Labels full = labels();
    EXPECT_EQ(full.at(1), "AA");
    EXPECT_EQ(full.at(11), "SA");

    EXPECT_EQ(key(A), noErr);
    EXPECT_TRUE(selected.empty());
    Labels narrowed = labels();
    EXPECT_EQ(narrowed.size(), 9u);  // A J is not usable: that target fell back to another pair
    EXPECT_EQ(narrowed.at(1), "A");
    EXPECT_EQ(narrowed.at(2), "S");
    EXPECT_FALSE(narrowed.contains(11));
    ASSERT_TRUE(controller->cancelHotKey());
    EXPECT_TRUE(host->keys.holder(53, cmdOptShift));

    // A key that continues nothing leaves the prefix alone.
    key(A, true);
    EXPECT_EQ(key(29), noErr);  // slash
    EXPECT_EQ(labels(), narrowed);

    // Escape with the chord clears the prefix and unregisters itself.
    EXPECT_EQ(keyCode(53), noErr);
    EXPECT_EQ(labels(), full);
    EXPECT_FALSE(controller->cancelHotKey());
    EXPECT_FALSE(host->keys.holder(53, cmdOptShift));

    EXPECT_EQ(key(A), noErr);
    EXPECT_EQ(key(S), noErr);
    EXPECT_EQ(selected, std::vector<uint32_t>{2});
    EXPECT_EQ(labels(), full);
}

TEST_F(QuickJumpSessionTest, ReleasingOneModifierEndsTheSessionAtOnce) {
    holdChordAndPoll();
    ASSERT_TRUE(controller->frozen());
    hold(2304);  // Shift let go: the monitor, not the poll
    EXPECT_FALSE(controller->frozen());
    EXPECT_FALSE(controller->held());
    EXPECT_TRUE(labels().empty());
}

TEST_F(QuickJumpSessionTest, StaleSnapshotsBlockUntilTheChordIsReleased) {
    holdChordAndPoll();
    contextValid = false;
    poll();
    EXPECT_FALSE(controller->frozen());
    EXPECT_TRUE(controller->blockedUntilRelease());
    EXPECT_TRUE(labels(true).empty());
    contextValid = true;
    EXPECT_EQ(key(A), noErr);
    EXPECT_TRUE(selected.empty());

    hold(0);
    poll();
    EXPECT_FALSE(controller->blockedUntilRelease());

    // A target gone at jump time selects nothing.
    key(A, true);
    holdChordAndPoll();
    invalid.insert(101);
    EXPECT_EQ(key(A), noErr);
    EXPECT_TRUE(selected.empty());
}

TEST_F(QuickJumpSessionTest, LabelMapForAnotherDesktopIsEmpty) {
    holdChordAndPoll();
    EXPECT_FALSE(labels().empty());
    EXPECT_TRUE(labels(false, SpaceKey{"display-1", 8}).empty());
    EXPECT_TRUE(labels(true, SpaceKey{"display-2", 7}).empty());

    // Outside a session, a forced map asks the host without keeping the snapshot.
    hold(0);
    poll();
    EXPECT_EQ(labels(true, SpaceKey{"display-2", 7}), (Labels{{101, "A"}, {102, "S"}, {103, "D"}}));
    EXPECT_FALSE(controller->frozen());
}

TEST_F(QuickJumpSessionTest, ZoomOverviewSelectsOnKeyUpAndPassesItsOwnKeys) {
    bool allowed = true;
    onMain([&] {
        controller->navigationAllowed = [&] { return allowed; };
        controller->setZoomActive(true);
    });
    auto down = [&](uint16_t code, uint32_t carbon = 0, bool repeat = false) {
        uint64_t flags = 0;
        if (carbon & KeyModifiers::controlBit) flags |= modifierFlag::control;
        if (carbon & KeyModifiers::commandBit) flags |= modifierFlag::command;
        if (carbon & KeyModifiers::optionBit) flags |= modifierFlag::option;
        if (carbon & KeyModifiers::shiftBit) flags |= modifierFlag::shift;
        bool consumed = false;
        onMain([&] { consumed = controller->zoomKeyDown({code, flags, repeat, std::nullopt}); });
        return consumed;
    };
    auto up = [&](uint16_t code) { onMain([&] { controller->zoomKeyUp(code); }); };

    for (uint16_t code : {123, 124, 125, 126, 36, 76, 53}) EXPECT_FALSE(down(code)) << code;
    EXPECT_TRUE(down(8, 4096));  // Control-C: swallowed
    EXPECT_TRUE(selected.empty());

    EXPECT_TRUE(down(0));  // A, no modifiers
    EXPECT_TRUE(selected.empty());
    up(1);  // another key's release
    EXPECT_TRUE(selected.empty());
    up(0);
    EXPECT_EQ(selected, std::vector<uint32_t>{101});

    EXPECT_TRUE(down(1, cmdOptShift));  // exactly the jump chord goes on
    up(1);
    EXPECT_EQ(selected, (std::vector<uint32_t>{101, 102}));

    EXPECT_TRUE(down(38));  // J: a slot key, but not usable: swallowed
    EXPECT_TRUE(down(18));  // "1": a digit that continues no label
    EXPECT_TRUE(down(2, 0, true));  // auto-repeat: swallowed
    allowed = false;
    EXPECT_TRUE(down(2));
    EXPECT_EQ(selected.size(), 2u);
}

}  // namespace
}  // namespace kestrune
