/*
 * Checks the ZIP writer by taking its output apart again. Small readers pull the fields out of the
 * raw bytes: the end record, found from the back, leads to the central headers, and their offsets
 * lead to the local headers and payloads. Further tests inflate a payload with zlib, hand a file
 * to an outside ZIP reader, try the size limits, and compare archives written by several threads.
 * A fixed date and seeded noise keep the input the same on every run.
 */
#include "KestruneRules/Archive/ZipArchive.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace kestrune::zip_archive_tests {

namespace {

// Reads a little-endian number of up to 4 bytes from its highest byte down, so 50 4B 03 04 gives
// 0x04034b50. The cast stops bytes from 0x80 up from being sign-extended. The checked access
// throws on an archive that is too short, where plain indexing would read past its end.
std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

// One entry as its two headers tell it.
struct Header {
    // Both header readers fill these by position, and the numbers share one type, so a changed
    // order would still compile and silently mix up the fields.
    std::uint32_t signature, version, flags, method, time, date, crc, compressed, size, nameLength, extraLength;
    std::string name;
};

Header localHeader(const std::string& bytes, std::size_t at) {
    Header h{le(bytes, at, 4),      le(bytes, at + 4, 2),  le(bytes, at + 6, 2),  le(bytes, at + 8, 2),
             le(bytes, at + 10, 2), le(bytes, at + 12, 2), le(bytes, at + 14, 4), le(bytes, at + 18, 4),
             le(bytes, at + 22, 4), le(bytes, at + 26, 2), le(bytes, at + 28, 2), {}};
    // The name starts right after the 30 fixed bytes. The tests look for the payload straight
    // after the name, which holds only while the extra length is 0.
    h.name = bytes.substr(at + 30, h.nameLength);
    return h;
}

struct Central {
    Header header;
    std::uint32_t madeBy, commentLength, externalAttributes, offset;
};

// The central form has the made-by number at 4, which pushes the shared fields two bytes further
// than in the local header. Its fixed part is 46 bytes.
Central centralHeader(const std::string& bytes, std::size_t at) {
    Central c{{le(bytes, at, 4), le(bytes, at + 6, 2), le(bytes, at + 8, 2), le(bytes, at + 10, 2),
               le(bytes, at + 12, 2), le(bytes, at + 14, 2), le(bytes, at + 16, 4), le(bytes, at + 20, 4),
               le(bytes, at + 24, 4), le(bytes, at + 28, 2), le(bytes, at + 30, 2), {}},
              le(bytes, at + 4, 2), le(bytes, at + 32, 2), le(bytes, at + 38, 4), le(bytes, at + 42, 4)};
    c.header.name = bytes.substr(at + 46, c.header.nameLength);
    return c;
}

struct EndRecord {
    std::uint32_t signature, onDisk, total, centralSize, centralOffset;
};

EndRecord endRecord(const std::string& bytes) {
    // The record is 22 bytes and comes last only when the archive has no comment. For fewer than
    // 22 bytes the subtraction wraps to a huge position, and the checked read throws.
    const std::size_t at = bytes.size() - 22;
    return {le(bytes, at, 4), le(bytes, at + 8, 2), le(bytes, at + 10, 2), le(bytes, at + 12, 4), le(bytes, at + 16, 4)};
}

// The odd second is useful: DOS times count in steps of two, so 59 must come out as 58.
const ZipDate march5{2024, 3, 5, 13, 7, 59};

// A fatal assertion needs a void function, so this one records the failure and returns an empty
// string, on which the readers above then throw.
std::string archived(const std::vector<ZipArchive::Entry>& entries, const ZipDate& date = march5) {
    auto bytes = ZipArchive::archive(entries, date);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? *bytes : std::string();
}

std::string rawInflate(std::string_view payload, std::size_t size) {
    z_stream stream{};
    // Negative window bits select raw deflate data without zlib's own header and checksum, which
    // is how ZIP stores it.
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    // The buffer has exactly the expected size: a longer result cannot reach the end of the stream
    // and fails the check below, a shorter one is cut to its true length.
    std::string out(size, '\0');
    // zlib's pointer is not const by default, but inflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
    stream.avail_in = static_cast<uInt>(payload.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// The seconds run from 10 to 59, so they keep two digits, and lines differ only in small places,
// which makes the text compress well.
std::string logText(std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += "[2024-03-05 13:07:" + std::to_string(10 + i % 50) + "] INFO reconcile: pass " + std::to_string(i) +
                " placed 4 windows on Desktop 1\n";
    return text;
}

std::string randomBytes(std::size_t size) {
    // The standard fixes this generator's output for a given seed, so the noise is the same on
    // every run.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

}  // namespace

TEST(ZipArchive, NoEntriesIsTheEndRecordAlone) {
    const std::string bytes = archived({});
    // The 4-byte signature and 18 zero bytes make up the 22 of the record; counts, sizes and
    // offset are all 0.
    EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

// "hello" deflates to no fewer bytes, so it is stored: 30 + 5 + 5 bytes of
// local part, 46 + 5 of central header, 22 of end record.
TEST(ZipArchive, OneSmallEntryIsStoredWithBothHeadersAndTheEndRecord) {
    const std::string bytes = archived({{"a.txt", "hello"}});
    // Checked first and fatally, because the fixed positions 35 and 40 below mean nothing for
    // another layout.
    ASSERT_EQ(bytes.size(), 113u);
    const Header local = localHeader(bytes, 0);
    EXPECT_EQ(local.signature, 0x04034b50u);
    EXPECT_EQ(local.version, 20u);
    EXPECT_EQ(local.flags, 0x0800u);
    EXPECT_EQ(local.method, 0u);
    // 13:07:59 packs as 13 << 11 | 7 << 5 | 29, the seconds being halved.
    EXPECT_EQ(local.time, 0x68FDu);
    // The year counts from 1980: 44 << 9 | 3 << 5 | 5.
    EXPECT_EQ(local.date, 0x5865u);
    EXPECT_EQ(local.crc, 0x3610A686u);
    EXPECT_EQ(local.compressed, 5u);
    EXPECT_EQ(local.size, 5u);
    EXPECT_EQ(local.extraLength, 0u);
    EXPECT_EQ(local.name, "a.txt");
    EXPECT_EQ(bytes.substr(35, 5), "hello");

    const Central central = centralHeader(bytes, 40);
    EXPECT_EQ(central.header.signature, 0x02014b50u);
    // The upper byte 3 marks a Unix origin, which tells readers to take a file mode from the
    // external attributes; the lower byte, 20, is format version 2.0.
    EXPECT_EQ(central.madeBy, 0x0314u);
    EXPECT_EQ(central.header.version, 20u);
    EXPECT_EQ(central.header.flags, 0x0800u);
    EXPECT_EQ(central.header.method, 0u);
    EXPECT_EQ(central.header.crc, 0x3610A686u);
    EXPECT_EQ(central.header.compressed, 5u);
    EXPECT_EQ(central.header.size, 5u);
    EXPECT_EQ(central.header.name, "a.txt");
    EXPECT_EQ(central.commentLength, 0u);
    // The upper half is the Unix mode 0100644: a regular file that its owner can write and others
    // can read.
    EXPECT_EQ(central.externalAttributes, 0x81A40000u);
    EXPECT_EQ(central.offset, 0u);

    const EndRecord end = endRecord(bytes);
    EXPECT_EQ(end.signature, 0x06054b50u);
    EXPECT_EQ(end.onDisk, 1u);
    EXPECT_EQ(end.total, 1u);
    // One central header of 46 + 5 bytes, starting where the 40 bytes of local part end.
    EXPECT_EQ(end.centralSize, 51u);
    EXPECT_EQ(end.centralOffset, 40u);
}

TEST(ZipArchive, ChecksumsAreTheZipCRC) {
    // This is the published check value for this kind of CRC, so it pins the polynomial and bit
    // order, not just agreement with one library.
    EXPECT_EQ(ZipArchive::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(ZipArchive::crc32("hello"), 0x3610A686u);
    EXPECT_EQ(ZipArchive::crc32(""), 0u);
    const std::string log = logText(200);
    EXPECT_EQ(ZipArchive::crc32(log), static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(log.data()),
                                                                          static_cast<uInt>(log.size()))));
}

TEST(ZipArchive, TimesAndDatesInTheDOSFields) {
    // The year has seven bits, so 1980 + 127 = 2107 is the last. A later date takes the whole last
    // moment, time included, where plain packing would wrap round. An earlier one changes only its
    // year: 15 June at 10:00 stays, as 6 << 5 | 15 and 10 << 11.
    const struct {
        const char* what;
        ZipDate date;
        std::uint16_t time, day;
    } cases[] = {
        {"59 s is written as 58", march5, 0x68FD, 0x5865},
        {"a year before 1980 is 1980, the rest as it is", {1975, 6, 15, 10, 0, 0}, 0x5000, 0x00CF},
        {"the first moment the fields hold", {1980, 1, 1, 0, 0, 0}, 0x0000, 0x0021},
        {"2107 still fits", {2107, 12, 31, 23, 59, 59}, 0xBF7D, 0xFF9F},
        {"2108 is the last moment that fits", {2108, 1, 1, 0, 0, 0}, 0xBF7D, 0xFF9F},
    };
    for (const auto& c : cases) {
        const auto [time, day] = ZipArchive::dosTimeAndDate(c.date);
        EXPECT_EQ(time, c.time) << c.what;
        EXPECT_EQ(day, c.day) << c.what;
    }
}

// Every entry of one archive has the same moment; each local header starts
// where the previous payload ended; names go as UTF-8 with the flag set.
TEST(ZipArchive, EntriesFollowOneAnotherWithOneMoment) {
    const std::string log = logText(400);
    const std::string bytes = archived({{"logs/kestrune.log", log}, {"Übersicht/日本.txt", "x"}, {"empty", ""}},
                                       {1975, 6, 15, 10, 0, 0});
    const EndRecord end = endRecord(bytes);
    ASSERT_EQ(end.total, 3u);
    std::size_t centralAt = end.centralOffset;
    std::size_t expectedOffset = 0;
    std::vector<Header> locals;
    for (int i = 0; i < 3; ++i) {
        const Central central = centralHeader(bytes, centralAt);
        EXPECT_EQ(central.offset, expectedOffset) << i;
        const Header local = localHeader(bytes, central.offset);
        EXPECT_EQ(local.name, central.header.name);
        EXPECT_EQ(local.flags, 0x0800u);
        EXPECT_EQ(central.header.flags, 0x0800u);
        EXPECT_EQ(local.time, 0x5000u);
        EXPECT_EQ(local.date, 0x00CFu);
        EXPECT_EQ(central.header.time, 0x5000u);
        EXPECT_EQ(central.header.date, 0x00CFu);
        EXPECT_EQ(central.externalAttributes, 0x81A40000u);
        EXPECT_EQ(central.madeBy, 0x0314u);
        // Adding up the parts gives the next header's place. It works only without extra fields or
        // a trailer after the payload, so either would show as a wrong offset.
        expectedOffset += 30 + local.nameLength + local.compressed;
        centralAt += 46 + central.header.nameLength;
        locals.push_back(local);
    }
    // The last payload must end where the central headers start, and those must end where the end
    // record starts, so the archive has no gaps.
    EXPECT_EQ(expectedOffset, end.centralOffset);
    EXPECT_EQ(centralAt, bytes.size() - 22);
    EXPECT_EQ(locals[1].name, "Übersicht/日本.txt");
    // The length counts bytes, not characters: the umlaut takes two and the Japanese characters
    // three each, so 16 characters need 21.
    EXPECT_EQ(locals[1].nameLength, std::string("Übersicht/日本.txt").size());
    // An empty entry: nothing to check or shorten.
    EXPECT_EQ(locals[2].crc, 0u);
    EXPECT_EQ(locals[2].size, 0u);
    EXPECT_EQ(locals[2].compressed, 0u);
    EXPECT_EQ(locals[2].method, 0u);
}

TEST(ZipArchive, RepetitiveTextIsDeflatedAndRandomBytesAreStored) {
    const std::string log = logText(2000);
    const std::string noise = randomBytes(20000);
    const std::string bytes = archived({{"log", log}, {"noise", noise}});
    const Header first = localHeader(bytes, 0);
    // Method 8 is deflate and 0 is stored. The writer picks per entry, so both can occur in one
    // archive.
    EXPECT_EQ(first.method, 8u);
    EXPECT_LT(first.compressed, first.size);
    EXPECT_EQ(first.size, log.size());
    EXPECT_EQ(first.crc, ZipArchive::crc32(log));
    // The size and CRC describe the original text, not the payload, so only inflating shows that
    // the payload really holds it.
    EXPECT_EQ(rawInflate(std::string_view(bytes).substr(30 + first.nameLength, first.compressed), log.size()), log);

    const std::size_t secondAt = 30 + first.nameLength + first.compressed;
    const Header second = localHeader(bytes, secondAt);
    EXPECT_EQ(second.method, 0u);
    // Deflating noise does not shrink it, so the bytes go in unchanged and both sizes agree.
    EXPECT_EQ(second.compressed, noise.size());
    EXPECT_EQ(bytes.substr(secondAt + 30 + second.nameLength, second.compressed), noise);
}

// A reader of the format opens what is written: Python's zipfile, else unzip.
TEST(ZipArchive, AnotherReaderOpensTheArchive) {
    // The probe only asks whether the tool runs; its output is thrown away.
    const bool python = std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0;
    const bool unzip = std::system("unzip -v >/dev/null 2>&1") == 0;
    if (!python && !unzip) GTEST_SKIP() << "neither python3 nor unzip is installed";
    // The process number keeps test runs going on at the same time from sharing one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zip-archive-test-" + std::to_string(::getpid()) + ".zip")).string();
    {
        // The enclosing block closes the stream, so all bytes are on disk before the other program
        // opens the file.
        std::ofstream file(path, std::ios::binary);
        file << archived({{"system.txt", "Kestrune diagnostics\n"}, {"logs/kestrune.log", logText(300)},
                          {"config.toml", randomBytes(3000)}});
    }
    // testzip returns the first damaged entry or None. The exit value is true, thus 1, for damage
    // or for names that are missing or out of order, and 0 otherwise.
    const std::string command =
        python ? "python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                 "sys.exit(z.testzip() is not None or z.namelist() != [\"system.txt\", \"logs/kestrune.log\", "
                 "\"config.toml\"])' " + path
               : "unzip -tq " + path + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::remove(path.c_str());
}

TEST(ZipArchive, CountAndNameLimits) {
    // The count field has 16 bits, and its top value 0xFFFF is the ZIP64 marker, so 65,534 is the
    // most a plain archive can state. The entries are all alike, so repeated names are accepted.
    std::vector<ZipArchive::Entry> entries(65534);
    EXPECT_TRUE(ZipArchive::archive(entries, march5).ok()) << "65,534 entries fit";
    entries.emplace_back();
    EXPECT_FALSE(ZipArchive::archive(entries, march5).ok()) << "65,535 do not";

    EXPECT_TRUE(ZipArchive::archive(std::vector<ZipArchive::Entry>{{std::string(65534, 'n'), "x"}}, march5).ok());
    EXPECT_FALSE(ZipArchive::archive(std::vector<ZipArchive::Entry>{{std::string(65535, 'n'), "x"}}, march5).ok());
}

// The data and section limits, as lengths: one below what each field holds.
TEST(ZipArchive, SizeLimitsAreOneBelowWhatTheFieldsHold) {
    // Working on lengths alone lets the 4 GB edges be tried without building data of that size.
    constexpr std::uint64_t fits = 0xFFFFFFFE;
    const struct {
        const char* what;
        std::uint64_t data, name, local;
        bool entry;
    } entries[] = {
        {"the largest data", fits, 10, 0, true},
        {"data of 0xFFFFFFFF bytes", fits + 1, 10, 0, false},
        {"the longest name", 1, 0xFFFE, 0, true},
        {"a name of 0xFFFF bytes", 1, 0xFFFF, 0, false},
        {"after the largest local section", 1, 1, fits, true},
        {"after a local section past it", 1, 1, fits + 1, false},
    };
    // The third length is where the entry would start. Only that start has to fit here: even at
    // the largest one, another byte of data is accepted, and the total is left to the archive
    // check.
    for (const auto& c : entries) EXPECT_EQ(ZipArchive::entryFits(c.data, c.name, c.local), c.entry) << c.what;

    const struct {
        const char* what;
        std::uint64_t count, local, central;
        bool archive;
    } archives[] = {
        {"sections that just fit", 2, fits - 100, 100, true},
        {"sections one byte over", 2, fits - 100, 101, false},
        {"a local section alone past it", 1, fits + 1, 0, false},
        {"65,534 entries", 0xFFFE, 0, 0, true},
        {"65,535 entries", 0xFFFF, 0, 0, false},
    };
    // Local and central sections are limited by their sum, so 100 bytes of central headers just
    // fit and 101 do not.
    for (const auto& c : archives)
        EXPECT_EQ(ZipArchive::archiveFits(c.count, c.local, c.central), c.archive) << c.what;
}

// The checksum table is made on first use; threads that get there together
// share one table and write the same bytes.
TEST(ZipArchive, ArchivesFromSeveralThreadsAtOnceAreEqual) {
    const std::vector<ZipArchive::Entry> entries{{"log", logText(500)}, {"noise", randomBytes(5000)}};
    // Given its full size before any thread starts: the threads hold references to its elements,
    // which growth would invalidate. Each writes only its own element and shares the entries
    // read-only.
    std::vector<std::string> results(6);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&entries, &result] { result = ZipArchive::archive(entries, march5).value(); });
    // Joining first makes every result complete and visible before the comparison.
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, results.front());
}

}  // namespace kestrune::zip_archive_tests
