#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"

#include <gtest/gtest.h>

using namespace kestrune;
using K = CommandIdentity::Kind;
using R = ScratchpadCommandRouting;

TEST(ScratchpadCommandRouting, RefusalOnlyForScratchpadCommandsWhileOff) {
    EXPECT_EQ(R::refusal(K::moveToScratchpad, false), "Scratchpad is off in Labs");
    EXPECT_EQ(R::refusal(K::cycleScratchpadBackdrop, false), "Scratchpad is off in Labs");
    EXPECT_EQ(R::refusal(K::moveToScratchpad, true), std::nullopt);
    EXPECT_EQ(R::refusal(K::scrollLeft, false), std::nullopt);
    int scratchpadCommands = 0;
    for (const auto& c : CommandIdentity::all()) scratchpadCommands += R::isScratchpadCommand(c);
    EXPECT_EQ(scratchpadCommands, 3);
}

TEST(ScratchpadCommandRouting, RoutesWhileShown) {
    const std::pair<CommandIdentity, R::Route> rows[] = {
        {CommandIdentity::focusWindow(7), R::Route::dismiss},
        {K::laneJumpDown, R::Route::dismiss},
        {K::focusLaneUp, R::Route::dismiss},
        {K::toggleFloat, R::Route::member},
        {K::growWidth, R::Route::member},
        {CommandIdentity::gotoSpace(2), R::Route::unhandled},
        {K::toggleScratchpad, R::Route::unhandled},
        {CommandIdentity::sendToSpace(1, true), R::Route::unhandled},
    };
    for (const auto& [command, route] : rows) {
        SCOPED_TRACE(command.id());
        EXPECT_EQ(R::route(command, true), route);
    }
    for (const auto& c : CommandIdentity::all()) EXPECT_EQ(R::route(c, false), R::Route::unhandled) << c.id();
}

TEST(ScratchpadCommandRouting, SwipeSteps) {
    struct Row {
        int64_t step;
        std::optional<bool> horizontal;
        bool stripVertical;
        std::optional<CommandIdentity> expected;
    };
    const Row rows[] = {
        {3, true, false, CommandIdentity(K::scrollRight)},
        {-1, true, false, CommandIdentity(K::scrollLeft)},
        {1, false, false, CommandIdentity(K::focusLaneDown)},
        {-1, false, false, CommandIdentity(K::focusLaneUp)},
        {1, false, true, CommandIdentity(K::scrollRight)},
        {1, true, true, std::nullopt},
        {1, std::nullopt, true, CommandIdentity(K::scrollRight)},
        {-5, std::nullopt, false, CommandIdentity(K::scrollLeft)},
        {0, true, false, std::nullopt},
        {0, std::nullopt, true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        EXPECT_EQ(R::swipeCommand(row.step, row.horizontal, row.stripVertical), row.expected);
    }
}
