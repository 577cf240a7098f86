/*
 * Checks how WhatsNewStore takes its notes and build number from a bundle and keeps the last seen
 * build in the user defaults. The fixture builds bundles in memory, with small JSON releases as
 * their notes. Stores made in one test share the fixture's defaults and logger, so a seen build
 * written earlier is visible to a later store and warnings pile up in order.
 */
#include "Kestrune/Store/WhatsNewStore.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Defaults/DefaultsBackend.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

// The bundled notes, the running build and the seen build in the defaults.

namespace kestrune {
namespace {

struct WhatsNewStoreTest : ::testing::Test {
    static LoggerOptions quietWhatsNewLog() {
        LoggerOptions options;
        options.stderrFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        return options;
    }
    Logger logger{quietWhatsNewLog()};
    std::shared_ptr<UserDefaults> defaults =
        std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>());

    // A nullopt leaves the entry out altogether, which is a different case from notes of "[]" or a
    // build of "".
    static MainBundle bundle(std::optional<std::string> notes, std::optional<PlistValue> build) {
        MainBundle out;
        if (notes) out.resources["release-notes.json"] = *notes;
        if (build) out.info["CFBundleVersion"] = *build;
        return out;
    }
    // The version goes in unescaped, so it must hold no quote or backslash. release(41, "1.4")
    // gives {"version":"1.4","build":41,"sections":[]}.
    static std::string release(std::int64_t build, const std::string& version) {
        return R"({"version":")" + version + R"(","build":)" + std::to_string(build) + R"(,"sections":[]})";
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& line : logger.tailSnapshot())
            if (line.find("WARN  WhatsNewStore: ") != std::string::npos) {
                // Cutting what precedes the component name lets a test compare the whole message.
                std::string text = line.substr(line.find("WhatsNewStore"));
                while (!text.empty() && text.back() == '\n') text.pop_back();
                out.push_back(text);
            }
        return out;
    }
};

TEST_F(WhatsNewStoreTest, ReadsTheNotesAndTheBuildOrDisablesTheFeatureWithOneWarning) {
    WhatsNewStore store(defaults, bundle("[" + release(41, "1.4") + "," + release(42, "1.5") + "]", PlistValue("42")),
                        logger);
    EXPECT_EQ(store.history.size(), 2u);
    EXPECT_EQ(store.currentBuild, 42);
    EXPECT_TRUE(warnings().empty());

    // The build is readable here, so the single warning comes from the absent notes.
    WhatsNewStore missing(defaults, bundle(std::nullopt, PlistValue("42")), logger);
    EXPECT_TRUE(missing.history.empty());
    EXPECT_EQ(warnings(), std::vector<std::string>{
                              "WhatsNewStore: release-notes.json not found in bundle — What's New disabled"});

    // One bad release refuses the whole file.
    WhatsNewStore broken(defaults, bundle("[" + release(41, "1.4") + R"(,{"version":"1.5","build":42.0,"sections":[]}])",
                                          PlistValue("42")),
                         logger);
    EXPECT_TRUE(broken.history.empty());
    // One warning is left from `missing` above and one comes from `broken`.
    ASSERT_EQ(warnings().size(), 2u);
    // rfind with position 0 is a prefix test. The reason after the dash is checked just for the
    // word "build", the field written as 42.0.
    EXPECT_EQ(warnings()[1].rfind("WhatsNewStore: failed to decode release-notes.json — ", 0), 0u) << warnings()[1];
    EXPECT_NE(warnings()[1].find("build"), std::string::npos) << warnings()[1];
}

TEST_F(WhatsNewStoreTest, TheBuildIsAWholeDecimalStringOrZero) {
    // The whole text must parse, with at most one sign. Values past either end of the 64-bit range
    // are not clamped: 9223372036854775808 is one more than INT64_MAX and gives 0.
    const std::vector<std::pair<std::optional<PlistValue>, std::int64_t>> cases{
        {PlistValue("42"), 42},
        {PlistValue("+42"), 42},
        {PlistValue("-7"), -7},
        {PlistValue("9223372036854775807"), INT64_MAX},
        {PlistValue("-9223372036854775808"), INT64_MIN},
        {PlistValue("9223372036854775808"), 0},
        {PlistValue(""), 0},
        {PlistValue("+"), 0},
        {PlistValue("42a"), 0},
        {PlistValue(" 42"), 0},
        {PlistValue("4.2"), 0},
        {PlistValue(std::int64_t{42}), 0},  // not a string
        {std::nullopt, 0},
    };
    for (const auto& [entry, expected] : cases) {
        // A logger for each row keeps an earlier row's warning from counting for a later one.
        Logger local(quietWhatsNewLog());
        EXPECT_EQ(WhatsNewStore::readBundleBuild(bundle(std::nullopt, entry), local), expected)
            << (entry && entry->asString() ? *entry->asString() : "(not a string)");
        const bool warned = !local.tailSnapshot().empty() &&
                            local.tailSnapshot().back().find(
                                "WhatsNewStore: CFBundleVersion is not an integer — What's New disabled") != std::string::npos;
        // No row holds a valid "0", so here an expected 0 means the build was refused and a
        // warning is due.
        EXPECT_EQ(warned, expected == 0);
    }
}

TEST_F(WhatsNewStoreTest, MarkSeenRecordsTheRunningBuildAndNeverGoesDown) {
    WhatsNewStore store(defaults, bundle("[]", PlistValue("42")), logger);
    EXPECT_EQ(store.lastSeenBuild(), std::nullopt);
    store.markSeen();  // a first launch records the running build
    EXPECT_EQ(defaults->object("whatsNewLastSeenBuild"), PlistValue(std::int64_t{42}));

    defaults->setObject("whatsNewLastSeenBuild", PlistValue(std::int64_t{50}));
    store.markSeen();  // an older build runs
    // The running build is 42, so writing it would lower the stored 50.
    EXPECT_EQ(store.lastSeenBuild(), 50);

    // A value of another kind counts as absent; a build of 0 records 0.
    defaults->setObject("whatsNewLastSeenBuild", PlistValue(PlistArray{}));
    EXPECT_EQ(store.lastSeenBuild(), std::nullopt);
    WhatsNewStore unreadable(defaults, bundle("[]", PlistValue("x")), logger);
    unreadable.markSeen();
    // The build "x" reads as 0. The array stored above counts as absent, so markSeen has nothing
    // higher to keep and records 0.
    EXPECT_EQ(unreadable.lastSeenBuild(), 0);
}

TEST_F(WhatsNewStoreTest, AllReleasesUpToTheRunningBuildNewestFirst) {
    // With 42 running, 43 is left out. The two releases of build 41 are not neighbours in the
    // file, and they must come out in file order, 1.4a before 1.4b.
    const std::string notes = "[" + release(39, "1.2") + "," + release(41, "1.4a") + "," + release(43, "1.6") + "," +
                              release(41, "1.4b") + "," + release(42, "1.5") + "]";
    WhatsNewStore store(defaults, bundle(notes, PlistValue("42")), logger);
    std::vector<std::string> versions;
    for (const auto& note : store.allReleases()) versions.push_back(note.version);
    EXPECT_EQ(versions, (std::vector<std::string>{"1.5", "1.4a", "1.4b", "1.2"}));

    WhatsNewStore older(defaults, bundle("[" + release(43, "1.6") + "]", PlistValue("42")), logger);
    EXPECT_TRUE(older.allReleases().empty());
}

}  // namespace
}  // namespace kestrune
