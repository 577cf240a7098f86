/*
 * Drives ConfigStore against a real configuration file and checks what it reads, refuses, writes
 * and reports. A typical test puts a file in place or leaves it out, builds the store with
 * makeStore, changes it through set, commit, reload or resetToDefaults, and runs the fixture's
 * queue by hand, because set defers its write and notices to that queue. Outcomes are read from
 * three places: the store's own state, the bytes on disk and the number of matching log lines. The
 * fixture's now supplies the time in side-file names, so a test must advance it to get a fresh
 * name.
 */
#include "StoreFixture.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"

namespace kestrune {
namespace {

using testing::StoreFixture;

// The first variable that is set and not empty decides: KESTRUNE_CONFIG names the file itself,
// XDG_CONFIG_HOME names a folder to which kestrune/config.toml is added, and otherwise the home
// folder's .config is used. A leading tilde is expanded for the first variable but kept as text
// for the second. A trailing slash on the folder is not doubled, so "/x/" and "/x" give the same
// path.
TEST(ConfigStoreLocation, EnvironmentChoosesThePath) {
    struct Case {
        std::map<std::string, std::string> variables;
        std::string path;
    } cases[] = {
        {{{"KESTRUNE_CONFIG", "~/cfg/k.toml"}, {"XDG_CONFIG_HOME", "/x"}}, "/home/u/cfg/k.toml"},
        {{{"KESTRUNE_CONFIG", "/abs/k.toml"}}, "/abs/k.toml"},
        {{{"KESTRUNE_CONFIG", ""}, {"XDG_CONFIG_HOME", "/x"}}, "/x/kestrune/config.toml"},
        {{{"XDG_CONFIG_HOME", "/x/"}}, "/x/kestrune/config.toml"},
        {{{"XDG_CONFIG_HOME", "~/x"}}, "~/x/kestrune/config.toml"},
        {{{"XDG_CONFIG_HOME", ""}}, "/home/u/.config/kestrune/config.toml"},
        {{}, "/home/u/.config/kestrune/config.toml"},
    };
    for (const auto& c : cases) {
        FixedProcessEnvironment process;
        process.home = "/home/u";
        process.variables = c.variables;
        EXPECT_EQ(ConfigStore::configPath(process), c.path);
    }
}

// A missing file is not a failure. The store holds default values, yet runningOnDefaults stays
// false, because that flag reports a file that could not be read. Even an idle queue must not
// create the folder.
TEST_F(StoreFixture, MissingFileRunsOnDefaultsAndWritesNothing) {
    auto store = makeStore();
    EXPECT_FALSE(store->runningOnDefaults());
    EXPECT_EQ(store->config, KestruneConfig());
    EXPECT_TRUE(logger->tailSnapshot().empty());
    queue.runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(configDir));
}

// With a broken file at launch there is no last good configuration to fall back on. The store then
// blocks writing until the file is repaired, so the user's text survives a later change. Contrast
// the broken reload below, where the store may move the file aside.
TEST_F(StoreFixture, BrokenFileAtLaunchRunsOnDefaultsAndRefusesToWrite) {
    writeConfig("[layout\ninner-gap = 3\n");
    auto store = makeStore();
    EXPECT_TRUE(store->runningOnDefaults());
    EXPECT_TRUE(store->onDiskUnparseable());
    EXPECT_FALSE(store->diagnostics().empty());
    EXPECT_EQ(logged("ERROR config: " + configPath + " failed to parse \u2014 running on defaults"), 1);

    // The refusal can only be looked for after the queue has run, since set merely schedules the
    // write.
    store->set("layout.inner-gap", JSONValue(12));
    queue.runUntilIdle();
    EXPECT_EQ(logged("config: refusing to write until config.toml is repaired"), 1);
    EXPECT_EQ(readFile(configPath), "[layout\ninner-gap = 3\n");
    // The editor is shown the broken file, untouched.
    EXPECT_EQ(store->ensureFileURL(), configPath);
    EXPECT_EQ(readFile(configPath), "[layout\ninner-gap = 3\n");
}

// The byte 0xFF cannot occur in UTF-8. The encoding failure must stand alone, without a parse
// error added for the same text.
TEST_F(StoreFixture, NonUTF8FileGivesOneDiagnostic) {
    writeConfig("a = \"\xff\"\n");
    auto store = makeStore();
    ASSERT_EQ(store->diagnostics().size(), 1u);
    EXPECT_EQ(store->diagnostics()[0].message, "config: " + configPath + " is not valid UTF-8");
    EXPECT_EQ(logged("is not valid UTF-8 \u2014 running on defaults"), 1);
}

// A reload that fails keeps the values of the last file that parsed, and a later write replaces
// the broken file only after renaming it. The gap goes from 3 in the good file, through a failed
// write of 5, to a successful write of 6.
TEST_F(StoreFixture, BrokenReloadKeepsLastGoodThenMovesTheFileAside) {
    writeConfig("config-version = 2\n[layout]\ninner-gap = 3\n");
    auto store = makeStore();
    ASSERT_FALSE(store->runningOnDefaults());
    writeConfig("[layout\n");
    auto outcome = store->reload();
    EXPECT_FALSE(outcome.applied);
    EXPECT_FALSE(outcome.diagnostics.empty());
    EXPECT_EQ(logged("failed to parse \u2014 keeping last-good"), 1);
    EXPECT_EQ(ConfigKeyPath::get(store->config, "layout.inner-gap")->value, JSONValue(3.0));

    // A side file already made this second is kept, and the move fails.
    std::string aside = configPath + ".invalid-" + ConfigStore::stamp(now);
    std::ofstream(aside) << "earlier";
    // The rename target is already taken, so the whole write is given up: the earlier side file
    // and the broken configuration both keep their bytes, and the store stays dirty because 5 is
    // not on disk.
    store->set("layout.inner-gap", JSONValue(5));
    queue.runUntilIdle();
    EXPECT_EQ(readFile(aside), "earlier");
    EXPECT_EQ(readFile(configPath), "[layout\n");
    EXPECT_EQ(logged("ERROR config: could not move unparseable file aside: "), 1);
    EXPECT_TRUE(store->isDirty());

    // The stamp in the name changes with the second, so one second later the name is free and the
    // move can succeed.
    now += std::chrono::seconds(1);
    store->set("layout.inner-gap", JSONValue(6));
    queue.runUntilIdle();
    std::string moved = configPath + ".invalid-" + ConfigStore::stamp(now);
    EXPECT_EQ(store->movedAsidePath(), moved);
    EXPECT_EQ(readFile(moved), "[layout\n");
    EXPECT_EQ(logged("WARN  config: on-disk file was unparseable \u2014 moved aside to " + moved + "; writing fresh"), 1);
    EXPECT_NE(readFile(configPath).find("inner-gap = 6"), std::string::npos);
    // Once a fresh file is in place, the unparseable mark and the diagnostics of the failed reload
    // must both be cleared.
    EXPECT_FALSE(store->onDiskUnparseable());
    EXPECT_TRUE(store->diagnostics().empty());
}

// A file without config-version counts as schema 1. Its exact bytes are copied beside it before
// the first write turns it into schema 2, since that write would otherwise lose the user's
// original text.
TEST_F(StoreFixture, SchemaOneFileIsBackedUpOnceExclusively) {
    writeConfig("[layout]\ninner-gap = 3\n");
    // The mode is set explicitly so that the later comparison does not depend on the umask of the
    // test run.
    std::filesystem::permissions(configPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto store = makeStore();
    EXPECT_TRUE(store->needsV1Backup());
    store->set("layout.inner-gap", JSONValue(4));
    queue.runUntilIdle();
    EXPECT_EQ(readFile(configPath + ".v1-backup"), "[layout]\ninner-gap = 3\n");
    // A private file stays private in its copy.
    EXPECT_EQ(std::filesystem::status(configPath + ".v1-backup").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(logged("config: backed up schema v1 file to " + configPath + ".v1-backup before materializing v2"), 1);
    EXPECT_FALSE(store->needsV1Backup());

    // A later schema 1 file never replaces the first backup.
    writeConfig("[layout]\ninner-gap = 9\n");
    // The reload makes the store read schema 1 text again, this time with a gap of 9. The backup
    // must go on holding 3.
    ASSERT_TRUE(store->reload().applied);
    store->set("layout.inner-gap", JSONValue(10));
    queue.runUntilIdle();
    EXPECT_EQ(readFile(configPath + ".v1-backup"), "[layout]\ninner-gap = 3\n");
}

// Each change restarts the delay before the write. The changes fall at 0, 0.1, 0.2, 0.3 and 0.4 s;
// a delay counted from the first one would already have produced a file during the third pass.
TEST_F(StoreFixture, BurstOfChangesGivesOneWriteAfterTheLast) {
    auto store = makeStore();
    for (int i = 0; i < 5; ++i) {
        store->set("layout.inner-gap", JSONValue(10 + i));
        queue.advance(0.1);
        EXPECT_FALSE(std::filesystem::exists(configPath)) << i;
    }
    // 0.1 s after the last change: not yet.
    queue.advance(0.14);
    EXPECT_FALSE(std::filesystem::exists(configPath));
    // The earlier steps bring the clock to 0.24 s after the last change and this one to 0.251 s,
    // so the two checks pin the delay between those values.
    queue.advance(0.011);
    ASSERT_TRUE(std::filesystem::exists(configPath));
    EXPECT_FALSE(store->isDirty());
    // The file is the canonical text of the materialized configuration.
    EXPECT_EQ(store->config, store->materialized(store->config));
    EXPECT_EQ(readFile(configPath), ConfigDocument::emit(store->config, store->unknownKeys()));
    EXPECT_EQ(store->config.configVersion, 2);
    // Notifications: one per turn in which something changed.
    EXPECT_EQ(settingsChanged, 5);
    // Only the temporary-free file is left behind.
    EXPECT_EQ(filesInConfigDir(), std::vector<std::string>{"config.toml"});
}

// A set call schedules a write and a notice even when the key is unknown or the value has the
// wrong type; the record then stays as it was. The exception, an equal value that is already
// explicit, is covered by the next test.
TEST_F(StoreFixture, ChangesOtherThanAnEqualExplicitValueAreWrittenAndAnnounced) {
    auto store = makeStore();
    const std::string animation = "scrolling.navigation-animation-seconds";
    auto unset = ConfigKeyPath::get(store->config, animation);
    // The first row depends on this: storing the default value alters the record only while the
    // key is not yet explicit.
    ASSERT_TRUE(unset && !unset->explicit_);
    struct Case {
        std::string key;
        JSONValue value;
        bool changesConfig;
    } cases[] = {
        {animation, unset->defaultValue, true},  // the default becomes explicit
        {"layout.inner-gap", JSONValue("wide"), false},
        {"no.such-key", JSONValue(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto before = store->config;
        // The counter runs on across the rows, so each row compares with its own starting value.
        int posted = settingsChanged;
        store->set(c.key, c.value);
        EXPECT_EQ(store->config != before, c.changesConfig);
        EXPECT_TRUE(store->hasPendingWrite());
        queue.runUntilIdle();
        EXPECT_EQ(settingsChanged, posted + 1);
        EXPECT_FALSE(store->isDirty());
        EXPECT_TRUE(std::filesystem::exists(configPath));
    }
}

// Notices are queued, not sent from inside set or reload. Two changes and a reload before the
// queue runs therefore collapse into one notice.
TEST_F(StoreFixture, SettingsChangedIsPostedOncePerTurn) {
    writeConfig("config-version = 2\n");
    auto store = makeStore();
    store->set("layout.inner-gap", JSONValue(1));
    store->set("layout.inner-gap", JSONValue(2));
    (void)store->reload();
    EXPECT_EQ(settingsChanged, 0);
    queue.runReady();
    EXPECT_EQ(settingsChanged, 1);
    // An equal explicit value changes nothing.
    store->set("layout.inner-gap", JSONValue(2));
    writeConfig("config-version = 2\n[layout]\ninner-gap = 2.0\n");
    (void)store->reload();
    queue.runReady();
    // The baseline is taken after the reload's own notice has been delivered, so a later increase
    // could only come from the set call below.
    int before = settingsChanged;
    // The file already states 2.0 for this key, so the value is equal and explicit: neither a
    // notice nor a write may follow.
    store->set("layout.inner-gap", JSONValue(2.0));
    queue.runUntilIdle();
    EXPECT_EQ(settingsChanged, before);
    EXPECT_FALSE(store->isDirty());
}

// A file with a higher schema number is still read, but it must not be rewritten, since this store
// writes version 2. A commit that cannot be persisted fails as a whole: the error names the key
// and the path, and the value in memory stays 3 instead of becoming 7.
TEST_F(StoreFixture, NewerSchemaIsNeverRewritten) {
    writeConfig("config-version = 3\n[layout]\ninner-gap = 3\n");
    auto store = makeStore();
    EXPECT_EQ(ConfigKeyPath::get(store->config, "layout.inner-gap")->value, JSONValue(3.0));
    auto changed = store->config;
    ASSERT_TRUE(ConfigKeyPath::set(changed, "layout.inner-gap", JSONValue(7)));
    auto result = store->commit(changed, "layout.inner-gap");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "could not persist layout.inner-gap to " + configPath);
    EXPECT_EQ(logged("ERROR config: refusing to rewrite newer schema v3"), 1);
    EXPECT_EQ(ConfigKeyPath::get(store->config, "layout.inner-gap")->value, JSONValue(3.0));
    EXPECT_EQ(readFile(configPath), "config-version = 3\n[layout]\ninner-gap = 3\n");
}

// The key passed to commit decides the order. The limelight key is announced first and written
// afterwards, with the flag true; the layout key is written first and announced with the flag
// false.
TEST_F(StoreFixture, CommitAnnouncesBeforeOrAfterWritingByKey) {
    writeConfig("config-version = 2\n");
    auto store = makeStore();
    std::vector<std::string> events;
    std::vector<bool> flags;
    store->onExternalChange = [&](bool limelightOnly) {
        flags.push_back(limelightOnly);
        // The handler tells the two orders apart by checking whether the file still has its
        // starting text at the moment of the call.
        events.push_back(std::filesystem::exists(configPath) && readFile(configPath) != "config-version = 2\n"
                             ? "announced-after-write"
                             : "announced-before-write");
    };
    auto changed = store->config;
    ASSERT_TRUE(ConfigKeyPath::set(changed, "limelight.intensity", JSONValue(0.5)));
    ASSERT_TRUE(store->commit(changed, "limelight.intensity"));
    // The copy is taken again so that the second commit builds on what the first one left in the
    // store.
    changed = store->config;
    ASSERT_TRUE(ConfigKeyPath::set(changed, "layout.manage-accessory-windows", JSONValue(true)));
    ASSERT_TRUE(store->commit(changed, "layout.manage-accessory-windows"));
    EXPECT_EQ(events, (std::vector<std::string>{"announced-before-write", "announced-after-write"}));
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    auto reply = store->value("layout.manage-accessory-windows");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->explicit_);
    EXPECT_FALSE(reply->note);
    EXPECT_FALSE(store->value("no.such-key"));
}

// Replacing the link itself with a new file would cut it off from the folder it points to. The
// write therefore goes to the link's target, and the schema 1 backup is placed beside that target
// too.
TEST_F(StoreFixture, SymlinkedConfigIsWrittenThroughAndKept) {
    std::filesystem::create_directories(root + "/dotfiles");
    std::filesystem::create_directories(configDir);
    std::ofstream(root + "/dotfiles/config.toml") << "[layout]\ninner-gap = 3\n";
    std::filesystem::create_symlink(root + "/dotfiles/config.toml", configPath);
    auto store = makeStore();
    store->set("layout.inner-gap", JSONValue(11));
    queue.runUntilIdle();
    EXPECT_TRUE(std::filesystem::is_symlink(configPath));
    EXPECT_NE(readFile(root + "/dotfiles/config.toml").find("inner-gap = 11"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(root + "/dotfiles/config.toml.v1-backup"));
}

// A link whose target does not exist is treated like a missing file, not a broken one. The
// relative target is resolved from the link's folder, and the absent dotfiles folder has to be
// created for the write. The caller still gets the link's own path.
TEST_F(StoreFixture, DanglingConfigLinkGetsItsTargetWritten) {
    std::filesystem::create_directories(configDir);
    std::filesystem::create_symlink("../dotfiles/config.toml", configPath);
    auto store = makeStore();
    EXPECT_FALSE(store->runningOnDefaults());
    ASSERT_EQ(store->ensureFileURL(), configPath);
    EXPECT_TRUE(std::filesystem::is_symlink(configPath));
    EXPECT_NE(readFile(root + "/dotfiles/config.toml").find("config-version = 2"), std::string::npos);
}

// The result has two layers: the outer one tells whether the reset succeeded, the inner one holds
// the backup path and is empty when there was no file to move.
TEST_F(StoreFixture, ResetMovesTheFileAsideWithoutReplacing) {
    auto store = makeStore();
    auto reset = store->resetToDefaults();
    ASSERT_TRUE(reset);
    EXPECT_FALSE(*reset);
    EXPECT_EQ(logged("INFO  config: reset all settings to defaults (backup none)"), 1);

    // A pending change is written first, then moved with the file.
    store->set("layout.inner-gap", JSONValue(21));
    std::string backup = configPath + ".backup-" + ConfigStore::stamp(now);
    // The queue has not run since the change to 21, so its presence in the backup shows that the
    // reset performed the pending write itself.
    reset = store->resetToDefaults();
    ASSERT_TRUE(reset);
    EXPECT_EQ(*reset, backup);
    EXPECT_NE(readFile(backup).find("inner-gap = 21"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(configPath));
    EXPECT_EQ(store->config, KestruneConfig());
    EXPECT_FALSE(store->isDirty());

    // A second reset in the same second must not destroy that backup.
    store->set("layout.inner-gap", JSONValue(22));
    // The clock has not moved, so the backup name is taken and the reset is refused. The pending
    // 22 has been written by then and stays in the live file.
    reset = store->resetToDefaults();
    ASSERT_FALSE(reset);
    EXPECT_NE(readFile(backup).find("inner-gap = 21"), std::string::npos);
    EXPECT_NE(readFile(configPath).find("inner-gap = 22"), std::string::npos);
    EXPECT_EQ(logged("ERROR config: reset refused \u2014 could not back up " + configPath + ": "), 1);
}

// The first call creates a file with the schema version and the seeded rules. The second finds it
// and must leave it alone.
TEST_F(StoreFixture, EnsureFileURLWritesOnce) {
    auto store = makeStore();
    ASSERT_EQ(store->ensureFileURL(), configPath);
    auto text = readFile(configPath);
    EXPECT_NE(text.find("config-version = 2"), std::string::npos);
    EXPECT_NE(text.find("com.apple.systempreferences"), std::string::npos);
    auto written = std::filesystem::last_write_time(configPath);
    // Moving the time back an hour makes a rewrite visible even where file times are coarse.
    std::filesystem::last_write_time(configPath, written - std::chrono::hours(1));
    ASSERT_EQ(store->ensureFileURL(), configPath);
    EXPECT_EQ(std::filesystem::last_write_time(configPath), written - std::chrono::hours(1));
}

// Handlers run for the three reloads that succeed and not for the failed one. The flag is true
// only for 0.3 to 0.6, where a good earlier state exists and nothing but limelight differs. It is
// false after the failed read and again when the file is removed.
TEST_F(StoreFixture, ReloadRunsHandlersAndReportsLimelightOnlyChanges) {
    writeConfig("config-version = 2\n[limelight]\nintensity = 0.3\n");
    auto store = makeStore();
    int handlerCalls = 0;
    std::vector<bool> flags;
    store->reloadHandlers.push_back([&] { ++handlerCalls; });
    store->onExternalChange = [&](bool flag) { flags.push_back(flag); };
    writeConfig("config-version = 2\n[limelight]\nintensity = 0.6\n");
    ASSERT_TRUE(store->reload().applied);
    // After a failed read there is nothing to compare with.
    writeConfig("[limelight\n");
    ASSERT_FALSE(store->reload().applied);
    writeConfig("config-version = 2\n[limelight]\nintensity = 0.9\n");
    ASSERT_TRUE(store->reload().applied);
    std::filesystem::remove(configPath);
    ASSERT_TRUE(store->reload().applied);
    EXPECT_EQ(store->config, KestruneConfig());
    EXPECT_EQ(handlerCalls, 3);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false}));
}

// A failed write is logged once and not rescheduled, so the queue can become idle. The store stays
// dirty because the change exists only in memory.
TEST_F(StoreFixture, FailedWriteLeavesTheStoreDirtyWithNothingPending) {
    auto store = makeStore();
    // The folder's place is taken by a file, so nothing can be written there.
    std::ofstream(configDir) << "not a folder";
    store->set("layout.inner-gap", JSONValue(2));
    queue.runUntilIdle();
    EXPECT_EQ(logged("ERROR config: write failed: "), 1);
    EXPECT_TRUE(store->isDirty());
    EXPECT_FALSE(store->hasPendingWrite());
}

}  // namespace
}  // namespace kestrune
