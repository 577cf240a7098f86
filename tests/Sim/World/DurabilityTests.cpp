/*
 * Checks which preference writes of a simulated program survive its end, which keys a save carries
 * to the World, and which system domains a program may write. The typical test builds a World,
 * lets a LocalHost act as the writing process on its lane, ends that host where the ending
 * matters, and reads the domain back. Reading goes through another host or straight from the
 * World, so a value held just in the writer's own store cannot pass for a saved one. The
 * durability knob is set before the host is made, since it decides whether a set or a synchronize
 * does the saving.
 */
#include "tests/Sim/OnLane.hpp"
#include "Sim/Host/ClientDefaultsBackend.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// When a program's preferences outlive it, and the system domains it may write.

namespace kestrune::sim {
namespace {

Scenario durabilityScenario() {
    auto scenario = Scenario::decode(
        R"({"format": 1, "displays": [{"id": 1, "frame": [0, 0, 800, 600], "desktops": [1]}],
            "preferences": {"com.apple.dock": {"autohide": false}}})",
        "durability.json");
    // A failed decode comes back as an error value; throwing its text makes the test fail with the
    // reason instead of dereferencing an empty result.
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// Starts a fresh client for each read. It has no store from the writer's time, so what it returns
// must have reached the World; an absent key gives an empty optional.
std::optional<PlistValue> readByAnotherProcess(World& world, std::string_view key) {
    LocalHost reader(world, ClientSetup{});
    return onLane(reader, [&] { return reader.defaults().userDefaults().standard()->object(key); });
}

TEST(Durability, AnUnsynchronisedWriteDiesWithACrashOnlyUnderOnSynchronize) {
    struct Case {
        const char* name;
        Durability durability;
        bool synchronised;
        ClientEnding ending;
        bool survives;
    };
    for (const Case& c : {Case{"on-set, crash", Durability::onSet, false, ClientEnding::crash, true},
                          Case{"on-synchronize, synchronised, crash", Durability::onSynchronize, true,
                               ClientEnding::crash, true},
                          Case{"on-synchronize, crash", Durability::onSynchronize, false, ClientEnding::crash, false},
                          Case{"on-synchronize, quit", Durability::onSynchronize, false, ClientEnding::quit, true}}) {
        // Each case gets its own World, because a "kept" saved by one case would otherwise satisfy
        // the next.
        World world(durabilityScenario());
        world.knobs().durability = c.durability;
        auto writer = std::make_unique<LocalHost>(world, ClientSetup{});
        onLane(*writer, [&] {
            auto standard = writer->defaults().userDefaults().standard();
            standard->setObject("kept", PlistValue(std::int64_t{1}));
            if (c.synchronised) {
                EXPECT_TRUE(standard->synchronize());
            }
            // A second write follows the synchronize. Where the case synchronised it is named
            // "later" and must be lost in the crash: a synchronize covers what was set before it,
            // not what comes after.
            standard->setObject(c.synchronised ? "later" : "other", PlistValue(std::int64_t{2}));
            return true;
        });
        // The ending comes before the read. Under on-synchronize a quit still saves what is
        // pending, while a crash drops it, which is the one difference between the last two cases.
        writer->disconnect(c.ending);
        const auto read = readByAnotherProcess(world, "kept");
        EXPECT_EQ(read.has_value(), c.survives) << c.name;
        if (c.synchronised) {
            EXPECT_FALSE(readByAnotherProcess(world, "later")) << "written after the synchronize: " << c.name;
        }
    }
}

// As with a preferences daemon, a process's writes reach the domain key by
// key: what another writer set meanwhile (a `defaults write`, another process)
// stays unless the process changed that key too.
TEST(Durability, AProcessWritesOnlyTheKeysItChangedOverWhatOthersWroteMeanwhile) {
    for (const Durability durability : {Durability::onSet, Durability::onSynchronize}) {
        World world(durabilityScenario());
        world.knobs().durability = durability;
        world.setProgramDefaults("org.kestrune.Kestrune", {{"gone", PlistValue(std::int64_t{1})},
                                                           {"shared", PlistValue(std::int64_t{1})}});
        auto writer = std::make_unique<LocalHost>(world, ClientSetup{});
        // This read makes the writer look at the domain before the outside change below. Its store
        // may then hold the old shared = 1, which a save of the whole view would put back over the
        // 2.
        onLane(*writer, [&] { return writer->defaults().userDefaults().standard()->object("gone").has_value(); });
        // Written behind the running process's back.
        DefaultsDomainValues outside = world.programDefaults("org.kestrune.Kestrune");
        // The edit starts from the domain's current values and hands the full set back, so "gone"
        // is still there afterwards and its absence at the end can be credited to the process's
        // own removal.
        outside["labsScratchpadEnabled"] = PlistValue(true);
        outside["shared"] = PlistValue(std::int64_t{2});
        world.setProgramDefaults("org.kestrune.Kestrune", outside);
        onLane(*writer, [&] {
            auto standard = writer->defaults().userDefaults().standard();
            standard->setObject("own", PlistValue(std::int64_t{3}));
            standard->removeObject("gone");
            return true;
        });
        // A quit rather than a crash, so that under on-synchronize the pending set and removal are
        // saved too, and both modes can be held to the same results.
        writer->disconnect(ClientEnding::quit);
        const char* name = durability == Durability::onSet ? "on-set" : "on-synchronize";
        EXPECT_EQ(readByAnotherProcess(world, "labsScratchpadEnabled"), PlistValue(true)) << name;
        EXPECT_EQ(readByAnotherProcess(world, "shared"), PlistValue(std::int64_t{2})) << name << ": not the process's";
        EXPECT_EQ(readByAnotherProcess(world, "own"), PlistValue(std::int64_t{3})) << name;
        EXPECT_FALSE(readByAnotherProcess(world, "gone")) << name;
    }
    // A refused save is owed: the next one hands its key over too.
    World world(durabilityScenario());
    world.setProgramDefaults("org.kestrune.Kestrune", {{"kept", PlistValue(std::int64_t{1})}});
    LocalHost writer(world, ClientSetup{});
    // The error applies to one save. Setting "first" meets it and is refused; setting "second"
    // then saves, and has to carry both keys.
    ASSERT_TRUE(world.addFault(FaultRecord{"defaults.save", {}, FaultEffect::of(FaultEffectKind::error), 1, 0, std::nullopt}));
    onLane(writer, [&] {
        auto standard = writer.defaults().userDefaults().standard();
        standard->setObject("first", PlistValue(std::int64_t{1}));
        standard->setObject("second", PlistValue(std::int64_t{2}));
        return true;
    });
    // The writer is still connected at these reads, so the values arrived through the saves made
    // by the sets and not through a flush at its end.
    EXPECT_EQ(readByAnotherProcess(world, "first"), PlistValue(std::int64_t{1}));
    EXPECT_EQ(readByAnotherProcess(world, "second"), PlistValue(std::int64_t{2}));
    EXPECT_EQ(readByAnotherProcess(world, "kept"), PlistValue(std::int64_t{1}));
}

// A set hands the World its one key while the store's values are those it
// last stored; after another store of the domain saved in between, the next
// set hands over the store's whole view again, as a save always did.
TEST(Durability, SetsHandOverOneKeyUnlessAnotherStoreSavedBetween) {
    World world(durabilityScenario());
    world.knobs().durability = Durability::onSet;
    LocalHost host(world, ClientSetup{});
    const std::string domain = "org.kestrune.Kestrune";
    // Lists the one-letter keys the World holds for the domain. Longer keys are passed over, so
    // the comparisons see just what this test sets.
    const auto stored = [&] {
        std::vector<std::string> keys;
        for (const auto& [key, value] : world.programDefaults(domain))
            if (key.size() == 1) keys.push_back(key);
        return keys;
    };
    onLane(host, [&] {
        // Both stores below share this backend and act as the same process, which shows that the
        // rule concerns stores, not processes.
        const auto backend = std::make_shared<ClientDefaultsBackend>(world, Caller{host.pid(), domain});
        UserDefaults first(domain, backend);
        first.setObject("a", PlistValue(std::int64_t{1}));
        first.setObject("b", PlistValue(std::int64_t{2}));
        EXPECT_EQ(stored(), (std::vector<std::string>{"a", "b"}));
        UserDefaults second(domain, backend);
        // The second store was made after a and b were saved, and removes a. The first store is
        // not told, so its own view still holds a.
        second.removeObject("a");
        EXPECT_EQ(stored(), (std::vector<std::string>{"b"}));
        // The first store's view is a and b, plus c now. Since the second store saved in between,
        // the whole view goes over and a comes back; handing over c alone would have left b and c.
        first.setObject("c", PlistValue(std::int64_t{3}));
        EXPECT_EQ(stored(), (std::vector<std::string>{"a", "b", "c"})) << "the first store's view, not one key on the second's";
        // The first store was the last to save, so just the removal of b is handed over: a, b, c
        // becomes a, c.
        first.removeObject("b");
        EXPECT_EQ(stored(), (std::vector<std::string>{"a", "c"}));
        return true;
    });
}

TEST(Durability, TheKnobIsReadFromAScenario) {
    Knobs knobs;
    ASSERT_TRUE(knobs.apply(JSONValue(JSONObject{{"durability", JSONValue("on-synchronize")}}), "knobs"));
    EXPECT_EQ(knobs.durability, Durability::onSynchronize);
    // An unknown word is refused, as is a number outside what the knob accepts in the line after
    // it.
    EXPECT_FALSE(knobs.apply(JSONValue(JSONObject{{"durability", JSONValue("sometimes")}}), "knobs"));
    EXPECT_FALSE(knobs.apply(JSONValue(JSONObject{{"containerSpaceType", JSONValue(std::int64_t{4})}}), "knobs"));
}

TEST(Durability, TheDocksAndWindowTilingsDomainsAreWritableAndOutliveTheirWriter) {
    World world(durabilityScenario());
    world.knobs().durability = Durability::onSynchronize;
    auto writer = std::make_unique<LocalHost>(world, ClientSetup{});
    onLane(*writer, [&] {
        Defaults& defaults = writer->defaults();
        EXPECT_TRUE(defaults.setValue("com.apple.WindowManager", "EnableTiledWindowMargins", PlistValue(false)));
        EXPECT_TRUE(defaults.setValue("com.apple.dock", "mru-spaces", PlistValue(false)));
        EXPECT_TRUE(defaults.setValue("com.apple.dock", "autohide", PlistValue(true)));
        // A refused value must leave the earlier one in place: the reader further down still finds
        // true.
        EXPECT_FALSE(defaults.setValue("com.apple.dock", "autohide", PlistValue("yes"))) << "not a Boolean";
        EXPECT_FALSE(defaults.setValue("com.apple.spaces", "spans-displays", PlistValue(true)));
        EXPECT_TRUE(defaults.setValue("org.kestrune.Kestrune", "own", PlistValue(std::int64_t{3})));
        return true;
    });
    // The crash separates the two kinds of domain under on-synchronize: the system domains' values
    // were stored when set, while the program's own unsynchronised key is lost.
    writer->disconnect(ClientEnding::crash);
    LocalHost reader(world, ClientSetup{});
    onLane(reader, [&] {
        Defaults& defaults = reader.defaults();
        EXPECT_EQ(defaults.value("com.apple.WindowManager", "EnableTiledWindowMargins"), PlistValue(false));
        EXPECT_EQ(defaults.value("com.apple.dock", "mru-spaces"), PlistValue(false));
        EXPECT_EQ(defaults.value("com.apple.dock", "autohide"), PlistValue(true));
        EXPECT_EQ(defaults.value("com.apple.spaces", "spans-displays"), std::nullopt);
        EXPECT_EQ(defaults.value("org.kestrune.Kestrune", "own"), std::nullopt) << "never synchronised";
        // Setting an empty optional removes the value, and the removal can be read back at once.
        EXPECT_TRUE(defaults.setValue("com.apple.WindowManager", "EnableTiledWindowMargins", std::nullopt));
        EXPECT_EQ(defaults.value("com.apple.WindowManager", "EnableTiledWindowMargins"), std::nullopt);
        return true;
    });
}

}  // namespace
}  // namespace kestrune::sim
