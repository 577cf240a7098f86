#include "Kestrune/Shell/SnapshotImage.hpp"

#include "Kestrune/Shell/CairoImage.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kestrune {

std::optional<Image> downscaledImage(const Image& image, int width) {
    // The height divides by the image's width: a width of 0 has no proportion.
    if (width < 1 || !image.drawable()) return std::nullopt;
    const double exact = std::round(static_cast<double>(width) * image.pixelHeight / image.pixelWidth);
    if (!(exact <= INT_MAX)) return std::nullopt;
    const int height = std::max(1, static_cast<int>(exact));
    return cairoScaledImage(image, width, height, CAIRO_FILTER_BEST);
}

double snapshotContentFraction(const Image& image) {
    constexpr int side = 48;
    constexpr int count = side * side;
    const std::optional<Image> sample = cairoScaledImage(image, side, side, CAIRO_FILTER_BILINEAR);
    if (!sample || !sample->drawable()) return 1;
    const std::vector<std::uint8_t>& bytes = *sample->pixels;
    std::array<std::int64_t, 4> sums{};
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) sums[c] += bytes[static_cast<std::size_t>(i) * 4 + c];
    std::array<int, 4> mean{};
    for (int c = 0; c < 4; ++c) mean[c] = static_cast<int>(sums[c] / count);
    int differing = 0;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            if (std::abs(bytes[static_cast<std::size_t>(i) * 4 + c] - mean[c]) > 12) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / count;
}

}  // namespace kestrune
