#include "KestruneRules/Lanes/LaneName.hpp"
#include "KestruneRules/Lanes/LaneNameSource.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrune::lane_name_tests {

using Tag = LaneName::Tag;
using Mode = LaneName::TagMode;

TEST(LaneNameTag, TableOfLanes) {
    struct Case {
        const char* what;
        bool isSmart;
        std::optional<std::string> smartName, storedName;
        int64_t position;
        Tag want;
    };
    const Case cases[] = {
        {"plain lane without a name", false, std::nullopt, std::nullopt, 3,
         {"Strip 3", std::nullopt, "Strip 3", Mode::hidden, "Strip 3"}},
        {"smart lane ignores the stored name", true, "Mail", "Work", 1,
         {"Mail", "Mail", "Strip 1", Mode::glyphAndName, "Mail, Smart Strip"}},
        {"smart lane without a smart name", true, std::nullopt, "Work", 2,
         {"Strip 2", std::nullopt, "Strip 2", Mode::hidden, "Strip 2, Smart Strip"}},
        {"plain lane ignores the smart name", false, "Mail", "Work", 4,
         {"Work", "Work", "Strip 4", Mode::nameOnly, "Work"}},
        {"empty stored name counts as a name", false, std::nullopt, "", 1,
         {"", "", "Strip 1", Mode::nameOnly, ""}},
        {"position written as is", false, std::nullopt, std::nullopt, -12,
         {"Strip -12", std::nullopt, "Strip -12", Mode::hidden, "Strip -12"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaneName::tag(c.isSmart, c.smartName, c.storedName, c.position), c.want) << c.what;
}

TEST(LaneNameTag, TileHeight) {
    for (double row : {0.0, 10.0, 14.0, -5.0, std::nan("")}) EXPECT_EQ(LaneName::tileHeight(row), 8) << row;
    EXPECT_EQ(LaneName::tileHeight(20), 14);
}

TEST(LaneNameDefaultApp, MostWindowsThenFirstSeen) {
    using App = LaneName::App;
    const std::vector<App> apps{{"a", "A"}, {"b", "B"}, {"b", "B2"}, {"a", "A2"}, {"c", "C"}};
    EXPECT_EQ(LaneName::defaultApp(apps, std::nullopt), (App{"a", "A"}));
    EXPECT_EQ(LaneName::defaultApp(apps, "c"), (App{"c", "C"}));
    EXPECT_EQ(LaneName::defaultApp(apps, "b"), (App{"b", "B"}));
    EXPECT_EQ(LaneName::defaultApp(apps, "zzz"), (App{"a", "A"}));
    const std::vector<App> more{{"a", "A"}, {"b", "B"}, {"b", "B2"}};
    EXPECT_EQ(LaneName::defaultApp(more, std::nullopt), (App{"b", "B"}));
    EXPECT_EQ(LaneName::defaultApp({}, "a"), std::nullopt);
}

TEST(LaneNameRename, Outcomes) {
    using R = LaneName::Rename;
    struct Case {
        const char* what;
        std::string entered, current;
        bool isSmart;
        R want;
    };
    const Case cases[] = {
        {"same name after trimming", "  Work\n\t", "Work", false, LaneName::Unchanged{}},
        {"new name is trimmed", "\u00a0 Mail \u2028", "Work", false, LaneName::Set{"Mail"}},
        {"blanks clear a plain lane", " \r\n ", "Work", false, LaneName::Set{std::nullopt}},
        {"blanks refused on a smart lane", "   ", "Work", true, LaneName::Refused{}},
        {"empty on empty is unchanged, even smart", "  ", "", true, LaneName::Unchanged{}},
        {"inner blanks stay", " a  b ", "x", false, LaneName::Set{"a  b"}},
        {"canonically equal names are unchanged", "e\u0301", "\u00e9", false, LaneName::Unchanged{}},
        {"zero-width space is not trimmed", "\u200b", "", false, LaneName::Set{"\u200b"}},
        {"broken UTF-8 kept as entered", " \xff ", "", false, LaneName::Set{"\xff"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LaneName::rename(c.entered, c.current, c.isSmart), c.want) << c.what;
}

TEST(LaneNameTexts, RawValues) {
    EXPECT_EQ(parseLaneNameSource("app-default"), LaneNameSource::appDefault);
    EXPECT_EQ(parseLaneNameSource("user"), LaneNameSource::user);
    EXPECT_EQ(parseLaneNameSource("appDefault"), std::nullopt);
    EXPECT_EQ(parseLaneNameSource("User"), std::nullopt);
    EXPECT_EQ(toString(LaneNameSource::appDefault), "app-default");
    for (Mode m : {Mode::hidden, Mode::glyphAndName, Mode::nameOnly}) EXPECT_EQ(parseTagMode(toString(m)), m);
    EXPECT_EQ(toString(Mode::glyphAndName), "glyphAndName");
    EXPECT_EQ(parseTagMode("name-only"), std::nullopt);
}

}  // namespace kestrune::lane_name_tests
