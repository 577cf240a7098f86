#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

// The owned-host ledger: what it records, how it rolls back, how it reads
// the Spaces it names, and the teardown of every host.

namespace kestrune {
namespace {

using Warning = ExitHandBackWarning;

/// "absent", "failed", "found nil" or "found [app: title, app: nil, ...]".
std::string describe(const Warning::HostRead& read) {
    if (std::holds_alternative<Warning::Absent>(read)) return "absent";
    if (std::holds_alternative<Warning::Failed>(read)) return "failed";
    const auto& members = std::get<Warning::Found>(read).members;
    if (!members) return "found nil";
    std::string out = "found [";
    for (std::size_t i = 0; i < members->size(); ++i)
        out += (i ? ", " : "") + (*members)[i].app + ": " + (*members)[i].title.value_or("nil");
    return out + "]";
}

struct LedgerProgram : TileHostingProgram {
    using TileHostingProgram::TileHostingProgram;
    std::shared_ptr<UserDefaults> store() { return host->defaults().userDefaults().standard(); }
    bool record(const std::string& name, std::optional<std::string> display, SpaceId space, WindowNumber window,
                Pid pid) {
        return run([&](WindowManager& wm) {
            return wm.ownedTileHostLedger().recordOwnedTileHost(name, display, space, window, pid);
        });
    }
    std::vector<std::string> names() {
        return run([](WindowManager& wm) { return wm.ownedTileHostLedger().names(); });
    }
    PlistDictionary homes() {
        return run([](WindowManager& wm) { return wm.ownedTileHostLedger().homes(); });
    }
    /// A container named `name` holding `windows`.
    SpaceId hostSpace(const std::string& name, std::initializer_list<WindowNumber> windows) {
        return onLane([&] {
            SpaceMover& mover = context->spaceMover();
            const SpaceId space = *mover.createTileHostSpace(name, {0, 0, 1600, 1000});
            for (WindowNumber window : windows) mover.addWindowsToSpace(window, space);
            return space;
        });
    }
    Warning::HostRead read(const std::string& name) {
        return run([&](WindowManager& wm) { return wm.readOwnedTileHost(name, host->pid()); });
    }
};

TEST(OwnedTileHostLedger, ANameIsRecordedOnceWithItsNewestHome) {
    LedgerProgram program;
    EXPECT_TRUE(program.record("a", std::string(hostDisplay), 1, 11, 501));
    EXPECT_TRUE(program.record("b", std::nullopt, 1, 12, 501));
    EXPECT_TRUE(program.record("a", std::string(hostDisplay), 2, 13, 502));
    EXPECT_EQ(program.names(), (std::vector<std::string>{"a", "b"}));
    const PlistDictionary homes = program.homes();
    EXPECT_EQ(homes.at("a"), PlistValue(PlistDictionary{{"window", PlistValue(std::uint64_t{13})},
                                                        {"pid", PlistValue(std::int64_t{502})},
                                                        {"display", PlistValue(hostDisplay)},
                                                        {"space", PlistValue(std::uint64_t{2})}}));
    EXPECT_EQ(homes.at("b"), PlistValue(PlistDictionary{{"window", PlistValue(std::uint64_t{12})},
                                                        {"pid", PlistValue(std::int64_t{501})}}));
    // Forgetting is left to the next synchronisation.
    const std::size_t before = program.count("defaults.synchronize");
    program.run([](WindowManager& wm) {
        wm.ownedTileHostLedger().forgetOwnedTileHost("a");
        return true;
    });
    EXPECT_EQ(program.names(), std::vector<std::string>{"b"});
    EXPECT_EQ(program.homes().count("a"), 0u);
    EXPECT_EQ(program.count("defaults.synchronize"), before);
}

TEST(OwnedTileHostLedger, AHoldKeepsRemovalsBackButWritesANewNameAtOnce) {
    LedgerProgram program;
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(program.record(name, std::nullopt, 0, 11, 501));
    const auto stored = [&] {
        std::vector<std::string> names;
        if (const auto list = program.store()->stringArray(OwnedTileHostLedger::namesKey)) names = *list;
        std::vector<std::string> homes;
        if (const auto value = program.store()->object(OwnedTileHostLedger::homesKey))
            for (const auto& [name, home] : *value->asDictionary()) homes.push_back(name);
        return std::pair{names, homes};
    };
    using Names = std::vector<std::string>;
    program.run([&](WindowManager& wm) {
        int writes = 0;
        program.store()->onChange = [&] { ++writes; };
        {
            const auto outer = wm.holdOwnedTileHostLedger();
            {
                const auto inner = wm.holdOwnedTileHostLedger();
                wm.ownedTileHostLedger().forgetOwnedTileHost("a");
            }
            OwnedTileHostLedger ledger = wm.ownedTileHostLedger();
            EXPECT_EQ(ledger.names(), (Names{"b", "c"})) << "the holder reads what it holds";
            EXPECT_EQ(ledger.home("a"), std::nullopt);
            EXPECT_EQ(stored(), std::pair(Names{"a", "b", "c"}, Names{"a", "b", "c"}))
                << "a crash now leaves every name recorded";
            EXPECT_EQ(writes, 0);
            // Names owed by a deferred persistence are worked out when read.
            EXPECT_TRUE(ledger.deferNames([] { return Names{"c"}; }));
            EXPECT_TRUE(ledger.recordOwnedTileHost("d", std::nullopt, 0, 12, 501));
            EXPECT_EQ(stored(), std::pair(Names{"c", "d"}, Names{"b", "c", "d"}))
                << "a new name is written through, with what was held";
            writes = 0;
            ledger.forgetOwnedTileHost("c");
            ledger.writeNames({"d"});
            EXPECT_EQ(writes, 0);
        }
        EXPECT_EQ(writes, 2) << "the names and the homes, once each";
        EXPECT_EQ(stored(), std::pair(Names{"d"}, Names{"b", "d"}));
        EXPECT_FALSE(wm.ownedTileHostLedger().deferNames([] { return Names{}; })) << "no hold is open";
        program.store()->onChange = nullptr;
        return true;
    });
}

TEST(OwnedTileHostLedger, ANameForgottenAndRecordedAgainInAHoldIsListedOnceAtTheEnd) {
    LedgerProgram program;
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(program.record(name, std::nullopt, 0, 11, 501));
    using Names = std::vector<std::string>;
    program.run([&](WindowManager& wm) {
        {
            const auto hold = wm.holdOwnedTileHostLedger();
            OwnedTileHostLedger ledger = wm.ownedTileHostLedger();
            ledger.forgetOwnedTileHost("a");
            ledger.forgetOwnedTileHost("b");
            ledger.forgetOwnedTileHost("b");
            EXPECT_TRUE(ledger.recordOwnedTileHost("a", std::nullopt, 0, 12, 501));
            EXPECT_EQ(ledger.names(), (Names{"c", "a"}));
            ledger.forgetOwnedTileHost("c");
            EXPECT_EQ(ledger.names(), (Names{"a"}));
        }
        EXPECT_EQ(program.store()->stringArray(OwnedTileHostLedger::namesKey), std::optional(Names{"a"}));
        return true;
    });
}

TEST(OwnedTileHostLedger, TheFaultSwitchActsOnlyOnExactly1) {
    for (const auto& [value, recorded] : std::vector<std::pair<std::string, bool>>{{"1", false}, {"true", true},
                                                                                  {"0", true}, {"", true}}) {
        LedgerProgram program(std::map<std::string, std::string>{{"KESTRUNE_FAIL_TILE_LEDGER", value}});
        EXPECT_EQ(program.record("a", std::string(hostDisplay), 1, 11, 501), recorded) << value;
        EXPECT_EQ(program.names().size(), recorded ? 1u : 0u) << value;
        EXPECT_EQ(program.homes().size(), recorded ? 1u : 0u) << value;
    }
}

TEST(OwnedTileHostLedger, ARecordThatCannotBeSynchronisedIsRolledBackWithAnyEarlierOfItsName) {
    LedgerProgram program;
    EXPECT_TRUE(program.record("a", std::string(hostDisplay), 1, 11, 501));
    EXPECT_TRUE(program.record("b", std::string(hostDisplay), 1, 12, 501));
    program.addFault(axFault("defaults.synchronize", {}, "error:1", 1));
    EXPECT_FALSE(program.record("a", std::string(hostDisplay), 2, 13, 501));
    EXPECT_EQ(program.names(), std::vector<std::string>{"b"});
    EXPECT_EQ(program.homes().count("a"), 0u);
}

TEST(OwnedTileHostLedger, ALedgerOfAnotherVersionReadsWhatIsOfTheRightKind) {
    LedgerProgram program;
    program.onLane([&] {
        program.store()->setObject("tileHostOwnedNames", PlistValue(PlistArray{PlistValue("a"), PlistValue(std::int64_t{7}),
                                                                              PlistValue("b")}));
        return true;
    });
    EXPECT_EQ(program.names(), (std::vector<std::string>{"a", "b"}));
    struct Case {
        const char* name;
        PlistDictionary record;
        OwnedTileHostLedger::Home home;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"every field", {{"window", PlistValue(std::uint64_t{11})}, {"pid", PlistValue(std::int64_t{-5})},
                              {"display", PlistValue("D")}, {"space", PlistValue(std::uint64_t{1} << 63)},
                              {"nativeCleanup", PlistValue(true)}, {"container", PlistValue(std::int64_t{9})}},
              {11, -5, "D", std::uint64_t{1} << 63, true, 9}},
             {"pid beyond 32 bits", {{"pid", PlistValue(std::int64_t{1} << 33)}}, {}},
             {"window negative or beyond 32 bits",
              {{"window", PlistValue(std::int64_t{-1})}, {"container", PlistValue(std::int64_t{-1})}}, {}},
             {"values of the wrong kind",
              {{"window", PlistValue("11")}, {"display", PlistValue(std::int64_t{1})},
               {"nativeCleanup", PlistValue(std::int64_t{1})}, {"space", PlistValue(1.5)}},
              {}}}) {
        EXPECT_EQ(OwnedTileHostLedger::readHome(PlistValue(c.record)), c.home) << c.name;
    }
    EXPECT_EQ(OwnedTileHostLedger::readHome(PlistValue("not a record")), OwnedTileHostLedger::Home{});
}

TEST(OwnedTileHostLedger, AWindowMarkedForNativeCleanUpIsAnsweredUnlessItsSpaceIsKnownGone) {
    LedgerProgram program;
    program.hostSpace("live", {});
    const auto record = [](PlistDictionary fields) { return PlistValue(std::move(fields)); };
    const PlistDictionary homes{
        {"live", record({{"nativeCleanup", PlistValue(true)}, {"window", PlistValue(std::uint64_t{11})}})},
        {"unmarked", record({{"window", PlistValue(std::uint64_t{11})}})},
        {"false", record({{"nativeCleanup", PlistValue(false)}, {"window", PlistValue(std::uint64_t{11})}})},
        {"gone", record({{"nativeCleanup", PlistValue(true)}, {"window", PlistValue(std::uint64_t{11})}})},
        {"no window", record({{"nativeCleanup", PlistValue(true)}})},
        {"wrong kind", PlistValue("x")}};
    struct Case {
        const char* name;
        std::optional<WindowNumber> window;
    };
    for (const Case& c : {Case{"live", 11}, Case{"unmarked", std::nullopt}, Case{"false", std::nullopt},
                          Case{"gone", std::nullopt}, Case{"no window", std::nullopt},
                          Case{"wrong kind", std::nullopt}, Case{"unrecorded", std::nullopt}}) {
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.ownedTileHostLedger().nativeCleanupWindow(c.name, homes); }),
                  c.window)
            << c.name;
    }
    // A lookup that fails does not prove the Space gone.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "null"));
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.ownedTileHostLedger().nativeCleanupWindow("gone", homes); }),
              WindowNumber{11});
}

TEST(OwnedTileHostLedger, AnOwnedSpaceReadsAsItsForeignMembers) {
    LedgerProgram program;
    program.hostSpace("own.only", {});
    const WindowNumber panel = program.onLane([&] {
        Panels& panels = program.host->panels();
        const PanelId made = panels.create(PanelOptions{});
        panels.orderFront(made);
        const WindowNumber number = panels.windowNumber(made);
        program.context->spaceMover().addWindowsToSpace(number, *program.context->spaceMover().spaceIDNamed("own.only"));
        return number;
    });
    ASSERT_NE(panel, 0u);
    program.hostSpace("hosting", {11, 21});

    EXPECT_EQ(describe(program.read("no.such")), "absent");
    EXPECT_EQ(describe(program.read("own.only")), "found []");
    EXPECT_EQ(describe(program.read("hosting")), "found [Editor: notes.md, Viewer: photo]");

    // The first window's own read fails before a foreign window is seen.
    program.addFault(axFault("graphics.windowList", {{"options", "8"}}, "null", 1));
    EXPECT_EQ(describe(program.read("hosting")), "found nil");
    program.addFault(axFault("ws.copyWindowsWithOptionsAndTags", {}, "null", 1));
    EXPECT_EQ(describe(program.read("hosting")), "found nil");
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "null", 1));
    EXPECT_EQ(describe(program.read("hosting")), "failed");
}

TEST(OwnedTileHostLedger, AWindowWhoseApplicationHasQuitIsNamedByTheWindowServer) {
    // A quitting application's windows go at once on the simulated Mac, so
    // faults stand in for the moment between: the member list and the
    // window's own read still name it.
    LedgerProgram program;
    program.hostSpace("hosting", {});
    for (const auto& [entry, app] : std::vector<std::pair<std::string, std::string>>{
             {R"({"kCGWindowNumber": 77, "kCGWindowOwnerPID": 777, "kCGWindowOwnerName": "Gone"})", "Gone"},
             {R"({"kCGWindowNumber": 77, "kCGWindowOwnerPID": 777})", "An app"}}) {
        program.addFault(axFault("ws.copyWindowsWithOptionsAndTags", {}, "value:[77]", 1));
        program.addFault(axFault("graphics.windowList", {{"options", "8"}}, ("value:[" + entry + "]").c_str(), 1));
        EXPECT_EQ(describe(program.read("hosting")), "found [" + app + ": nil]");
    }
}

TEST(OwnedTileHostLedger, AHungApplicationsTitlesStopAtTheBound) {
    LedgerProgram program;
    program.world.state().apps[0].hung = true;
    program.world.state().apps[1].hung = true;
    program.hostSpace("hosting", {11, 12, 21});
    const double start = program.uptime();
    const auto read = program.read("hosting");
    EXPECT_LE(program.uptime() - start, 2.0 + 0.3 + 0.05);
    EXPECT_EQ(describe(read), "found [Editor: nil, Editor: nil, Viewer: nil]");
}

TEST(OwnedTileHostLedger, ARecordMadeBeforeACrashIsReadByTheNextProcess) {
    // One process that crashes: made and ended by hand, as a crashed lane
    // runs nothing more.
    std::string scenario = tileHostingScenario;
    scenario.insert(scenario.rfind('}'), R"(, "knobs": { "durability": "on-synchronize" })");
    sim::World world(scenarioFrom(scenario));
    char pattern[] = "/tmp/kestrune-ledger-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    sim::ClientSetup setup;
    setup.home = root + "/home";
    auto host = std::make_unique<sim::LocalHost>(world, setup);
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
    // The bridge refuses the Space, but the name was made durable first.
    ASSERT_TRUE(world.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null")));
    const auto made = sim::onLane(*host, [&] {
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = quiet;
        context = std::make_unique<ProcessContext>(*host, options);
        settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
        manager = WindowManager::create(*context, *settings);
        auto app = host->workspace().application(501);
        auto window = ManagedWindow::create(*app, AXElement{501, 1, 0}, 11, "", 800);
        Canvas canvas(SpaceKey{hostDisplay, 1});
        const auto space = manager->createHostSpace("org.kestrune.Kestrune.tile-host.crash", *window, canvas,
                                                    Rect{0, 0, 1600, 1000});
        // The pause the refusal starts asks for refreshes that would write the ledger again.
        manager->tileHosting.tilingPaused = true;
        // Written after the last synchronisation: the crash loses it.
        host->defaults().userDefaults().standard()->setObject("unsynchronised", PlistValue(true));
        return std::optional<std::optional<SpaceId>>(space);
    });
    EXPECT_EQ(made, std::optional<std::optional<SpaceId>>(std::optional<SpaceId>()));
    host->disconnect(sim::ClientEnding::crash);
    manager.reset();
    settings.reset();
    context.reset();
    host.reset();

    sim::ClientSetup next;
    next.home = root + "/home";
    sim::LocalHost second(world, next);
    const auto [names, lost] = sim::onLane(second, [&] {
        auto store = second.defaults().userDefaults().standard();
        return std::pair{store->object("tileHostOwnedNames"), store->object("unsynchronised")};
    });
    EXPECT_EQ(names, PlistValue(PlistArray{PlistValue("org.kestrune.Kestrune.tile-host.crash")}));
    EXPECT_EQ(lost, std::nullopt);
    close(quiet);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

TEST(TileHostTeardown, WithNothingHostedItAnswersNothingAndStillEndsTheOverviewEpisode) {
    TileHostingProgram program;
    const auto [left, generation] = program.run([](WindowManager& wm) {
        const std::int64_t before = wm.missionControl.tileOverviewGeneration;
        return std::pair{wm.teardownTileHosts({}), wm.missionControl.tileOverviewGeneration - before};
    });
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(generation, 1);
    EXPECT_EQ(program.stepsStarting("adoptOrphanTileHosts"), std::vector<std::string>{"adoptOrphanTileHosts false"});
    EXPECT_FALSE(program.logged("tileHost: overview restore"));
}

TEST(TileHostTeardown, KeptHostsAndNativeCleanUpsAreWhatIsLeft) {
    TileHostingProgram program;
    program.onLane([&] {
        program.context->spaceMover().createTileHostSpace("handed.off", {0, 0, 1600, 1000});
        return true;
    });
    const auto left = program.run([](WindowManager& wm) {
        for (WindowNumber id : {11u, 12u, 21u}) {
            TileHost host;
            host.space = 900 + id;
            host.windowID = id;
            wm.model.tileHosts.store(host);
        }
        auto store = wm.context().host().defaults().userDefaults().standard();
        store->setObject("tileHostOwnedNames", PlistValue(PlistArray{PlistValue("handed.off"), PlistValue("plain")}));
        store->setObject("tileHostOwnedHomes",
                         PlistValue(PlistDictionary{
                             {"handed.off", PlistValue(PlistDictionary{{"nativeCleanup", PlistValue(true)},
                                                                        {"window", PlistValue(std::uint64_t{31})}})},
                             {"plain", PlistValue(PlistDictionary{{"window", PlistValue(std::uint64_t{32})}})}}));
        wm.tileHosting.tileOverviewHeld = true;
        return wm.teardownTileHosts({12});
    });
    // The forgotten hosts are gone; the kept one and the native clean-up are left.
    EXPECT_EQ(std::set<WindowNumber>(left.begin(), left.end()), (std::set<WindowNumber>{12, 31}));
    EXPECT_EQ(program.loggedCount("tileHost: forget wid=11 via teardownTileHosts(keepingHidden:)"), 1u);
    EXPECT_EQ(program.loggedCount("tileHost: forget wid=21 via teardownTileHosts(keepingHidden:)"), 1u);
    // The held episode's recovery ran for the new generation.
    EXPECT_EQ(program.loggedCount("tileHost: overview restore complete generation=1"), 1u);
}

}  // namespace
}  // namespace kestrune
