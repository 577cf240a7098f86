/*
 * Tests the icon grid on its own and then inside the dialog that the strip menu opens. A scene
 * keeps a grid live in a ViewHost, so clicks go through real hit testing and change a shared
 * selection, which the highlight follows. The dialog part replaces the alert with a scripted
 * answer carrying click points, and follows the result through StripMenuDialogs to the action
 * performed on the strip's state.
 */
#include "Kestrune/MenuBar/StripIconPicker.hpp"
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// Hosts one grid and counts its change callbacks. The text system is declared before the host
// because the host is constructed from it. The root builder captures this, so a scene must stay
// where it was created.
struct PickerScene {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::shared_ptr<StripIconPicker::Selection> selection = std::make_shared<StripIconPicker::Selection>();
    int changes = 0;

    // The icon is stored before the root is set, so the first build already sees it.
    explicit PickerScene(std::string current) {
        selection->icon = std::move(current);
        host.setRoot([this] {
            StripIconPicker::Grid grid{selection, [this] { ++changes; }};
            return grid.build(StripIconPicker::accessoryWidth);
        });
    }
    // The symbol must be one of the choices, because the result of find is dereferenced without a
    // check.
    const PlacedNode& cell(const std::string& symbol) { return *host.find(StripIconPicker::Grid::cellID(symbol)); }
    // An unselected cell also has a filled background, with alpha 0, so the test reads the alpha
    // and not the presence of a background.
    bool highlighted(const std::string& symbol) { return cell(symbol).node->backgrounds.front().fill->alpha > 0; }
    void click(const std::string& symbol) {
        // The frame is copied, so press and release land on the same point even if the press
        // rebuilds the tree.
        const Rect frame = cell(symbol).frame;
        host.handle({PanelPointerEvent::Kind::leftDown, {frame.midX(), frame.midY()}, 0, 1});
        host.handle({PanelPointerEvent::Kind::leftUp, {frame.midX(), frame.midY()}, 0, 1});
    }
};

TEST(StripIconPicker, TheGridShowsTheChoicesSixARowAndAClickMovesTheHighlight) {
    PickerScene s("star");
    const auto& choices = SmartStripIcon::choices();
    ASSERT_EQ(choices.size(), 24u);
    // Six columns 32 wide, rows 30 high and 6 apart, centred in the accessory within its margin.
    const Rect first = s.cell(choices[0]).frame;
    // Index 6 opens the second row, hence the same left edge and a step of 30 + 6 = 36. Index 23
    // is the last cell of the fourth row, so its right edge measures the margin on that side.
    const Rect seventh = s.cell(choices[6]).frame;
    const Rect last = s.cell(choices[23]).frame;
    EXPECT_EQ(first.width(), 32);
    EXPECT_EQ(first.height(), 30);
    EXPECT_EQ(seventh.minY() - first.minY(), 36);
    EXPECT_EQ(seventh.minX(), first.minX());
    EXPECT_DOUBLE_EQ(first.minX() - 0, StripIconPicker::accessoryWidth - last.maxX());
    EXPECT_EQ(first.minY(), StripIconPicker::Grid::margin);
    // Four rows of 30 and three gaps of 6 take 138, which leaves at most 9 for each margin in a
    // height of 156.
    EXPECT_LE(last.maxY() + StripIconPicker::Grid::margin, StripIconPicker::accessoryHeight);

    EXPECT_TRUE(s.highlighted("star"));
    EXPECT_TRUE(s.cell("star").node->accessibility.traits.contains(AccessibilityTrait::selected));
    EXPECT_EQ(s.cell("bolt").node->accessibility.label, "Bolt");
    EXPECT_EQ(s.cell("bolt").node->helpText, "Bolt");
    EXPECT_EQ(s.cell("bolt").node->children.front().symbolSize, 18);

    // Two clicks in a row show that the highlight moves along and does not pile up: both bolt and
    // the initial star must end up clear.
    s.click("bolt");
    s.click("terminal");
    EXPECT_EQ(s.selection->icon, "terminal");
    EXPECT_EQ(s.changes, 2);
    EXPECT_TRUE(s.highlighted("terminal"));
    EXPECT_FALSE(s.highlighted("bolt"));
    EXPECT_FALSE(s.highlighted("star"));

    // An icon outside the choices highlights no cell.
    PickerScene other("not-a-choice");
    for (const auto& symbol : choices) EXPECT_FALSE(other.highlighted(symbol)) << symbol;
}

TEST(StripIconPicker, TheGridWithBoltSelectedLooksAsItsGoldenPicture) {
    PickerScene s("bolt");
    ViewSurface surface(Size{StripIconPicker::accessoryWidth, StripIconPicker::accessoryHeight}, 2);
    s.host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/MenuBar/golden" /
                                  "strip-icon-grid-bolt@2x.png");
}

// Finds where a symbol's cell lies, using a throwaway scene with nothing chosen. The frame is
// copied out before the scene is destroyed at the end of that statement.
Point centre(const std::string& symbol) {
    const Rect frame = PickerScene("").cell(symbol).frame;
    return {frame.midX(), frame.midY()};
}

// The dialog through the strip menu: the alert it shows, what the clicks on
// its accessory choose, and what the menu's state is asked to perform.
TEST(StripIconPicker, TheDialogAnswersTheLastCellClickedOnDoneAndNothingOnCancel) {
    const TextSystem text;
    std::vector<std::string> events;
    std::vector<AlertDescription> shown;
    std::vector<AlertAnswer> answers;
    StripMenuDialogs dialogs;
    dialogs.pickIcon = [&](const std::string& current) {
        return StripIconPicker::run(current, text, [&](const AlertDescription& alert) {
            events.push_back("alert");
            shown.push_back(alert);
            // Each run of the dialog consumes one scripted answer, so the list must be filled
            // before every prompt.
            const AlertAnswer answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    };
    StripMenuState state;
    // Starting outside the choices makes an untouched selection recognisable: the same text comes
    // back on Done.
    state.icon = "not-a-choice";
    state.willPresentModal = [&] { events.push_back("modal"); };
    // The action is only recorded and the state keeps its icon, so each case starts from the same
    // value.
    state.perform = [&](MinimapLaneAction action) {
        events.push_back(action.kind == MinimapLaneAction::Kind::changeIcon ? "changeIcon " + action.text : "other");
    };

    // An answer holds the button pressed and, last, the points clicked before it. The second
    // button is Cancel; a code matching no button acts like it, even though the modal notice and
    // the alert have already happened.
    const struct {
        const char* name;
        AlertAnswer answer;
        std::vector<std::string> expected;
    } cases[] = {
        {"done without a click keeps an icon outside the choices", {alertFirstButtonReturn, std::nullopt},
         {"modal", "alert", "changeIcon not-a-choice"}},
        {"three clicks then done: the last",
         {alertFirstButtonReturn, std::nullopt, {centre("bolt"), centre("star"), centre("globe")}},
         {"modal", "alert", "changeIcon globe"}},
        {"clicks between cells or past the accessory select nothing",
         {alertFirstButtonReturn, std::nullopt, {{1, 1}, {centre("bolt").x, 500}, {-3, centre("bolt").y}}},
         {"modal", "alert", "changeIcon not-a-choice"}},
        {"cancel", {alertFirstButtonReturn + 1, std::nullopt, {centre("bolt")}}, {"modal", "alert"}},
        {"a button the alert lacks", {alertFirstButtonReturn + 1000, std::nullopt}, {"modal", "alert"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        answers = {c.answer};
        dialogs.promptChangeIcon(state, *state.icon);
        EXPECT_EQ(events, c.expected);
    }
    ASSERT_FALSE(shown.empty());
    // The alert's content is checked once, on the first case, since no case changes what is asked.
    const AlertDescription& alert = shown.front();
    EXPECT_EQ(alert.message, "Change Strip Icon");
    EXPECT_EQ(alert.informativeText, "");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Done", "Cancel"}));
    EXPECT_FALSE(alert.textField);
    ASSERT_TRUE(alert.accessory);
    EXPECT_EQ(alert.accessory->width, 240);
    EXPECT_EQ(alert.accessory->height, 156);
    EXPECT_EQ(alert.accessory->picture.size, (Size{240, 156}));
    EXPECT_TRUE(alert.accessory->picture.drawable());
}

}  // namespace
}  // namespace kestrune
