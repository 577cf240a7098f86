/*
 * Starts at the end record in the last 22 bytes, which gives the number of entries and where the
 * directory begins, then follows each directory entry to its data. Numbers are read through
 * zipField, so a cut-off file fails a signature check instead of being read past its end.
 */
#pragma once

// Reads back a zip the program wrote: its entries in central-directory order
// with their contents, stored or inflated. Enough of the format for the
// archives this program writes (no zip64, no data descriptors).

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::zip_reading {

// Little-endian, built from the highest byte down: 50 4b 05 06 gives 0x06054b50. A field past the
// end reads as 0, which matches no signature. The cast to unsigned char keeps bytes from 0x80 up
// from turning negative. At most four bytes fit.
inline std::uint32_t zipField(const std::string& bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size()) return 0;
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

inline std::string fileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, which zipEntries then turns down.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

/// The entries by name and contents, in order; none when the bytes are no archive of ours.
inline std::optional<std::vector<std::pair<std::string, std::string>>> zipEntries(const std::string& bytes) {
    // The length is checked first, because the subtraction would wrap below 22. The record must be
    // the very end, so an archive with a comment after it gives none.
    if (bytes.size() < 22 || zipField(bytes, bytes.size() - 22, 4) != 0x06054b50) return std::nullopt;
    const std::size_t count = zipField(bytes, bytes.size() - 12, 2);
    std::size_t at = zipField(bytes, bytes.size() - 6, 4);
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < count; ++i) {
        if (zipField(bytes, at, 4) != 0x02014b50) return std::nullopt;
        const std::uint32_t method = zipField(bytes, at + 10, 2);
        const std::size_t compressed = zipField(bytes, at + 20, 4);
        const std::size_t size = zipField(bytes, at + 24, 4);
        const std::size_t nameLength = zipField(bytes, at + 28, 2);
        const std::size_t local = zipField(bytes, at + 42, 4);
        std::string name = bytes.substr(at + 46, nameLength);
        // Steps over the fixed part and the name only. After an entry with an extra field or
        // comment, the next signature would not match.
        at += 46 + nameLength;
        // The name length is taken from the local header itself, and the data is expected right
        // after that name.
        const std::size_t dataAt = local + 30 + zipField(bytes, local + 26, 2);
        if (dataAt + compressed > bytes.size()) return std::nullopt;
        std::string payload = bytes.substr(dataAt, compressed);
        // Method 8 is deflate; data of any other method is returned as it stands.
        if (method == 8) {
            std::string out(size, '\0');
            z_stream stream{};
            // Negative window bits mean raw deflate, without the zlib header and checksum, which
            // is how zip stores it.
            inflateInit2(&stream, -15);
            stream.next_in = reinterpret_cast<Bytef*>(payload.data());
            stream.avail_in = static_cast<uInt>(payload.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            // One call has to finish the stream, as the output has exactly the size the directory
            // gives. Longer data does not reach Z_STREAM_END and gives none.
            const int status = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (status != Z_STREAM_END) return std::nullopt;
            payload = std::move(out);
        }
        entries.emplace_back(std::move(name), std::move(payload));
    }
    return entries;
}

inline std::vector<std::string> entryNames(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.first);
    return names;
}

/// The text's lines, without their line feeds.
inline std::vector<std::string> textLines(const std::string& text) {
    // "a\n\nb\n" gives "a", "" and "b": empty lines stay, but the last line feed does not add one.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace kestrune::zip_reading
