/*
 * Tests the key hint chips, the empty state's content and the storing of reported frames, straight
 * on a view without a host. The chips are computed from the model at the time of the call, so a
 * test sets the mode, labels, presentation or rename and asks again. Frames are kept apart for the
 * card and the canvas board, and the board's are accepted for the current opening of the canvas
 * only.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/UX.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

/// Each chip as its accessibility text (its key caps, then its label).
std::vector<std::string> hintTexts(const SwitcherView& view) {
    std::vector<std::string> out;
    for (const ViewNode& chip : view.keyHints()) out.push_back(chip.accessibility.label);
    return out;
}

TEST(SwitcherKeyHints, TheChipsFollowTheModeThePresentationAndARename) {
    SwitcherModel model;
    SwitcherView view(model, "A");
    using Texts = std::vector<std::string>;
    EXPECT_EQ(hintTexts(view), (Texts{"↩ Switch", "⇥ ↑↓ Move"})) << "no fit chip on the card";
    model.setMode(SwitcherJump::Mode::jump);
    model.setJumpLabels({{1, "K"}, {2, "A"}, {3, "D"}, {4, "Unavailable"}});
    model.setPresentation(SwitcherPresentation::canvas);
    // The jump chip shows two example labels in label order: of K, A and D it takes A and D, and
    // Unavailable is not offered as a label to type.
    EXPECT_EQ(hintTexts(view), (Texts{"A D Jump by label", "↩ Switch", "⇥ ↑↓ Move", "⌘0 Fit all"}));
    model.setJumpLabels({{1, "Unavailable"}, {2, "Unavailable"}});
    EXPECT_EQ(hintTexts(view).front(), "Jump by label") << "the label alone";
    model.setEditingSpaceID(7);
    // A rename replaces the whole row, although the test leaves the model in jump mode on the
    // canvas.
    EXPECT_EQ(hintTexts(view), (Texts{"↩ Save name", "esc Cancel rename"}));
}

TEST(SwitcherKeyHints, AChipIsOneElementOfKeyCapsAndALabel) {
    SwitcherModel model;
    SwitcherView view(model, "A");
    const ViewNode chip = view.keyHint({"⇥", "↑↓"}, "Move");
    EXPECT_FALSE(chip.accessibility.childrenKept);
    // One child for each of the two keys, then the label.
    ASSERT_EQ(chip.children.size(), 3u);
    EXPECT_EQ(chip.spacing, 5);
    EXPECT_EQ(chip.padding, (EdgeInsets{4, 7, 4, 7}));
    const ViewNode& cap = chip.children[0];
    EXPECT_EQ(cap.text->runs[0].text, "⇥");
    EXPECT_EQ(cap.text->runs[0].size, 10);
    EXPECT_EQ(cap.text->runs[0].design, TextDesign::monospaced);
    EXPECT_EQ(cap.padding, (EdgeInsets{3, 5, 3, 5}));
    EXPECT_EQ(cap.backgrounds[0].cornerRadius, 4);
    EXPECT_EQ(chip.children[2].foreground, UX::textSecondary);
    EXPECT_EQ(chip.backgrounds[0].fill, withOpacity(UX::white10, 0.5));
    EXPECT_EQ(chip.overlays[0].stroke, UX::white14);

    const auto empty = view.emptyStateContent();
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0].symbol, "macwindow.on.rectangle");
    EXPECT_EQ(empty[0].symbolSize, 26);
    EXPECT_EQ(empty[0].foreground, UX::textTertiary);
    EXPECT_EQ(empty[1].text->runs[0].text, "No open windows found");
    EXPECT_EQ(empty[1].foreground, UX::textSecondary);
}

TEST(SwitcherKeyHints, ReportedFramesOfAnEarlierCanvasOpeningAreDropped) {
    SwitcherModel model;
    SwitcherView view(model, "A");
    model.camera.openingGeneration = 4;
    // The card's frames are stored whatever the generation: 0 here and 9 below both differ from
    // the current 4.
    view.storeDropFrames({{1, Rect{0, 0, 10, 10}}}, false, 0);
    EXPECT_EQ(view.dropFrames.size(), 1u);
    // Generation 3 belongs to an earlier opening, so the frames are dropped and the stored
    // generation stays unset as well.
    view.storeDropFrames({{2, Rect{0, 0, 20, 20}}}, true, 3);
    EXPECT_TRUE(view.boardDropFrames.empty());
    EXPECT_EQ(view.boardFrameGeneration, std::nullopt);
    view.storeDropFrames({{2, Rect{0, 0, 20, 20}}}, true, 4);
    EXPECT_EQ(view.boardDropFrames.count(2), 1u);
    EXPECT_EQ(view.boardFrameGeneration, 4u);
    view.storeCardBoxes({{2, BlockBoxes{}}}, true, 3);
    EXPECT_TRUE(view.boardBoxes.empty());
    view.storeCardBoxes({{2, BlockBoxes{}}}, true, 4);
    // Card boxes go to their own map, so the board still holds one entry, desktop 2.
    view.storeCardBoxes({{1, BlockBoxes{}}}, false, 9);
    EXPECT_EQ(view.boardBoxes.size(), 1u);
    EXPECT_EQ(view.cardBoxes.size(), 1u);
    EXPECT_EQ(view.dropFrames.size(), 1u) << "the card's frames are the card's";
}

}  // namespace
}  // namespace kestrune
