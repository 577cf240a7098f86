/*
 * Builds a zip file in memory by growing two strings side by side: one takes each entry's header
 * and contents, the other the matching directory record. After the last entry the second string is
 * appended to the first, followed by an end record that says where the directory starts. Lengths
 * are tested before they are narrowed to the 16-bit and 32-bit fields, so a value that does not
 * fit gives TooLarge instead of a truncated number. A compressor failure is no error here: the
 * entry is stored uncompressed.
 */
#include "KestruneRules/Archive/ZipArchive.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

namespace kestrune {

namespace {

// In these fields the all-ones values are the markers of a zip64 archive, which is why the limits
// stop one short of them.
constexpr std::uint64_t largestLength = 0xFFFFFFFE;
constexpr std::uint64_t largestCount = 0xFFFE;
constexpr std::uint16_t versionNeeded = 20;
constexpr std::uint16_t versionMadeBy = 0x0314;  // UNIX, APPNOTE 2.0
constexpr std::uint16_t utf8NameFlag = 0x0800;
constexpr std::uint32_t regularFileAttributes = 0x81A40000;  // 0100644 in the upper half
constexpr std::uint16_t storedMethod = 0;
constexpr std::uint16_t deflatedMethod = 8;

// Low byte first, whatever the byte order of the machine: 0x0314 goes out as 14 03.
void putLE16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void putLE32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Built on first use; a function-local static is made once even when several
// threads get there together.
const std::array<std::uint32_t, 256>& zipCRCTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> built{};
        // Each slot holds what eight single-bit steps do to one byte value, so crc32 can take a
        // whole byte per lookup.
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            built[n] = c;
        }
        return built;
    }();
    return table;
}

// A raw DEFLATE stream of `data`, or none when the compressor fails.
std::optional<std::string> rawDeflate(std::string_view data) {
    z_stream stream{};
    // Negative window bits ask zlib for a raw stream without its own header and checksum, the form
    // a zip entry holds.
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    // deflateBound covers the worst case, so one call with Z_FINISH can end the stream. Any status
    // other than Z_STREAM_END is treated as failure.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const auto written = static_cast<std::size_t>(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}

}  // namespace

std::uint32_t ZipArchive::crc32(std::string_view data) {
    const auto& table = zipCRCTable();
    // Empty input skips the loop, and the two complements cancel to 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::pair<std::uint16_t, std::uint16_t> ZipArchive::dosTimeAndDate(const ZipDate& date) {
    ZipDate d = date;
    // Replaced as a whole, since clamping the year alone would turn 2108-01-01 into 2107-01-01,
    // almost a year too early.
    if (d.year > 2107) d = ZipDate{2107, 12, 31, 23, 59, 58};
    // Each field kept within its bits, so none spills into the next.
    const int year = std::clamp(d.year, 1980, 2107) - 1980;
    const int month = std::clamp(d.month, 1, 12);
    const int day = std::clamp(d.day, 1, 31);
    const int hour = std::clamp(d.hour, 0, 23);
    const int minute = std::clamp(d.minute, 0, 59);
    const int second = std::clamp(d.second, 0, 59);
    // 13:45:31 gives 13 * 2048 + 45 * 32 + 15 = 28079; the seconds field counts in twos. For the
    // date below, 2024-05-17 gives 44 * 512 + 5 * 32 + 17 = 22705.
    const auto time = static_cast<std::uint16_t>(hour * 2048 + minute * 32 + second / 2);
    const auto day16 = static_cast<std::uint16_t>(year * 512 + month * 32 + day);
    return {time, day16};
}

bool ZipArchive::entryFits(std::uint64_t dataLength, std::uint64_t nameLength, std::uint64_t localLength) {
    return dataLength <= largestLength && nameLength <= largestCount && localLength <= largestLength;
}

bool ZipArchive::archiveFits(std::uint64_t entryCount, std::uint64_t localLength, std::uint64_t centralLength) {
    // The local length is tested first, so the subtraction cannot wrap below zero, and no sum is
    // formed that could overflow.
    return entryCount <= largestCount && localLength <= largestLength && centralLength <= largestLength - localLength;
}

// The first entry that does not fit ends the call and drops what was built. With no entries the
// result is the 22-byte end record alone.
Result<std::string, ZipArchive::TooLarge> ZipArchive::archive(std::span<const Entry> entries, const ZipDate& modified) {
    const auto [time, date] = dosTimeAndDate(modified);
    std::string local;
    std::string central;
    for (const Entry& entry : entries) {
        // The limits do not depend on the payload, so they are checked before
        // compressing; data past them would not fit zlib's counters anyway.
        if (!entryFits(entry.data.size(), entry.name.size(), local.size())) return TooLarge{};
        // Taken over the uncompressed bytes, whichever method is chosen below.
        const std::uint32_t crc = crc32(entry.data);
        std::optional<std::string> deflated = rawDeflate(entry.data);
        // Empty data is stored, because no stream is shorter than zero bytes.
        const bool shorter = deflated && deflated->size() < entry.data.size();
        // A view into either `deflated` or the entry, so `deflated` has to live until the payload
        // is appended.
        const std::string_view payload = shorter ? std::string_view(*deflated) : std::string_view(entry.data);
        const std::uint16_t method = shorter ? deflatedMethod : storedMethod;
        // Read before the header is written, so it points at the header's first byte. The
        // directory record repeats it below.
        const auto offset = static_cast<std::uint32_t>(local.size());
        const auto payloadSize = static_cast<std::uint32_t>(payload.size());
        const auto dataSize = static_cast<std::uint32_t>(entry.data.size());
        const auto nameSize = static_cast<std::uint16_t>(entry.name.size());

        putLE32(local, 0x04034b50);
        putLE16(local, versionNeeded);
        putLE16(local, utf8NameFlag);
        putLE16(local, method);
        putLE16(local, time);
        putLE16(local, date);
        putLE32(local, crc);
        putLE32(local, payloadSize);
        putLE32(local, dataSize);
        putLE16(local, nameSize);
        putLE16(local, 0);
        local += entry.name;
        local += payload;

        putLE32(central, 0x02014b50);
        putLE16(central, versionMadeBy);
        putLE16(central, versionNeeded);
        putLE16(central, utf8NameFlag);
        putLE16(central, method);
        putLE16(central, time);
        putLE16(central, date);
        putLE32(central, crc);
        putLE32(central, payloadSize);
        putLE32(central, dataSize);
        putLE16(central, nameSize);
        putLE16(central, 0);  // extra field
        putLE16(central, 0);  // comment
        putLE16(central, 0);  // disk number start
        putLE16(central, 0);  // internal attributes
        putLE32(central, regularFileAttributes);
        putLE32(central, offset);
        central += entry.name;
    }
    // entryFits saw the local section before each entry was added, so the growth from the last
    // entry is first tested here.
    if (!archiveFits(entries.size(), local.size(), central.size())) return TooLarge{};
    const auto count = static_cast<std::uint16_t>(entries.size());
    const auto centralSize = static_cast<std::uint32_t>(central.size());
    const auto centralOffset = static_cast<std::uint32_t>(local.size());
    // The end record is 22 bytes: a 4-byte signature, four 2-byte fields, two 4-byte fields and a
    // 2-byte comment length.
    local.reserve(local.size() + central.size() + 22);
    local += central;
    putLE32(local, 0x06054b50);
    putLE16(local, 0);
    putLE16(local, 0);
    // Written twice, as entries on this disk and entries in total, which are equal for a single
    // disk.
    putLE16(local, count);
    putLE16(local, count);
    putLE32(local, centralSize);
    putLE32(local, centralOffset);
    putLE16(local, 0);
    return local;
}

std::string describe(const ZipArchive::TooLarge&) { return "The archive is too large for the zip format."; }

}  // namespace kestrune
