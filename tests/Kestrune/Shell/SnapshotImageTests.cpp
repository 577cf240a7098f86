#include "Kestrune/Shell/SnapshotImage.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
};

Image filled(int width, int height, auto colourAt) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = colourAt(x, y);
            bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        }
    return Image::rgba(width, height, std::move(bytes));
}

TEST(SnapshotImage, ContentFractionOfPlainAndSplitPictures) {
    EXPECT_EQ(snapshotContentFraction(filled(300, 200, [](int, int) { return Pixel{40, 90, 200, 255}; })), 0);
    // Left half black, right half white: every pixel is far from the mean grey.
    EXPECT_EQ(snapshotContentFraction(filled(96, 48, [](int x, int) {
                  return x < 48 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
              })),
              1);
    // Alpha counts as a channel: transparent corners on an opaque fill.
    EXPECT_GT(snapshotContentFraction(filled(48, 48, [](int x, int y) {
                  return x < 4 && y < 4 ? Pixel{0, 0, 0, 0} : Pixel{200, 200, 200, 255};
              })),
              0);
}

TEST(SnapshotImage, AFewDifferingPixelsGiveTheirShareOfTheSample) {
    // Two 2×2 blocks on a 96×96 picture: one sample pixel each.
    const Image image = filled(96, 96, [](int x, int y) {
        const bool dot = (x / 2 == 3 && y / 2 == 5) || (x / 2 == 30 && y / 2 == 40);
        return dot ? Pixel{255, 0, 0, 255} : Pixel{10, 10, 10, 255};
    });
    EXPECT_DOUBLE_EQ(snapshotContentFraction(image), 2.0 / 2304);
}

TEST(SnapshotImage, DownscalingKeepsTheAspectAndAtLeastOneRow) {
    struct Case {
        int width, height, to, expectedHeight;
    };
    for (const Case c : {Case{1000, 10, 50, 1}, Case{1000, 1, 50, 1}, Case{1600, 1000, 420, 263}, Case{400, 300, 200, 150}}) {
        const auto scaled = downscaledImage(filled(c.width, c.height, [](int, int) { return Pixel{1, 2, 3, 255}; }), c.to);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->pixelWidth, c.to);
        EXPECT_EQ(scaled->pixelHeight, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ((*scaled->pixels)[0], 1);
        EXPECT_EQ((*scaled->pixels)[3], 255);
    }
}

TEST(SnapshotImage, AnImageWithoutPixelsCannotBeDrawn) {
    Image sizeOnly;
    sizeOnly.size = Size{32, 32};
    EXPECT_EQ(snapshotContentFraction(sizeOnly), 1);
    EXPECT_FALSE(downscaledImage(sizeOnly, 16));
}

}  // namespace
}  // namespace kestrune
