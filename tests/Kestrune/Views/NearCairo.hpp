#pragma once

// A picture against Cairo's own drawing of the same shapes: the renderer
// works out a rounded outline's coverage itself, so an edge's or a corner's
// pixels come out a few steps of a channel apart from Cairo's rows of
// samples, and nothing else differs. The alpha summed over the picture
// (how much is covered) shows a seam, a gap or a corner gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace kestrune {

inline void expectNearCairo(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want,
                            const std::string& name, int width) {
    ASSERT_EQ(got.size(), want.size()) << name;
    int worst = 0;
    std::size_t off = 0;
    long drift = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        int pixel = 0;
        for (int shift = 0; shift < 32; shift += 8)
            pixel = std::max(pixel, std::abs(int(got[i] >> shift & 255) - int(want[i] >> shift & 255)));
        worst = std::max(worst, pixel);
        off += pixel > 4;
        drift += long(got[i] >> 24) - long(want[i] >> 24);
    }
    EXPECT_LE(worst, 40) << name;
    // The edges' pixels alone: a few rows' worth.
    EXPECT_LE(off, static_cast<std::size_t>(8 * width)) << name;
    EXPECT_LE(std::abs(drift), 16 * 255) << name;
}

}  // namespace kestrune
