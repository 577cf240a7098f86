/*
 * Pins when two configuration records count as equal, when they count as differing in limelight
 * settings alone, and how an unknown key is compared and printed. Sections and values are
 * optional, so an unset one is a state of its own, distinct from an empty section. The limelight
 * tests derive variants from one base record and ask the question in both directions.
 */
#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneControl/Config/UnknownKey.hpp"

#include <gtest/gtest.h>

using namespace kestrune;

namespace {
const std::string kDisplay = "5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19";
}

TEST(KestruneConfig, AbsentDiffersFromDefaultAndFromEmptySection) {
    KestruneConfig a;
    EXPECT_EQ(a, KestruneConfig{});
    EXPECT_FALSE(a.configVersion.has_value());

    KestruneConfig withEmptyGeneral;
    withEmptyGeneral.general = GeneralSection{};
    EXPECT_NE(a, withEmptyGeneral);

    // Both records have a layout section, so the inequality comes from innerGap alone: 8.0 against
    // unset.
    KestruneConfig withDefaultGap;
    withDefaultGap.layout = LayoutSection{};
    withDefaultGap.layout->innerGap = 8.0;
    KestruneConfig withoutGap;
    withoutGap.layout = LayoutSection{};
    EXPECT_NE(withDefaultGap, withoutGap);

    // Numbers compare as IEEE numbers.
    KestruneConfig negativeZero = withDefaultGap;
    // The copy was taken while the gap was 8.0, so both records need their new value before the
    // comparison.
    negativeZero.layout->innerGap = -0.0;
    withDefaultGap.layout->innerGap = 0.0;
    EXPECT_EQ(negativeZero, withDefaultGap);

    // An engaged but empty map is unequal to an absent one here, yet differsOnlyInLimelight
    // accepts that same pair below.
    KestruneConfig emptyDisplays;
    emptyDisplays.displays.emplace();
    EXPECT_NE(emptyDisplays, a);
}

TEST(KestruneConfig, DiffersOnlyInLimelight) {
    KestruneConfig base;
    base.limelight = LimelightSection{};
    base.limelight->intensity = 0.5;

    // Works on a copy, so each variant starts from limelight intensity 0.5 and no displays.
    auto with = [&](auto change) {
        KestruneConfig c = base;
        change(c);
        return c;
    };
    auto display = [](KestruneConfig& c) -> DisplaySection& {
        // The map must exist before it is indexed; operator[] then adds a default entry for a new
        // display.
        if (!c.displays) c.displays.emplace();
        return (*c.displays)[kDisplay];
    };

    struct Row {
        const char* what;
        KestruneConfig other;
        bool expected;
    };
    const Row rows[] = {
        {"equal records", base, false},
        {"intensity", with([](KestruneConfig& c) { c.limelight->intensity = 0.7; }), true},
        {"limelight removed", with([](KestruneConfig& c) { c.limelight.reset(); }), true},
        {"one display's limelight switch",
         with([&](KestruneConfig& c) { display(c).limelightEnabled = false; }), true},
        {"one display's axis", with([&](KestruneConfig& c) { display(c).axis = DisplayAxisToken::vertical; }), false},
        {"limelight method and inner gap", with([](KestruneConfig& c) {
             // One change outside limelight is enough to turn the answer to false.
             c.limelight->method = LimelightMethodToken::backdrop;
             c.layout.emplace().innerGap = 4;
         }),
         false},
        {"empty displays map vs absent", with([](KestruneConfig& c) { c.displays.emplace(); }), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(base.differsOnlyInLimelight(row.other), row.expected);
        // The relation has to be symmetric, so each row is also asked the other way round.
        EXPECT_EQ(row.other.differsOnlyInLimelight(base), row.expected);
    }

    // A display entry that keeps other settings beside its limelight switch.
    KestruneConfig a = with([&](KestruneConfig& c) {
        display(c).minimapEnabled = true;
        display(c).limelightEnabled = true;
    });
    KestruneConfig b = with([&](KestruneConfig& c) { display(c).minimapEnabled = true; });
    EXPECT_TRUE(a.differsOnlyInLimelight(b));
    // Minimap is now true against false, a difference that remains when the limelight switch is
    // ignored.
    b = with([&](KestruneConfig& c) { display(c).minimapEnabled = false; });
    EXPECT_FALSE(a.differsOnlyInLimelight(b));
}

TEST(UnknownKey, PathJoinsComponentsWithoutMarkingInnerDots) {
    // Both {"a.b", "c"} and {"a", "b", "c"} print as a.b.c, so path() cannot serve as an identity;
    // equality looks at the components and the value literal.
    UnknownKey key({"a.b", "c"}, "1");
    EXPECT_EQ(key.path(), "a.b.c");
    EXPECT_NE(key, UnknownKey({"a", "b", "c"}, "1"));
    EXPECT_EQ(key, UnknownKey({"a.b", "c"}, "1"));
    EXPECT_NE(key, UnknownKey({"a.b", "c"}, "2"));
}
