#include "Sim/World/ProgramDefaultsFiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrune::sim {
namespace {

constexpr const char* programDomain = "org.kestrune.Kestrune";

// Every write replaces the file by a rename. A second link to the file as it
// is now keeps its inode alive, so the file still having that inode says no
// write came since.
class WriteWitness {
public:
    WriteWitness(const ProgramDefaultsFiles& files, const std::string& domain)
        : path_(files.directory() + "/" + domain + ".json"), witness_(path_ + ".witness") {
        unlink(witness_.c_str());
        linked_ = link(path_.c_str(), witness_.c_str()) == 0;
    }
    ~WriteWitness() { unlink(witness_.c_str()); }
    WriteWitness(const WriteWitness&) = delete;
    WriteWitness& operator=(const WriteWitness&) = delete;

    bool linked() const { return linked_; }
    bool written() const {
        struct stat now {}, then {};
        return stat(path_.c_str(), &now) != 0 || stat(witness_.c_str(), &then) != 0 || now.st_ino != then.st_ino;
    }

private:
    std::string path_;
    std::string witness_;
    bool linked_ = false;
};

bool fileExists(const ProgramDefaultsFiles& files, const std::string& domain) {
    struct stat info {};
    return stat((files.directory() + "/" + domain + ".json").c_str(), &info) == 0;
}

const DefaultsDomainValues first{{"records", PlistValue(PlistData{1, 2, 3})}, {"n", PlistValue(std::int64_t{1})}};
const DefaultsDomainValues second{{"records", PlistValue(PlistData{1, 2, 4})}, {"n", PlistValue(std::int64_t{1})}};

TEST(ProgramDefaultsFiles, ASaveStaysWithTheDaemonUntilAReaderLoadsTheDomainThroughItsFile) {
    ProgramDefaultsFiles files;
    ASSERT_TRUE(files.save(programDomain, first));
    EXPECT_FALSE(fileExists(files, programDomain));
    EXPECT_EQ(files.load(programDomain), first);
    ASSERT_TRUE(fileExists(files, programDomain));
    {
        // The same values again, and a load: the file already holds them.
        const WriteWitness witness(files, programDomain);
        ASSERT_TRUE(witness.linked());
        EXPECT_TRUE(files.save(programDomain, first));
        EXPECT_EQ(files.load(programDomain), first);
        EXPECT_FALSE(witness.written());
    }
    {
        // Changes, back and forth: nothing written until the next load, which
        // writes the last of them once.
        const WriteWitness witness(files, programDomain);
        EXPECT_TRUE(files.save(programDomain, second));
        EXPECT_TRUE(files.save(programDomain, first));
        EXPECT_TRUE(files.save(programDomain, second));
        EXPECT_FALSE(witness.written());
        EXPECT_EQ(files.load(programDomain), second);
        EXPECT_TRUE(witness.written());
    }

    // Domains are kept apart.
    EXPECT_TRUE(files.save("org.kestrune.other", first));
    EXPECT_EQ(files.load("org.kestrune.other"), first);
    EXPECT_EQ(files.load(programDomain), second);
    EXPECT_TRUE(files.load("org.kestrune.never").empty());
}

// A save changes only what differs from the domain it replaces: keys come
// and go before, between and after the ones kept, and each save reads back
// whole, from the daemon and through the file.
TEST(ProgramDefaultsFiles, EachSaveReadsBackAsSavedWhateverKeysItAddsOrDrops) {
    const auto values = [](std::initializer_list<std::pair<const char*, std::int64_t>> entries) {
        DefaultsDomainValues out;
        for (const auto& [key, value] : entries) out.emplace(key, PlistValue(value));
        return out;
    };
    const DefaultsDomainValues saves[] = {
        values({{"b", 1}, {"d", 2}}),
        values({{"a", 0}, {"b", 1}, {"c", 5}, {"d", 2}, {"e", 9}}),  // added at the start, between and at the end
        values({{"b", 1}, {"d", 3}}),                                // dropped around the kept ones, one changed
        values({{"a", 4}}),                                          // every key replaced
        values({{"a", 4}, {"b", 1}}),
        values({}),
        values({{"z", 1}}),
    };
    ProgramDefaultsFiles files;
    ProgramDefaultsFiles unread;
    for (std::size_t i = 0; i < std::size(saves); ++i) {
        ASSERT_TRUE(files.save(programDomain, saves[i]));
        EXPECT_EQ(files.load(programDomain), saves[i]) << i;
        EXPECT_EQ(FileDefaultsBackend(files.directory()).load(programDomain), saves[i]) << i;
        // Saved over and over without a read between: the last one is what a read finds.
        ASSERT_TRUE(unread.save(programDomain, saves[i]));
    }
    EXPECT_EQ(unread.load(programDomain), saves[std::size(saves) - 1]);
}

TEST(ProgramDefaultsFiles, AFlushWritesTheDomainsThatAreBehindAndAFailedWriteLosesNothing) {
    ProgramDefaultsFiles files;
    const std::string other = "org.kestrune.other";
    ASSERT_TRUE(files.save(programDomain, first));
    ASSERT_TRUE(files.save(other, first));
    EXPECT_TRUE(files.flush());
    EXPECT_TRUE(fileExists(files, programDomain));
    EXPECT_TRUE(fileExists(files, other));
    {
        const WriteWitness unchanged(files, programDomain);
        const WriteWitness changed(files, other);
        ASSERT_TRUE(files.save(other, second));
        EXPECT_TRUE(files.flush());
        EXPECT_FALSE(unchanged.written());
        EXPECT_TRUE(changed.written());
    }

    // A file where the folder should be: no domain file can be written, yet
    // every value stays readable and is written once the folder can be made.
    std::filesystem::remove_all(files.directory());
    { std::ofstream blocker(files.directory()); }
    ASSERT_TRUE(files.save(programDomain, second));
    EXPECT_FALSE(files.flush());
    EXPECT_EQ(files.load(programDomain), second);
    std::filesystem::remove(files.directory());
    EXPECT_TRUE(files.flush());
    ASSERT_TRUE(fileExists(files, programDomain));
    EXPECT_EQ(FileDefaultsBackend(files.directory()).load(programDomain), second);
}

}  // namespace
}  // namespace kestrune::sim
