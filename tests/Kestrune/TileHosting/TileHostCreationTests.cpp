/*
 * Follows the making of a container Space from its name, through the ledger, to the request at the
 * window server, and checks what a failure at each stage costs. The name is written and
 * synchronized first, so a Space that was asked for can be found again by name. A ledger failure
 * pauses the one desktop, a refused Space switches hosting off for the run, and a refusal under a
 * locked screen does neither. CreationProgram supplies a canvas with window 11 and records each
 * change of availability that the manager announces.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

// A tile host's container Space: its name, the ledger first, and what a
// failure does to hosting.

namespace kestrune {
namespace {

// The callback set in the constructor captures this, so a program has to stay where it was built
// and must not be copied or moved. It appends to told in order, which lets a test check both how
// often and with what value availability was announced.
struct CreationProgram : TileHostingProgram {
    explicit CreationProgram(const std::map<std::string, std::string>& environment = {})
        : TileHostingProgram(environment) {
        canvas = canvasWith({11});
        run([&](WindowManager& wm) {
            wm.collaborators.onTileHostingChanged = [this](bool available) { told.push_back(available); };
            return true;
        });
    }
    // Makes the container for the canvas's first window, 11, with a frame that passes unless a
    // test supplies another. An empty result means that no Space was made.
    std::optional<SpaceId> create(const std::string& name, Rect frame = {0, 0, 1600, 1000}) {
        return run([&](WindowManager& wm) { return wm.createHostSpace(name, *canvas->windows[0], *canvas, frame); });
    }
    bool failed() {
        return run([](WindowManager& wm) { return wm.tileHosting.tileHostFailed; });
    }
    std::vector<std::string> ledgerNames() {
        return run([](WindowManager& wm) { return wm.ownedTileHostLedger().names(); });
    }
    std::shared_ptr<Canvas> canvas;
    std::vector<bool> told;
};

TEST(TileHostCreation, ANameIsTheBundleThenAFreshUpperCaseUUID) {
    CreationProgram program;
    const auto [first, second] = program.run([](WindowManager& wm) {
        // Both names come from one creation object, so the difference between them must arise in
        // newHostName() itself and not in constructing a new object.
        TileHostCreation creation(wm);
        return std::pair{creation.newHostName(), creation.newHostName()};
    });
    // The dots are escaped and regex_match has to cover the whole string, so lower-case digits or
    // any extra text before or after the name would fail.
    const std::regex form("org\\.kestrune\\.Kestrune\\.tile-host\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
}

TEST(TileHostCreation, TheNameIsDurableBeforeTheSpaceIsAskedFor) {
    CreationProgram program;
    // The journal already holds entries from starting the program. Searching from this point keeps
    // an earlier synchronize from passing for the one that belongs to this creation.
    const std::size_t from = program.journalSize();
    const auto space = program.create("org.kestrune.Kestrune.tile-host.A");
    ASSERT_TRUE(space);
    const auto container = program.world.container(*space);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name, "org.kestrune.Kestrune.tile-host.A");
    EXPECT_EQ(container->shape, (Rect{0, 0, 1600, 1000}));

    std::optional<std::size_t> synchronized, created;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (!synchronized && entries[i].method == "defaults.synchronize") synchronized = i;
        // Other bridge operations go through performSync too, so the operation's class name in the
        // entry is what marks the creation. Only the first match of either kind is kept, which
        // makes the comparison below one between first occurrences.
        if (!created && entries[i].method == "bridge.performSync" &&
            entries[i].text().find("SLSBridgedSpaceCreateOperation") != std::string::npos)
            created = i;
    }
    ASSERT_TRUE(synchronized && created);
    EXPECT_LT(*synchronized, *created);
    // Under the name the ledger keeps where the window came from: its number, its process, its
    // display and its Desktop. The Desktop is Space 1, not the container just made.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.ownedTileHostLedger().homes(); })
                  .at("org.kestrune.Kestrune.tile-host.A"),
              PlistValue(PlistDictionary{{"window", PlistValue(std::uint64_t{11})},
                                         {"pid", PlistValue(std::int64_t{501})},
                                         {"display", PlistValue(hostDisplay)},
                                         {"space", PlistValue(std::uint64_t{1})}}));
    const auto phases = program.onLane([&] { return program.context->phaseTimes().phaseTimeLedger(); });
    EXPECT_TRUE(phases.count("h.ledger") && phases.count("h.create"));
}

TEST(TileHostCreation, ALedgerFailureMakesNoSpaceAndPausesTheDesktop) {
    // The switch makes the ledger write fail. As the ledger comes first, the creation has to stop
    // before the window server is asked for a Space.
    CreationProgram program(std::map<std::string, std::string>{{"KESTRUNE_FAIL_TILE_LEDGER", "1"}});
    EXPECT_EQ(program.create("org.kestrune.Kestrune.tile-host.A"), std::nullopt);
    EXPECT_TRUE(program.world.state().containers.empty());
    std::size_t creates = 0;
    for (const auto& call : program.calls("bridge.performSync"))
        if (call.find("SLSBridgedSpaceCreateOperation") != std::string::npos) ++creates;
    EXPECT_EQ(creates, 0u) << "refreshes read Spaces, but nothing is created";
    // The pause's own refreshes fail the same way later: the first is this creation's.
    ASSERT_FALSE(program.backOffsLogged("pauseSpaceHosting").empty());
    EXPECT_EQ(program.backOffsLogged("pauseSpaceHosting").front(), "pauseSpaceHosting 1 ledger");
    // The failure costs a pause of this desktop and no more: hosting is not marked failed for the
    // run, and no change of availability is announced.
    EXPECT_FALSE(program.failed());
    EXPECT_TRUE(program.told.empty());
}

TEST(TileHostCreation, ARefusedSpaceWhileTheScreenIsLockedCostsHostingNothing) {
    CreationProgram program;
    program.world.lock();
    // The creation is answered with null while the screen is locked. The same lack of a Space with
    // the screen unlocked would count against hosting.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null"));
    EXPECT_EQ(program.create("org.kestrune.Kestrune.tile-host.A"), std::nullopt);
    EXPECT_FALSE(program.failed());
    EXPECT_TRUE(program.backOffsLogged("pauseSpaceHosting").empty());
    EXPECT_FALSE(program.logged("tileHost: create failed"));
    // The name had already been written when the Space was refused, and it stays in the ledger, so
    // a Space that did come into being could still be traced.
    EXPECT_EQ(program.ledgerNames(), std::vector<std::string>{"org.kestrune.Kestrune.tile-host.A"});
}

TEST(TileHostCreation, ASpaceThatCannotBeMadeSwitchesHostingOffForTheRunAndKeepsItsNameForTheCleanup) {
    struct Case {
        const char* name;
        std::string hostName;
        Rect frame;
        bool refuse;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{"refused by the window server", "org.kestrune.Kestrune.tile-host.A", {0, 0, 1600, 1000}, true},
                          Case{"an empty name", "", {0, 0, 1600, 1000}, false},
                          Case{"an empty frame", "org.kestrune.Kestrune.tile-host.B", {0, 0, 0, 1000}, false},
                          Case{"an infinite frame", "org.kestrune.Kestrune.tile-host.C", {0, 0, inf, 1000}, false},
                          Case{"a frame not a number", "org.kestrune.Kestrune.tile-host.D", {nan, 0, 1600, 1000}, false}}) {
        CreationProgram program;
        // Only the first case needs a refusing window server. The other four fail because of their
        // name or frame, with the server left willing.
        if (c.refuse)
            program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "refuse:reported"));
        EXPECT_EQ(program.now([&](WindowManager& wm) {
            return wm.createHostSpace(c.hostName, *program.canvas->windows[0], *program.canvas, c.frame);
        }),
                  std::nullopt)
            << c.name;
        // Read straight after the creation, while the name is still held for the cleanup. After
        // the 5 s advance below the same ledger is expected to be empty.
        EXPECT_EQ(program.now([](WindowManager& wm) { return wm.ownedTileHostLedger().names(); }),
                  std::vector<std::string>{c.hostName})
            << c.name;
        // The orphan pass the next refresh asks for finds no Space of that
        // name and lets it go; hosting stays off.
        program.world.advance(5);
        EXPECT_TRUE(program.failed()) << c.name;
        // Exactly one announcement, of false: neither the pause nor the later orphan pass may
        // announce anything more.
        EXPECT_EQ(program.told, std::vector<bool>{false}) << c.name;
        // The desktop is paused as well as hosting being switched off, with a reason that tells
        // this case from the "ledger" pause.
        EXPECT_EQ(program.backOffsLogged("pauseSpaceHosting"),
                  std::vector<std::string>{"pauseSpaceHosting 1 space create"})
            << c.name;
        EXPECT_EQ(program.loggedCount("tileHost: create failed; cleanup name retained"), 1u) << c.name;
        EXPECT_TRUE(program.ledgerNames().empty()) << c.name;
        EXPECT_TRUE(program.world.state().containers.empty()) << c.name;
        EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.isHostedCanvas(*program.canvas); })) << c.name;
    }
}

}  // namespace
}  // namespace kestrune
