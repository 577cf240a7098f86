#pragma once

// A rendered picture against its golden file. Font rasterisation may differ a
// little from one FreeType to another, so every channel may be off by up to
// 48 and a few pixels (`allowedDiffering`) by more than 8.

#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kestrune {

inline void expectLikeGolden(const std::vector<std::uint32_t>& got, int pixelWidth, int pixelHeight,
                             const std::filesystem::path& golden, std::size_t allowedDiffering) {
    int width = 0, height = 0;
    const auto expected = ViewSurface::readPNG(golden.string(), width, height);
    ASSERT_TRUE(expected) << golden;
    ASSERT_EQ(width, pixelWidth) << golden;
    ASSERT_EQ(height, pixelHeight) << golden;
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        int pixelWorst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            pixelWorst = std::max(pixelWorst, std::abs(int((got[i] >> shift) & 0xff) - int(((*expected)[i] >> shift) & 0xff)));
        worst = std::max(worst, pixelWorst);
        differing += pixelWorst > 8;
    }
    EXPECT_LE(worst, 48) << golden;
    EXPECT_LE(differing, allowedDiffering) << golden;
}

/// The surface's picture, written first when KESTRUNE_UPDATE_GOLDEN is set.
inline void expectLikeGolden(const ViewSurface& surface, const std::filesystem::path& golden) {
    if (std::getenv("KESTRUNE_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(surface.writePNG(golden.string()));
    }
    const auto got = surface.pixels();
    expectLikeGolden(got, surface.pixelWidth(), surface.pixelHeight(), golden, got.size() / 50);
}

}  // namespace kestrune
