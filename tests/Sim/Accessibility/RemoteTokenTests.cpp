/*
 * Checks the byte tokens that stand for accessibility elements: made from an element, turned back
 * into one, and refused when the bytes, the element or the application do not fit. The fixture
 * gives each test its own world and host, and tokenFor builds the expected bytes by hand.
 */
#include "AccessibilityFixture.hpp"

#include <cstdint>

namespace kestrune::sim {
namespace {

using Token = std::vector<std::uint8_t>;

// Lays out 20 bytes, lowest byte first: pid in 4, zero in 4, a fixed code in 4, element id in 8.
// For pid 501 and id 7 it starts F5 01 00 00 and has 07 at offset 12.
Token tokenFor(Pid pid, std::uint64_t id) {
    Token out;
    const auto put = [&](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(pid), 4);
    put(0, 4);
    put(0x636F636F, 4);
    put(id, 8);
    return out;
}

struct Tokens : ::testing::Test {
    Tokens() : world(scenarioOf(editorScenario)), host(world) {}
    World world;
    LocalHost host;
};

TEST_F(Tokens, ATokenIsStablePerElementAndMakesANewObjectEqualToIt) {
    const auto [first, second, made] = onLane(host, [&] {
        Accessibility& ax = host.accessibility();
        const AXElement notes = listedWindow(ax, 501, 11);
        auto a = ax.remoteTokenCreate(notes);
        auto b = ax.remoteTokenCreate(listedWindow(ax, 501, 11));
        return std::tuple(a, b, ax.createWithRemoteToken(*a));
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, tokenFor(501, 7));
    EXPECT_EQ(first, second);
    ASSERT_TRUE(made);
    // Equality leaves the instance out: the made element carries a non-zero one and still equals a
    // hand-built element with 0.
    EXPECT_EQ(*made, (AXElement{501, 7, 0}));
    EXPECT_NE(made->instance, 0u);
}

TEST_F(Tokens, ElementIdsReachWindowsTheListLeavesOut) {
    // Window 13 is on the other Desktop; after hiding, window 11 leaves the list too.
    world.hide(501);
    const auto [listed, numbers] = onLane(host, [&] {
        Accessibility& ax = host.accessibility();
        std::vector<WindowNumber> found;
        // Tries ids 0 to 63 in order. Ids that make nothing are skipped, and the number and role
        // checks keep out elements that are not windows, so the numbers come out in order of
        // element id.
        for (std::uint64_t id = 0; id < 64; ++id)
            if (auto element = ax.createWithRemoteToken(tokenFor(501, id)))
                if (auto number = ax.windowNumber(*element).number; number && ax.copyAttribute(*element, "AXRole").value == AXValue("AXWindow"))
                    found.push_back(number);
        return std::pair(ax.copyAttribute(ax.application(501), "AXWindows").value->array()->size(), found);
    });
    EXPECT_EQ(listed, 0u);
    EXPECT_EQ(numbers, (std::vector<WindowNumber>{11, 12, 13, 14}));
}

TEST_F(Tokens, BytesThatNameNothingMakeNoElement) {
    Token wrongLength = tokenFor(501, 7);
    wrongLength.pop_back();
    Token wrongCode = tokenFor(501, 7);
    // Offset 8 is the first byte of the fixed code; offset 4, below, is in the part that has to be
    // zero.
    wrongCode[8] = 'x';
    Token nonZero = tokenFor(501, 7);
    nonZero[4] = 1;
    const std::vector<Token> tokens{{}, wrongLength, wrongCode, nonZero, tokenFor(501, 999), tokenFor(4242, 0),
                                    tokenFor(0, 0)};
    for (const Token& token : tokens)
        EXPECT_FALSE(onLane(host, [&] { return host.accessibility().createWithRemoteToken(token); }));
    world.quit(501);
    EXPECT_FALSE(onLane(host, [&] { return host.accessibility().createWithRemoteToken(tokenFor(501, 7)); }));
    EXPECT_FALSE(onLane(host, [&] { return host.accessibility().remoteTokenCreate(AXElement{501, 7, 0}); }));
}

TEST_F(Tokens, TokenFunctionsCanBeMissingOrSlow) {
    auto missing = FaultEffect::parse("missing");
    auto slow = FaultEffect::parse("latency:0.2");
    ASSERT_TRUE(world.addFault({"ax.remoteTokenCreate", {}, *missing, std::nullopt, 0, std::nullopt}));
    ASSERT_TRUE(world.addFault({"ax.createWithRemoteToken", {{"element", "8"}}, *missing, std::nullopt, 0, std::nullopt}));
    ASSERT_TRUE(world.addFault({"ax.createWithRemoteToken", {{"element", "7"}}, *slow, std::nullopt, 0, std::nullopt}));
    const auto [token, gone, took] = onLane(host, [&] {
        Accessibility& ax = host.accessibility();
        const double start = world.now();
        // A statement of its own before the tuple, as function arguments have no fixed order and
        // the clock must be read after this call.
        auto made = ax.createWithRemoteToken(tokenFor(501, 7));
        EXPECT_TRUE(made);
        return std::tuple(ax.remoteTokenCreate(AXElement{501, 7, 0}), ax.createWithRemoteToken(tokenFor(501, 8)),
                          world.now() - start);
    });
    EXPECT_FALSE(token);
    EXPECT_FALSE(gone);
    EXPECT_NEAR(took, 0.2, 1e-9);
}

}  // namespace
}  // namespace kestrune::sim
