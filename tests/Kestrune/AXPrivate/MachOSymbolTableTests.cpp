/*
 * Checks the lookup of a symbol's address in a mapped Mach-O image, first on bytes built here and
 * then through AXPrivate on an image the simulated window server has loaded. MachOImage::build
 * makes a valid image, and a case damages one field of it through `put` or a direct write. What
 * the lookup can't follow must give no result instead of a wrong address or a read outside the
 * bytes. The offsets below have to match the layout that build produces, or a case would damage
 * something other than what it names.
 */
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/AXPrivate/MachOSymbolTable.hpp"
#include "Sim/WindowServer/MachOImage.hpp"

#include <functional>
#include <limits>

namespace kestrune {
namespace {

using sim::MachOImage;
using sim::MachOSymbol;

// Offsets in the synthetic image as mapped.
constexpr std::size_t commandCount = 16;
// A 64-bit Mach-O header takes 32 bytes and a segment command without sections 72, so the second
// command starts at 104 and the symbol table command at 176.
constexpr std::size_t linkeditCommand = 32 + 72;
constexpr std::size_t linkeditName = linkeditCommand + 8;
constexpr std::size_t symtab = linkeditCommand + 72;
constexpr std::size_t symbolCount = symtab + 12;
constexpr std::size_t stringSize = symtab + 20;
// The symbol entries as mapped, which is past the text and the gap and not at their offset in the
// file.
constexpr std::size_t symbols = MachOImage::textSize + MachOImage::dataGap;

// Writes the value with its lowest byte first, as the image stores it. T sets how many bytes are
// overwritten, so callers name it to match the field, and `at` plus that size must lie within the
// bytes.
template <class T>
void put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Behind a leading zero byte the names take "_a" at index 1 and "_b" at index 4, ending with a
// zero at 6. A string table cut to 4 bytes therefore ends where "_b" begins, and one cut to 6
// lacks its closing zero.
const std::vector<MachOSymbol> twoSymbols{{"_a", MachOImage::textAddress + 0x10}, {"_b", MachOImage::textAddress + 0x20}};

TEST(MachOSymbolTable, FindsTheFirstExactNameAndSkipsWhatItCannotTrust) {
    constexpr std::int64_t slide = 0x7000;
    const std::uint64_t header = MachOImage::textAddress + slide;
    // One image, the damage done to it and the name to look for. The slide comes last with a
    // default, so just the two cases that need another one give it.
    struct Case {
        const char* what;
        std::vector<MachOSymbol> symbols;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::string_view name;
        std::optional<std::uint64_t> expected;
        std::int64_t slide = 0x7000;
    };
    const auto none = [](std::vector<std::uint8_t>&) {};
    // Expected addresses are the symbol's value plus the slide: 0x1000 gives 0x8000 with the slide
    // 0x7000. A value of -0x7000 adds up to 0, and one of 0x10 below the maximum would pass the
    // end of 64 bits; both give no result.
    const Case cases[] = {
        {"found", twoSymbols, none, "_b", MachOImage::textAddress + 0x20 + slide},
        {"the first of two", {{"_a", 0x1000}, {"_a", 0x2000}}, none, "_a", 0x1000 + slide},
        {"exact names only", twoSymbols, none, "a", std::nullopt},
        {"a longer name", twoSymbols, none, "_bb", std::nullopt},
        // An entry whose string index is 0 would name "".
        {"string index 0", twoSymbols, [](auto& b) { put<std::uint32_t>(b, symbols, 0); }, "", std::nullopt},
        {"index at the table's size", twoSymbols, [](auto& b) { put<std::uint32_t>(b, stringSize, 4); }, "_b",
         std::nullopt},
        {"name running past the table", twoSymbols, [](auto& b) { put<std::uint32_t>(b, stringSize, 6); }, "_b",
         std::nullopt},
        {"no load commands", twoSymbols, [](auto& b) { put<std::uint32_t>(b, commandCount, 0); }, "_a", std::nullopt},
        {"no __LINKEDIT", twoSymbols, [](auto& b) { b[linkeditName + 2] = 'l'; }, "_a", std::nullopt},
        {"no symbols", twoSymbols, [](auto& b) { put<std::uint32_t>(b, symbolCount, 0); }, "_a", std::nullopt},
        {"a table past the image", twoSymbols, [](auto& b) { put<std::uint32_t>(b, symbolCount, 1000); }, "_x",
         std::nullopt},
        {"a command past the image", twoSymbols, [](auto& b) { put<std::uint32_t>(b, linkeditCommand + 4, 1u << 30); },
         "_a", std::nullopt},
        {"a command too short", twoSymbols, [](auto& b) { put<std::uint32_t>(b, linkeditCommand + 4, 4); }, "_a",
         std::nullopt},
        {"a zero address", {{"_a", static_cast<std::uint64_t>(-0x7000)}}, none, "_a", std::nullopt},
        {"an address that overflows", {{"_a", std::numeric_limits<std::uint64_t>::max() - 0x10}}, none, "_a",
         std::nullopt},
        // With this slide the link-edit base is 0, and the symbol table starts there.
        {"a table at address 0", twoSymbols, [](auto& b) { put<std::uint32_t>(b, symtab + 8, 0); }, "_a",
         std::nullopt, -static_cast<std::int64_t>(MachOImage::textAddress + MachOImage::dataGap)},
        {"a slide that wraps", twoSymbols, none, "_a", std::nullopt, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) {
        auto bytes = MachOImage::build(c.symbols);
        c.damage(bytes);
        // The header address has to agree with the slide. The sum is made in unsigned arithmetic,
        // where a negative slide wraps round as intended; for the lowest int64 value, signed
        // arithmetic couldn't be relied on.
        const std::uint64_t at = c.slide == slide ? header : MachOImage::textAddress + static_cast<std::uint64_t>(c.slide);
        EXPECT_EQ(machOSymbolAddress(bytes, at, c.slide, c.name), c.expected) << c.what;
    }
}

TEST(MachOSymbolTable, CutOrRandomBytesGiveNoResult) {
    const auto whole = MachOImage::build(twoSymbols);
    // Starts with no bytes at all and goes up in steps of 7, so the cuts fall at uneven places
    // inside the header, the commands and the tables.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        const std::span<const std::uint8_t> cut(whole.data(), size);
        EXPECT_FALSE(machOSymbolAddress(cut, MachOImage::textAddress, 0, "_b")) << size;
    }
    std::vector<std::uint8_t> noise(4096);
    std::uint32_t state = 12345;
    for (int round = 0; round < 64; ++round) {
        // A generator with a fixed start gives the same noise on each run, so a failure can be
        // repeated. The byte is taken from bit 16 up because the low bits of such a generator
        // repeat after a short time.
        for (auto& byte : noise) byte = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16);
        // A count of 3 has the noise behind the header read as three load commands.
        put<std::uint32_t>(noise, commandCount, 3);
        EXPECT_FALSE(machOSymbolAddress(noise, 0x1000, 0, "_b"));
    }
}

TEST(ImageSymbolAddress, FindsTheHiddenFunctionInTheLoadedImageOfExactlyThatPath) {
    ProgramOnWorld program(axClientScenario);
    const auto [found, casing, missing, image] = program.onLane([&] {
        AXPrivate& ax = program.context->axPrivate();
        std::string lower = MachOImage::skyLightPath;
        // Changes the case of 8 letters and nothing else, so this path would match only if case
        // were ignored.
        lower.replace(lower.find("SkyLight.framework"), 8, "skylight");
        return std::tuple(ax.imageSymbolAddress(MachOImage::skyLightPath, MachOImage::hiddenPerformSymbol),
                          ax.imageSymbolAddress(lower, MachOImage::hiddenPerformSymbol),
                          ax.imageSymbolAddress(MachOImage::skyLightPath, "_SLSMissing"),
                          program.host->windowServer().loadedImages().front());
    });
    // The hidden function's value in the file is moved by the slide of the loaded image, here the
    // first in the list.
    EXPECT_EQ(found, MachOImage::hiddenPerformValue + static_cast<std::uint64_t>(image.slide));
    EXPECT_FALSE(casing);
    EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace kestrune
