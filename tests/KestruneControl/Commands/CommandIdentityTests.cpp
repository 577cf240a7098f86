#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

using namespace kestrune;
using K = CommandIdentity::Kind;

TEST(CommandIdentity, EveryCatalogueIdRoundTripsAndIsUnique) {
    const auto& all = CommandIdentity::all();
    ASSERT_EQ(all.size(), 104u);
    std::set<std::string> ids;
    std::unordered_set<CommandIdentity> hashed;
    for (const auto& c : all) {
        const auto id = c.id();
        SCOPED_TRACE(id);
        EXPECT_EQ(CommandIdentity::fromID(id), c);
        ids.insert(id);
        hashed.insert(c);
    }
    EXPECT_EQ(ids.size(), 104u);
    EXPECT_EQ(hashed.size(), 104u);
}

TEST(CommandIdentity, CataloguePositions) {
    const auto& all = CommandIdentity::all();
    const std::pair<size_t, CommandIdentity> rows[] = {
        {0, K::scrollLeft},
        {33, K::cycleScratchpadBackdrop},
        {34, CommandIdentity::gotoSpace(1)},
        {42, CommandIdentity::gotoSpace(9)},
        {43, K::focusMonitorLeft},
        {44, K::focusMonitorRight},
        {45, CommandIdentity::focusMonitor(1)},
        {48, CommandIdentity::focusMonitor(4)},
        {49, CommandIdentity::focusWindow(1)},
        {58, CommandIdentity::sendPrevSpace(true)},
        {59, CommandIdentity::sendNextSpace(true)},
        {60, CommandIdentity::sendPrevSpace(false)},
        {61, CommandIdentity::sendNextSpace(false)},
        {62, CommandIdentity::sendToSpace(1, true)},
        {71, CommandIdentity::sendToSpace(1, false)},
        {79, CommandIdentity::sendToSpace(9, false)},
        {80, K::focusLaneUp},
        {103, K::toggleFullHeightInStack},
    };
    for (const auto& [index, expected] : rows) {
        SCOPED_TRACE(index);
        EXPECT_EQ(all[index], expected);
    }
}

TEST(CommandIdentity, IdsOfParameterisedCases) {
    EXPECT_EQ(CommandIdentity::gotoSpace(3).id(), "gotoSpace.3");
    EXPECT_EQ(CommandIdentity::focusMonitor(2).id(), "focusMonitor.2");
    EXPECT_EQ(CommandIdentity::sendNextSpace(false).id(), "sendNextSpace.stay");
    EXPECT_EQ(CommandIdentity::sendToSpace(4, true).id(), "sendToSpace.4.follow");
    // The rule applies to whatever number the identity holds.
    EXPECT_EQ(CommandIdentity::gotoSpace(-12).id(), "gotoSpace.-12");
}

TEST(CommandIdentity, ParsingIsLenientOnlyForNumberedFocusAndGoToFamilies) {
    struct Row {
        const char* text;
        std::optional<CommandIdentity> expected;
    };
    const Row rows[] = {
        {"gotoSpace.05", CommandIdentity::gotoSpace(5)},
        {"gotoSpace.+5", CommandIdentity::gotoSpace(5)},
        {"focusMonitor.+04", CommandIdentity::focusMonitor(4)},
        {"focusWindow.9", CommandIdentity::focusWindow(9)},
        {"gotoSpace.0", std::nullopt},
        {"gotoSpace.10", std::nullopt},
        {"gotoSpace.-1", std::nullopt},
        {"gotoSpace.", std::nullopt},
        {"gotoSpace.x", std::nullopt},
        {"gotoSpace.99999999999999999999", std::nullopt},
        {"focusMonitor.5", std::nullopt},
        {"focusWindow.10", std::nullopt},
        {"focusMonitorLeft", CommandIdentity(K::focusMonitorLeft)},
        {"sendToSpace.3.follow", CommandIdentity::sendToSpace(3, true)},
        {"sendToSpace.03.follow", std::nullopt},
        {"sendToSpace.10.stay", std::nullopt},
        {"sendToSpace.3", std::nullopt},
        {"sendPrevSpace.follow", CommandIdentity::sendPrevSpace(true)},
        {"sendPrevSpace", std::nullopt},
        {"ScrollLeft", std::nullopt},
        {" scrollLeft", std::nullopt},
        {"scrollLeft ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CommandIdentity::fromID(row.text), row.expected);
    }
    EXPECT_EQ(CommandIdentity::fromID("gotoSpace.05")->id(), "gotoSpace.5");
}

TEST(CommandIdentity, FollowFlagMakesADifferentIdentity) {
    const auto follow = CommandIdentity::sendPrevSpace(true);
    const auto stay = CommandIdentity::sendPrevSpace(false);
    EXPECT_NE(follow, stay);
    EXPECT_NE(follow.id(), stay.id());
    EXPECT_NE(std::hash<CommandIdentity>{}(follow), std::hash<CommandIdentity>{}(stay));
    EXPECT_EQ(CommandIdentity::sendToSpace(2, true), CommandIdentity::sendToSpace(2, true));
}
