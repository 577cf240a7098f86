#include "Sim/KeyboardLayouts/BuiltInLayouts.hpp"
#include "Sim/KeyboardLayouts/LayoutTyping.hpp"

#include <gtest/gtest.h>

namespace kestrune::sim::layout_typing_tests {

using Presses = std::vector<LayoutTyping::Press>;

TEST(LayoutTyping, TypesEachCharacterWithTheFirstKeyThatTypesItAndRefusesWhatTheLayoutLacks) {
    const LayoutState us = builtInLayouts().at("us");
    const auto work = LayoutTyping::presses(us, "Work 2");
    ASSERT_TRUE(std::holds_alternative<Presses>(work));
    // W with Shift, o, r, k, space, 2.
    EXPECT_EQ(std::get<Presses>(work),
              (Presses{{13, 0x200}, {31, 0}, {15, 0}, {40, 0}, {49, 0}, {19, 0}}));
    EXPECT_EQ(std::get<Presses>(LayoutTyping::presses(us, "")), Presses{});
    EXPECT_EQ(std::get<std::string>(LayoutTyping::presses(us, "Caf\u00e9\u4e2d")), "\u00e9") << "the first it lacks";
    EXPECT_EQ(std::get<std::string>(LayoutTyping::presses(us, "a\xff")), "a\xff") << "not UTF-8: refused whole";
}

}  // namespace kestrune::sim::layout_typing_tests
