/*
 * Shrinks images and estimates how much of a picture departs from its average colour. Both
 * functions rest on resampleByArea, which weights each source pixel by the area it shares with an
 * output pixel. They check drawable() first, because the resampler reads the pixel buffer and the
 * dimensions without checks of its own.
 */
#include "Kestrune/Shell/SnapshotImage.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrune {

namespace {

// Area-averages the source into a width × height RGBA buffer.
std::vector<std::uint8_t> resampleByArea(const Image& image, int width, int height) {
    const std::vector<std::uint8_t>& src = *image.pixels;
    // Source pixels per output pixel. From 3 columns to 2 this is 1.5, so the first output column
    // takes all of source column 0 and half of column 1.
    const double sx = static_cast<double>(image.pixelWidth) / width;
    const double sy = static_cast<double>(image.pixelHeight) / height;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            std::array<double, 4> sum{};
            double weight = 0;
            // The upper bound is rounded up to include a partly covered row, and capped at the
            // image height so that rounding cannot read past the last row.
            for (int py = static_cast<int>(y0); py < std::min<int>(image.pixelHeight, static_cast<int>(std::ceil(y1))); ++py) {
                const double wy = std::min<double>(py + 1, y1) - std::max<double>(py, y0);
                if (wy <= 0) continue;
                for (int px = static_cast<int>(x0); px < std::min<int>(image.pixelWidth, static_cast<int>(std::ceil(x1))); ++px) {
                    const double wx = std::min<double>(px + 1, x1) - std::max<double>(px, x0);
                    if (wx <= 0) continue;
                    // Rows are stepped by bytesPerRow, which may exceed four bytes per pixel times
                    // the width.
                    const std::size_t at = static_cast<std::size_t>(py) * image.bytesPerRow + static_cast<std::size_t>(px) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += src[at + c] * wx * wy;
                    weight += wx * wy;
                }
            }
            const std::size_t to = (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                out[to + c] = static_cast<std::uint8_t>(weight > 0 ? std::clamp(std::lround(sum[c] / weight), 0L, 255L) : 0);
        }
    }
    return out;
}

}  // namespace

std::optional<Image> downscaledImage(const Image& image, int width) {
    if (!image.drawable()) return std::nullopt;
    // A width of zero or less becomes 1, as the resampler divides by it.
    width = std::max(1, width);
    const double exact = static_cast<double>(width) * image.pixelHeight / image.pixelWidth;
    // Keeps the proportions: 300 × 200 at width 100 gives 66.67, rounded to 67. A very flat image
    // still gets one row.
    const int height = std::max(1, static_cast<int>(std::lround(exact)));
    return Image::rgba(width, height, resampleByArea(image, width, height));
}

// Returns 0 for a uniform image and 1 for one that cannot be drawn. A half black, half white image
// also gives 1: the mean is 127, and both halves lie far from it.
double snapshotContentFraction(const Image& image) {
    constexpr int side = 48;
    constexpr int count = side * side;
    if (!image.drawable()) return 1;
    const std::vector<std::uint8_t> sample = resampleByArea(image, side, side);
    std::array<std::int64_t, 4> sums{};
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) sums[c] += sample[static_cast<std::size_t>(i) * 4 + c];
    std::array<int, 4> mean{};
    for (int c = 0; c < 4; ++c) mean[c] = static_cast<int>(sums[c] / count);
    int differing = 0;
    // A pixel counts once, as soon as one channel, alpha included, is more than 12 from the mean;
    // the break prevents counting it again.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            if (std::abs(sample[static_cast<std::size_t>(i) * 4 + c] - mean[c]) > 12) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / count;
}

}  // namespace kestrune
