/*
 * Checks which transforms the mover sends to a space, when it leaves a send out, and how it hides
 * a space whose clip is empty. The mover remembers the translation a space shows; a repeated
 * request is answered from that memory, and a failed send makes the memory unusable. Pinning
 * builds on it: the space is given an empty shape, level -2 and the identity, while its intended
 * transform is kept in a registry entry for the later restore. Faults injected into the fake
 * bridge then check that a failed pin is rolled back and a failed restore can be tried again.
 */
#include "tests/Kestrune/SpaceMover/SpaceMoverFixture.hpp"

#include <cmath>
#include <vector>

namespace kestrune {
namespace {

// With nothing sent this gives the all-zero matrix. A translation has ones on its diagonal and
// cannot equal it, so a missing send fails the comparison instead of crashing the test.
AffineTransform sentTransform(const FakeBridge& bridge) {
    const BridgedOp* op = bridge.last(bridgedClass::setTransform);
    return op ? std::get<AffineTransform>(op->args.at(1)) : AffineTransform{0, 0, 0, 0, 0, 0};
}

TEST(Transforms, TranslatingByAnOffsetSendsTheTranslationByItsNegation) {
    MoverProgram program;
    const SpaceId space = program.tileHost();
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.translate(space, 10, 0); }));
    EXPECT_EQ(sentTransform(program.bridge), (AffineTransform{1, 0, 0, 1, -10, 0}));
    EXPECT_EQ(program.run([&](SpaceMover& m) { return m.spaceTransform(space); }),
              AffineTransform::translation(-10, 0));
    // The transform just read came from the mover's own record; the bridge was not asked.
    EXPECT_EQ(program.bridge.count(bridgedClass::getTransform), 0u);
}

TEST(Transforms, ATransformTheSpaceShowsIsNotSentAgainWhileNoSendToItFailed) {
    // Each row: translations asked in turn (the one marked refused fails at the
    // bridge), and how many sends the last one makes.
    struct Row {
        const char* name;
        std::vector<double> asked;
        // Index into `asked`, or -1 when no send is to fail.
        int refusedAt;
        std::size_t lastSends;
    };
    // In the third row 10 succeeds, 20 is refused and 10 is asked again. The space may still show
    // 10, but after a failure the mover no longer relies on that, so 10 is sent once more. The
    // second row sends again simply because 20 is showing by then.
    for (const Row& row : {Row{"the same again", {10, 10}, -1, 0}, Row{"back to the first", {10, 20, 10}, -1, 1},
                           Row{"the last success after a failed send", {10, 20, 10}, 1, 1},
                           Row{"the failed one again", {10, 20, 20}, 1, 1}}) {
        MoverProgram program;
        const SpaceId space = program.tileHost();
        for (std::size_t i = 0; i < row.asked.size(); ++i) {
            if (static_cast<int>(i) == row.refusedAt)
                program.bridge.refused[std::string(bridgedClass::setTransform)] = 1;
            // Taken anew in each round, so the difference at the end covers the last request
            // alone.
            const std::size_t before = program.bridge.count(bridgedClass::setTransform);
            const bool sent = program.run([&](SpaceMover& m) { return m.translate(space, row.asked[i], 0); });
            // A request that is left out because the space already shows it still reports success;
            // only the refused send returns false.
            EXPECT_EQ(sent, static_cast<int>(i) != row.refusedAt) << row.name << " " << i;
            if (i + 1 == row.asked.size()) {
                EXPECT_EQ(program.bridge.count(bridgedClass::setTransform) - before, row.lastSends) << row.name;
            }
        }
    }
}

TEST(Transforms, WithTransformReadOnTheReadBackMustBeWithinAHundredth) {
    struct Row {
        double tx;
        bool passes;
    };
    // Asking for 10 should read back as -10. A reading of -9.995 is 0.005 off and passes; -9.98
    // and -10.02 are both 0.02 off, one on each side, and fail.
    for (const Row row : {Row{-9.995, true}, Row{-9.98, false}, Row{-10.02, false}}) {
        MoverProgram program;
        const SpaceId space = program.tileHost();
        // Switched on only after the host exists, so its creation is not subject to the faked
        // reading set on the next line.
        program.context->benchSwitches().set(BenchSwitch::transformread, true);
        program.bridge.transformRead = AffineTransform{1, 0, 0, 1, row.tx, 0};
        EXPECT_EQ(program.run([&](SpaceMover& m) { return m.translate(space, 10, 0); }), row.passes) << row.tx;
    }
}

TEST(Transforms, NonFiniteTranslationsAreNeverSent) {
    MoverProgram program;
    const SpaceId space = program.tileHost();
    // Each entry point gets its own bad value, in x or in y, so a check made in only one of them
    // or on only one coordinate would not pass.
    program.run([&](SpaceMover& m) {
        EXPECT_FALSE(m.translate(space, NAN, 0));
        EXPECT_FALSE(m.setTransform(space, AffineTransform{1, 0, 0, 1, 0, INFINITY}));
        EXPECT_FALSE(m.translateAndClip(space, INFINITY, 0, {0, 0, 10, 10}));
        EXPECT_FALSE(m.updatePinnedTranslation(space, 0, NAN));
        return true;
    });
    EXPECT_TRUE(program.bridge.sent.empty());
}

TEST(Transforms, EverySentTransformCompletesALatencyMeasurement) {
    MoverProgram program;
    const SpaceId space = program.tileHost();
    program.context->benchSwitches().set(BenchSwitch::benchlog, true);
    program.onLane([&] {
        program.context->benchLatency().arm("scrollRight", program.host->processInfo().uptime());
        return true;
    });
    // The send is refused on purpose: the measurement must end with the attempt, or it would stay
    // pending and be closed by some later, unrelated send.
    program.bridge.refused[std::string(bridgedClass::setTransform)] = 1;
    EXPECT_FALSE(program.run([&](SpaceMover& m) { return m.translate(space, 1, 0); }));
    EXPECT_FALSE(program.context->benchLatency().pending());
}

// A host already translated by 40, which pinning requires: the mover pins only a space known to
// show the translation named in the request. The sends of this preparation are forgotten, so tests
// see only what pinning and restoring add.
struct Pinned : MoverProgram {
    Pinned() {
        space = tileHost({0, 0, 800, 600});
        run([&](SpaceMover& m) { return m.translate(space, 40, 0); });
        bridge.sent.clear();
    }
    bool pin() { return run([&](SpaceMover& m) { return m.translateAndClip(space, 40, 0, {0, 0, 800, 600}); }); }
    // Returns a copy of the registry entry, so nothing refers into the registry once the callback
    // has ended. Empty means the space is not pinned.
    std::optional<EmptyClipPin> pinOf() {
        return mover->withRegistry([&](TileTransforms& r) -> std::optional<EmptyClipPin> {
            auto found = r.pinned.find(space);
            if (found == r.pinned.end()) return std::nullopt;
            return found->second;
        });
    }
    SpaceId space = 0;
};

TEST(EmptyClipPin, PinsAtLevelMinusTwoAndRestoresToLevelZero) {
    Pinned program;
    ASSERT_TRUE(program.pin());
    const FakeSpace& hidden = program.bridge.spaces.at(program.space);
    EXPECT_EQ(hidden.level, -2);
    EXPECT_EQ(hidden.shape, Rect::zero());
    // The bridge now holds the identity although the space is meant to be at -40; the intended
    // value lives only in the pin until the restore.
    EXPECT_EQ(hidden.transform, AffineTransform::identity());
    EXPECT_TRUE(program.logged("tileHost: empty clip pinned space=1000"));
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.isIdentityIssued(program.space); }));

    // Pinning again with the same state sends nothing.
    program.bridge.sent.clear();
    EXPECT_TRUE(program.pin());
    EXPECT_TRUE(program.bridge.sent.empty());

    // Asking for level 0 is one way out of the pin: shape and transform come back along with the
    // level.
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.setAbsoluteLevel(program.space, 0); }));
    const FakeSpace& back = program.bridge.spaces.at(program.space);
    EXPECT_EQ(back.level, 0);
    EXPECT_EQ(back.shape, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(back.transform, AffineTransform::translation(-40, 0));
    EXPECT_TRUE(program.logged("tileHost: empty clip restored space=1000"));
    EXPECT_EQ(program.pinOf(), std::nullopt);
    EXPECT_EQ(program.sync.reentries, 0);
}

TEST(EmptyClipPin, SettingThePinnedTransformSendsNothingAndAnyOtherRestoresFirst) {
    Pinned program;
    ASSERT_TRUE(program.pin());
    program.bridge.sent.clear();
    // The request is compared with the pin's intended transform of -40, not with the identity the
    // bridge holds. It already matches, so the space can stay hidden.
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.setTransform(program.space, AffineTransform::translation(-40, 0)); }));
    EXPECT_TRUE(program.bridge.sent.empty());

    // Changes only the intended translation in the pin. The later restore must use this 60; going
    // back to the 40 from the time of pinning would show a stale position first.
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.updatePinnedTranslation(program.space, 60, 0); }));
    EXPECT_TRUE(program.bridge.sent.empty());
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.translate(program.space, 70, 0); }));
    // Restored with the updated translation, then the new one.
    std::vector<AffineTransform> sent;
    for (const auto& op : program.bridge.sent)
        if (op.cls == bridgedClass::setTransform) sent.push_back(std::get<AffineTransform>(op.args.at(1)));
    EXPECT_EQ(sent, (std::vector<AffineTransform>{AffineTransform::translation(-60, 0), AffineTransform::translation(-70, 0)}));
    EXPECT_EQ(program.bridge.spaces.at(program.space).level, 0);
    EXPECT_EQ(program.sync.reentries, 0);
}

TEST(EmptyClipPin, RefusesASpaceThatDoesNotShowTheStatedTranslationOrIsNotAtLevelZero) {
    {
        Pinned program;
        // The space shows 40. A stated 40.02 differs by 0.02 and is refused, while 40.009 is
        // within a hundredth and is accepted; the refusal before it leaves the space fit for
        // pinning.
        EXPECT_FALSE(program.run([&](SpaceMover& m) { return m.translateAndClip(program.space, 40.02, 0, {}); }));
        EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.translateAndClip(program.space, 40.009, 0, {}); }));
    }
    {
        Pinned program;
        // Makes the fake report level 1 for a space whose level is 0, so the pin is refused on the
        // level that was read.
        program.bridge.levelReads[0] = 1;
        EXPECT_FALSE(program.pin());
        EXPECT_EQ(program.pinOf(), std::nullopt);
    }
    {
        MoverProgram program;
        const SpaceId space = program.tileHost();  // never translated: no physical entry
        // A translation never sent is unknown, not zero, so even a stated (0, 0) does not match.
        EXPECT_FALSE(program.run([&](SpaceMover& m) { return m.translateAndClip(space, 0, 0, {}); }));
        EXPECT_FALSE(program.run([&](SpaceMover& m) { return m.updatePinnedTranslation(space, 1, 1); }));
    }
}

TEST(EmptyClipPin, EveryFailedPinStepLeavesNoHiddenPinAndNeverReentersTheLock) {
    struct Row {
        const char* what;
        std::function<void(FakeBridge&)> fault;
        bool shapeSent;
    };
    // The faults follow the order of the pin steps: region, shape, level, reading the level back,
    // identity. Each later row has more to undo. In the fourth row the level is accepted but reads
    // back as -1, which counts as a failure just like a refusal.
    const std::vector<Row> rows = {
        {"empty region error", [](FakeBridge& b) { b.regionFails = 1; }, false},
        {"empty shape refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setShape)] = 1; }, true},
        {"level -2 refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setAbsoluteLevel)] = 1; }, true},
        {"level reads -1", [](FakeBridge& b) { b.levelReads[-2] = -1; }, true},
        {"identity refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setTransform)] = 1; }, true},
    };
    for (const Row& row : rows) {
        Pinned program;
        row.fault(program.bridge);
        EXPECT_FALSE(program.pin()) << row.what;
        EXPECT_EQ(program.pinOf(), std::nullopt) << row.what;
        EXPECT_FALSE(program.logged("empty clip pinned")) << row.what;
        // The rollback must bring back level, transform and shape together; a space left with an
        // empty shape or at level -2 would stay invisible with no pin to restore it from.
        const FakeSpace& space = program.bridge.spaces.at(program.space);
        EXPECT_EQ(space.level, 0) << row.what;
        EXPECT_EQ(space.transform, AffineTransform::translation(-40, 0)) << row.what;
        EXPECT_EQ(space.shape, (Rect{0, 0, 800, 600})) << row.what;
        EXPECT_EQ(program.sync.reentries, 0) << row.what;
        // Regions are released on the failing paths as well, including those made for the
        // rollback.
        EXPECT_EQ(program.bridge.regionsMade, program.bridge.regionsReleased) << row.what;
    }
}

TEST(EmptyClipPin, AnIncompleteRestoreKeepsThePinForTheNextAttempt) {
    struct Row {
        const char* what;
        std::function<void(FakeBridge&)> fault;
    };
    const std::vector<Row> rows = {
        {"transform refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setTransform)] = 1; }},
        {"region error", [](FakeBridge& b) { b.regionFails = 1; }},
        {"shape refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setShape)] = 1; }},
        {"level refused", [](FakeBridge& b) { b.refused[std::string(bridgedClass::setAbsoluteLevel)] = 1; }},
        {"level reads -2", [](FakeBridge& b) { b.levelReads[0] = -2; }},
    };
    // Through each caller that restores first: a level, a transform, a shape step of a stack chrome panel.
    for (const Row& row : rows) {
        Pinned program;
        // The fault comes after the pin is in place, so it hits the restore and not the pinning.
        ASSERT_TRUE(program.pin());
        row.fault(program.bridge);
        EXPECT_FALSE(program.run([&](SpaceMover& m) { return m.setAbsoluteLevel(program.space, 0); })) << row.what;
        auto pin = program.pinOf();
        ASSERT_TRUE(pin) << row.what;
        // After a partial restore the bridge's state is uncertain, so the pin stops claiming that
        // the identity is in force. The intended transform stays, since the next attempt needs it.
        EXPECT_FALSE(pin->identityIssued) << row.what;
        EXPECT_EQ(pin->logical, AffineTransform::translation(-40, 0)) << row.what;
        EXPECT_FALSE(program.logged("empty clip restored")) << row.what;

        // These faults are lifted by hand because a faked level reading lasts until cleared. A
        // refusal count of 1 was used up by the failed attempt.
        program.bridge.levelReads.clear();
        program.bridge.regionFails = 0;
        // The restore runs first and then the new transform is sent. Success therefore means that
        // the leftover pin was completed, not bypassed.
        EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.setTransform(program.space, AffineTransform::translation(-5, 0)); }))
            << row.what;
        EXPECT_EQ(program.pinOf(), std::nullopt) << row.what;
        EXPECT_TRUE(program.logged("tileHost: empty clip restored space=1000")) << row.what;
        EXPECT_EQ(program.sync.reentries, 0) << row.what;
    }
}

TEST(EmptyClipPin, AFailedIdentityThatAlsoCannotRestoreKeepsAnUnissuedPin) {
    Pinned program;
    // Two refusals: the first fails the identity, the second fails the rollback's return to -40.
    // With only one, the rollback would succeed and no pin would remain.
    program.bridge.refused[std::string(bridgedClass::setTransform)] = 2;
    EXPECT_FALSE(program.pin());
    auto pin = program.pinOf();
    ASSERT_TRUE(pin);
    // An entry marked as issued would let a repeated pin request pass as already done, although
    // the identity never reached the space.
    EXPECT_FALSE(pin->identityIssued);
    EXPECT_EQ(program.sync.reentries, 0);
    // The next operation brings it back.
    EXPECT_TRUE(program.run([&](SpaceMover& m) { return m.setAbsoluteLevel(program.space, 0); }));
    EXPECT_EQ(program.pinOf(), std::nullopt);
}

}  // namespace
}  // namespace kestrune
