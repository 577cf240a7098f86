#include "tests/Sim/OnLane.hpp"
#include "Sim/WindowServer/MachOImage.hpp"

#include <gtest/gtest.h>

namespace kestrune::sim {
namespace {

TEST(LoadedImages, EachProcessHasSkyLightMappedWithASlideOfItsOwn) {
    World world;
    ClientSetup second;
    second.pid = 2001;
    LocalHost one(world);
    LocalHost two(world, second);
    // An image added first still comes after SkyLight.
    one.localWindowServer().addImage(MachOImage::loaded("/x/Extra", {}, 0));
    const auto first = onLane(one, [&] { return one.windowServer().loadedImages(); });
    const auto other = onLane(two, [&] { return two.windowServer().loadedImages(); });
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(first[0].path, MachOImage::skyLightPath);
    EXPECT_EQ(first[1].path, "/x/Extra");
    EXPECT_NE(first[0].slide, other[0].slide);
    EXPECT_EQ(first[0].headerAddress, MachOImage::textAddress + static_cast<std::uint64_t>(first[0].slide));
    // The mapped bytes: the 64-bit magic, and the symbol names after the data gap.
    const auto bytes = first[0].bytes();
    ASSERT_GT(bytes.size(), MachOImage::textSize + MachOImage::dataGap);
    EXPECT_EQ(bytes[0], 0xcf);
    EXPECT_EQ(bytes[3], 0xfe);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(MachOImage::hiddenPerformSymbol), std::string::npos);
}

}  // namespace
}  // namespace kestrune::sim
