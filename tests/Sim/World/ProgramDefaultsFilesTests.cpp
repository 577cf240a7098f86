#include "Sim/World/ProgramDefaultsFiles.hpp"

#include <gtest/gtest.h>

#include <string>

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

TEST(ProgramDefaultsFiles, ASaveOfWhatTheFileHoldsWritesNothingAndAnyChangeIsWritten) {
    ProgramDefaultsFiles files;
    const DefaultsDomainValues first{{"records", PlistValue(PlistData{1, 2, 3})}, {"n", PlistValue(std::int64_t{1})}};
    ASSERT_TRUE(files.save(programDomain, first));
    {
        const WriteWitness witness(files, programDomain);
        ASSERT_TRUE(witness.linked());
        EXPECT_TRUE(files.save(programDomain, first));
        EXPECT_FALSE(witness.written());
    }

    DefaultsDomainValues second = first;
    second["records"] = PlistValue(PlistData{1, 2, 4});
    {
        const WriteWitness witness(files, programDomain);
        EXPECT_TRUE(files.save(programDomain, second));
        EXPECT_TRUE(witness.written());
        EXPECT_EQ(files.load(programDomain), second);
    }
    {
        // Back to the earlier values: not what the file holds now, so written.
        const WriteWitness witness(files, programDomain);
        EXPECT_TRUE(files.save(programDomain, first));
        EXPECT_TRUE(witness.written());
        EXPECT_EQ(files.load(programDomain), first);
    }

    // Domains are kept apart: the same values under another domain are written.
    EXPECT_TRUE(files.save("org.kestrune.other", first));
    EXPECT_EQ(files.load("org.kestrune.other"), first);
}

}  // namespace
}  // namespace kestrune::sim
