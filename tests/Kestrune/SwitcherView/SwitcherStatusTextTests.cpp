/*
 * Checks the short texts that the switcher derives from its model: who a jump would go to, how
 * many matches a search has and what Escape will do. Nothing is laid out here; the tests set model
 * state and call the view's text methods directly. State builds up within a test, so the order of
 * the setters is part of what is checked.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// The monitor is fixed at 2, so the expected texts differ only by names and by place. No desktop
// reads as "Other windows", and fullscreen wins over a desktop number: target 3 has desktop 1 and
// still reads "Fullscreen".
SwitcherTarget statusTarget(WindowNumber id, std::string app, std::string title, std::optional<std::int64_t> desktop,
                            bool fullscreen = false) {
    SwitcherTarget target;
    target.window = testing::switcherWindow(id, std::move(app), std::move(title));
    target.monitorIndex = 2;
    target.desktopIndex = desktop;
    target.isFullscreen = fullscreen;
    return target;
}

TEST(SwitcherStatusText, TheJumpIdentityTakesTheFirstRuleThatApplies) {
    SwitcherModel model;
    SwitcherView view(model, "A");
    model.byID[1] = statusTarget(1, "Mail", "Inbox", 3);
    model.byID[2] = statusTarget(2, "Notes", "", std::nullopt);
    model.byID[3] = statusTarget(3, "Video", "Film", 1, true);
    // With nothing selected the general hint is shown, and a selected desktop does not change
    // that; only a window's target gives an identity.
    EXPECT_EQ(view.jumpIdentity(), "0-prefix hints: fullscreen and other windows");
    model.setSelectedID(SwitcherItemID::desktop(5));
    EXPECT_EQ(view.jumpIdentity(), "0-prefix hints: fullscreen and other windows");
    model.setSelectedID(SwitcherItemID::window(1));
    EXPECT_EQ(view.jumpIdentity(), "Inbox · Mail · Desktop 3 · Monitor 2");
    // From here on each setter outranks the ones before it without clearing them: hovered label
    // over selection, availability message over both, and status message over everything.
    model.setHoveredJumpID(2);
    EXPECT_EQ(view.jumpIdentity(), "Notes · Notes · Other windows · Monitor 2") << "an empty title is the app's name";
    model.setHoveredJumpID(3);
    EXPECT_EQ(view.jumpIdentity(), "Film · Video · Fullscreen · Monitor 2");
    // There is no target 9. The lookup does not go back to window 1, which was selected earlier,
    // but straight to the general hint.
    model.setHoveredJumpID(9);
    EXPECT_EQ(view.jumpIdentity(), "0-prefix hints: fullscreen and other windows") << "no target for it";
    model.setJumpAvailability("Jump needs Accessibility");
    EXPECT_EQ(view.jumpIdentity(), "Jump needs Accessibility");
    model.setJumpStatus("No window has label Q");
    EXPECT_EQ(view.jumpIdentity(), "No window has label Q");
}

TEST(SwitcherStatusText, TheSearchStatusCountsOnlyATypedQuery) {
    SwitcherModel model;
    SwitcherView view(model, "A");
    struct Case {
        const char* query;
        std::int64_t matches;
        std::optional<std::string> status;
    };
    // A query of spaces, tabs, no-break or ideographic spaces counts as untyped, whatever the
    // match count: the last case has 2 matches and no status. A line feed does count as typed. One
    // match takes the singular, and 1234 is written without a separator.
    const std::vector<Case> cases = {
        {"", 0, std::nullopt},         {"  \t ", 0, std::nullopt}, {"m", 0, "No matches"},
        {"ma", 1, "1 match"},          {"ma", 12, "12 matches"},   {"\n", 3, "3 matches"},
        {" ma ", 1234, "1234 matches"}, {"\u00A0\u3000", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        model.setQuery(c.query);
        model.setMatchCount(c.matches);
        EXPECT_EQ(view.searchStatus(), c.status) << '"' << c.query << '"';
    }
    model.setEditingSpaceID(4);
    EXPECT_EQ(view.searchStatus(), std::nullopt) << "renaming";
    model.setEditingSpaceID(std::nullopt);
    model.setMode(SwitcherJump::Mode::jump);
    EXPECT_EQ(view.searchStatus(), std::nullopt);
}

TEST(SwitcherStatusText, TheEscapeHintNamesWhatEscapeDoes) {
    SwitcherModel model;
    SwitcherView view(model, "A");
    EXPECT_EQ(view.escapeHintLabel(), "Close");
    model.setQuery("ma");
    EXPECT_EQ(view.escapeHintLabel(), "Clear search");
    // In jump mode the label depends on the jump prefix, so the query typed before no longer
    // matters.
    model.setMode(SwitcherJump::Mode::jump);
    EXPECT_EQ(view.escapeHintLabel(), "Close") << "the jump prefix is empty";
    model.setJumpPrefix("S");
    EXPECT_EQ(view.escapeHintLabel(), "Clear hint");
}

}  // namespace
}  // namespace kestrune
