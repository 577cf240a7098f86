/*
 * Pins the mapping between configuration words and enum cases, and the lookup of a glide-speed
 * preset from a number of seconds. Text goes in through fromRawValue, which yields an empty
 * optional for a word the enum does not have, and comes back out through rawValue. Word matching
 * is exact, while the preset lookup allows a tiny tolerance. The tests share no state and can run
 * in any order.
 */
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneControl/Config/NavigationGlideSpeed.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Pointer/ChordScrollAction.hpp"
#include "KestruneRules/SmartStrips/ReturnPosition.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kestrune;

TEST(ConfigTokens, WordsMatchExactly) {
    EXPECT_EQ(fromRawValue<ScrollModeToken>("cycle"), ScrollModeToken::cycle);
    EXPECT_EQ(fromRawValue<ScopeToken>("per-monitor"), ScopeToken::perMonitor);
    EXPECT_EQ(fromRawValue<ChordBaseToken>("follow"), ChordBaseToken::follow);
    EXPECT_EQ(fromRawValue<DisplayAxisToken>("auto"), DisplayAxisToken::auto_);
    EXPECT_EQ(fromRawValue<ChordScroll::ZoomModifier>("command"), ChordScroll::ZoomModifier::command);
    EXPECT_EQ(fromRawValue<ReturnPosition>("top"), ReturnPosition::top);
    EXPECT_EQ(fromRawValue<ChordScrollAction>("pan"), ChordScrollAction::pan);

    // Case, blanks, case names and look-alike spellings are refused.
    EXPECT_EQ(fromRawValue<ScrollModeToken>("Cycle"), std::nullopt);
    EXPECT_EQ(fromRawValue<ScrollModeToken>(" cycle"), std::nullopt);
    EXPECT_EQ(fromRawValue<ScrollModeToken>("cycle "), std::nullopt);
    EXPECT_EQ(fromRawValue<ScopeToken>("perMonitor"), std::nullopt);
    EXPECT_EQ(fromRawValue<ScopeToken>("per_monitor"), std::nullopt);
    // The same word is accepted for ChordBaseToken above: a word counts only for the enum that is
    // asked.
    EXPECT_EQ(fromRawValue<PresetBaseToken>("follow"), std::nullopt);
    EXPECT_EQ(fromRawValue<ReturnPosition>("Top"), std::nullopt);
    EXPECT_EQ(fromRawValue<DisplayAxisToken>(""), std::nullopt);
}

TEST(ConfigTokens, CasesComeInDeclarationOrderWithTheirWords) {
    EXPECT_EQ(allRawValues<PreviewSizeToken>(), (std::vector<std::string>{"small", "medium", "large", "xl"}));
    EXPECT_EQ(allRawValues<CenteringToken>(),
              (std::vector<std::string>{"always-center", "fill-to-edges", "edge-packed"}));
    EXPECT_EQ(allRawValues<ChordScroll::ZoomModifier>(), (std::vector<std::string>{"shift", "control", "command"}));
    EXPECT_EQ(allRawValues<PresetLayoutToken>(), (std::vector<std::string>{"home-row", "vim", "arrows", "gaming"}));
    EXPECT_EQ(allCases<ReturnPosition>()[0], ReturnPosition::bottom);
    EXPECT_EQ(rawValue(ZoomLaneAlignmentToken::currentRow), "current-row");
    EXPECT_EQ(rawValue(LimelightFocusScopeToken::perMonitor), "per-monitor");
    // Sends every case out to its word and back, so two cases that shared a word would fail here.
    for (auto token : allCases<AppIconsShowOnToken>()) {
        EXPECT_EQ(fromRawValue<AppIconsShowOnToken>(rawValue(token)), token);
    }
}

TEST(NavigationGlideSpeed, PresetForSecondsWithinOneNanosecond) {
    struct Row {
        double seconds;
        std::optional<std::string> name;
    };
    // An unset name means that no preset may be found. 0.2200000001 is 1e-10 away from 0.22 and
    // still matches, while 0.22 + 1.5e-9 is just too far.
    const Row rows[] = {
        {0.12, "Fast"}, {0.22, "Normal"}, {0.35, "Slow"}, {0.2200000001, "Normal"},
        {0.221, std::nullopt}, {0.25, std::nullopt}, {0.22 + 1e-9 * 1.5, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        auto preset = NavigationGlideSpeed::preset(row.seconds);
        // Fatal on purpose: once both sides agree on presence, reading *row.name below cannot hit
        // an empty optional.
        ASSERT_EQ(preset.has_value(), row.name.has_value());
        if (preset) {
            EXPECT_EQ(std::string(preset->name), *row.name);
        }
    }
    EXPECT_EQ(NavigationGlideSpeed::preset(0.22)->seconds, 0.22);
}
