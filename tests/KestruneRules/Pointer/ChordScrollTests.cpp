#include "KestruneRules/Pointer/ChordScroll.hpp"

#include <gtest/gtest.h>

namespace chord_scroll_tests {

using namespace kestrune;
using ZM = ChordScroll::ZoomModifier;

TEST(ChordScroll, ZoomModifiersAddTheExtraKeyOrShiftWhenTheBaseHasIt) {
    struct Row {
        ChordModifierBase base;
        ZM extra;
        uint32_t expected;
    };
    const Row rows[] = {
        {ChordModifierBase::commandOption, ZM::shift, 256 | 2048 | 512},
        {ChordModifierBase::commandOption, ZM::command, 256 | 2048 | 512},  // already in the base
        {ChordModifierBase::commandOption, ZM::control, 256 | 2048 | 4096},
        {ChordModifierBase::hyper, ZM::control, 6912},
        {ChordModifierBase::hyper, ZM::command, 6912},
        {ChordModifierBase::hyper, ZM::shift, 6912},
        {ChordModifierBase::option, ZM::command, 2304},
        {ChordModifierBase::option, ZM::shift, 2560},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ChordScroll::zoomModifiers(row.base, row.extra).rawValue, row.expected)
            << toString(row.base) << " + " << static_cast<int>(row.extra);
    }
}

}  // namespace chord_scroll_tests
