#include "Sim/WindowServer/MachOImage.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace kestrune::sim {

namespace {

constexpr std::uint32_t machOMagic64 = 0xfeedfacf;
constexpr std::uint32_t machOSegmentCommand = 0x19;  // LC_SEGMENT_64
constexpr std::uint32_t machOSymtabCommand = 0x2;    // LC_SYMTAB
constexpr std::uint32_t machOSegmentSize = 72;
constexpr std::uint32_t machOSymtabSize = 24;
constexpr std::uint32_t machONlistSize = 16;

class MachOWriter {
public:
    explicit MachOWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    template <class T>
    void put(T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void name16(const char* name) {
        // A 16-byte field: the name, padded with NULs.
        std::array<char, 16> field{};
        std::string_view text(name);
        std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
        out_.insert(out_.end(), field.begin(), field.end());
    }

private:
    std::vector<std::uint8_t>& out_;
};

void writeSegment(MachOWriter& w, const char* name, std::uint64_t address, std::uint64_t size, std::uint64_t fileOffset) {
    w.put(machOSegmentCommand);
    w.put(machOSegmentSize);
    w.name16(name);
    w.put(address);
    w.put(size);
    w.put(fileOffset);
    w.put(size);
    w.put(std::uint32_t{7});  // maxprot
    w.put(std::uint32_t{5});  // initprot
    w.put(std::uint32_t{0});  // no sections
    w.put(std::uint32_t{0});
}

}  // namespace

std::vector<std::uint8_t> MachOImage::build(std::span<const MachOSymbol> symbols) {
    // The string table starts with an empty name at index 0.
    std::vector<std::uint8_t> strings{0};
    std::vector<std::uint32_t> indexes;
    for (const auto& symbol : symbols) {
        indexes.push_back(static_cast<std::uint32_t>(strings.size()));
        strings.insert(strings.end(), symbol.name.begin(), symbol.name.end());
        strings.push_back(0);
    }
    const std::uint64_t symbolsSize = machONlistSize * symbols.size();
    const std::uint64_t linkeditOffset = textSize;
    const std::uint64_t linkeditSize = symbolsSize + strings.size();

    std::vector<std::uint8_t> out;
    out.reserve(textSize + dataGap + linkeditSize);
    MachOWriter w(out);
    w.put(machOMagic64);
    w.put(std::uint32_t{0x0100000c});  // arm64
    w.put(std::uint32_t{0});
    w.put(std::uint32_t{6});  // a dynamic library
    w.put(std::uint32_t{3});
    w.put(std::uint32_t{2 * machOSegmentSize + machOSymtabSize});
    w.put(std::uint32_t{0});
    w.put(std::uint32_t{0});
    writeSegment(w, "__TEXT", textAddress, textSize, 0);
    writeSegment(w, "__LINKEDIT", textAddress + textSize + dataGap, linkeditSize, linkeditOffset);
    w.put(machOSymtabCommand);
    w.put(machOSymtabSize);
    w.put(static_cast<std::uint32_t>(linkeditOffset));
    w.put(static_cast<std::uint32_t>(symbols.size()));
    w.put(static_cast<std::uint32_t>(linkeditOffset + symbolsSize));
    w.put(static_cast<std::uint32_t>(strings.size()));
    out.resize(textSize + dataGap, 0);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        w.put(indexes[i]);
        w.put(std::uint8_t{0x0e});  // defined in a section
        w.put(std::uint8_t{1});
        w.put(std::uint16_t{0});
        w.put(symbols[i].value);
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

LoadedImage MachOImage::loaded(std::string path, std::span<const MachOSymbol> symbols, std::int64_t slide) {
    LoadedImage image;
    image.path = std::move(path);
    image.slide = slide;
    image.headerAddress = textAddress + static_cast<std::uint64_t>(slide);
    image.memory = std::make_shared<const std::vector<std::uint8_t>>(build(symbols));
    return image;
}

LoadedImage MachOImage::skyLight(std::int64_t slide, bool withHiddenPerform) {
    std::vector<MachOSymbol> symbols{
        {"_SLSMainConnectionID", textAddress + 0x100},
        {"_SLSCopyManagedDisplaySpaces", textAddress + 0x180},
        {"__ZL21SLSBridgedOperationLogv", textAddress + 0x400},
        {hiddenPerformSymbol, hiddenPerformValue},
        {"_SLSDisableUpdate", textAddress + 0x800},
    };
    if (!withHiddenPerform) std::erase_if(symbols, [](const MachOSymbol& s) { return s.name == hiddenPerformSymbol; });
    return loaded(skyLightPath, symbols, slide);
}

}  // namespace kestrune::sim
