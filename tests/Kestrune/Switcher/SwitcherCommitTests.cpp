#include "tests/Kestrune/Switcher/SwitcherJumpFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// The switcher's own callbacks recorded, beside the fixture's commit and close.
struct CommitSwitcher : JumpSwitcher {
    CommitSwitcher() {
        lane([&] {
            SwitcherController& c = *controller;
            c.onDidCommit = [this] { told.push_back("did commit"); };
            c.onClosed = [this](bool gone) { told.push_back(gone ? "closed, nobody to return to" : "closed"); };
            c.onCommitDesktop = [this](const SwitcherDesktopTarget& desktop) {
                told.push_back("desktop " + std::to_string(desktop.spaceID));
                return desktopAnswer;
            };
        });
    }
    bool desktopAnswer = true;
};

TEST(SwitcherCommit, ACardClickCommitsInSearchModeAndIsAJumpClickInJumpMode) {
    CommitSwitcher s;
    s.open(false);
    s.lane([&] {
        s.controller->clickSelectWindow(4711);  // not listed
        EXPECT_TRUE(s.told.empty());
        s.controller->model.byID.at(62).window.appName = "Mail\nINFO forged";
        s.controller->clickSelectWindow(62);
    });
    EXPECT_EQ(s.told, (std::vector<std::string>{"closed", "commit 62", "did commit"}));
    EXPECT_EQ(s.process.logLines("switcher click-select"),
              (std::vector<std::string>{"switcher click-select wid=62 'Mail INFO forged' M1"}));

    CommitSwitcher j;
    j.open(true);
    std::vector<WindowNumber> clicked;
    j.lane([&] {
        j.controller->model.onJumpClick = [&](WindowNumber window) { clicked.push_back(window); };
        j.controller->clickSelectWindow(62);
        // A desktop header commits in either mode.
        j.controller->clickSelectDesktop(2);
    });
    EXPECT_EQ(clicked, (std::vector<WindowNumber>{62}));
    EXPECT_EQ(j.told, (std::vector<std::string>{"desktop 2", "closed", "did commit"}));
}

TEST(SwitcherCommit, AUtilityWindowRaisedByTheProgramDoesNotReachTheManager) {
    CommitSwitcher s;
    s.open(false);
    s.lane([&] {
        s.controller->onRaiseUtilityWindow = [](WindowNumber) { return true; };
        SwitcherTarget target = *s.controller->model.target(61);
        target.window.isUtility = true;
        s.controller->model.onCommit(target);
    });
    EXPECT_EQ(s.told, (std::vector<std::string>{"closed", "did commit"}));
}

TEST(SwitcherCommit, ADesktopTheManagerRefusesClosesWithFocusGivenBack) {
    struct Row {
        const char* what;
        std::optional<bool> answer;  // none: no callback
        std::vector<std::string> told;
        std::size_t activations;
    };
    const Row rows[] = {
        {"switched", true, {"desktop 2", "closed", "did commit"}, 0},
        {"already shown", false, {"desktop 2", "closed"}, 1},
        {"no callback", std::nullopt, {"closed"}, 1},
    };
    for (const Row& row : rows) {
        CommitSwitcher s;
        s.open(false);
        const std::size_t before = s.activations().size();
        s.lane([&] {
            if (row.answer) s.desktopAnswer = *row.answer;
            else s.controller->onCommitDesktop = nullptr;
            s.controller->model.clickSelectDesktop(2);
        });
        EXPECT_EQ(s.told, row.told) << row.what;
        EXPECT_EQ(s.activations().size() - before, row.activations) << row.what;
        EXPECT_FALSE(s.controller->visible) << row.what;
    }
}

TEST(SwitcherCommit, TheCanvasCommitsThisVeryWindowAndItsCompletionClosesThePresentation) {
    struct Row {
        const char* what;
        std::optional<SwitcherSelectionResult> result;  // none: no exact commit bound
        bool quit;
        std::vector<std::string> told;
        std::size_t activations;
    };
    using R = SwitcherSelectionResult;
    const Row rows[] = {
        {"selected", R::selected, false, {"exact 62", "did commit", "closed"}, 0},
        {"failed", R::failed, false, {"exact 62", "closed"}, 1},
        {"failed, its application quit", R::failed, true, {"exact 62", "closed, nobody to return to"}, 0},
        {"superseded", R::superseded, false, {"exact 62", "closed"}, 0},
        {"no exact commit", std::nullopt, false, {"closed"}, 1},
    };
    for (const Row& row : rows) {
        CommitSwitcher s;
        s.open(false);
        SwitcherSelectionCompletion completion;
        const std::size_t before = s.activations().size();
        s.lane([&] {
            SwitcherController& c = *s.controller;
            if (row.result)
                c.onCommitExact = [&](const SwitcherTarget& target, SwitcherSelectionCompletion done) {
                    EXPECT_TRUE(target.exact);
                    s.told.push_back("exact " + std::to_string(target.window.windowID));
                    completion = std::move(done);
                };
            c.model.setPresentation(SwitcherPresentation::canvas);
            c.model.moveCursor(62);
            c.model.commitSelection();
            EXPECT_FALSE(c.visible) << row.what;
        });
        if (row.quit) s.process.world->quit(601);
        s.lane([&] {
            if (completion) completion(*row.result);
        });
        EXPECT_EQ(s.told, row.told) << row.what;
        EXPECT_EQ(s.activations().size() - before, row.activations) << row.what;
    }

    // A completion that comes after the switcher was shown again changes nothing.
    CommitSwitcher late;
    late.open(false);
    SwitcherSelectionCompletion completion;
    late.lane([&] {
        late.controller->onCommitExact = [&](const SwitcherTarget&, SwitcherSelectionCompletion done) {
            completion = std::move(done);
        };
        late.controller->model.setPresentation(SwitcherPresentation::canvas);
        late.controller->model.commitSelection();
        late.controller->show(false, false, false);
        late.told.clear();
        completion(SwitcherSelectionResult::failed);
    });
    EXPECT_TRUE(late.told.empty());
    EXPECT_TRUE(late.controller->visible);
}

TEST(SwitcherCommit, TheCanvasRefusesAWindowAnotherProcessNowOwns) {
    CommitSwitcher s;
    s.open(false);
    std::size_t refused = 0;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.onCommitExact = [&](const SwitcherTarget&, SwitcherSelectionCompletion) { s.told.push_back("exact"); };
        c.model.setPresentation(SwitcherPresentation::canvas);
        c.model.onCanvasRefused = [&] { ++refused; };
        c.model.byID.at(62).window.app.pid = 4200;  // the board's record, another process
        c.model.moveCursor(62);
        c.model.commitSelection();
        EXPECT_TRUE(c.visible);
    });
    EXPECT_TRUE(s.told.empty());
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(s.process.logLines("canvas refused"),
              (std::vector<std::string>{"canvas refused wid=62 pid=4200: no longer resolves"}));
}

TEST(SwitcherCommit, WhileAJumpKeyIsHeldCommitsAndCancelsWaitForItsRelease) {
    for (const char* what : {"commit", "desktop", "cancel", "hidden meanwhile"}) {
        CommitSwitcher s;
        s.open(true);
        s.down(jumpKeyF);  // F labels nothing on this desktop: held, typed in vain
        const std::string ask = what;
        s.lane([&] {
            SwitcherModel& model = s.controller->model;
            if (ask == "desktop") {
                model.clickSelectDesktop(2);
            } else if (ask == "cancel") {
                model.onCancel();
            } else {
                model.moveCursor(62);
                model.commitSelection();
            }
            EXPECT_TRUE(s.controller->pendingReleaseAction) << what;
            if (ask == "hidden meanwhile") s.controller->hide(false, false);
        });
        const std::vector<std::string> waited = s.told;
        s.up(jumpKeyF);
        if (ask == "hidden meanwhile") {
            EXPECT_TRUE(s.told.empty()) << "the hide dropped what waited";
            continue;
        }
        EXPECT_TRUE(waited.empty()) << what;
        EXPECT_FALSE(s.told.empty()) << what;
        EXPECT_FALSE(s.controller->visible) << what;
    }
}

}  // namespace
}  // namespace kestrune
