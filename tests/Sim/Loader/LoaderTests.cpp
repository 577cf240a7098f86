#include "tests/Sim/OnLane.hpp"
#include "Sim/Loader/MachOImage.hpp"

#include <gtest/gtest.h>

namespace kestrune::sim {
namespace {

TEST(Loader, EveryPathOpensOnceUnlessAFaultSaysItDoesNot) {
    World world;
    LocalHost host(world);
    auto missing = FaultEffect::parse("missing");
    ASSERT_TRUE(world.addFault({"loader.openLibrary", {{"path", "/nowhere"}}, *missing, std::nullopt, 0, std::nullopt}));
    const auto [a, b, c, none] = onLane(host, [&] {
        Loader& loader = host.loader();
        return std::tuple(loader.openLibrary("/x/HIServices"), loader.openLibrary("/x/HIServices"),
                          loader.openLibrary("/x/SkyLight"), loader.openLibrary("/nowhere"));
    });
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_FALSE(none);
}

TEST(Loader, EachProcessHasSkyLightMappedWithASlideOfItsOwn) {
    World world;
    ClientSpec second;
    second.pid = 2001;
    LocalHost one(world);
    LocalHost two(world, second);
    const auto first = onLane(one, [&] { return one.loader().loadedImages(); });
    const auto other = onLane(two, [&] { return two.loader().loadedImages(); });
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(first[0].path, MachOImage::skyLightPath);
    EXPECT_NE(first[0].slide, other[0].slide);
    EXPECT_EQ(first[0].headerAddress, MachOImage::textAddress + static_cast<std::uint64_t>(first[0].slide));
    // The mapped bytes: the 64-bit magic, then the image's symbols after its data gap.
    const auto bytes = first[0].bytes();
    ASSERT_GT(bytes.size(), MachOImage::textSize + MachOImage::dataGap);
    EXPECT_EQ(bytes[0], 0xcf);
    EXPECT_EQ(bytes[3], 0xfe);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(MachOImage::hiddenPerformSymbol), std::string::npos);
    one.localLoader().addImage(MachOImage::loaded("/x/Extra", {}, 0));
    EXPECT_EQ(onLane(one, [&] { return one.loader().loadedImages(); }).back().path, "/x/Extra");
}

}  // namespace
}  // namespace kestrune::sim
