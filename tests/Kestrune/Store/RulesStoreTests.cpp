/*
 * Covers two stores that sit on top of others. RulesStore keeps the window rules in step with a
 * ConfigStore: edits flow down into the configuration, and reloads flow up as notices without
 * being written back. SessionLayoutMemory saves a layout checkpoint as bytes in a defaults domain,
 * tied to one login session. Its tests count the saves of an in-memory backend to show when
 * persist really writes and when it has nothing to do.
 */
#include "StoreFixture.hpp"

#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Store/SessionLayoutMemory.hpp"

#include <cmath>

namespace kestrune {
namespace {

using RulesStoreTest = testing::StoreFixture;

// Without rules in the configuration, the store offers two seeds but leaves the configuration's
// list absent. An edit makes the list present, even when it is empty, and that difference keeps
// the seeds from coming back.
TEST_F(RulesStoreTest, SeededRulesAreNotWrittenUntilAnEdit) {
    auto config = makeStore();
    auto rules = RulesStore::create(config);
    ASSERT_EQ(rules->rules().size(), 2u);
    EXPECT_EQ(rules->rules()[0].bundleID, "com.apple.systempreferences");
    EXPECT_FALSE(config->config.rules);
    EXPECT_FALSE(config->isDirty());

    int changes = 0, published = 0;
    rules->onChange = [&] { ++changes; };
    rules->willChange.push_back([&] { ++published; });
    rules->setRules({});
    EXPECT_EQ(config->config.rules, std::vector<RuleEntry>{});
    EXPECT_TRUE(config->isDirty());
    // The same list again still writes back and calls onChange.
    rules->setRules({});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(published, 2);
    queue.runUntilIdle();
    // An empty list stays empty across a reload: the seeds do not return.
    ASSERT_TRUE(config->reload().applied);
    EXPECT_TRUE(rules->rules().empty());
    // The reload brought the same empty list, so it adds nothing to the two earlier calls.
    EXPECT_EQ(changes, 2);
}

TEST_F(RulesStoreTest, ReloadPublishesOnlyDifferentRulesAndNeverWritesThem) {
    // A file entry without "enabled" differs from the written form of its rule,
    // so equality needs the field spelled out.
    writeConfig("config-version = 2\n[[rules]]\nbundle-id = \"a\"\nenabled = true\nfloat = true\n");
    auto config = makeStore();
    auto rules = RulesStore::create(config);
    ASSERT_EQ(rules->rules().size(), 1u);
    EXPECT_TRUE(rules->rules()[0].isEnabled);
    int changes = 0;
    rules->onChange = [&] { ++changes; };
    // An unchanged id after the reload shows that the existing rules were kept, not replaced by
    // equal ones with new ids.
    auto firstID = rules->rules()[0].id;

    ASSERT_TRUE(config->reload().applied);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(rules->rules()[0].id, firstID);

    writeConfig("config-version = 2\n[[rules]]\nbundle-id = \"b\"\n[[rules]]\nbundle-id = \"c\"\n");
    ASSERT_TRUE(config->reload().applied);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(rules->rules().size(), 2u);
    EXPECT_EQ(rules->rules()[1].bundleID, "c");
    // The new entries lack the enabled field, so writing them out would give different text.
    // Publishing them must not mark the configuration as changed.
    EXPECT_FALSE(config->isDirty());

    // A released store's handler does nothing.
    rules.reset();
    writeConfig("config-version = 2\n");
    EXPECT_TRUE(config->reload().applied);
}

// One in-memory backend serves the standard store and every named domain, so its save counter and
// failure switch cover both.
class LayoutMemoryTest : public testing::StoreFixture {
protected:
    // This must be declared before suites, whose initializer uses it.
    std::shared_ptr<MemoryDefaultsBackend> backend = std::make_shared<MemoryDefaultsBackend>();
    UserDefaultsSuites suites{backend};
};

TEST_F(LayoutMemoryTest, CheckpointIsAdoptedOnlyInTheSameLoginSession) {
    auto defaults = SessionLayoutMemory::openDefaults(suites, std::string("org.kestrune.recovery"), *logger);
    {
        SessionLayoutMemory memory(defaults, "boot:one", *logger);
        memory.checkpoint.generation = 7;
        memory.checkpoint.frozen.insert("Main:uuidless");
        memory.persist();
    }
    // The checkpoint went to the named domain and must not appear in the standard one.
    EXPECT_FALSE(suites.standard()->object(SessionLayoutMemory::key));
    int saves = backend->saveCount;

    SessionLayoutMemory same(defaults, "boot:one", *logger);
    EXPECT_EQ(same.checkpoint.generation, 7u);
    EXPECT_EQ(same.checkpoint.frozen, std::set<std::string>{"Main:uuidless"});
    // A checkpoint adopted from storage counts as saved already, so persisting it unchanged costs
    // no write.
    same.persist();
    EXPECT_EQ(backend->saveCount, saves);

    // A different session id gives an empty checkpoint that carries the new id; the stored
    // generation 7 is not taken over.
    SessionLayoutMemory other(defaults, "boot:two", *logger);
    EXPECT_EQ(other.checkpoint, LayoutRecovery::Checkpoint("boot:two"));

    // A session that is marked with a question mark cannot be matched with a later one. Nothing is
    // adopted, and persist writes nothing even after the generation changes to 9.
    SessionLayoutMemory unknown(defaults, "boot:?", *logger);
    EXPECT_EQ(unknown.checkpoint.generation, 0u);
    unknown.checkpoint.generation = 9;
    unknown.persist();
    EXPECT_EQ(backend->saveCount, saves);

    // Bytes that do not decode are ignored and stay until the next persist.
    defaults->setObject(SessionLayoutMemory::key, PlistValue(PlistData{'{', 'x'}));
    SessionLayoutMemory damaged(defaults, "boot:one", *logger);
    EXPECT_EQ(damaged.checkpoint, LayoutRecovery::Checkpoint("boot:one"));
    // The empty checkpoint is not what is stored, so it is reported as unsaved and the next
    // persist can replace the damaged bytes.
    EXPECT_FALSE(damaged.saved());
}

// A checkpoint counts as saved only after the backend accepted it. After a failure the same
// content must therefore be written again on the next call, although nothing in it has changed.
TEST_F(LayoutMemoryTest, FailedSynchronizeIsLoggedAndRetried) {
    SessionLayoutMemory memory(suites.standard(), "b:s", *logger);
    memory.checkpoint.generation = 3;
    backend->failSaves = true;
    memory.persist();
    EXPECT_EQ(logged("WARN  layout-recovery failed generation=3 scope=session reason=persist-failed"), 1);
    EXPECT_FALSE(memory.saved());
    backend->failSaves = false;
    memory.persist();
    EXPECT_TRUE(memory.saved());

    LayoutRecovery::Canvas canvas;
    canvas.scrollOffset = NAN;  // only the checkpoint's own operations keep numbers finite
    memory.checkpoint.canvases["Main:uuidless"] = canvas;
    memory.persist();
    // NaN cannot be encoded, so this failure comes from the encoder and is logged with its own
    // reason.
    EXPECT_EQ(logged("layout-recovery failed generation=3 scope=session reason=encode-failed "), 1);
}

// A checkpoint is written again once it changed, in its canvases or beside
// them, and not before; persists asked for in a batch write once, at its end.
TEST_F(LayoutMemoryTest, AChangedCheckpointIsWrittenAgainAndABatchWritesOnceAtItsEnd) {
    SessionLayoutMemory memory(suites.standard(), "b:s", *logger);
    // Reads the stored bytes back as a new start in the same session would, so the comparisons
    // cover encoding and decoding as well.
    const auto stored = [&] {
        const auto data = suites.standard()->data(SessionLayoutMemory::key);
        return LayoutRecovery::Checkpoint::restored(
            data ? std::optional<std::string>(std::string(data->begin(), data->end())) : std::nullopt, "b:s");
    };
    // The canvases are keyed by display and desktop id, which gives D:A, D:B and D:C as used
    // below.
    for (const char* uuid : {"A", "B", "C"})
        memory.checkpoint.update(LayoutRecovery::Canvas(LayoutRecovery::Desktop{"D", uuid, 0, 1}, Axis{}), false);
    memory.persist();
    int saves = backend->saveCount;
    EXPECT_EQ(stored(), memory.checkpoint);
    memory.persist();
    EXPECT_EQ(backend->saveCount, saves) << "nothing changed";

    memory.checkpoint.canvases.at("D:B").scrollOffset = 40;
    memory.persist();
    // The increment inside the check moves the baseline by one, so each step demands exactly one
    // more save.
    EXPECT_EQ(backend->saveCount, ++saves) << "a canvas scrolled";
    EXPECT_EQ(stored(), memory.checkpoint);
    memory.checkpoint.pendingWindows.insert(4);
    memory.persist();
    EXPECT_EQ(backend->saveCount, ++saves) << "a pending window";
    EXPECT_EQ(stored(), memory.checkpoint);

    {
        SessionLayoutMemory::Batch batch(memory);
        memory.checkpoint.canvases.at("D:C").scrollOffset = 10;
        memory.persist();
        {
            // The end of an inner batch must not write; the count is still unchanged after this
            // block.
            SessionLayoutMemory::Batch inner(memory);
            memory.checkpoint.generation = 2;
            memory.persist();
        }
        EXPECT_EQ(backend->saveCount, saves) << "within the batch";
        // This erasure comes after the last persist call but is still saved, because the write at
        // the outer end takes the checkpoint as it is then: scroll offset 10, generation 2 and no
        // D:A.
        memory.checkpoint.canvases.erase("D:A");
    }
    EXPECT_EQ(backend->saveCount, ++saves) << "at the batch's end";
    EXPECT_EQ(stored(), memory.checkpoint);
    {
        // A batch only delays persists that were asked for. Generation 3 stays in memory until the
        // explicit call after the block.
        SessionLayoutMemory::Batch batch(memory);
        memory.checkpoint.generation = 3;
    }
    EXPECT_EQ(backend->saveCount, saves) << "a batch that asked for no persist";
    memory.persist();
    EXPECT_EQ(backend->saveCount, ++saves);
    EXPECT_EQ(stored().generation, 3u);
}

// A name with a path step, a leading dot or 300 characters is refused with one warning each, and
// the standard store is used so that layout recovery still works.
TEST_F(LayoutMemoryTest, UnsafeDomainFallsBackToTheStandardStore) {
    for (const std::string& domain : std::vector<std::string>{"../escape", ".hidden", std::string(300, 'a')}) {
        EXPECT_EQ(SessionLayoutMemory::openDefaults(suites, domain, *logger), suites.standard());
    }
    EXPECT_EQ(logged("WARN  layout-recovery: defaults domain refused"), 3);
    EXPECT_EQ(SessionLayoutMemory::openDefaults(suites, std::nullopt, *logger), suites.standard());
}

}  // namespace
}  // namespace kestrune
