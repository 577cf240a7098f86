/*
 * Checks how panel pixels are packed for the socket, in two layers. The first tests turn 32-bit
 * words into run-length code and back, and feed the decoder codes it must refuse. The later ones
 * cut whole panel contents into parts and measure parts as encoded call frames. Pixels count as
 * four bytes throughout, so the word helpers serve both layers.
 */
#include "Platform/Remote/Frame.hpp"
#include "Platform/Remote/PanelContentWire.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace kestrune::remote {
namespace {

std::vector<std::uint8_t> bytesOfWords(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes(words.size() * 4);
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    // The words keep the host's byte order.
    if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> coded(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> out;
    PanelContentWire::codeRuns(bytesOfWords(words), out);
    return out;
}

TEST(PanelContentWire, RunsComeBackAsTheWordsTheyCode) {
    struct Row {
        const char* shows;
        std::vector<std::uint32_t> words;
        std::size_t codedBytes;
    };
    // Each piece of code starts with a four-byte head. A run adds one word, so it costs 8 bytes at
    // whatever length, while a stretch adds all its words. For 1, 2, 7, 7, 7, 7, 3 that gives 12 +
    // 8 + 8 = 28 bytes.
    const Row rows[] = {
        {"a flat row is one run", std::vector<std::uint32_t>(1000, 0xff102030), 8},
        {"two equal words stay words", {1, 1, 2}, 4 + 12},
        {"three equal words are a run", {5, 5, 5}, 8},
        {"words, a run and words", {1, 2, 7, 7, 7, 7, 3}, (4 + 8) + 8 + (4 + 4)},
        {"nothing", {}, 0},
    };
    for (const Row& row : rows) {
        const auto code = coded(row.words);
        EXPECT_EQ(code.size(), row.codedBytes) << row.shows;
        // Filled with a byte the rows' words do not hold, so a word the decoder skipped would show
        // in the comparison.
        std::vector<std::uint8_t> back(row.words.size() * 4, 0xee);
        ASSERT_TRUE(PanelContentWire::decodeRuns(code, back)) << row.shows;
        EXPECT_EQ(back, bytesOfWords(row.words)) << row.shows;
    }
}

TEST(PanelContentWire, ACodeOfOtherThanItsBandsWordsIsRefused) {
    const auto fiveRun = coded({9, 9, 9, 9, 9});
    struct Row {
        const char* shows;
        std::vector<std::uint8_t> code;
        std::size_t words;
    };
    std::vector<std::uint8_t> cut = fiveRun;
    cut.pop_back();
    // The head is little-endian: its top bit marks a run and the rest is the count. This one is a
    // run of zero words; the next claims 2,147,483,647.
    const std::vector<std::uint8_t> emptyRun = {0, 0, 0, 0x80, 1, 2, 3, 4};
    const std::vector<std::uint8_t> hugeRun = {0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4};
    const std::vector<std::uint8_t> shortWords = {3, 0, 0, 0, 1, 0, 0, 0};
    const Row rows[] = {
        {"more words than the band holds", fiveRun, 4},
        {"fewer words than the band holds", fiveRun, 6},
        {"a run cut short", cut, 5},
        {"a run of none", emptyRun, 1},
        {"a run far past the band stops at its size", hugeRun, 8},
        {"a stretch with fewer words than it says", shortWords, 3},
        {"a head cut short", {1, 0}, 1},
    };
    for (const Row& row : rows) {
        // The size of the output tells decodeRuns how many words to expect. A run of five is
        // therefore wrong for both four and six.
        std::vector<std::uint8_t> back(row.words * 4);
        EXPECT_FALSE(PanelContentWire::decodeRuns(row.code, back)) << row.shows;
    }
}

TEST(PanelContentWire, AFullDisplayGoesInThreePartsAndAFlatOneInAFewBytesARow) {
    // The default display at scale 2: 3024 × 1964 px, 23 756 544 bytes.
    const int width = 3024, height = 1964;
    const auto flat = std::make_shared<const std::vector<std::uint8_t>>(
        bytesOfWords(std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0x80000000)));
    const PanelContent content{7, width, height, 2, {{0, 0, width, height, flat}}};
    const auto parts = PanelContentWire::cut(content);
    ASSERT_EQ(parts.size(), 3u);
    std::size_t wire = 0;
    std::int32_t rows = 0;
    for (std::uint32_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].part, i);
        EXPECT_EQ(parts[i].parts, 3u);
        EXPECT_EQ(parts[i].generation, 7u);
        std::int64_t pixels = 0;
        for (const auto& band : parts[i].bands) {
            // The row count carries over from part to part, so a gap or an overlap between bands
            // fails here.
            EXPECT_EQ(band.firstRow, rows);
            rows += band.rows;
            pixels += std::int64_t{band.width} * band.rows;
        }
        EXPECT_LE(pixels, PanelContentWire::partPixels);
        wire += encodeFrame({{"t", "call"}, {"a", encodeArguments(std::uint64_t{1}, parts[i])}}).size();
    }
    EXPECT_EQ(rows, height);
    // The three frames together must stay under 237,565 bytes, a hundredth of the pixels.
    EXPECT_LT(wire, flat->size() / 100);

    // Changing pixels: every part far below the frame limit.
    std::vector<std::uint32_t> noisy(static_cast<std::size_t>(width) * height);
    // The multiplier is odd, so neighbouring words differ in their low 24 bits and no run can
    // form.
    for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xff000000;
    const PanelContent busy{8, width, height, 2,
                            {{0, 0, width, height, std::make_shared<const std::vector<std::uint8_t>>(bytesOfWords(noisy))}}};
    for (const auto& part : PanelContentWire::cut(busy))
        EXPECT_LT(encodeFrame({{"t", "call"}, {"a", encodeArguments(std::uint64_t{1}, part)}}).size(), maxFrameBytes * 6 / 10);
}

TEST(PanelContentWire, SmallPatchesShareAPartAndALargeOneIsCutIntoBandsOfWholeRows) {
    const auto small = std::make_shared<const std::vector<std::uint8_t>>(10 * 4 * 4, 1);
    const auto large = std::make_shared<const std::vector<std::uint8_t>>(std::size_t{4000} * 600 * 4, 2);
    const PanelContent content{1, 4000, 4000, 1, {{0, 0, 10, 4, small}, {0, 10, 4000, 600, large}, {20, 0, 10, 4, small}}};
    const auto parts = PanelContentWire::cut(content);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0].bands.size(), 2u);
    // The first small patch takes 10 × 4 = 40 pixels of the part; the large one fills what remains
    // with whole rows of 4000.
    EXPECT_EQ(parts[0].bands[1].rows, (PanelContentWire::partPixels - 40) / 4000);
    ASSERT_EQ(parts[1].bands.size(), 2u);
    EXPECT_EQ(parts[1].bands[0].firstRow, parts[0].bands[1].rows);
    EXPECT_EQ(parts[1].bands[0].firstRow + parts[1].bands[0].rows, 600);
    EXPECT_EQ(parts[1].bands[1].patch, 2u);
    // Counts the patches of the content, not the four bands they were cut into.
    EXPECT_EQ(parts[0].patchCount, 3u);
}

}  // namespace
}  // namespace kestrune::remote
