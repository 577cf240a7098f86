/*
 * Exercises stored defaults from the disk format up to typed reads. Suites opened by name share a
 * backend, which is either files in a temporary folder or memory, and the tests write values
 * through one set of suites and read them back through another. Other tests cover damaged files,
 * the names accepted for suites, the folder chosen from the data home, and how plist values share,
 * give up and convert their content.
 */
#include "Platform/Defaults/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kestrune {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder under /tmp and removes it afterwards, so tests do not see each
// other's files.
class UserDefaultsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/kestrune-defaults-XXXXXX";
        root = mkdtemp(pattern);
        // The data home is given, so the "/unused" home plays no part. This only works out a path;
        // it creates no folder.
        directory = UserDefaultsSuites::directory(root, "/unused");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string root;
    std::string directory;
};

TEST_F(UserDefaultsFiles, ALaterProcessReadsWhatAnEarlierWrote) {
    PlistDictionary dictionary{{"nested", PlistValue(PlistArray{1, "two", 2.5})}};
    {
        // The inner scope ends these suites before the second set opens with a backend of its own,
        // so the values read later must have come from disk.
        UserDefaultsSuites first(std::make_shared<FileDefaultsBackend>(directory));
        auto standard = first.standard();
        standard->setBool("dragReorder", false);
        standard->setObject("olderMacOSNoticeMajor", PlistValue(std::int64_t{14}));
        standard->setObject("tileHostOwnedNames", PlistValue(PlistArray{"a", "b"}));
        standard->setObject("blob", PlistValue(PlistData{0x00, 0xff, 0x7b}));
        // JSON has no number for infinity, so this value needs a stored form of its own to
        // survive.
        standard->setObject("odd", PlistValue(HUGE_VAL));
        standard->setObject("tree", PlistValue(dictionary));
        // The largest 64-bit unsigned value: it does not fit a signed integer, and a double would
        // round it.
        standard->setObject("id64", PlistValue(std::uint64_t{18446744073709551615u}));
        standard->setObject("small64", PlistValue(std::uint64_t{7}));
        standard->setObject("when", PlistValue(PlistDate{std::chrono::sys_seconds{std::chrono::seconds{1714566600}}}));
        first.suite("org.example.recovery")->setObject("sameSessionLayoutCheckpoint", PlistValue(PlistData{1}));
        standard->setObject("gone", "x");
        standard->removeObject("gone");
    }
    // A domain is stored in a file named after it with ".json" added; the damaged-file test relies
    // on this to plant its files.
    EXPECT_TRUE(fs::exists(directory + "/org.kestrune.Kestrune.json"));

    UserDefaultsSuites second(std::make_shared<FileDefaultsBackend>(directory));
    auto standard = second.standard();
    EXPECT_EQ(standard->object("dragReorder"), PlistValue(false));
    EXPECT_EQ(standard->object("olderMacOSNoticeMajor"), PlistValue(std::int64_t{14}));
    EXPECT_EQ(standard->stringArray("tileHostOwnedNames"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(standard->data("blob"), (PlistData{0x00, 0xff, 0x7b}));
    EXPECT_EQ(standard->object("odd"), PlistValue(HUGE_VAL));
    EXPECT_EQ(standard->object("tree"), PlistValue(dictionary));
    // Unsigned integers keep their kind and every bit; dates their second.
    EXPECT_EQ(standard->object("id64"), PlistValue(std::uint64_t{18446744073709551615u}));
    EXPECT_EQ(standard->object("small64"), PlistValue(std::uint64_t{7}));
    // The kind is part of equality, so an unsigned 7 that came back signed would be caught here.
    EXPECT_NE(standard->object("small64"), PlistValue(std::int64_t{7}));
    EXPECT_EQ(standard->object("when"),
              PlistValue(PlistDate{std::chrono::sys_seconds{std::chrono::seconds{1714566600}}}));
    EXPECT_FALSE(standard->object("gone"));
    // Suites are separate domains.
    EXPECT_FALSE(standard->object("sameSessionLayoutCheckpoint"));
    EXPECT_EQ(second.suite("org.example.recovery")->data("sameSessionLayoutCheckpoint"), PlistData{1});
}

TEST_F(UserDefaultsFiles, ADamagedFileCostsOnlyWhatCannotBeRead) {
    // The fixture only names the folder. Without this call the streams below would fail to open,
    // write nothing and report no error.
    fs::create_directories(directory);
    // Each entry wraps its value in an object whose key tells the kind. Three entries do not fit
    // their kind: "zz" as data, -1 as unsigned and a date without a time. They must read as absent
    // while "good" and "date" beside them survive.
    std::ofstream(directory + "/org.kestrune.Kestrune.json")
        << R"({"good": {"bool": true}, "bad": {"data": "zz"}, "negative": {"unsigned": -1},)"
           R"( "badDate": {"date": "2024-05-01"}, "date": {"date": "2024-05-01T12:30:00Z"}})";
    std::ofstream(directory + "/broken.json") << "not json";
    UserDefaultsSuites suites(std::make_shared<FileDefaultsBackend>(directory));
    EXPECT_TRUE(suites.standard()->boolForKey("good"));
    EXPECT_FALSE(suites.standard()->object("bad"));
    EXPECT_FALSE(suites.standard()->object("negative"));
    EXPECT_FALSE(suites.standard()->object("badDate"));
    EXPECT_TRUE(suites.standard()->object("date"));
    // A file that is not JSON at all gives an empty suite, not a null one.
    EXPECT_TRUE(suites.suite("broken")->keys().empty());
}

TEST(UserDefaultsDomains, NamesThatCouldLeaveTheFolderAreRefused) {
    UserDefaultsSuites suites(std::make_shared<MemoryDefaultsBackend>());
    // The explicit length 3 keeps the NUL inside the name; without it the string would end at "a"
    // and be a harmless name. The last entry is one character over the limit of 200 that is
    // accepted below.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", ".hidden", "a/b", "../x", std::string("a\0b", 3), std::string("tab\there"),
                             std::string("del\x7f"), std::string(201, 'a')}) {
        EXPECT_EQ(suites.suite(name), nullptr) << name;
    }
    EXPECT_NE(suites.suite(std::string(200, 'a')), nullptr);
    // Dots inside a name are fine; only the leading ones above are refused.
    EXPECT_NE(suites.suite("org.kestrune.recovery-test"), nullptr);
    // The standard domain by name is the standard store; a suite is shared by its openers.
    EXPECT_EQ(suites.suite(UserDefaultsSuites::standardDomain), suites.standard());
    // These are pointers, so equality means the very same store and not merely equal content.
    EXPECT_EQ(suites.suite("x"), suites.suite("x"));
}

TEST(UserDefaultsDomains, DirectoryFollowsTheDataHome) {
    // The trailing slash must not be doubled. An empty data home, next, counts as an unset one.
    EXPECT_EQ(UserDefaultsSuites::directory(std::string("/data/"), "/home/u"), "/data/Kestrune/defaults");
    EXPECT_EQ(UserDefaultsSuites::directory(std::string(""), "/home/u"), "/home/u/.local/share/Kestrune/defaults");
    EXPECT_EQ(UserDefaultsSuites::directory(std::nullopt, "/home/u"), "/home/u/.local/share/Kestrune/defaults");
}

TEST(PlistValues, CopiesShareTheirContentAndATakeLeavesTheOthersWhole) {
    // A copy of a value reads what the value reads; taking the content out of
    // one copy leaves every other copy as it was.
    const std::vector<PlistValue> made = {
        PlistValue(PlistData{1, 2, 3}), PlistValue(PlistArray{PlistValue(1), PlistValue("a")}),
        PlistValue(PlistDictionary{{"k", PlistValue(2.5)}}), PlistValue("text"), PlistValue(7), PlistValue()};
    for (const PlistValue& value : made) {
        PlistValue copy = value;
        EXPECT_EQ(copy, value);
        // Copied before the take, so that the original can be compared with what it held earlier.
        const PlistValue::Storage before = value.storage();
        EXPECT_EQ(std::move(copy).take(), before);
        EXPECT_EQ(value.storage(), before) << "the original is left whole";
    }
    // Data is one block of bytes for every copy; its only holder gives it up uncopied.
    PlistValue alone(PlistData(4096, 9));
    const PlistValue shared = alone;
    // asData gives a pointer, so this compares addresses: both values read one block.
    EXPECT_EQ(shared.asData(), alone.asData());
    const PlistValue::Storage taken = std::move(alone).take();
    // `shared` still reads the block, so the take has to hand out a copy at another address.
    EXPECT_NE(std::get<PlistData>(taken).data(), shared.asData()->data()) << "shared: copied out";
    PlistValue last(PlistData(4096, 9));
    // The address is noted while the value still holds its bytes. Finding it again after the take
    // shows that a sole holder moves its buffer out instead of copying it.
    const std::uint8_t* bytes = last.asData()->data();
    EXPECT_EQ(std::get<PlistData>(std::move(last).take()).data(), bytes);
    EXPECT_EQ(PlistValue(PlistData{1}), PlistValue(PlistData{1}));
    EXPECT_NE(PlistValue(PlistData{1}), PlistValue(PlistData{2}));
    // An empty value of one kind does not equal a false or empty value of another.
    EXPECT_NE(PlistValue(PlistData{}), PlistValue(false));
}

TEST(UserDefaultsReadings, TypedReadsFollowThePlatform) {
    // Kept in a variable of its own so that the test can make saving fail at the end.
    auto backend = std::make_shared<MemoryDefaultsBackend>();
    UserDefaults defaults("d", backend);
    constexpr std::uint64_t maxUnsigned = 18446744073709551615u;
    // No value in a column means that no such reading exists. A number must be whole and in range:
    // 2.5 is true but has no integer reading, and 1e19 is above the signed limit of about 9.22e18
    // but below 2^64, so only the unsigned reading exists. 18446744073709551616.0 is exactly 2^64,
    // one too many; the largest unsigned value converted to double rounds to that same number, so
    // a careless comparison would let it in.
    struct Case {
        PlistValue value;
        bool boolean;
        std::optional<std::int64_t> integer;
        std::optional<std::uint64_t> unsignedInteger;
    } cases[] = {
        {PlistValue(true), true, std::nullopt, std::nullopt},
        {PlistValue(std::int64_t{0}), false, 0, 0},
        {PlistValue(std::int64_t{3}), true, 3, 3},
        {PlistValue(std::int64_t{-3}), true, -3, std::nullopt},
        {PlistValue(std::uint64_t{0}), false, 0, 0},
        {PlistValue(maxUnsigned), true, std::nullopt, maxUnsigned},
        {PlistValue(std::uint64_t{9223372036854775807u}), true, 9223372036854775807, 9223372036854775807u},
        {PlistValue(2.0), true, 2, 2},
        {PlistValue(-2.0), true, -2, std::nullopt},
        {PlistValue(2.5), true, std::nullopt, std::nullopt},
        {PlistValue(1e19), true, std::nullopt, 10000000000000000000u},
        {PlistValue(18446744073709551616.0), true, std::nullopt, std::nullopt},
        {PlistValue(1e300), true, std::nullopt, std::nullopt},
        {PlistValue(std::nan("")), false, std::nullopt, std::nullopt},
        {PlistValue("YES"), true, std::nullopt, std::nullopt},
        {PlistValue(" 12 "), true, 12, 12},
        {PlistValue("-1"), true, -1, std::nullopt},
        {PlistValue("no"), false, std::nullopt, std::nullopt},
        {PlistValue(PlistData{1}), false, std::nullopt, std::nullopt},
        {PlistValue(PlistDate{}), false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        defaults.setObject("k", c.value);
        EXPECT_EQ(defaults.boolForKey("k"), c.boolean);
        EXPECT_EQ(defaults.object("k")->integerReading(), c.integer);
        EXPECT_EQ(defaults.object("k")->unsignedReading(), c.unsignedInteger);
    }
    // Text is held to the same limit to the last digit: the largest value reads, and one more
    // gives nothing.
    EXPECT_EQ(PlistValue("18446744073709551615").unsignedReading(), maxUnsigned);
    EXPECT_EQ(PlistValue("18446744073709551616").unsignedReading(), std::nullopt);
    // One element that is not a string makes the whole array unreadable as strings; no shortened
    // list is returned.
    defaults.setObject("k", PlistValue(PlistArray{"a", 1}));
    EXPECT_FALSE(defaults.stringArray("k"));
    EXPECT_FALSE(defaults.data("k"));
    EXPECT_FALSE(defaults.boolForKey("absent"));

    // synchronize passes on the backend's failure, and the failure does not stick once saving
    // works again.
    backend->failSaves = true;
    EXPECT_FALSE(defaults.synchronize());
    backend->failSaves = false;
    EXPECT_TRUE(defaults.synchronize());
}

}  // namespace
}  // namespace kestrune
