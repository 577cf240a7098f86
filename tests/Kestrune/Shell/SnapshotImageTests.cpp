#include "Kestrune/Shell/SnapshotImage.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

struct SnapshotPixel {
    std::uint8_t r, g, b, a;
};

Image snapshotFilled(int width, int height, auto colourAt) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const SnapshotPixel p = colourAt(x, y);
            bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        }
    return Image::rgba(width, height, std::move(bytes));
}

TEST(SnapshotImage, ContentFractionOfPlainSplitAndDottedCaptures) {
    const auto plain = [](int, int) { return SnapshotPixel{40, 90, 200, 255}; };
    for (const auto& [width, height] : {std::pair{300, 200}, {10, 7}, {1, 1}, {4000, 30}})
        EXPECT_EQ(snapshotContentFraction(snapshotFilled(width, height, plain)), 0) << width << "x" << height;
    // Left half black, right half white: every pixel is far from the mean grey.
    EXPECT_EQ(snapshotContentFraction(snapshotFilled(96, 48, [](int x, int) {
                  return x < 48 ? SnapshotPixel{0, 0, 0, 255} : SnapshotPixel{255, 255, 255, 255};
              })),
              1);
    // Two 2 × 2 blocks of a 96 × 96 capture: one sample pixel each.
    EXPECT_DOUBLE_EQ(snapshotContentFraction(snapshotFilled(96, 96, [](int x, int y) {
                         const bool dot = (x / 2 == 3 && y / 2 == 5) || (x / 2 == 30 && y / 2 == 40);
                         return dot ? SnapshotPixel{255, 0, 0, 255} : SnapshotPixel{10, 10, 10, 255};
                     })),
                     2.0 / 2304);
    // Alpha counts as a channel: a transparent corner on an opaque fill.
    EXPECT_DOUBLE_EQ(snapshotContentFraction(snapshotFilled(48, 48, [](int x, int y) {
                         return x < 4 && y < 4 ? SnapshotPixel{0, 0, 0, 0} : SnapshotPixel{200, 200, 200, 255};
                     })),
                     16.0 / 2304);
}

TEST(SnapshotImage, DownscalingKeepsTheAspectRoundingHalvesUpAndAtLeastOneRow) {
    struct Case {
        int width, height, to, expectedHeight;
    };
    for (const Case c : {Case{1000, 10, 50, 1}, Case{1000, 1, 50, 1}, Case{1600, 1000, 420, 263}, Case{400, 300, 200, 150},
                         Case{400, 300, 1, 1}, Case{10, 10, 40, 40}}) {
        const auto scaled =
            downscaledImage(snapshotFilled(c.width, c.height, [](int, int) { return SnapshotPixel{1, 2, 3, 255}; }), c.to);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->pixelWidth, c.to);
        EXPECT_EQ(scaled->pixelHeight, c.expectedHeight) << c.width << "x" << c.height << " to " << c.to;
        EXPECT_EQ(scaled->size, (Size{double(c.to), double(c.expectedHeight)}));
        // Channels in place; filtering may round one by one.
        const std::uint8_t expected[4] = {1, 2, 3, 255};
        for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR((*scaled->pixels)[c], expected[c], 1) << c;
    }
}

TEST(SnapshotImage, WhatCannotBeDrawnGivesNothingOrCountsAsContent) {
    const Image image = snapshotFilled(40, 30, [](int, int) { return SnapshotPixel{9, 9, 9, 255}; });
    Image sizeOnly;
    sizeOnly.size = Size{32, 32};
    const Image empty = Image::rgba(0, 0, {});
    Image tooFewBytes = image;
    tooFewBytes.pixelHeight = 31;
    for (const Image* bad : std::initializer_list<const Image*>{&sizeOnly, &empty, &tooFewBytes}) {
        EXPECT_EQ(snapshotContentFraction(*bad), 1);
        EXPECT_FALSE(downscaledImage(*bad, 16));
    }
    for (const int width : {0, -5, 1 << 30}) EXPECT_FALSE(downscaledImage(image, width)) << width;
}

TEST(SnapshotImage, PaddedRowsAreReadAtTheirStride) {
    // Rows of 3 pixels padded to 5: the padding is never drawn.
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) bytes.insert(bytes.end(), {50, 60, 70, 255});
        for (int x = 0; x < 2; ++x) bytes.insert(bytes.end(), {255, 0, 255, 0});
    }
    Image padded = Image::rgba(3, 2, std::move(bytes));
    padded.bytesPerRow = 20;
    EXPECT_EQ(snapshotContentFraction(padded), 0);
    const auto scaled = downscaledImage(padded, 6);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelHeight, 4);
    EXPECT_GE((*scaled->pixels)[scaled->pixels->size() - 1], 254) << "the padding is never drawn";
}

}  // namespace
}  // namespace kestrune
