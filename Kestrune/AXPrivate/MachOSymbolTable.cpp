#include "Kestrune/AXPrivate/MachOSymbolTable.hpp"

#include <algorithm>
#include <cstring>

namespace kestrune {

namespace {

constexpr std::uint32_t symtabCommand = 0x2;     // LC_SYMTAB
constexpr std::uint32_t segmentCommand = 0x19;   // LC_SEGMENT_64
constexpr std::uint64_t headerSize = 32;         // mach_header_64
constexpr std::uint64_t nlistSize = 16;          // nlist_64
constexpr std::string_view linkeditSegmentName = "__LINKEDIT";

// Little-endian reads at offsets checked against the bytes.
class ImageBytes {
public:
    explicit ImageBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    template <class T>
    std::optional<T> read(std::uint64_t offset) const {
        if (!has(offset, sizeof(T))) return std::nullopt;
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(bytes_[offset + i]) << (8 * i));
        return value;
    }
    std::span<const std::uint8_t> slice(std::uint64_t offset, std::uint64_t length) const {
        return bytes_.subspan(offset, length);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

std::optional<std::uint64_t> addSlide(std::uint64_t address, std::int64_t delta) {
    std::uint64_t out = 0;
    if (delta >= 0) {
        if (__builtin_add_overflow(address, static_cast<std::uint64_t>(delta), &out)) return std::nullopt;
    } else {
        // The magnitude of the most negative delta fits an unsigned word.
        const std::uint64_t magnitude = ~static_cast<std::uint64_t>(delta) + 1;
        if (__builtin_sub_overflow(address, magnitude, &out)) return std::nullopt;
    }
    return out;
}

std::optional<std::uint64_t> addChecked(std::uint64_t a, std::uint64_t b) {
    std::uint64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

struct SymtabCommand {
    std::uint32_t symbolOffset = 0;
    std::uint32_t symbolCount = 0;
    std::uint32_t stringOffset = 0;
    std::uint32_t stringSize = 0;
};

struct LinkeditSegment {
    std::uint64_t address = 0;
    std::uint64_t fileOffset = 0;
};

bool namesLinkedit(std::span<const std::uint8_t> segmentName) {
    // A 16-byte field: the name, then NULs.
    return std::equal(linkeditSegmentName.begin(), linkeditSegmentName.end(), segmentName.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }) &&
           segmentName[linkeditSegmentName.size()] == 0;
}

}  // namespace

std::optional<std::uint64_t> machOSymbolAddress(std::span<const std::uint8_t> image, std::uint64_t headerAddress,
                                                std::int64_t slide, std::string_view name) {
    const ImageBytes bytes(image);
    const auto commandCount = bytes.read<std::uint32_t>(16);
    if (!commandCount || *commandCount == 0) return std::nullopt;

    std::optional<SymtabCommand> symtab;
    std::optional<LinkeditSegment> linkedit;
    std::uint64_t at = headerSize;
    for (std::uint32_t i = 0; i < *commandCount && !(symtab && linkedit); ++i) {
        const auto command = bytes.read<std::uint32_t>(at);
        const auto size = bytes.read<std::uint32_t>(at + 4);
        if (!command || !size || *size < 8 || !bytes.has(at, *size)) return std::nullopt;
        if (*command == symtabCommand && !symtab) {
            if (*size < 24) return std::nullopt;
            symtab = SymtabCommand{*bytes.read<std::uint32_t>(at + 8), *bytes.read<std::uint32_t>(at + 12),
                            *bytes.read<std::uint32_t>(at + 16), *bytes.read<std::uint32_t>(at + 20)};
        } else if (*command == segmentCommand && !linkedit) {
            if (*size < 72) return std::nullopt;
            if (namesLinkedit(bytes.slice(at + 8, 16)))
                linkedit = LinkeditSegment{*bytes.read<std::uint64_t>(at + 24), *bytes.read<std::uint64_t>(at + 40)};
        }
        at += *size;  // within the bytes, so far from overflow
    }
    if (!linkedit || !symtab || symtab->symbolCount == 0) return std::nullopt;

    // The link-edit base: the segment's address, slid, less its file offset.
    const auto slid = addSlide(linkedit->address, slide);
    if (!slid || *slid < linkedit->fileOffset) return std::nullopt;
    const std::uint64_t base = *slid - linkedit->fileOffset;
    const auto symbolsAddress = addChecked(base, symtab->symbolOffset);
    const auto stringsAddress = addChecked(base, symtab->stringOffset);
    if (!symbolsAddress || !stringsAddress || *symbolsAddress == 0 || *stringsAddress == 0) return std::nullopt;
    if (*symbolsAddress < headerAddress || *stringsAddress < headerAddress) return std::nullopt;
    const std::uint64_t symbols = *symbolsAddress - headerAddress;
    const std::uint64_t strings = *stringsAddress - headerAddress;
    // Both tables start inside the bytes, so the offsets below cannot overflow.
    if (!bytes.has(symbols, nlistSize) || !bytes.has(strings, 1)) return std::nullopt;

    for (std::uint64_t i = 0; i < symtab->symbolCount; ++i) {
        const std::uint64_t entry = symbols + i * nlistSize;
        const auto index = bytes.read<std::uint32_t>(entry);
        const auto value = bytes.read<std::uint64_t>(entry + 8);
        if (!index || !value) return std::nullopt;  // the table runs past the image
        if (*index == 0 || *index >= symtab->stringSize) continue;
        // The name and its NUL lie inside the string table and the bytes.
        if (name.size() >= symtab->stringSize - *index) continue;
        const std::uint64_t at = strings + *index;
        if (!bytes.has(at, name.size() + 1)) continue;
        const auto text = bytes.slice(at, name.size() + 1);
        if (text.back() != 0 || std::memcmp(text.data(), name.data(), name.size()) != 0) continue;
        const auto address = addSlide(*value, slide);
        if (!address || *address == 0) return std::nullopt;
        return address;
    }
    return std::nullopt;
}

}  // namespace kestrune
