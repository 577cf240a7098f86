#include "Platform/Threads/StackSampler.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kestrune {
namespace {

// A scripted stack: 64 words, frames written as (next fp, return address) pairs.
struct StackImage {
    alignas(16) std::uintptr_t words[64] = {};

    std::uintptr_t low() const { return reinterpret_cast<std::uintptr_t>(&words[0]); }
    std::uintptr_t high() const { return low() + sizeof words; }
    std::uintptr_t at(std::size_t word) const { return low() + word * sizeof(std::uintptr_t); }
    void frame(std::size_t word, std::uintptr_t next, std::uintptr_t returnAddress) {
        words[word] = next;
        words[word + 1] = returnAddress;
    }
    std::vector<std::uintptr_t> walk(std::uintptr_t fp, std::size_t room = StackSampler::maxFrames) const {
        StackSampler::Frames frames{};
        const std::size_t count =
            walkFrameChain(0x1000, 0x2000, fp, low(), high(), std::span<std::uintptr_t>(frames.data(), room));
        return {frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(count)};
    }
};

using Addresses = std::vector<std::uintptr_t>;

TEST(FrameChainWalk, FollowsTheChainOnlyWithinItsRules) {
    StackImage s;
    // 2 → 6 → 10 → 0: a null next frame pointer stops after its return address.
    s.frame(2, s.at(6), 0xa1);
    s.frame(6, s.at(10), 0xa2);
    s.frame(10, 0, 0xa3);
    EXPECT_EQ(s.walk(s.at(2)), (Addresses{0x1000, 0x2000, 0xa1, 0xa2, 0xa3}));

    // A next frame pointer below its frame: that frame's address is the last.
    s.frame(20, s.at(16), 0xb1);
    s.frame(16, s.at(24), 0xb2);
    EXPECT_EQ(s.walk(s.at(20)), (Addresses{0x1000, 0x2000, 0xb1}));

    // A zero return address stops before storing anything of its frame.
    s.frame(30, s.at(34), 0xc1);
    s.frame(34, s.at(38), 0);
    EXPECT_EQ(s.walk(s.at(30)), (Addresses{0x1000, 0x2000, 0xc1}));

    // A chain leaving the stack, or misaligned, is not followed there.
    s.frame(40, s.high(), 0xd1);
    EXPECT_EQ(s.walk(s.at(40)), (Addresses{0x1000, 0x2000, 0xd1}));
    s.frame(44, s.at(47), 0xe1);
    EXPECT_EQ(s.walk(s.at(44)), (Addresses{0x1000, 0x2000, 0xe1}));
    EXPECT_EQ(s.walk(s.at(63) + 0), (Addresses{0x1000, 0x2000})) << "misaligned, and too near the top for a frame";
    EXPECT_EQ(s.walk(s.low() - 16), (Addresses{0x1000, 0x2000}));
    EXPECT_EQ(s.walk(0), (Addresses{0x1000, 0x2000}));
}

TEST(FrameChainWalk, StopsWhenItsFramesAreFull) {
    static StackImage s;
    // A chain of 31 frames, more than the room of 2 + 16.
    for (std::size_t w = 0; w + 2 < 64; w += 2) s.frame(w, s.at(w + 2), 0x100 + w);
    const auto frames = s.walk(s.at(0), 18);
    ASSERT_EQ(frames.size(), 18u);
    EXPECT_EQ(frames[2], 0x100u);
    EXPECT_EQ(frames[17], 0x100u + 30);
}

}  // namespace
}  // namespace kestrune
