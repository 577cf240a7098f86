#pragma once

// A writer of small zip archives, all in memory: named blobs in, the bytes of
// one zip file out. One disk, no zip64, no encryption, no data descriptors,
// extra fields or comments. Each entry is stored, or raw-deflated when that
// is strictly shorter.

#include "KestruneRules/Support/Result.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kestrune {

/// A moment as the local calendar reads it: the caller converts the instant
/// in the machine's time zone, so the writer itself knows no clock or zone.
struct ZipDate {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const ZipDate&, const ZipDate&) = default;
};

struct ZipArchive {
    struct Entry {
        /// The path inside the archive, "/" between components; written as its UTF-8 bytes.
        std::string name;
        /// The uncompressed contents.
        std::string data;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    /// The archive does not fit the format's 16-bit and 32-bit fields.
    struct TooLarge {
        friend bool operator==(const TooLarge&, const TooLarge&) = default;
    };

    /// The whole archive: local headers with their data in entry order, the
    /// central directory, the end record. Every entry carries `modified`.
    static Result<std::string, TooLarge> archive(std::span<const Entry> entries, const ZipDate& modified);

    // The limits, as functions of lengths alone: each is one below the largest
    // value its field holds.
    /// An entry of `dataLength` bytes named with `nameLength` bytes may follow
    /// a local section of `localLength` bytes.
    static bool entryFits(std::uint64_t dataLength, std::uint64_t nameLength, std::uint64_t localLength);
    /// `entryCount` entries whose local section and central directory are this long fit.
    static bool archiveFits(std::uint64_t entryCount, std::uint64_t localLength, std::uint64_t centralLength);

    /// The MS-DOS time and date fields: years before 1980 are 1980, moments
    /// after 2107 are 2107-12-31 23:59:58, seconds go down to an even number.
    static std::pair<std::uint16_t, std::uint16_t> dosTimeAndDate(const ZipDate& date);
    /// The zip checksum (reflected 0xEDB88320, initial 0xFFFFFFFF, complemented).
    static std::uint32_t crc32(std::string_view data);
};

/// "The archive is too large for the zip format."
std::string describe(const ZipArchive::TooLarge&);

}  // namespace kestrune
