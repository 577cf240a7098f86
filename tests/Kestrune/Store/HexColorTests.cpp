/*
 * Checks both directions of HexColor: parse turns trimmed text into colour components between 0
 * and 1 or refuses it, and text writes a colour back as upper-case hex digits.
 */
#include "Platform/Process/HexColor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace kestrune {
namespace {

TEST(HexColor, ParsesSixEightAndThreeDigitsAndRefusesEverythingElse) {
    struct Case {
        std::string text;
        std::optional<SRGBColor> colour;
    } cases[] = {
        {" #1e90ff ", SRGBColor{0x1E / 255.0, 0x90 / 255.0, 0xFF / 255.0, 1}},
        {"\t1E90FF\n", SRGBColor{0x1E / 255.0, 0x90 / 255.0, 0xFF / 255.0, 1}},
        {"1E90FF80", SRGBColor{0x1E / 255.0, 0x90 / 255.0, 0xFF / 255.0, 128 / 255.0}},
        {"fff", SRGBColor{1, 1, 1, 1}},
        {"#fff", SRGBColor{1, 1, 1, 1}},
        {"ffff", std::nullopt},
        {"fffff", std::nullopt},
        {"fffffff", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"##1e90ff", std::nullopt},
        // A sign is not a digit: "+1E90F" is not the colour 01E90F.
        {"+1E90F", std::nullopt},
        {"-00000", std::nullopt},
        {"0x1e90", std::nullopt},
        {"1e 90ff", std::nullopt},
        {"gggggg", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HexColor::parse(c.text), c.colour) << '"' << c.text << '"';
}

TEST(HexColor, WritesSixDigitsAtFullAlphaElseEightAndBlackForANonNumber) {
    const SRGBColor dodger{0x1E / 255.0, 0x90 / 255.0, 0xFF / 255.0, 1};
    EXPECT_EQ(HexColor::text(dodger), "#1E90FF");
    SRGBColor half = dodger;
    half.alpha = 0.5;  // 127.5 rounds to 128
    EXPECT_EQ(HexColor::text(half), "#1E90FF80");
    // One component that is not finite turns the whole colour black, since it has no byte value.
    EXPECT_EQ(HexColor::text({0, NAN, 0, 1}), "#000000");
    EXPECT_EQ(HexColor::text({0, 0, 0, INFINITY}), "#000000");
    // What is written reads back as the same bytes.
    EXPECT_EQ(HexColor::text(*HexColor::parse(HexColor::text(half))), "#1E90FF80");
}

}  // namespace
}  // namespace kestrune
